// SPDX-License-Identifier: MIT
// kelvane3-cli book: the tank book from the command line. Each command opens
// the book, does its one piece of work (a write is one transaction of the
// book's) and closes it; the figures are worked out from the log as the
// windows work them out.
#include <unistd.h>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>
#include <QImage>
#include <QPainter>

#include "app/cli_output.h"
#include "app/cli_support.h"
#include "book/book.h"
#include "book/book_tank.h"
#include "book/date.h"
#include "book/degree_days.h"
#include "book/exchange.h"
#include "book/figures.h"
#include "io/file_error.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "preview/history_picture.h"
#include "preview/page_store.h"
#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/pdf_file_printer.h"
#include "qt/gui_application.h"
#include "qt/painter_canvas.h"
#include "qt/render.h"
#include "text/amount.h"
#include "text/error.h"
#include "text/machine_number.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {

constexpr const char* Warning = "kelvane3-cli: warning: ";

// The most a file the book reads (degree days, an exchange file, a table) may hold.
constexpr std::size_t MaxBookFileBytes = 256u * 1024 * 1024;

// A picture's width: 1200 pixels unless asked, as high as 5/8 of it.
constexpr int DefaultPlotWidth = 1200;
// The --width option is checked against this and MaxRenderWidth while the command line is parsed,
// so RunPlot uses the width without testing it again. At this lower bound the picture is 200 by
// 125 pixels.
constexpr int MinPlotWidth = 200;

std::string Quoted(const std::string& text) { return "\"" + ShownText(text) + "\""; }

// A stick, a volume or a temperature as a person writes it: with a point or
// the user's separator, a fraction, or a whole number and a fraction
// ("17 3/16"). Anything else is a usage error naming the field.
double Figure(const std::string& text, const char* field) {
  // The test is whether a value was parsed, not whether it is nonzero, so a stick of 0 is a proper
  // figure and is returned.
  if (const auto value = ParseAmount(text)) return *value;
  throw UsageError(std::string(field) + " '" + ShownText(text) + "' is not a number");
}

// An empty text stands for an option not given and gives no value, which keeps a missing water
// reading apart from a measured 0. Any other text must parse, or Figure throws with the field's
// name.
std::optional<double> OptionalFigure(const std::string& text, const char* field) {
  if (text.empty()) return std::nullopt;
  return Figure(text, field);
}

// The text of a file a command reads, or of standard input for "-".
std::string ReadText(const std::string& file) {
  // Both sources are held to the same size limit, and the bytes go into the string as they are,
  // with no change of encoding or line ends.
  const std::vector<std::uint8_t> bytes =
      file == StandardStream ? ReadInputStream(STDIN_FILENO, StandardInputName, MaxBookFileBytes)
                             : ReadInputFile(file, MaxBookFileBytes);
  return std::string(bytes.begin(), bytes.end());
}

// The name that goes into messages about the file's contents, so that input from "-" is called by
// StandardInputName and not by the dash.
std::string FileName(const std::string& file) {
  return file == StandardStream ? std::string(StandardInputName) : file;
}

// A text in JSON: quoted, with the characters JSON does not allow bare escaped.
std::string JsonText(const std::string& text) {
  std::string json = "\"";
  for (const char ch : text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would be negative there,
    // pass the test for being below 0x20 and index Hex out of range. As unsigned it goes to the
    // last branch and is copied unchanged.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      json += '\\';
      json += ch;
    } else if (byte < 0x20 || byte == 0x7f) {
      static const char* const Hex = "0123456789abcdef";
      json += "\\u00";
      json += Hex[byte >> 4];
      json += Hex[byte & 15];
    } else {
      json += ch;
    }
  }
  return json + "\"";
}

// A figure in JSON: every digit of a finite number, or null.
std::string JsonNumber(std::optional<double> value) {
  // JSON has no form for NaN or infinity, so those become null just as a missing value does, and
  // the output stays parseable.
  if (!value || !std::isfinite(*value)) return "null";
  return MachineNumber(*value, RoundTrip);
}

std::string JsonDate(std::optional<Date> date) {
  // The date is put between the quotes without escaping, which relies on FormatDate giving no
  // quote or backslash. RunHistory relies on the same when it writes its dates.
  return date ? "\"" + FormatDate(*date) + "\"" : "null";
}

// A cell of CSV: quoted when it holds a comma, a quote or a line break.
std::string CsvCell(const std::string& text) {
  // A cell without special characters is returned bare. Otherwise it is wrapped in quotes and each
  // quote inside is doubled: the ticket 12"A comes out as "12""A".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string cell = "\"";
  for (const char ch : text) {
    if (ch == '"') cell += '"';
    cell += ch;
  }
  return cell + "\"";
}

