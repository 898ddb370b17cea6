// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tank/checked_description.h"
#include "tank/description.h"
#include "tank/gauge.h"
#include "text/error.h"

namespace CLI {
class App;
}

namespace kelvane {

// Shared by the commands of kelvane3-cli: a command line that asks for
// something the tool cannot do (a page range backwards, a step outside the
// tank); its message says what is allowed. Exit status 2.
class UsageError : public Error {
 public:
  using Error::Error;
};

// The file argument that stands for standard input or output.
inline constexpr const char* StandardStream = "-";

// A tank decoded from its description, with its nominal capacity.
struct CheckedTank {
  TankValues values;
  int nominal;
};

// Decodes a description as CheckedDescription does: what it refuses is
// named with the description. Conversion errors propagate as the chart's own.
CheckedTank CheckDescription(const std::string& description);

// The tank a chart command works on: the one described, or with a table
// (--table FILE, "-" for standard input) the table's chart, labelled and
// scaled by the description (app/cli_table.cpp).
TankModel ModelFor(const CheckedTank& tank, const std::string& table, bool metric);

// Refuses, naming the description, a tank under an inch high for the
// whole-inch chart, which has no row for it; `hint` follows the message.
void CheckWholeInchChart(const std::string& description, const TankModel& model,
                         const std::string& hint = "");

// How printing shows its progress on standard error: not at all (only the
// result), a line a page (--verbose, as a log keeps it), or one line written
// over in place (on a terminal).
enum class Progress { Quiet, Lines, InPlace };

// What the page-file commands take, as the command line gives it.
struct PageOptions {
  std::string file;         // the page file read (print, render, info) or written (pages)
  std::string description;  // the tank (pages)
  std::string table;        // --table: the tank's chart as a CSV file (pages)
  std::string printer;      // --printer: a CUPS queue
  std::string pdf;          // --pdf: a PDF file to print to, "-" standard output
  std::string columns = "both";
  int from = 0;             // --from, --to: 0 for all pages
  int to = 0;
  int copies = 1;
  int page = 1;             // --page
  int width = 0;            // --width: 0 for the picture's own, or the sheet at 96 dpi
  bool grid = false;
  bool verbose = false;     // --verbose
  Progress progress = Progress::Lines;
  std::string png;          // --png, "-" standard output
};

// The page-file commands (app/cli_pages.cpp). Progress and notes go to err.
int RunPages(const PageOptions& options, std::ostream& out);
int RunPrint(const PageOptions& options, std::ostream& out, std::ostream& err);
int RunRenderPage(const PageOptions& options);
int RunInfo(const PageOptions& options, std::ostream& out);
// What the fit command takes (app/cli_fit.cpp).
struct FitOptions {
  std::string description;
  std::string file;  // the point file, "-" standard input
  std::string vary;  // --vary: "H,L"
  bool varyGiven = false;  // without --vary the shape's default; --vary '' is a usage error
  bool pitch = false;
  bool metric = false;
  bool json = false;
};

// Fits the tank's dimensions to the point file; warnings go to err.
int RunFit(const FitOptions& options, std::ostream& out, std::ostream& err);

// What the book's commands take (app/cli_book.cpp).
struct BookOptions {
  std::string location;  // --book; empty: DefaultBookLocation()
  std::string name;      // NAME
  std::string newName;   // edit --name
  std::string description;
  std::string fillLimit;
  std::string reorder;
  std::string note;
  std::string table;     // --table: a CSV file whose text the book keeps
  std::string date;      // log DATE
  std::string kind;      // log KIND: reading or delivery
  std::string amount;    // log: the stick, or the ticket's gallons
  std::string water;
  std::string temperature;
  std::string before;
  std::string after;
  std::string ticket;
  std::string file;      // degree-days, export, import; "-" standard input or output
  std::string png;       // plot --png
  std::string pdf;       // plot --pdf
  int width = 1200;      // plot --width
  bool csv = false;
  bool json = false;
};

// The book command and its own commands, as registered on the command line.
struct BookCommands {
  CLI::App* book = nullptr;
  CLI::App* list = nullptr;
  CLI::App* add = nullptr;
  CLI::App* edit = nullptr;
  CLI::App* remove = nullptr;
  CLI::App* log = nullptr;
  CLI::App* degreeDays = nullptr;
  CLI::App* history = nullptr;
  CLI::App* forecast = nullptr;
  CLI::App* plot = nullptr;
  CLI::App* exportCmd = nullptr;
  CLI::App* importCmd = nullptr;
};

BookCommands AddBookCommands(CLI::App& app, BookOptions& options);
// Runs the book command the command line chose; warnings go to err.
int RunBook(const BookCommands& commands, BookOptions& options, std::ostream& out,
            std::ostream& err);

// The page file named, or standard input for "-", read whole.
std::vector<std::uint8_t> ReadPageFileBytes(const std::string& file);

}  // namespace kelvane
