#include "app/cli.h"

#include "app/cli_support.h"

#include <new>
#include <ostream>

#include <QImage>

#include "gfx/qt/gui_application.h"
#include "gfx/qt/render.h"
#include "tank/chart.h"
#include "text/convert.h"
#include "text/error.h"

namespace kelvane {

namespace {

const char* const Usage =
    "usage: kelvane3-cli chart DESCRIPTION [--columns both|actual|nominal] [--csv]\n"
    "  DESCRIPTION  a tank description, e.g. \"42.5x26.5x65 (275 gal Vertical)\"\n"
    "  --columns    the gallon columns to show (default both)\n"
    "  --csv        depth_in,actual_gal,nominal_gal lines instead of the chart\n"
    "       kelvane3-cli render FILE --png OUT.png [--width PX]\n"
    "  FILE         an enhanced metafile (.emf) or a placeable Windows metafile (.wmf)\n"
    "  --png        the PNG file to write the picture to, on white\n"
    "  --width      the image width in pixels, 1 to 20000 (default the picture's own)\n"
    "       kelvane3-cli pages DESCRIPTION -o OUT.stm [--columns both|actual|nominal]\n"
    "                          [--printer NAME]\n"
    "  records the chart's pages as \"Print chart\" does, for the printer named (a CUPS\n"
    "  queue) or the current one, and saves them as a page file\n"
    "       kelvane3-cli print FILE.stm [--printer NAME | --pdf OUT.pdf] [--from F --to T]\n"
    "                          [--copies N]\n"
    "  prints a page file: every page, or pages F to T, one sheet each\n"
    "       kelvane3-cli render FILE.stm [--page N] --png OUT.png [--width PX] [--grid]\n"
    "  draws a page of a page file as the preview shows it, with --grid its one-inch grid\n"
    "       kelvane3-cli info FILE.stm\n"
    "  the page count and each page's form, frame and reference device\n";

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

struct RenderOptions {
  std::string file;
  std::string png;
  int width = 0;  // 0: the picture's own
};

RenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  RenderOptions options;
  bool haveFile = false;
  bool havePng = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--png" || arg == "--width") {
      if (i + 1 >= args.size()) throw UsageError{};
      const std::string& value = args[++i];
      if (arg == "--png") {
        if (value.empty()) throw UsageError{};
        options.png = value;
        havePng = true;
      } else {
        options.width = ParseCount(value, MaxRenderWidth);
      }
    } else if (!haveFile && !arg.empty() && (arg[0] != '-' || arg.size() == 1)) {
      options.file = arg;
      haveFile = true;
    } else {
      throw UsageError{};
    }
  }
  if (!haveFile || !havePng) throw UsageError{};
  return options;
}

int RunRender(const RenderOptions& options) {
  const Metafile picture = ReadMetafileFile(options.file);
  const int width = options.width > 0 ? options.width : NaturalRenderWidth(picture);
  // Only here: the chart command starts no Qt at all.
  EnsureGuiApplication();
  const QImage image = RenderMetafile(picture, width);
  WritePngFile(image, options.png);
  return 0;
}

int RunChart(const ChartOptions& options, std::ostream& out) {
  CheckDescription(options.description);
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
    if (args[0] == "render") {
      return IsPageRender(args) ? RunRenderPage(args) : RunRender(ParseRenderOptions(args));
    }
    if (args[0] == "pages") return RunPages(args, out);
    if (args[0] == "print") return RunPrint(args, out, err);
    if (args[0] == "info") return RunInfo(args, out);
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
  } catch (const std::bad_alloc&) {
    err << "Not enough memory\n";
    return 1;
  }
}

}  // namespace kelvane