// A missing or non-finite figure is an empty cell, so a reader of the table can tell it from a 0.
// The number has GeneralDigits here, where JsonNumber uses RoundTrip.
std::string CsvNumber(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return "";
  return MachineNumber(*value, GeneralDigits);
}

// The book the command line names, opened. A book that can only be read
// refuses the write itself, saying why.
class OpenedBook {
 public:
  // The pointer is dereferenced without a test everywhere below, so OpenBook has to return a book
  // or throw. The book is released when this object goes out of scope at the end of the command.
  explicit OpenedBook(const std::string& location) : book_(OpenBook(location)) {}
  // Read and Write give the same object. The two names only show at the call what the command
  // means to do; nothing is checked here.
  Book& Read() { return *book_; }
  Book& Write() { return *book_; }

  // The tank of that name, or an error naming the name and the book.
  BookTank Tank(const std::string& name) {
    // The name must match exactly, case and spaces included. The tank is returned by value, so the
    // caller may change it, as RunEdit does, without touching the book until UpdateTank is called.
    for (BookTank& tank : book_->Tanks()) {
      if (tank.name == name) return tank;
    }
    throw Error("No tank named " + Quoted(name) + " in tank book " + Quoted(book_->Location()));
  }

 private:
  std::unique_ptr<Book> book_;
};

// A tank's model, its log and the figures of it as of today.
struct TankState {
  // The figures belong to the day held in today. Print that date beside them rather than calling
  // Today() again, which could give the next day if midnight passes between.
  BookTank tank;
  BookTankModel model;
  std::vector<LogEntry> log;
  TankFigures figures;
  Date today;
};

// The steps depend on each other: the tank gives the id for its log and the description for its
// model, and the figures need all of these. An unknown name or a tank that gives no model throws,
// so history, forecast and plot fail as a whole where RunList would still show the tank.
TankState StateOf(OpenedBook& opened, const std::string& name) {
  TankState state;
  state.tank = opened.Tank(name);
  state.model = ModelOfBookTank(state.tank);
  state.log = opened.Read().Log(state.tank.id);
  state.today = Today();
  state.figures = ComputeFigures(state.model.model, state.log, opened.Read().DegreeDays(),
                                 state.model.reorderGallons, state.today);
  return state;
}

// The level point of a reading (or of the stick before a delivery).
std::optional<double> VolumeOf(const TankFigures& figures, std::int64_t entryId) {
  for (const LevelPoint& p : figures.points) {
    // A delivery can have a point before it and a point after it under the same entry id, so the
    // id alone does not pick one. Points after a delivery are passed over, and an entry without a
    // fitting point gives no value.
    if (p.entryId == entryId && !p.afterDelivery) return p.gallons;
  }
  return std::nullopt;
}

// Checks a tank's description, table, fill limit and reorder point as the
// figures will read them.
void CheckTank(const BookTank& tank) {
  if (tank.name.empty()) throw UsageError("NAME is empty: give the tank a name");
  // The description is checked on its own before the model is built, so that its errors can be
  // reworded with the whole description in front. Errors of the table or the limits come from
  // ModelOfBookTank below and pass through as they are.
  try {
    CheckDescription(tank.description);
  } catch (const ConvertError& error) {
    // What it quotes is part of the description, named as the chart commands name it.
    const std::string what = error.Text().empty() && error.Rest().empty()
                                 ? std::string(error.what())
                                 : "'" + ShownText(error.Text()) + "'" + error.Rest();
    throw Error(Quoted(tank.description) + ": " + what);
  }
  // Called only for the errors it throws; the model itself is dropped. It covers what
  // CheckDescription was not given: the table, the fill limit and the reorder point.
  ModelOfBookTank(tank);
}

// -- the commands -------------------------------------------------------------

