// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {

// The page range a print dialog offers: every page, the selection (never
// offered here), or the pages from FromPage to ToPage.
enum class PrintRange { AllPages, Selection, PageNums };

// A print dialog's settings, kept by its owner from one use to the next. The
// dialog offers page numbers only: all pages or a from-to range, no selection.
// On OK it writes the user's choice back: the range, the pages and the copies.
struct PrintDialogSettings {
  int MinPage = 0;
  int MaxPage = 0;
  int FromPage = 0;
  int ToPage = 0;
  PrintRange Range = PrintRange::AllPages;
  int Copies = 1;
};

// An open or save dialog's settings. Filter is in the form
// "Name (*.a)|*.a|All files (*.*)|*.*": pairs of a shown text and its
// patterns (several joined by ';'). DefaultExt is added to a typed name
// without an extension; a leading point is ignored. On OK FileName is the
// chosen file.
struct FileDialogSettings {
  std::string Title;
  std::string Filter;
  std::string DefaultExt;
  std::string InitialDir;
  bool OverwritePrompt = false;
  std::string FileName;
};

// Every modal interaction with the person at the screen goes through this one
// interface, so that tests can answer it. The program's implementation uses
// Qt's modal dialogs; tests install a scripted one.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A modal message box with the text and an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // The standard error box with an error's own text.
  virtual void ShowError(const std::string& text) = 0;

  // The print dialog, starting on the current printer. onShow runs as it
  // comes up, before the user chooses. On OK the choice is written into
  // settings, the result is true, and the process's current printer
  // (CurrentPrinter()) becomes the printer chosen there, with the copies
  // chosen: the current printer object stays when it was chosen again (a PDF
  // file printer then takes the file chosen), else SetCurrentPrinter replaces
  // it, and a reference to the one before is no longer valid. On cancel
  // nothing changes but what onShow did. When the current printer's print
  // system cannot be reached, the dialog does not come up: a message
  // (PrintSystemDownMessage) says so and the result is false.
  virtual bool ExecutePrintDialog(PrintDialogSettings& settings,
                                  const std::function<void()>& onShow) = 0;
  // The open and save file dialogs; true with FileName set on OK.
  virtual bool ExecuteOpenDialog(FileDialogSettings& settings) = 0;
  virtual bool ExecuteSaveDialog(FileDialogSettings& settings) = 0;
};

// What Print says of a page range from `from` to a `to` before it; nothing
// of such a range is printed.
std::string ReversedRangeMessage(int from, int to);
// What Print says, instead of opening the print dialog, when the print system
// of the current printer (named `printer`) cannot be reached.
std::string PrintSystemDownMessage(const std::string& printer);

// The process's dialogs; the Qt implementation until SetDialogs replaces it.
UserDialogs& Dialogs();

// Installs dialogs for the whole process and returns the ones they replace
// (null gives back the Qt implementation).
std::unique_ptr<UserDialogs> SetDialogs(std::unique_ptr<UserDialogs> dialogs);

// The implementation with Qt's modal dialogs, titled with the application's
// name (message boxes) and owned by the active window.
std::unique_ptr<UserDialogs> NewQtDialogs();

// The folder a file dialog starts in: `preferred` where the user may write
// there, else the user's documents folder (or home folder), with a final
// separator; `preferred` when there is neither.
std::string WritableStartFolder(const std::string& preferred);

// A filter in the "Text|patterns|Text|patterns" form as Qt name filters for a
// dialog that hides the filters' details: "Text (patterns)", the dialog showing
// the text alone, with the patterns joined by blanks and "*.*" as "*", so that
// it matches every file as its text promises, names without a point too.
std::vector<std::string> QtNameFilters(const std::string& filter);

}  // namespace kelvane
