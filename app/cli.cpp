#include "app/cli.h"

#include <ostream>

#include "tank/chart.h"
#include "text/convert.h"
#include "text/error.h"

namespace kelvane {

namespace {

const char* const Usage =
    "usage: kelvane3-cli chart DESCRIPTION [--columns both|actual|nominal] [--csv]\n"
    "  DESCRIPTION  a tank description, e.g. \"42.5x26.5x65 (275 gal Vertical)\"\n"
    "  --columns    the gallon columns to show (default both)\n"
    "  --csv        depth_in,actual_gal,nominal_gal lines instead of the chart\n";

struct UsageError {};

struct ChartOptions {
  std::string description;
  bool actual = true;
  bool nominal = true;
  bool csv = false;
};

ChartOptions ParseChartOptions(const std::vector<std::string>& args) {
  ChartOptions options;
  bool haveDescription = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--csv") {
      options.csv = true;
    } else if (arg == "--columns") {
      if (i + 1 >= args.size()) throw UsageError{};
      const std::string& which = args[++i];
      if (which == "both") {
        options.actual = options.nominal = true;
      } else if (which == "actual") {
        options.actual = true;
        options.nominal = false;
      } else if (which == "nominal") {
        options.actual = false;
        options.nominal = true;
      } else {
        throw UsageError{};
      }
    } else if (!haveDescription && (arg.empty() || arg[0] != '-' || arg.size() == 1)) {
      options.description = arg;
      haveDescription = true;
    } else {
      throw UsageError{};
    }
  }
  if (!haveDescription) throw UsageError{};
  return options;
}

void WriteChart(const ChartModel& chart, std::ostream& out) {
  const StringGrid& grid = chart.TankGrid;
  out << chart.TankLbl << '\n';
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      if (col > 0) out << '\t';
      out << grid.Cell(col, row);
    }
    out << '\n';
  }
}

// The grid's figures without their cell formats: the depth without its inch
// mark, the gallons without their padding.
void WriteCsv(const ChartModel& chart, std::ostream& out) {
  const StringGrid& grid = chart.TankGrid;
  out << "depth_in";
  if (chart.ActualCol > 0) out << ",actual_gal";
  if (chart.NominalCol > 0) out << ",nominal_gal";
  out << '\n';
  for (int row = grid.FixedRows; row < grid.RowCount(); ++row) {
    std::string_view depth = grid.Cell(0, row);
    depth.remove_suffix(1);
    out << depth;
    if (chart.ActualCol > 0) out << ',' << Trim(grid.Cell(chart.ActualCol, row));
    if (chart.NominalCol > 0) out << ',' << Trim(grid.Cell(chart.NominalCol, row));
    out << '\n';
  }
}

int RunChart(const ChartOptions& options, std::ostream& out) {
  ChartModel chart;
  chart.ActualBox = options.actual;
  chart.ScaledBox = options.nominal;
  WriteDepthHeadings(chart.TankGrid);
  CapacityBoxClick(chart);
  ChartTank(chart, options.description);
  if (options.csv) {
    WriteCsv(chart, out);
  } else {
    WriteChart(chart, out);
  }
  return 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.empty()) throw UsageError{};
    if (args[0] == "chart") return RunChart(ParseChartOptions(args), out);
    if (args[0] == "--help" || args[0] == "-h") {
      out << Usage;
      return 0;
    }
    throw UsageError{};
  } catch (const UsageError&) {
    err << Usage;
    return 2;
  } catch (const Error& error) {
    err << error.what() << '\n';
    return 1;
  }
}

}  // namespace kelvane