int RunList(BookOptions& o, std::ostream& out) {
  OpenedBook opened(o.location);
  Book& book = opened.Read();
  // The date and the volume are set together from one level point, so a row has both or neither.
  struct Row {
    BookTank tank;
    std::optional<Date> date;
    std::optional<double> gallons;
  };
  std::vector<Row> rows;
  // The degree days and the date are read once, before the loop, so every tank's figures rest on
  // the same data and the same day.
  const std::vector<DegreeDay> days = book.DegreeDays();
  const Date today = Today();
  for (BookTank& tank : book.Tanks()) {
    Row row{tank, std::nullopt, std::nullopt};
    // The log is read outside the try block on purpose: a failure of the book itself ends the
    // command, while a failure in the model or the figures only leaves this row without a date and
    // volume.
    const std::vector<LogEntry> log = book.Log(tank.id);
    try {
      const BookTankModel model = ModelOfBookTank(tank);
      const TankFigures figures = ComputeFigures(model.model, log, days, model.reorderGallons, today);
      if (!figures.points.empty()) {
        // The last point is taken as the newest level, which relies on ComputeFigures giving the
        // points in order of time.
        row.date = figures.points.back().date;
        row.gallons = figures.points.back().gallons;
      }
    } catch (const Error&) {
      // A tank whose description no longer reads is still listed, without figures.
    }
    rows.push_back(std::move(row));
  }
  if (o.json) {
    out << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      // The separator goes before each object but the first, so there is no trailing comma, and a
      // book with no tanks gives a plain [].
      out << (i ? ",\n " : "") << "{\"name\":" << JsonText(r.tank.name)
          << ",\"description\":" << JsonText(r.tank.description) << ",\"last_date\":"
          << JsonDate(r.date) << ",\"volume_gal\":" << JsonNumber(r.gallons) << '}';
    }
    out << "]\n";
    return 0;
  }
  out << "name\tdescription\tlast_date\tvolume_gal\n";
  for (const Row& r : rows) {
    // Names and descriptions go through ShownText before they are put between the tabs, and a
    // missing date or volume is a dash, so each row keeps its four columns.
    out << ShownText(r.tank.name, 0) << '\t' << ShownText(r.tank.description, 0) << '\t'
        << (r.date ? FormatDate(*r.date) : "-") << '\t'
        << (r.gallons ? LocalNumber(*r.gallons, 2) : "-") << '\n';
  }
  return 0;
}

// The table is read and the tank checked before the book is opened, so a bad description or an
// unreadable file leaves the book untouched.
int RunAdd(BookOptions& o, std::ostream& out) {
  BookTank tank;
  tank.name = o.name;
  tank.description = o.description;
  tank.fillLimit = o.fillLimit;
  tank.reorder = o.reorder;
  tank.note = o.note;
  if (!o.table.empty()) tank.table = ReadText(o.table);
  CheckTank(tank);
  OpenedBook opened(o.location);
  const BookTank added = opened.Write().AddTank(tank);
  out << "added " << Quoted(added.name) << " to " << Quoted(opened.Read().Location()) << '\n';
  return 0;
}

// The parsed command is passed in because the option fields alone cannot tell an option left out
// from one given an empty text. With count, --note "" clears the note, while no --note keeps it.
int RunEdit(BookOptions& o, const CLI::App& edit, std::ostream& out) {
  OpenedBook opened(o.location);
  // The edit starts from the stored tank, so its id and the fields not named on the command line
  // are carried into UpdateTank unchanged.
  BookTank tank = opened.Tank(o.name);
  if (edit.count("--name") > 0) tank.name = o.newName;
  if (edit.count("--description") > 0) tank.description = o.description;
  if (edit.count("--fill-limit") > 0) tank.fillLimit = o.fillLimit;
  if (edit.count("--reorder") > 0) tank.reorder = o.reorder;
  if (edit.count("--note") > 0) tank.note = o.note;
  // An empty name takes the tank's own table away; it must not reach ReadText, which would try to
  // open a file with no name.
  if (edit.count("--table") > 0) tank.table = o.table.empty() ? "" : ReadText(o.table);
  // The merged tank is checked whole, not just the changed fields, since they work together: a new
  // description has to go with the table and limits already stored.
  CheckTank(tank);
  opened.Write().UpdateTank(tank);
  out << "edited " << Quoted(tank.name) << '\n';
  return 0;
}

int RunRemove(BookOptions& o, std::ostream& out) {
  OpenedBook opened(o.location);
  // The lookup comes first because the removal goes by id, and so that an unknown name is an error
  // rather than a removal of nothing. The copy also keeps the name for the message after the tank
  // is gone.
  const BookTank tank = opened.Tank(o.name);
  opened.Write().RemoveTank(tank.id);
  out << "removed " << Quoted(tank.name) << " and its log\n";
  return 0;
}

