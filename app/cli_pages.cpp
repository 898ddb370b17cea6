// kelvane3-cli's page-file commands, on the code of the preview window: the
// chart recorded as "Print chart" records it, page files saved, loaded and
// printed as the preview's Save, Load and Print commands do, pages drawn as
// the preview shows them.
#include <algorithm>
#include <charconv>
#include <memory>
#include <ostream>

#include <QImage>
#include <QPainter>

#include "app/cli_support.h"
#include "gfx/qt/gui_application.h"
#include "gfx/qt/painter_canvas.h"
#include "gfx/qt/render.h"
#include "preview/page_file.h"
#include "preview/page_store.h"
#include "preview/preview_page.h"
#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/pdf_file_printer.h"
#include "tank/chart.h"
#include "tank/description.h"
#include "text/error.h"
#include "ui/chart_print_job.h"
#include "ui/design_layout.h"

namespace kelvane {

namespace {

// The options every page command may take.
struct PageOptions {
  std::string file;        // the page file read or written
  std::string printer;     // --printer: a CUPS queue
  std::string pdf;         // --pdf: a PDF file to print to
  bool actual = true;      // --columns
  bool nominal = true;
  int from = 0;            // --from, --to: 0 for all pages
  int to = 0;
  int copies = 1;          // --copies
  int page = 1;            // --page
  int width = 0;           // --width: 0 for the sheet at 96 pixels per inch
  bool grid = false;       // --grid
  std::string png;         // --png
  std::string description; // the tank (pages)
};

// Parses args[1..] into options; `allowed` lists the options the command takes,
// and `positional` is filled with the arguments that are not options.
PageOptions ParsePageOptions(const std::vector<std::string>& args,
                             const std::vector<std::string>& allowed,
                             std::vector<std::string>& positional) {
  PageOptions options;
  const auto isAllowed = [&allowed](const std::string& option) {
    for (const std::string& a : allowed) {
      if (a == option) return true;
    }
    return false;
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (!isAllowed(arg)) throw UsageError{};
    if (arg == "--grid") {
      options.grid = true;
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError{};
    const std::string& value = args[++i];
    if (value.empty()) throw UsageError{};
    if (arg == "-o") {
      options.file = value;
    } else if (arg == "--printer") {
      options.printer = value;
    } else if (arg == "--pdf") {
      options.pdf = value;
    } else if (arg == "--png") {
      options.png = value;
    } else if (arg == "--columns") {
      options.actual = value == "both" || value == "actual";
      options.nominal = value == "both" || value == "nominal";
      if (!options.actual && !options.nominal) throw UsageError{};
    } else if (arg == "--from") {
      options.from = ParseCount(value, 1 << 30);
    } else if (arg == "--to") {
      options.to = ParseCount(value, 1 << 30);
    } else if (arg == "--copies") {
      options.copies = ParseCount(value, 999);
    } else if (arg == "--page") {
      options.page = ParseCount(value, 1 << 30);
    } else if (arg == "--width") {
      options.width = ParseCount(value, MaxRenderWidth);
    } else {
      throw UsageError{};
    }
  }
  if (!options.printer.empty() && !options.pdf.empty()) throw UsageError{};
  return options;
}

// The current printer as the options name it: a CUPS queue, a PDF file, or the
// process's current printer (the embedded default where none is installed).
void ChoosePrinter(const PageOptions& options) {
  if (!options.printer.empty()) {
    SetCurrentPrinter(MakePrinter(options.printer));
  } else if (!options.pdf.empty()) {
    SetCurrentPrinter(std::make_unique<PdfFilePrinter>(EmbeddedDefaultGeometry(), options.pdf));
  }
}

// A store whose status line is the standard error stream: the progress of
// printing, one line a page.
class CliStore : public TPrintpreviewStore {
 public:
  explicit CliStore(std::ostream* progress = nullptr) : progress_(progress) {}
  void SetStatusText(const std::string& text) override {
    TPrintpreviewStore::SetStatusText(text);
    if (progress_ != nullptr && !text.empty()) *progress_ << text << '\n';
  }

 private:
  std::ostream* progress_;
};

// The page file loaded as the preview's Load command loads it, into a store
// that starts closed as the preview's does once it has shown pages.
void Load(TPrintpreviewStore& store, const std::string& file) {
  store.ClosePages();
  store.LoadPages(file);
}

}  // namespace

void CheckDescription(const std::string& description) {
  const TankValues tank = DecodeTank(description);
  const int nominal = NominalCapacity(tank.paren);
  if (const char* word = RefusedTankField(tank.height, tank.width, tank.length, nominal)) {
    throw Error(RefusedFieldMessage(word));
  }
}

int ParseCount(const std::string& text, int max) {
  int value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < 1 || value > max) throw UsageError{};
  return value;
}

bool IsPageRender(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--page" || arg == "--grid") return true;
    if (arg == "--png" || arg == "--width") {
      ++i;
      continue;
    }
    if (arg.size() > 4 && arg.compare(arg.size() - 4, 4, ".stm") == 0) return true;
  }
  return false;
}

