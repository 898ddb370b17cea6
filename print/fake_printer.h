// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "metafile/emf_recorder.h"
#include "metafile/metafile.h"
#include "print/printer.h"

namespace kelvane {

// One sheet of a fake job: what was drawn on it, recorded as an enhanced
// metafile against the printer's device (printable area, printer dots).
// Copies share the recording.
class FakeSheet {
 public:
  explicit FakeSheet(const ReferenceDevice& device);

  EmfRecorder& Recorder() { return recording_->recorder; }
  // The sheet's drawing. The first call ends the recording: nothing can be
  // drawn on the sheet afterwards.
  const Metafile& Picture() const;

 private:
  struct Recording {
    explicit Recording(const ReferenceDevice& device) : recorder(device) {}
    EmfRecorder recorder;
    std::optional<Metafile> picture;
  };
  std::shared_ptr<Recording> recording_;
};

enum class FakeJobState { Printing, Ended, Aborted, Failed };

// A job as the fake printer saw it. Title, copies and geometry are those at
// BeginDoc.
struct FakeJob {
  std::string title;
  int copies = 1;
  PageGeometry geometry;
  std::vector<FakeSheet> sheets;
  FakeJobState state = FakeJobState::Printing;
};

// A printer for tests: it records every job, sheet and drawing, its geometry
// can be changed between jobs, and it can be told to fail.
class FakePrinter : public Printer {
 public:
  explicit FakePrinter(const PageGeometry& geometry = PageGeometry(),
                       const std::string& name = "Fake printer");

  std::string Name() const override { return name_; }
  bool Printing() const override { return printing_; }
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() noexcept override;
  bool MakesCopies() const override { return makesCopies_; }
  Canvas& SheetCanvas() override;
  PageGeometry Geometry() const override { return geometry_; }

  // Any geometry, zero sizes included. Throws Error("Printing in progress")
  // while a job runs.
  void SetGeometry(const PageGeometry& geometry);

  // Makes every later job fail when its sheet number `sheet` (1 is the first,
  // begun by BeginDoc) begins: the call that begins it throws Error(message).
  // A failing BeginDoc starts no job; a failing NewPage leaves the job running
  // with the sheets before. 0 turns this off.
  void FailWhenSheetBegins(int sheet, const std::string& message = "Printer failure");
  // Makes every later EndDoc throw Error(message); the job is then Failed and
  // the printer no longer prints. An empty message turns this off.
  void FailAtEndDoc(const std::string& message = "Printer failure");

  // Whether the printer says it makes copies itself (it does by default).
  void SetMakesCopies(bool makesCopies) { makesCopies_ = makesCopies; }

  // Every job begun so far, the running one last.
  const std::vector<FakeJob>& Jobs() const { return jobs_; }
  // How many Abort calls found a job running.
  int AbortsWhilePrinting() const { return abortsWhilePrinting_; }

 private:
  void BeginSheet(int number);

  std::string name_;
  PageGeometry geometry_;
  bool printing_ = false;
  std::vector<FakeJob> jobs_;
  int abortsWhilePrinting_ = 0;
  bool makesCopies_ = true;
  int failingSheet_ = 0;
  std::string sheetFailure_;
  std::string endDocFailure_;
};

}  // namespace kelvane