// The date, the options and the figures are all settled before the book is opened, so a mistyped
// command does not reach it. The checks that need the tank and its log follow, and the write comes
// last.
int RunLog(BookOptions& o, const CLI::App& log, std::ostream& out, std::ostream& err) {
  LogEntry entry;
  try {
    // Today's date is passed in so that the word "today" can be resolved. A failure is thrown
    // again as an EntryError with "date " before its message, to say which argument was wrong.
    entry.date = ParseDate(o.date, Today());
  } catch (const Error& error) {
    throw EntryError(std::string("date ") + error.what());
  }
  // The parser lets through only "reading" and "delivery" for KIND, so anything that is not a
  // reading is a delivery below.
  const bool reading = o.kind == "reading";
  // Refuses an option that belongs to the other kind of entry instead of dropping its value
  // silently. It goes by count, so an option given an empty text is refused too. A reading with
  // --before 20 ends with "--before is for a delivery; not for this entry".
  const auto refuse = [&log](const char* option, const char* kind) {
    if (log.count(option) > 0) {
      throw UsageError(std::string(option) + " is for " + kind + "; not for this entry");
    }
  };
  if (reading) {
    for (const char* option : {"--before", "--after", "--ticket"}) refuse(option, "a delivery");
    entry.kind = EntryKind::Reading;
    entry.stick = Figure(o.amount, "STICK");
    entry.water = OptionalFigure(o.water, "--water");
    entry.temperature = OptionalFigure(o.temperature, "--temperature");
  } else {
    for (const char* option : {"--water", "--temperature"}) refuse(option, "a reading");
    entry.kind = EntryKind::Delivery;
    entry.gallons = Figure(o.amount, "GALLONS");
    entry.before = OptionalFigure(o.before, "--before");
    entry.after = OptionalFigure(o.after, "--after");
    // The ticket is kept as text and not parsed, so leading zeros and letters in it survive.
    entry.ticket = o.ticket;
  }

  OpenedBook opened(o.location);
  Book& book = opened.Write();
  const BookTank tank = opened.Tank(o.name);
  entry.tankId = tank.id;
  const BookTankModel model = ModelOfBookTank(tank);
  // The entry is checked against the log as it stands, before the entry is part of it. If
  // CheckEntry throws, nothing is written; what it returns are warnings that do not stop the
  // entry.
  const std::vector<std::string> warnings = CheckEntry(model, book.Log(tank.id), entry);
  const LogEntry added = book.AddEntry(entry);
  out << "logged " << (reading ? "a reading" : "a delivery") << " of " << FormatDate(added.date)
      << " for " << Quoted(tank.name) << '\n';
  // Warnings are printed only once the entry is in the book, and on err, so the line on out stays
  // alone. They leave the exit status at 0.
  for (const std::string& warning : warnings) err << Warning << ShownText(warning, 0) << '\n';
  return 0;
}

int RunDegreeDays(BookOptions& o, std::ostream& out) {
  // The whole file is parsed before the book is opened, so an error in its last line adds none of
  // its days.
  const std::vector<DegreeDay> days = ReadDegreeDays(ReadText(o.file), FileName(o.file));
  OpenedBook opened(o.location);
  opened.Write().AddDegreeDays(days);
  // This counts the days in the file, which need not be the number of days new to the book.
  out << days.size() << (days.size() == 1 ? " day" : " days") << " of degree days from "
      << ShownText(FileName(o.file), 0) << '\n';
  return 0;
}

// What an entry's figures are, in the machine forms: the cells of a row.
struct HistoryRow {
  std::string date;
  std::string kind;
  // A figure that was not entered, or that does not belong to this kind of entry, stays empty.
  // Each output form then shows that in its own way: a key left out, an empty cell or a dash.
  std::optional<double> stick, volume, delivered, water, temperature, before, after;
  std::string ticket;
};

