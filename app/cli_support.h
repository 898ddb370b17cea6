#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kelvane {

// Shared by the commands of kelvane3-cli: a command line that does not parse.
struct UsageError {};

// A whole decimal number from 1 to max; anything else is a usage error.
int ParseCount(const std::string& text, int max);

// Refuses a description whose dimensions or nominal capacity the tank dialog
// would refuse, with the dialog's message ("Invalide number for Width").
// Conversion errors propagate as the chart's own.
void CheckDescription(const std::string& description);

// The page-file commands (app/cli_pages.cpp); args[0] is the command.
int RunPages(const std::vector<std::string>& args, std::ostream& out);
int RunPrint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRenderPage(const std::vector<std::string>& args);
int RunInfo(const std::vector<std::string>& args, std::ostream& out);

// Whether a render command line names a page file: --page or --grid given,
// or a file name ending in ".stm".
bool IsPageRender(const std::vector<std::string>& args);

}  // namespace kelvane
