// SPDX-License-Identifier: MIT
// The preview window's Print, Save and Load commands.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QString>

#include "print/current_printer.h"
#include "ui/UPrintPreview3.h"

namespace kelvane {

namespace {

const char* const PageFileFilter = "Stream (*.stm)|*.stm|All files (*.*)|*.*";

// While a job goes out, Escape cancels it whichever of the program's windows
// has the keys: a window manager may leave them with the preview when the
// progress dialog comes up, and there Escape would close the preview instead.
class EscapeCancels : public QObject {
 public:
  explicit EscapeCancels(QProgressDialog& progress) : progress_(progress) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~EscapeCancels() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    if (event->type() == QEvent::KeyPress) progress_.cancel();
    event->accept();
    return true;
  }

 private:
  QProgressDialog& progress_;
};

}  // namespace

void TPrintpreview::CreateDialogs() {
  SaveDialog1.Title = "Save Preview images as file  ";
  SaveDialog1.Filter = PageFileFilter;
  // A name typed without an extension is saved as a page file, one that Load's
  // "Stream" filter lists and that no program takes for a metafile.
  SaveDialog1.DefaultExt = ".stm";
  SaveDialog1.OverwritePrompt = false;
  OpenDialog1.Title = "Select Preview file to load";
  OpenDialog1.Filter = PageFileFilter;
  OpenDialog1.DefaultExt = "stm";
}

std::string TPrintpreview::StatusText() const { return Panel2->text().toStdString(); }

void TPrintpreview::SetStatusText(const std::string& text) {
  Panel2->setText(QString::fromStdString(text));
  Panel2->repaint();
}

bool TPrintpreview::PrintingCancelled(int sheet, int sheets) {
  if (printProgress_ == nullptr) return false;
  printProgress_->setMaximum(sheets);
  printProgress_->setLabelText(QString::fromStdString(StatusText()));
  // Once the dialog shows, this lets its Cancel through.
  const bool shown = printProgress_->isVisible();
  printProgress_->setValue(sheet);
  // Its Escape and keys go to it, not to the preview, which Escape would close.
  if (!shown && printProgress_->isVisible()) printProgress_->activateWindow();
  // The window repaints, the place the print dialog left over the page among
  // it; clicks and keys wait, so that no other command starts meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return printProgress_->wasCanceled();
}

void TPrintpreview::PrintDialog1Show(QObject*) {
  Printer& printer = CurrentPrinter();
  if (printer.Printing()) printer.Abort();
}

void TPrintpreview::PrintBtnClick(QObject* sender) {
  // 1. The range offered is the document's; the range choice is the user's
  // last one.
  PrintDialog1.MinPage = 1;
  PrintDialog1.MaxPage = PageCount();
  PrintDialog1.FromPage = 1;
  PrintDialog1.ToPage = PageCount();
  // 2. and 3. The print dialog, whose show event aborts the document's empty
  // job; a cancel or a reversed range prints nothing.
  if (!Dialogs().ExecutePrintDialog(PrintDialog1, [this] { PrintDialog1Show(this); })) return;
  if (PrintDialog1.Range == PrintRange::PageNums && PrintDialog1.ToPage < PrintDialog1.FromPage) {
    Dialogs().ShowMessage(ReversedRangeMessage(PrintDialog1.FromPage, PrintDialog1.ToPage));
    return;
  }

  // A long job keeps the window painting and can be cancelled: the progress
  // dialog comes up once the job has run PrintProgressDelay. It is modal, so
  // that no other command runs meanwhile, and a window of its own: made a
  // child of the preview, it was never painted on X11 while the job ran.
  QProgressDialog progress;
  progress.setWindowTitle(QApplication::applicationName());
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(PrintProgressDelay);
  // Full at the last sheet, it stays up while the job is handed over, and a
  // Cancel clicked then is not forgotten.
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setValue(0);
  printProgress_ = &progress;
  struct ProgressEnds {
    QProgressDialog*& progress;
    ~ProgressEnds() { progress = nullptr; }
  } ends{printProgress_};
  const EscapeCancels escape(progress);

  switch (PrintDialog1.Range) {
    case PrintRange::AllPages:  // 4. every page, one sheet each
      PrintAllPages();
      break;
    case PrintRange::PageNums:  // 5. the range, then its last page shown
      PrintPageRange(PrintDialog1.FromPage, PrintDialog1.ToPage);
      if (progress.wasCanceled()) return;
      if (sender == PrintBtn) ShowPage(PrintDialog1.ToPage);
      break;
    case PrintRange::Selection:  // 6. never offered
      return;
  }
  if (progress.wasCanceled()) return;
  // A job the print system holds rather than prints (a paused queue) would
  // otherwise look printed to the user while nothing comes out.
  const std::string notice = CurrentPrinter().JobNotice();
  if (!notice.empty()) Dialogs().ShowMessage(notice);
}

void TPrintpreview::SaveBtnClick(QObject*) {
  if (Dialogs().ExecuteSaveDialog(SaveDialog1)) SavePages(SaveDialog1.FileName);
}

void TPrintpreview::LoadBtnClick(QObject*) {
  if (Dialogs().ExecuteOpenDialog(OpenDialog1)) LoadPages(OpenDialog1.FileName);
}

}  // namespace kelvane
