// SPDX-License-Identifier: MIT
// kelvane3-cli's page-file commands, on the code of the preview window: the
// chart recorded as "Print chart" records it, page files saved, loaded and
// printed as the preview's Save, Load and Print commands do, pages drawn as
// the preview shows them.
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include <QImage>
#include <QPainter>

#include "app/cli_output.h"
#include "app/cli_support.h"
#include "qt/gui_application.h"
#include "qt/painter_canvas.h"
#include "qt/render.h"
#include "io/file_error.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "preview/chart_pages.h"
#include "metafile/page_file.h"
#include "preview/page_store.h"
#include "preview/preview_page.h"
#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/pdf_file_printer.h"
#include "tank/chart.h"
#include "tank/description.h"
#include "text/error.h"
#include "text/machine_number.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {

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
// printing, as `progress` says, a line a page or one line written over in
// place. A line left open is ended when the store goes, so that what follows
// (the result, or an error) starts on a line of its own.
class CliStore : public TPrintpreviewStore {
 public:
  CliStore() = default;
  CliStore(std::ostream& err, Progress progress) : err_(&err), progress_(progress) {}
  ~CliStore() override { EndLine(); }
  CliStore(const CliStore&) = delete;
  CliStore& operator=(const CliStore&) = delete;

  void SetStatusText(const std::string& text) override {
    TPrintpreviewStore::SetStatusText(text);
    if (err_ == nullptr || text.empty() || progress_ == Progress::Quiet) return;
    if (progress_ == Progress::Lines) {
      *err_ << text << '\n';
      return;
    }
    // Back to the line's start, the text, the rest of the line cleared.
    *err_ << '\r' << text << "\033[K" << std::flush;
    lineOpen_ = true;
  }

  void EndLine() {
    if (!lineOpen_) return;
    *err_ << '\n' << std::flush;
    lineOpen_ = false;
  }

 private:
  std::ostream* err_ = nullptr;
  Progress progress_ = Progress::Quiet;
  bool lineOpen_ = false;
};

// The page file loaded as the preview's Load command loads it; "-" is
// standard input.
void Load(TPrintpreviewStore& store, const std::string& file) {
  if (file == StandardStream) {
    store.LoadPagesFromBytes(ReadPageFileBytes(file), StandardInputName);
  } else {
    store.LoadPages(file);
  }
}

bool ShowsActual(const std::string& columns) { return columns != "nominal"; }
bool ShowsNominal(const std::string& columns) { return columns != "actual"; }

}  // namespace

CheckedTank CheckDescription(const std::string& description) {
  DescribedTank tank = CheckedDescription(description);
  return {std::move(tank.values), tank.nominal};
}

void CheckWholeInchChart(const std::string& description, const TankModel& model,
                         const std::string& hint) {
  if (model.height >= 1) return;
  throw Error("\"" + description + "\": the tank is " + MachineNumber(model.height, GeneralDigits) +
              " in high, under an inch: its whole-inch chart has no row" + hint);
}

std::vector<std::uint8_t> ReadPageFileBytes(const std::string& file) {
  if (file == StandardStream) {
    return ReadInputStream(STDIN_FILENO, StandardInputName, MaxPageFileBytes);
  }
  return ReadInputFile(file, MaxPageFileBytes);
}

int RunPages(const PageOptions& options, std::ostream& out) {
  const CheckedTank tank = CheckDescription(options.description);
  const TankModel model = ModelFor(tank, options.table, false);
  CheckWholeInchChart(options.description, model);
  const ChartModel chart = ChartView(InchChart(model, tank.nominal), ShowsActual(options.columns),
                                     ShowsNominal(options.columns));

  ChoosePrinter(options);
  // The label's font as the main window makes it, at the design scale.
  EnsureGuiApplication();
  CliStore store;
  RecordChartPages(store, chart.TankLbl, DesignChartLabelFont(), chart.TankGrid);
  store.ClosePages();
  if (options.file == StandardStream) {
    // The page file is the output: no word of ours goes with it.
    WriteStandardOutput(store.PageFileBytes());
    return 0;
  }
  store.SavePages(options.file);
  out << store.PageCount() << (store.PageCount() == 1 ? " page" : " pages") << " for "
      << CurrentPrinter().Name() << " written to " << ShownText(options.file, 0) << '\n';
  return 0;
}

