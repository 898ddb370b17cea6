// SPDX-License-Identifier: MIT
#include "print/fake_printer.h"

#include "text/error.h"

namespace kelvane {

// Simulates a printer in memory: BeginDoc() appends a job with its first sheet, NewPage() appends
// further sheets, and SheetCanvas() hands out the recorder of the last one. EndDoc() or Abort()
// gives the job its final state, and the job stays in the list for inspection. The printing flag
// guards the order of calls.
FakeSheet::FakeSheet(const ReferenceDevice& device)
    : recording_(std::make_shared<Recording>(device)) {}

const Metafile& FakeSheet::Picture() const {
  // The recorder is released once and the result kept, so later calls, also through copies of the
  // sheet, return the same picture.
  if (!recording_->picture) recording_->picture = recording_->recorder.Release();
  return *recording_->picture;
}

FakePrinter::FakePrinter(const PageGeometry& geometry, const std::string& name)
    : name_(name), geometry_(geometry) {}

void FakePrinter::SetGeometry(const PageGeometry& geometry) {
  if (printing_) throw Error(PrintingInProgressMessage);
  geometry_ = geometry;
}

void FakePrinter::FailWhenSheetBegins(int sheet, const std::string& message) {
  failingSheet_ = sheet;
  sheetFailure_ = message;
}

void FakePrinter::FailAtEndDoc(const std::string& message) { endDocFailure_ = message; }

void FakePrinter::BeginDoc() {
  if (printing_) throw Error(PrintingInProgressMessage);
  if (failingSheet_ == 1) throw Error(sheetFailure_);
  FakeJob job;
  job.title = Title();
  job.copies = Copies();
  job.geometry = geometry_;
  jobs_.push_back(std::move(job));
  printing_ = true;
  BeginSheet(1);
}

void FakePrinter::NewPage() {
  if (!printing_) throw Error(NotPrintingMessage);
  // With two sheets begun, next is 3. The failure check comes before any change, and a
  // failingSheet_ of 0 never matches.
  const int next = static_cast<int>(jobs_.back().sheets.size()) + 1;
  if (failingSheet_ == next) throw Error(sheetFailure_);
  BeginSheet(next);
}

void FakePrinter::BeginSheet(int number) {
  auto& sheets = jobs_.back().sheets;
  FakeSheet sheet(Device());
  if (number == 1) {
    ResetSheetCanvas(sheet.Recorder());
  } else {
    // The canvas carries its drawing objects over to the next sheet, as a
    // printer's canvas does.
    const Canvas& previous = sheets.back().Recorder();
    sheet.Recorder().font = previous.font;
    sheet.Recorder().pen = previous.pen;
    sheet.Recorder().brush = previous.brush;
  }
  // previous refers to the last sheet's recorder, so its objects are copied before the new sheet
  // takes that place.
  sheets.push_back(std::move(sheet));
}

void FakePrinter::EndDoc() {
  if (!printing_) throw Error(NotPrintingMessage);
  // Cleared before a requested failure throws, so a new job can begin and a following Abort()
  // neither counts nor overwrites Failed.
  printing_ = false;
  if (!endDocFailure_.empty()) {
    jobs_.back().state = FakeJobState::Failed;
    throw Error(endDocFailure_);
  }
  jobs_.back().state = FakeJobState::Ended;
}

void FakePrinter::Abort() noexcept {
  if (!printing_) return;
  printing_ = false;
  jobs_.back().state = FakeJobState::Aborted;
  ++abortsWhilePrinting_;
}

Canvas& FakePrinter::SheetCanvas() {
  if (!printing_) throw Error(NotPrintingMessage);
  return jobs_.back().sheets.back().Recorder();
}

}  // namespace kelvane