// Gives one row for each log entry, in the log's order, for all three output forms. The volume is
// filled in for readings alone; a delivery has its gallons under delivered instead.
std::vector<HistoryRow> HistoryRows(const TankState& state) {
  std::vector<HistoryRow> rows;
  for (const LogEntry& e : state.log) {
    HistoryRow row;
    row.date = FormatDate(e.date);
    if (e.kind == EntryKind::Reading) {
      row.kind = "reading";
      row.stick = e.stick;
      // This is the one cell that is worked out rather than copied from the entry, and it stays
      // empty when the figures hold no point for the reading.
      row.volume = VolumeOf(state.figures, e.id);
      row.water = e.water;
      row.temperature = e.temperature;
    } else {
      row.kind = "delivery";
      row.delivered = e.gallons;
      row.before = e.before;
      row.after = e.after;
      row.ticket = e.ticket;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int RunHistory(BookOptions& o, std::ostream& out) {
  OpenedBook opened(o.location);
  const TankState state = StateOf(opened, o.name);
  const std::vector<HistoryRow> rows = HistoryRows(state);
  if (o.json) {
    out << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const HistoryRow& r = rows[i];
      out << (i ? ",\n " : "") << "{\"date\":\"" << r.date << "\",\"kind\":\"" << r.kind << '"';
      // Leaves the key out when there is no value, so a delivery has no stick_in at all instead of
      // a null.
      const auto field = [&out](const char* key, std::optional<double> value) {
        if (value) out << ",\"" << key << "\":" << JsonNumber(value);
      };
      field("stick_in", r.stick);
      // A reading has this key even when its volume is unknown, and then it is null. It is written
      // without the helper for that reason.
      if (r.kind == "reading") out << ",\"volume_gal\":" << JsonNumber(r.volume);
      field("delivered_gal", r.delivered);
      field("water_in", r.water);
      field("temperature_f", r.temperature);
      field("before_in", r.before);
      field("after_in", r.after);
      if (!r.ticket.empty()) out << ",\"ticket\":" << JsonText(r.ticket);
      out << '}';
    }
    out << "]\n";
    return 0;
  }
  const char* const header =
      "date,kind,stick_in,volume_gal,delivered_gal,water_in,temperature_f,before_in,after_in,ticket";
  if (o.csv) {
    out << header << '\n';
    for (const HistoryRow& r : rows) {
      // The cells must keep the order of the header above, ten in each row. The ticket is the only
      // free text among them, so it alone goes through CsvCell.
      out << r.date << ',' << r.kind << ',' << CsvNumber(r.stick) << ',' << CsvNumber(r.volume)
          << ',' << CsvNumber(r.delivered) << ',' << CsvNumber(r.water) << ','
          << CsvNumber(r.temperature) << ',' << CsvNumber(r.before) << ',' << CsvNumber(r.after)
          << ',' << CsvCell(r.ticket) << '\n';
    }
    return 0;
  }
  // For a person: the same columns, tab-separated, in the user's separator.
  out << "date\tkind\tstick_in\tvolume_gal\tdelivered_gal\twater_in\ttemperature_f\tbefore_in\t"
         "after_in\tticket\n";
  // Entered figures are shown with GeneralDigits, near to how they were typed, while the computed
  // volume is rounded to two decimals.
  const auto cell = [](std::optional<double> value, int decimals) {
    return value ? LocalNumber(*value, decimals) : std::string("-");
  };
  for (const HistoryRow& r : rows) {
    out << r.date << '\t' << r.kind << '\t' << cell(r.stick, GeneralDigits) << '\t'
        << cell(r.volume, 2) << '\t' << cell(r.delivered, GeneralDigits) << '\t'
        << cell(r.water, GeneralDigits) << '\t' << cell(r.temperature, GeneralDigits) << '\t'
        << cell(r.before, GeneralDigits) << '\t' << cell(r.after, GeneralDigits) << '\t'
        << (r.ticket.empty() ? "-" : ShownText(r.ticket, 0)) << '\n';
  }
  return 0;
}

// These names are part of the JSON output, so scripts may depend on them. The switch has no
// default, which lets a compiler warn when a new basis is added without a name.
const char* BasisName(ForecastBasis basis) {
  switch (basis) {
    case ForecastBasis::BurnRate: return "burn_rate";
    case ForecastBasis::KFactor: return "k_factor";
    case ForecastBasis::None: break;
  }
  return "none";
}

int RunForecast(BookOptions& o, std::ostream& out) {
  OpenedBook opened(o.location);
  const TankState state = StateOf(opened, o.name);
  const TankFigures& f = state.figures;
  // Points into the figures held by state, so it is valid as long as state is. It is null when the
  // log gives no level yet, and both output forms test it before use.
  const LevelPoint* last = f.points.empty() ? nullptr : &f.points.back();
  if (o.json) {
    // Every key is written in every case, with null for an unknown figure. This differs from the
    // history, where most missing figures are left out.
    out << "{\"name\":" << JsonText(state.tank.name) << ",\"as_of\":" << JsonDate(state.today)
        << ",\"last_date\":" << (last ? JsonDate(last->date) : "null")
        << ",\"last_gal\":" << (last ? JsonNumber(last->gallons) : "null")
        << ",\"gallons_now\":" << JsonNumber(f.gallonsNow)
        << ",\"full_gal\":" << JsonNumber(f.fullGallons)
        << ",\"reorder_gal\":" << JsonNumber(f.reorderGallons)
        << ",\"gal_per_day\":" << JsonNumber(f.recentRate)
        << ",\"season_gal_per_day\":" << JsonNumber(f.seasonRate)
        << ",\"k_factor\":" << JsonNumber(f.kFactor)
        << ",\"days_to_reorder\":" << JsonNumber(f.daysToReorder)
        << ",\"reorder_date\":" << JsonDate(f.reorderDate)
        << ",\"days_to_empty\":" << JsonNumber(f.daysToEmpty)
        << ",\"empty_date\":" << JsonDate(f.emptyDate) << ",\"basis\":\"" << BasisName(f.basis)
        << "\"}\n";
    return 0;
  }
  out << ShownText(state.tank.name, 0) << ": " << ShownText(state.tank.description, 0) << '\n';
  out << "full " << LocalNumber(f.fullGallons, 1) << " gal, reorder at "
      << LocalNumber(f.reorderGallons, 1) << " gal\n";
  // Without a level there is nothing to forecast from, so the text ends here, after the full
  // volume and the reorder point, which do not need a log.
  if (!last) {
    out << "no reading yet: log one with 'book log " << ShownText(state.tank.name, 0)
        << " today reading STICK'\n";
    return 0;
  }
  out << "last level " << LocalNumber(last->gallons, 1) << " gal on " << FormatDate(last->date);
  // The measured level and the estimate for today are separate figures: the first is as of the
  // last point's date, the second is shown only when it could be worked out.
  if (f.gallonsNow) out << ", about " << LocalNumber(*f.gallonsNow, 1) << " gal on " << FormatDate(state.today);
  out << '\n';
  if (f.recentRate) {
    out << "burn rate " << LocalNumber(*f.recentRate, 2) << " gal/day over the last 30 days\n";
  }
  if (f.seasonRate) {
    out << "burn rate " << LocalNumber(*f.seasonRate, 2) << " gal/day over the season\n";
  }
  if (!f.recentRate && !f.seasonRate) out << "no burn rate yet: it takes two readings\n";
  if (f.kFactor) out << "K-factor " << LocalNumber(*f.kFactor, 2) << " degree days/gal\n";
  // The day count and the date are separate optional figures, and the line needs both, so it is
  // left out if either is missing. The same holds for the empty line below.
  if (f.daysToReorder && f.reorderDate) {
    out << "reorder in " << LocalNumber(*f.daysToReorder, 1) << " days, on "
        << FormatDate(*f.reorderDate) << '\n';
  }
  if (f.daysToEmpty && f.emptyDate) {
    out << "empty in " << LocalNumber(*f.daysToEmpty, 1) << " days, on " << FormatDate(*f.emptyDate)
        << '\n';
  }
  if (f.basis == ForecastBasis::None) {
    out << "no forecast yet\n";
  } else {
    out << (f.basis == ForecastBasis::KFactor ? "forecast from the K-factor and last year's degree days\n"
                                              : "forecast from the recent burn rate\n");
  }
  return 0;
}

int RunPlot(BookOptions& o, std::ostream& out) {
  OpenedBook opened(o.location);
  const TankState state = StateOf(opened, o.name);
  // The picture is made from plain data before Qt is started, and both the PNG and the PDF are
  // drawn from it, so they show the same history.
  const HistoryPicture picture = MakeHistoryPicture(state.tank.name, state.tank.description,
                                                    state.log, state.figures, state.today);
  // Only here: the other book commands start no Qt at all.
  EnsureGuiApplication();
  if (!o.png.empty()) {
    const int width = o.width;
    // The multiplication has to come first, because 5 / 8 in integers is 0. A width of 1200 gives
    // 6000 / 8 = 750, and 201 gives 1005 / 8 = 125, rounded down.
    const int height = width * 5 / 8;
    QImage image = WhiteImage({width, height});
    {
      // The painter lives in its own block so that it is finished before WritePng reads the image.
      // Qt wants a painter ended before its image is used elsewhere.
      QPainter painter(&image);
      PainterCanvas canvas(painter);
      DrawHistory(canvas, {0, 0, width, height}, picture);
    }
    WritePng(image, o.png);
    return 0;
  }
  // On a page, printed as the chart's pages print: the built-in PDF printer.
  SetCurrentPrinter(std::make_unique<PdfFilePrinter>(EmbeddedDefaultGeometry(), o.pdf));
  // The order matters: the page is recorded into the store, the pages are closed, and then they
  // are printed through the current printer, which was set just above to write to the PDF file.
  TPrintpreviewStore store;
  RecordHistoryPage(store, picture);
  store.ClosePages();
  Printer& printer = CurrentPrinter();
  // Ends a job that is still open on the printer, so that the pages start a job of their own.
  if (printer.Printing()) printer.Abort();
  store.PrintAllPages();
  // When the PDF itself goes to standard output, the message is left out, since it would be mixed
  // into the document.
  if (o.pdf != StandardStream) out << "printed on " << printer.Name() << " " << ShownText(o.pdf, 0) << '\n';
  return 0;
}

int RunExport(BookOptions& o, std::ostream& out) {
  OpenedBook opened(o.location);
  // The whole text is built in memory before any output starts, so a failure while reading the
  // book does not leave a half-written file.
  const std::string text = BookToJson(opened.Read().Export());
  if (o.file == StandardStream) {
    out << text;
    return 0;
  }
  // The span looks at the string's own bytes without copying them, so text has to live until the
  // write returns.
  WriteOutputFile(o.file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return 0;
}

int RunImport(BookOptions& o, std::ostream& out) {
  // The file is parsed in full before the book is opened, and the contents are then handed over in
  // one call, so a malformed file changes nothing.
  const BookContents contents = BookFromJson(ReadText(o.file), FileName(o.file));
  OpenedBook opened(o.location);
  opened.Write().Import(contents);
  // The contents hold the entries as separate logs, so the total is a sum: logs of 3 and 5 entries
  // are reported as 8 entries. The counts are those of the file.
  std::size_t entries = 0;
  for (const auto& log : contents.logs) entries += log.size();
  out << "imported " << contents.tanks.size() << (contents.tanks.size() == 1 ? " tank" : " tanks")
      << ", " << entries << (entries == 1 ? " entry" : " entries") << " and "
      << contents.degreeDays.size() << " days of degree days\n";
  return 0;
}

// A file or folder named by an option or argument: an empty name would
// quietly mean none.
const CLI::Validator NamedFile(
    [](std::string& value) { return value.empty() ? std::string("the name is empty") : std::string(); },
    "");

}  // namespace

// The options are bound to the fields of o by reference and filled in when the app parses, so o
// must outlive the parse and the run. Several commands share a field, such as name, file or json;
// that works because just one command is accepted at a time. The app owns the commands, and the
// returned pointers are valid as long as it is.
BookCommands AddBookCommands(CLI::App& app, BookOptions& o) {
  BookCommands c;
  c.book = app.add_subcommand("book", "the tank book: your tanks, their readings and deliveries, "
                                      "the burn rate and when to order");
  CLI::App* book = c.book;
  book->require_subcommand(1);
  // The book's --book may stand before the command or after it.
  book->fallthrough();
  book->add_option("--book", o.location,
                   "the book: an SQLite file, or postgresql://host/db (default $KELVANE_BOOK, "
                   "else $XDG_DATA_HOME/kelvane/book.sqlite)")
      ->type_name("LOCATION")
      ->check(NamedFile);
  book->footer("Dates are YYYY-MM-DD or today (KELVANE_TODAY stands in for today).\n"
               "Exit status: 0 done, 1 the work failed, 2 a usage error.");

  c.list = book->add_subcommand("list", "the tanks: name, description, last reading's date and volume");
  c.list->add_flag("--json", o.json, "one JSON array of objects, numbers with a point");

  c.add = book->add_subcommand("add", "add a tank at the end of the list");
  c.add->add_option("NAME", o.name, "the tank's name, unique in the book")->required();
  c.add->add_option("DESCRIPTION", o.description, "the tank, as the chart command takes it")->required();
  c.edit = book->add_subcommand("edit", "change a tank's name, description, limits or note");
  c.edit->add_option("NAME", o.name, "the tank")->required();
  c.edit->add_option("--name", o.newName, "its new name")->check(NamedFile);
  c.edit->add_option("--description", o.description, "its new description");
  // add and edit take these options into the same fields. RunAdd copies the fields as they are,
  // while RunEdit first asks which options were given.
  for (CLI::App* command : {c.add, c.edit}) {
    command->add_option("--fill-limit", o.fillLimit,
                        "fill up to L: a percent of the actual full volume (90%), or gallons")
        ->type_name("L");
    command->add_option("--reorder", o.reorder,
                        "the reorder point L: a percent (25%) or gallons (default 25% of the actual volume)")
        ->type_name("L");
    command->add_option("--note", o.note, "a note of the tank's");
    command->add_option("--table", o.table,
                        "the tank's chart as CSV (- for standard input): header depth,volume, "
                        "a row from depth 0 up; kept in the book")
        ->type_name("FILE");
  }

  c.remove = book->add_subcommand("remove", "remove a tank and its log");
  c.remove->add_option("NAME", o.name, "the tank")->required();

  c.log = book->add_subcommand("log", "log a reading or a delivery");
  c.log->add_option("NAME", o.name, "the tank")->required();
  c.log->add_option("DATE", o.date, "the day: YYYY-MM-DD or today")->required();
  c.log->add_option("KIND", o.kind, "reading or delivery")
      ->required()
      ->check(CLI::IsMember({"reading", "delivery"}));
  // Taken as text because its meaning depends on KIND and because it may be a fraction such as 17
  // 1/4, which the parser would not take as a number. RunLog turns it into a figure.
  c.log->add_option("AMOUNT", o.amount,
                    "a reading's stick in inches (17.25, 17 1/4), or a delivery's ticket in gallons")
      ->required();
  c.log->add_option("--water", o.water, "a reading: the water under the oil, inches")->type_name("W");
  c.log->add_option("--temperature", o.temperature, "a reading: the oil's temperature, °F")
      ->type_name("T");
  auto* before = c.log->add_option("--before", o.before, "a delivery: the stick just before it, inches")
                     ->type_name("S");
  auto* after = c.log->add_option("--after", o.after, "a delivery: the stick just after it, inches")
                    ->type_name("S");
  // The need is stated both ways, as needs works in one direction only. A delivery has both sticks
  // or neither, and --before alone is a usage error.
  before->needs(after);
  after->needs(before);
  c.log->add_option("--ticket", o.ticket, "a delivery: the ticket's number")->type_name("N");

  c.degreeDays = book->add_subcommand(
      "degree-days", "add daily degree days: CSV date,hdd or date,mean_f or date,mean_c");
  c.degreeDays->add_option("FILE", o.file, "the CSV file (- for standard input)")
      ->required()
      ->check(NamedFile);

  c.history = book->add_subcommand("history", "a tank's log, an entry a row");
  c.history->add_option("NAME", o.name, "the tank")->required();
  auto* csv = c.history->add_flag("--csv", o.csv, "CSV with a header line, numbers with a point");
  auto* json = c.history->add_flag("--json", o.json, "one JSON array of objects, numbers with a point");
  // One call is enough here, since an exclusion holds in both directions, unlike needs.
  csv->excludes(json);

  c.forecast = book->add_subcommand("forecast", "burn rate, K-factor, and when to reorder");
  c.forecast->add_option("NAME", o.name, "the tank")->required();
  c.forecast->add_flag("--json", o.json, "one JSON object, null for a figure not known");

  c.plot = book->add_subcommand("plot", "a picture of the tank's history: PNG or a PDF page");
  c.plot->add_option("NAME", o.name, "the tank")->required();
  auto* png = c.plot->add_option("--png", o.png, "the PNG file to write (- for standard output)")
                  ->check(NamedFile);
  auto* pdf = c.plot->add_option("--pdf", o.pdf, "a PDF file to print the page into (- for standard output)")
                  ->check(NamedFile);
  // This rules out giving both, but not giving neither; RunBook makes that second check before it
  // calls RunPlot.
  png->excludes(pdf);
  // The width belongs to the PNG alone, hence the need for --png below. The range check keeps out
  // a zero or negative size before an image is made from it.
  c.plot->add_option("--width", o.width,
                     "the PNG's width in pixels, " + std::to_string(MinPlotWidth) + " to " +
                         std::to_string(MaxRenderWidth) + " (default " +
                         std::to_string(DefaultPlotWidth) + "), 5/8 of it high")
      ->type_name("PX")
      ->check(CLI::Range(MinPlotWidth, MaxRenderWidth).description(""))
      ->needs(png);

  c.exportCmd = book->add_subcommand("export", "the whole book as one JSON file");
  c.exportCmd->add_option("FILE", o.file, "the file to write (- for standard output)")
      ->required()
      ->check(NamedFile);
  c.importCmd = book->add_subcommand("import", "add the tanks, logs and degree days of an export");
  c.importCmd->add_option("FILE", o.file, "the file to read (- for standard input)")
      ->required()
      ->check(NamedFile);

  // The filter that accepts everything is needed: without one, get_subcommands gives only the
  // commands already parsed, and at this point there are none. The loop has to stay after the last
  // add_subcommand to reach them all.
  for (CLI::App* command : book->get_subcommands([](CLI::App*) { return true; })) {
    command->footer("Exit status: 0 done, 1 the work failed, 2 a usage error.");
  }
  // Set after the loop, which would otherwise overwrite it with the common footer.
  c.forecast->footer("Figures are worked out from the log as of today (KELVANE_TODAY stands in).\n"
                     "Exit status: 0 done, 1 the work failed, 2 a usage error.");
  return c;
}

// Each pointer is dereferenced to ask whether that command was parsed, which the app answers as a
// bool. This is meaningful only after the parse, and with the commands that AddBookCommands
// returned.
int RunBook(const BookCommands& c, BookOptions& o, std::ostream& out, std::ostream& err) {
  if (*c.list) return RunList(o, out);
  if (*c.add) return RunAdd(o, out);
  if (*c.edit) return RunEdit(o, *c.edit, out);
  if (*c.remove) return RunRemove(o, out);
  if (*c.log) return RunLog(o, *c.log, out, err);
  if (*c.degreeDays) return RunDegreeDays(o, out);
  if (*c.history) return RunHistory(o, out);
  if (*c.forecast) return RunForecast(o, out);
  if (*c.plot) {
    // Checked before RunPlot opens the book. RunPlot depends on it, because it takes an empty PNG
    // name to mean that a PDF was asked for.
    if (o.png.empty() && o.pdf.empty()) throw UsageError("plot needs --png FILE or --pdf FILE");
    return RunPlot(o, out);
  }
  if (*c.exportCmd) return RunExport(o, out);
  if (*c.importCmd) return RunImport(o, out);
  // The parser demands a command under book, so this is reached only when RunBook is called
  // without a parsed one; it then gives the status of a usage error.
  return 2;
}

}  // namespace kelvane
