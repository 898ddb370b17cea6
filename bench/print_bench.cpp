// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "metafile/emf_recorder.h"
#include "metafile/metafile.h"
#include "qt/gui_application.h"
#include "preview/page_store.h"
#include "print/current_printer.h"
#include "print/pdf_file_printer.h"
#include "metafile/picture_drawing.h"

namespace {

using namespace kelvane;

// A chart-like page recorded against the printer: a heading and 50 rows of
// three cells, each row ruled off, the columns ruled down.
Metafile ChartPage(const ReferenceDevice& device) {
  EmfRecorder page(device);
  page.font.SetPixelsPerInch(device.dpiY);
  page.font.SetSize(10);
  page.brush.Style = BrushStyle::Clear;
  const int left = 300;
  const int rowHeight = 110;
  const int columnWidth = 900;
  page.TextOut({left, 100}, "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  for (int row = 0; row < 50; ++row) {
    const int top = 300 + row * rowHeight;
    page.TextOut({left + 20, top + 10}, std::to_string(row + 1) + "\"");
    page.TextOut({left + columnWidth + 20, top + 10}, std::to_string(row * 5 + 2));
    page.TextOut({left + 2 * columnWidth + 20, top + 10}, std::to_string(row * 5 + 3));
    page.Line({left, top}, {left + 3 * columnWidth, top});
  }
  for (int column = 0; column <= 3; ++column) {
    page.Line({left + column * columnWidth, 300}, {left + column * columnWidth, 300 + 50 * rowHeight});
  }
  return page.Release();
}

// A job of 100 such pages through the PDF-file printer, each page played onto
// the sheet with StretchDraw, as the preview prints.
void HundredPagesToPdf(benchmark::State& state) {
  EnsureGuiApplication();
  const std::string target =
      (std::filesystem::temp_directory_path() / "kelvane3-print-bench.pdf").string();
  PdfFilePrinter printer(PageGeometry{}, target);
  const Metafile page = ChartPage(printer.Device());
  const Rect sheet{0, 0, printer.PageWidth(), printer.PageHeight()};
  for (auto _ : state) {
    printer.BeginDoc();
    for (int i = 0; i < 100; ++i) {
      if (i > 0) printer.NewPage();
      StretchDrawPicture(printer.SheetCanvas(), sheet, page);
    }
    printer.EndDoc();
  }
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(target));
  std::filesystem::remove(target);
}
BENCHMARK(HundredPagesToPdf)->Unit(benchmark::kMillisecond);

// The same 100 pages as the preview's document, printed by PrintAllPages on a
// PDF-file printer installed as the current printer: the job as the Print
// command runs it, progress texts and all.
void PrintAllHundredPages(benchmark::State& state) {
  EnsureGuiApplication();
  const std::string target =
      (std::filesystem::temp_directory_path() / "kelvane3-print-all-bench.pdf").string();
  auto owned = std::make_unique<PdfFilePrinter>(PageGeometry{}, target);
  const Metafile page = ChartPage(owned->Device());
  SetCurrentPrinter(std::move(owned));
  {
    TPrintpreviewStore store;
    store.ReplacePages(std::vector<Metafile>(100, page));
    for (auto _ : state) store.PrintAllPages();
    state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(target));
  }
  SetCurrentPrinter(nullptr);
  std::filesystem::remove(target);
}
BENCHMARK(PrintAllHundredPages)->Unit(benchmark::kMillisecond);

}  // namespace
