// SPDX-License-Identifier: MIT
#include "ui/user_dialogs.h"

#include <unistd.h>

#include <string_view>
#include <utility>

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTabWidget>

#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/pdf_file_printer.h"
#include "ui/qt_print_dialog_parts.h"
#include "ui/window_placement.h"

namespace kelvane {

namespace {

QString FromLocalPath(const std::string& path) { return QFile::decodeName(path.c_str()); }
std::string ToLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QAbstractPrintDialog::PrintRange ToQt(PrintRange range) {
  switch (range) {
    case PrintRange::Selection:
      return QAbstractPrintDialog::Selection;
    case PrintRange::PageNums:
      return QAbstractPrintDialog::PageRange;
    case PrintRange::AllPages:
      break;
  }
  return QAbstractPrintDialog::AllPages;
}

PrintRange FromQt(QAbstractPrintDialog::PrintRange range) {
  switch (range) {
    case QAbstractPrintDialog::Selection:
      return PrintRange::Selection;
    case QAbstractPrintDialog::PageRange:
      return PrintRange::PageNums;
    default:
      return PrintRange::AllPages;
  }
}

// Qt's file and print dialogs come up at a size of their own in logical
// pixels, which at a large scale factor is taller than a small screen, and
// centred over their window with a guess at the frame. Each comes up instead
// centred over the window it was opened from and wholly on the screen, frame
// and title bar too: moved onto it and, where the screen is smaller, shrunk,
// though no smaller than its content needs where the screen has room for that.
void KeepDialogOnScreen(QDialog& dialog) {
  dialog.ensurePolished();
  // Qt sizes its print dialog to the least its layout allows, which cuts
  // off the page range's caption and choices: no smaller than it asks to be.
  const QSize hint = dialog.sizeHint();
  const QSize size = dialog.testAttribute(Qt::WA_Resized) ? dialog.size().expandedTo(hint) : hint;
  WindowRequest request{size, false, true, {}, dialog.minimumSizeHint()};
  if (const QWidget* parent = dialog.parentWidget(); parent != nullptr && parent->isVisible()) {
    const QRect over = parent->window()->frameGeometry();
    request.centred = false;
    request.position = over.center() - QPoint(size.width() / 2, size.height() / 2);
  }
  new KeepOnScreen(dialog, request);
}

// Makes the printer chosen in the dialog the current one. The current printer
// stays when it was chosen again, so that a job's printer keeps its state; a
// PDF file keeps the current PDF printer's geometry when there is one.
void TakeChosenPrinter(const QPrinter& chosen) {
  Printer& current = CurrentPrinter();
  if (chosen.outputFormat() == QPrinter::PdfFormat) {
    const std::string target = ToLocalPath(chosen.outputFileName());
    if (current.IsPdfFile()) {
      current.SetFileTarget(target);
    } else {
      SetCurrentPrinter(std::make_unique<PdfFilePrinter>(EmbeddedDefaultGeometry(), target));
    }
    return;
  }
  const std::string name = chosen.printerName().toStdString();
  if (current.IsPdfFile() || name != current.Name()) SetCurrentPrinter(MakePrinter(name));
}

// Qt's print dialog offers choices that travel to CUPS inside QPrinter, which
// the program does not print through: a page list and odd or even pages, the
// reverse order, collation, the options tab (colour, both sides) and the
// printer properties. They are hidden (the page set, which Qt shows again for
// CUPS printers, keeps only "All Pages"), so that every choice the dialog
// shows is one the job honours.
void HideChoicesNotPrinted(const QtPrintDialogParts& parts) {
  for (QWidget* widget : {parts.pageList, parts.pageListText, parts.reverse, parts.collate,
                          parts.properties, parts.preview}) {
    widget->hide();
  }
  while (parts.pageSet->count() > 1) parts.pageSet->removeItem(parts.pageSet->count() - 1);
  const int index = parts.tabs->indexOf(parts.optionsTab);
  if (index >= 0) parts.tabs->removeTab(index);
}

// Selects the current printer in the dialog's printer list: its CUPS queue, or
// "Print to File (PDF)" (the list's last entry) with its file. Qt's dialog
// starts on the CUPS default, or the first queue, even for a printer set to
// PDF output, and the pages are laid out for the current printer: a job on
// another one would be stretched to that printer's paper.
void SelectCurrentPrinter(const QtPrintDialogParts& parts, const Printer& current) {
  QComboBox* printers = parts.printers;
  if (printers->count() == 0) return;
  if (current.IsPdfFile()) {
    printers->setCurrentIndex(printers->count() - 1);
    parts.fileName->setText(FromLocalPath(current.FileTarget()));
    return;
  }
  const int index = printers->findText(QString::fromStdString(current.Name()));
  if (index >= 0) printers->setCurrentIndex(index);
}

// Runs SelectCurrentPrinter as the dialog comes up: Qt fills in its printer
// list from the QPrinter only then, over anything chosen before.
class SelectOnShow : public QObject {
 public:
  SelectOnShow(QPrintDialog& dialog, const QtPrintDialogParts& parts, const Printer& current)
      : QObject(&dialog), dialog_(dialog), parts_(parts), current_(current) {
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) {
      SelectCurrentPrinter(parts_, current_);
    }
    return false;
  }

 private:
  QPrintDialog& dialog_;
  QtPrintDialogParts parts_;
  const Printer& current_;
};

// Opens the dialog's lower half, the page range and the copies, which Qt keeps
// behind its "Options >>" button: they are the choices this dialog is for.
// Clicking the button again folds them away.
void ShowOptions(const QtPrintDialogParts& parts) { parts.optionsButton->click(); }

// Qt's dialog lets the range end before it begins and then prints the first
// page alone. Print refuses such a range with a message and leaves the dialog
// open for it to be mended.
class RangeCheckedPrintDialog : public QPrintDialog {
 public:
  RangeCheckedPrintDialog(QPrinter* printer, QWidget* parent)
      : QPrintDialog(printer, parent), parts_(FindPrintDialogParts(*this)) {}