int RunPrint(const PageOptions& options, std::ostream& out, std::ostream& err) {
  const bool range = options.from != 0 || options.to != 0;

  ChoosePrinter(options);
  EnsureGuiApplication();
  CliStore store(err, options.progress);
  Load(store, options.file);
  // As the print dialog coming up: the loaded document's empty job goes.
  Printer& printer = CurrentPrinter();
  if (printer.Printing()) printer.Abort();
  printer.SetCopies(options.copies);
  if (range && (options.from > options.to || options.to > store.PageCount())) {
    throw Error("Pages " + std::to_string(options.from) + " to " + std::to_string(options.to) +
                " are not in " + QuotedName(options.file) + ": it has " +
                std::to_string(store.PageCount()) + " pages");
  }
  if (range) {
    store.PrintPageRange(options.from, options.to);
  } else {
    store.PrintAllPages();
  }
  store.EndLine();
  // A job the print system holds (a paused queue) is printed, but not yet.
  const std::string notice = printer.JobNotice();
  if (!notice.empty()) err << notice << '\n';
  // With the PDF on standard output, the report goes with the progress; a PDF
  // file is named, as it went where the command line said.
  // The built-in PDF printer writes where nobody chose: that file is named too.
  std::string where = printer.Name();
  if (!options.pdf.empty()) {
    where += " " + (options.pdf == StandardStream ? std::string(StandardOutputName)
                                                  : ShownText(options.pdf, 0));
  } else if (printer.IsPdfFile()) {
    where += " " + ShownText(printer.FileTarget(), 0);
  }
  (options.pdf == StandardStream ? err : out) << "printed on " << where << '\n';
  return 0;
}

int RunRenderPage(const PageOptions& options) {
  EnsureGuiApplication();
  CliStore store;
  Load(store, options.file);
  if (options.page > store.PageCount()) {
    throw Error("Page " + std::to_string(options.page) + " is not in " +
                QuotedName(options.file) + ": it has " + std::to_string(store.PageCount()) +
                " pages");
  }
  const Size sheet = store.PhysPageSize();
  if (sheet.cx <= 0 || sheet.cy <= 0) throw Error(ZeroSheetMessage);
  // The paint box in the sheet's proportion; by default the sheet at 96
  // pixels per inch.
  const int dpi = CurrentPrinter().DpiX() > 0 ? CurrentPrinter().DpiX() : 96;
  const int width = options.width > 0
                        ? options.width
                        : std::max(1, static_cast<int>(static_cast<long long>(sheet.cx) * 96 / dpi));
  const auto heightAt = [&sheet](long long w) { return sheet.cy * w / sheet.cx; };
  const long long height = heightAt(width);
  if (height < 1 || height * width > MaxRenderPixels) {
    // The widths this sheet takes: from the narrowest that is a line high to
    // the widest within the pixels an image may have.
    long long narrowest = 1;
    while (narrowest <= MaxRenderWidth && heightAt(narrowest) < 1) ++narrowest;
    long long widest = MaxRenderWidth;
    while (widest >= narrowest && heightAt(widest) * widest > MaxRenderPixels) --widest;
    const std::string range = widest >= narrowest ? ": from " + std::to_string(narrowest) +
                                                        " to " + std::to_string(widest) +
                                                        " for this page"
                                                  : "";
    throw Error("The page would be too large an image at " + std::to_string(width) +
                " pixels wide" + range);
  }
  QImage image = WhiteImage({width, static_cast<int>(height)});
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    DrawPreviewPage(store, options.page, canvas, {width, static_cast<int>(height)}, options.grid);
  }
  WritePng(image, options.png);
  return 0;
}

int RunInfo(const PageOptions& options, std::ostream& out) {
  const std::string& file = options.file;
  const std::string name = file == StandardStream ? std::string(StandardInputName) : file;
  const std::vector<Metafile> pages = ParsePageFile(ReadPageFileBytes(file), name);
  // As Load checks them: a file whose pages cannot be drawn is no good file.
  CheckPagePictures(pages, name);
  out << name << ": " << pages.size() << (pages.size() == 1 ? " page" : " pages");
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