int RunPages(const std::vector<std::string>& args, std::ostream& out) {
  std::vector<std::string> positional;
  const PageOptions options = ParsePageOptions(args, {"-o", "--columns", "--printer"}, positional);
  if (positional.size() != 1 || options.file.empty()) throw UsageError{};
  CheckDescription(positional[0]);
  ChartModel chart;
  chart.ActualBox = options.actual;
  chart.ScaledBox = options.nominal;
  WriteDepthHeadings(chart.TankGrid);
  CapacityBoxClick(chart);
  ChartTank(chart, positional[0]);

  ChoosePrinter(options);
  // The label's font as the main window makes it, at the design scale.
  EnsureGuiApplication();
  const DesignLayout layout(1.0);
  CliStore store;
  RecordChartPages(store, chart.TankLbl, PageFontOf(layout.Font(20, true), layout.Scale()),
                   chart.TankGrid);
  store.ClosePages();
  store.SavePages(options.file);
  out << store.PageCount() << (store.PageCount() == 1 ? " page" : " pages") << " for "
      << CurrentPrinter().Name() << " written to " << options.file << '\n';
  return 0;
}

int RunPrint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  const PageOptions options = ParsePageOptions(
      args, {"--printer", "--pdf", "--from", "--to", "--copies"}, positional);
  if (positional.size() != 1) throw UsageError{};
  const bool range = options.from != 0 || options.to != 0;
  if (range && (options.from == 0 || options.to == 0)) throw UsageError{};

  ChoosePrinter(options);
  EnsureGuiApplication();
  CliStore store(&err);
  Load(store, positional[0]);
  // As the print dialog coming up: the loaded document's empty job goes.
  Printer& printer = CurrentPrinter();
  if (printer.Printing()) printer.Abort();
  printer.SetCopies(options.copies);
  if (range && (options.from > options.to || options.to > store.PageCount())) {
    throw Error("Pages " + std::to_string(options.from) + " to " + std::to_string(options.to) +
                " are not in \"" + positional[0] + "\": it has " +
                std::to_string(store.PageCount()) + " pages");
  }
  if (range) {
    store.PrintPageRange(options.from, options.to);
  } else {
    store.PrintAllPages();
  }
  // A job the print system holds (a paused queue) is printed, but not yet.
  const std::string notice = printer.JobNotice();
  if (!notice.empty()) err << notice << '\n';
  out << "printed on " << printer.Name() << '\n';
  return 0;
}

int RunRenderPage(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  const PageOptions options =
      ParsePageOptions(args, {"--page", "--png", "--width", "--grid"}, positional);
  if (positional.size() != 1 || options.png.empty()) throw UsageError{};

  EnsureGuiApplication();
  CliStore store;
  Load(store, positional[0]);
  if (options.page > store.PageCount()) {
    throw Error("Page " + std::to_string(options.page) + " is not in \"" + positional[0] +
                "\": it has " + std::to_string(store.PageCount()) + " pages");
  }
  const Size sheet = store.PhysPageSize();
  if (sheet.cx <= 0 || sheet.cy <= 0) throw Error(ZeroSheetMessage);
  // The paint box in the sheet's proportion; by default the sheet at 96
  // pixels per inch.
  const int dpi = CurrentPrinter().DpiX() > 0 ? CurrentPrinter().DpiX() : 96;
  const int width = options.width > 0
                        ? options.width
                        : std::max(1, static_cast<int>(static_cast<long long>(sheet.cx) * 96 / dpi));
  const long long height = static_cast<long long>(sheet.cy) * width / sheet.cx;
  if (height < 1 || height * width > MaxRenderPixels) {
    throw Error("The page would be too large an image at " + std::to_string(width) +
                " pixels wide");
  }
  QImage image(width, static_cast<int>(height), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    DrawPreviewPage(store, options.page, canvas, {width, static_cast<int>(height)}, options.grid);
  }
  WritePngFile(image, options.png);
  return 0;
}

int RunInfo(const std::vector<std::string>& args, std::ostream& out) {
  std::vector<std::string> positional;
  ParsePageOptions(args, {}, positional);
  if (positional.size() != 1) throw UsageError{};
  const std::string& file = positional[0];
  const std::vector<Metafile> pages = ReadPageFile(file);
  // As Load checks them: a file whose pages cannot be drawn is no good file.
  CheckPagePictures(pages, file);
  out << file << ": " << pages.size() << (pages.size() == 1 ? " page" : " pages");
  if (pages.empty()) out << " (loads as one empty page)";
  out << '\n';
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const Metafile& page = pages[k];
    out << "page " << k + 1 << ": ";
    if (page.Enhanced()) {
      const EmfHeader& h = page.Emf();
      out << "enhanced metafile, " << page.Bytes().size() << " bytes, frame " << h.frame.left
          << ',' << h.frame.top << " to " << h.frame.right << ',' << h.frame.bottom
          << " (0.01 mm), reference device " << h.devicePixels.cx << 'x' << h.devicePixels.cy
          << " pixels, " << h.deviceMillimeters.cx << 'x' << h.deviceMillimeters.cy << " mm";
    } else {
      const PlaceableHeader& h = page.Placeable();
      out << "placeable metafile, " << page.Bytes().size() << " bytes, bounding box "
          << h.bbox.left << ',' << h.bbox.top << " to " << h.bbox.right << ',' << h.bbox.bottom
          << " at " << h.unitsPerInch << " units per inch";
    }
    const Size own = page.OwnSize();
    out << ", own size " << own.cx << 'x' << own.cy << " pixels\n";
  }
  return 0;
}

}  // namespace kelvane