  const QtPrintDialogParts& Parts() const { return parts_; }

  void accept() override {
    const int from = parts_.fromPage->value();
    const int to = parts_.toPage->value();
    if (parts_.pageRange->isChecked() && to < from) {
      Dialogs().ShowMessage(ReversedRangeMessage(from, to));
      return;
    }
    QPrintDialog::accept();
  }

 private:
  QtPrintDialogParts parts_;
};

class QtUserDialogs : public UserDialogs {
 public:
  void ShowMessage(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }

  void ShowError(const std::string& text) override {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }

  bool ExecutePrintDialog(PrintDialogSettings& settings,
                          const std::function<void()>& onShow) override {
    // With the print system down Qt's dialog offers nothing but a PDF file,
    // which it would start on, with a file name of its own, for pages laid
    // out for the queue. The user is told instead, and the next Print asks
    // the print system anew.
    Printer& current = CurrentPrinter();
    if (!PrintSystemAnswers(current)) {
      Dialogs().ShowMessage(PrintSystemDownMessage(current.Name()));
      return false;
    }

    // The dialog starts on the current printer: its queue, or printing to its
    // PDF file.
    QPrinter printer;
    if (current.IsPdfFile()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(FromLocalPath(current.FileTarget()));
    } else {
      printer.setPrinterName(QString::fromStdString(current.Name()));
    }
    printer.setCopyCount(current.Copies());

    RangeCheckedPrintDialog dialog(&printer, QApplication::activeWindow());
    // Page numbers only. Printing to a PDF file stays on offer: it is the
    // printer a machine without printers has.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    dialog.setMinMax(settings.MinPage, settings.MaxPage);
    dialog.setFromTo(settings.FromPage, settings.ToPage);
    dialog.setPrintRange(ToQt(settings.Range));
    HideChoicesNotPrinted(dialog.Parts());
    ShowOptions(dialog.Parts());
    new SelectOnShow(dialog, dialog.Parts(), current);
    if (onShow) onShow();
    KeepDialogOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;

    settings.Range = FromQt(dialog.printRange());
    if (settings.Range == PrintRange::PageNums) {
      settings.FromPage = dialog.fromPage();
      settings.ToPage = dialog.toPage();
    }
    settings.Copies = printer.copyCount();
    TakeChosenPrinter(printer);
    CurrentPrinter().SetCopies(settings.Copies);
    return true;
  }

  bool ExecuteOpenDialog(FileDialogSettings& settings) override {
    return RunFileDialog(settings, QFileDialog::AcceptOpen);
  }

  bool ExecuteSaveDialog(FileDialogSettings& settings) override {
    return RunFileDialog(settings, QFileDialog::AcceptSave);
  }

 private:
  static bool RunFileDialog(FileDialogSettings& settings, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(settings.Title),
                       FromLocalPath(settings.InitialDir));
    // Qt's own dialog on every desktop, so that the filters read as written.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.OverwritePrompt);
    QStringList filters;
    for (const std::string& filter : QtNameFilters(settings.Filter)) {
      filters << QString::fromStdString(filter);
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromStdString(settings.DefaultExt));
    if (!settings.FileName.empty()) dialog.selectFile(FromLocalPath(settings.FileName));
    KeepDialogOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    settings.FileName = ToLocalPath(dialog.selectedFiles().constFirst());
    return true;
  }
};

std::unique_ptr<UserDialogs>& Installed() {
  static std::unique_ptr<UserDialogs> dialogs = NewQtDialogs();
  return dialogs;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::string ReversedRangeMessage(int from, int to) {
  return "Pages " + std::to_string(from) + " to " + std::to_string(to) +
         " cannot be printed: the first page comes after the last.";
}

std::string PrintSystemDownMessage(const std::string& printer) {
  return "The print system (CUPS) is not running or cannot be reached, so the printer " +
         printer + " cannot be offered and nothing was printed. Print again once it runs.";
}

std::vector<std::string> QtNameFilters(const std::string& filter) {
  std::vector<std::string> filters;
  if (filter.empty()) return filters;
  const std::vector<std::string> parts = Split(filter, '|');
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    std::string patterns;
    if (i + 1 < parts.size()) {
      for (const std::string& pattern : Split(parts[i + 1], ';')) {
        if (pattern.empty()) continue;
        if (!patterns.empty()) patterns += ' ';
        patterns += pattern == "*.*" ? "*" : pattern;
      }
    }
    std::string entry = parts[i];
    entry += " (";
    entry += patterns.empty() ? std::string_view("*") : std::string_view(patterns);
    entry += ')';
    filters.push_back(std::move(entry));
  }
  return filters;
}

std::string WritableStartFolder(const std::string& preferred) {
  if (::access(preferred.c_str(), W_OK | X_OK) == 0) return preferred;
  std::string documents = DocumentsFolder();
  if (documents.empty()) return preferred;
  if (documents.back() != '/') documents += '/';
  return documents;
}

std::unique_ptr<UserDialogs> NewQtDialogs() { return std::make_unique<QtUserDialogs>(); }

UserDialogs& Dialogs() { return *Installed(); }

std::unique_ptr<UserDialogs> SetDialogs(std::unique_ptr<UserDialogs> dialogs) {
  if (!dialogs) dialogs = NewQtDialogs();
  std::swap(Installed(), dialogs);
  return dialogs;
}

}  // namespace kelvane
