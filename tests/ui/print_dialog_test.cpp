// SPDX-License-Identifier: MIT
#include "ui/user_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/cups_printer.h"
#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/pdf_file_printer.h"
#include "tests/print/support/cups_queue_test.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/UPrintPreview3.h"
#include "ui/qt_print_dialog_parts.h"
#include "text/error.h"

namespace kelvane {
namespace {

// What the print dialog shows as it comes up: the printer chosen in its list
// and, for printing to a file, the file.
struct Shown {
  std::string printer;
  std::string file;
  std::vector<std::string> printers;  // the list
};

// The print dialog on screen, or null.
QPrintDialog* ShownPrintDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QPrintDialog*>(window);
    if (dialog != nullptr && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

Shown ShownByThePrintDialog() {
  Shown shown;
  QTimer::singleShot(0, [&shown] {
    QPrintDialog* dialog = ShownPrintDialog();
    if (dialog == nullptr) return;
    if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
      shown.printer = printers->currentText().toStdString();
      for (int i = 0; i < printers->count(); ++i) {
        shown.printers.push_back(printers->itemText(i).toStdString());
      }
    }
    if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
      shown.file = file->text().toStdString();
    }
    dialog->reject();
  });
  PrintDialogSettings settings{1, 2, 1, 2, PrintRange::AllPages, 1};
  EXPECT_FALSE(NewQtDialogs()->ExecutePrintDialog(settings, {}));
  return shown;
}

using PrintDialogTest = test::CupsQueueTest;

// The pages are laid out for the current printer; the dialog must start on it
// even where a CUPS queue (here the private scheduler's, not the default) is
// there to be picked first, or the job prints stretched to another paper.
TEST_F(PrintDialogTest, StartsOnThePrinterThePagesWereLaidOutFor) {
  const std::string target = testing::TempDir() + "chart.pdf";
  const struct {
    const char* name;
    std::function<std::unique_ptr<Printer>()> make;
    Shown shown;
  } cases[] = {
      {"the embedded PDF printer, printing to its file",
       [&] { return std::make_unique<PdfFilePrinter>(EmbeddedDefaultGeometry(), target); },
       {"Print to File (PDF)", target, {}}},
      {"a CUPS queue", [] { return std::make_unique<CupsPrinter>(test::CupsPdfQueue::Name); },
       {test::CupsPdfQueue::Name, "", {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentPrinter(c.make());
    const Shown shown = ShownByThePrintDialog();
    EXPECT_EQ(shown.printer, c.shown.printer);
    if (!c.shown.file.empty()) {
      EXPECT_EQ(shown.file, c.shown.file);
    }
  }
  SetCurrentPrinter(nullptr);
}

// The print dialog's own button, by its role.
QAbstractButton* DialogButton(QDialog& dialog, QDialogButtonBox::ButtonRole role) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (buttons == nullptr) return nullptr;
  for (QAbstractButton* button : buttons->buttons()) {
    if (buttons->buttonRole(button) == role) return button;
  }
  return nullptr;
}

// The page range and copies are what this dialog is for: they are in view as
// it comes up, not behind "Options >>". A range that ends before it begins is
// refused with a message, and the dialog stays for it to be mended.
TEST_F(PrintDialogTest, ShowsTheRangeAndCopiesAndRefusesARangeEndingBeforeItBegins) {
  ScopedScriptedDialogs messages;
  SetCurrentPrinter(std::make_unique<CupsPrinter>(test::CupsPdfQueue::Name));
  struct Seen {
    bool rangeAndCopiesInView = false;
    bool stayedOpen = false;
  } seen;
  QTimer::singleShot(0, [&seen] {
    QPrintDialog* dialog = ShownPrintDialog();
    if (dialog == nullptr) return;
    auto* range = dialog->findChild<QAbstractButton*>(QStringLiteral("printRange"));
    auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
    auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
    auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
    QAbstractButton* print = DialogButton(*dialog, QDialogButtonBox::AcceptRole);
    if (range == nullptr || from == nullptr || to == nullptr || copies == nullptr ||
        print == nullptr) {
      dialog->reject();
      return;
    }
    seen.rangeAndCopiesInView = range->isVisible() && from->isVisible() && to->isVisible() &&
                                copies->isVisible();
    QTest::mouseClick(range, Qt::LeftButton);
    from->setValue(3);
    to->setValue(2);
    QTest::mouseClick(print, Qt::LeftButton);
    seen.stayedOpen = dialog->isVisible();
    from->setValue(2);
    to->setValue(3);
    QTest::mouseClick(print, Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  PrintDialogSettings settings{1, 5, 1, 5, PrintRange::AllPages, 1};
  EXPECT_TRUE(NewQtDialogs()->ExecutePrintDialog(settings, {}));
  EXPECT_TRUE(seen.rangeAndCopiesInView);
  EXPECT_TRUE(seen.stayedOpen);
  EXPECT_EQ(messages->Messages(), std::vector<std::string>({ReversedRangeMessage(3, 2)}));
  EXPECT_EQ(settings.Range, PrintRange::PageNums);
  EXPECT_EQ(settings.FromPage, 2);
  EXPECT_EQ(settings.ToPage, 3);
  SetCurrentPrinter(nullptr);
}

// Scripted dialogs, but Qt's print dialog.
class QtPrintDialogOnly : public ScriptedDialogs {
 public:
  bool ExecutePrintDialog(PrintDialogSettings& settings,
                          const std::function<void()>& onShow) override {
    return NewQtDialogs()->ExecutePrintDialog(settings, onShow);
  }
};

std::set<std::string> FilesUnder(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.insert(entry.path().string());
  }
  return files;
}

// With the print system down, Qt's dialog would offer a PDF file alone and
// start on it, with a name of its own, for pages laid out for the queue. The
// Print command says so instead and writes nothing; once the print system is
// back, the next dialog offers the queues and starts on the queue again.
TEST_F(PrintDialogTest, SaysWhenThePrintSystemCannotBeReachedAndOffersTheQueuesOnceItIsBack) {
  auto owned = std::make_unique<QtPrintDialogOnly>();
  QtPrintDialogOnly& dialogs = *owned;
  std::unique_ptr<UserDialogs> previous = SetDialogs(std::move(owned));
  SetCurrentPrinter(std::make_unique<CupsPrinter>(test::CupsPdfQueue::Name));
  // Where Qt's dialog and the embedded PDF printer would put a file.
  const test::TempFolder home;
  {
    const test::EnvGuard homeVar("HOME", home.Path().c_str());
    TPrintpreview preview(nullptr, 1.0);
    preview.NewDocument();
    preview.TextAt(1000, 1000, "page 1");
    preview.ShowPreview();

    queue->StopScheduler();
    // A dialog that came up anyway is confirmed as it stands, as a user
    // pressing Print would.
    bool dialogShown = false;
    QTimer confirm;
    confirm.setSingleShot(true);
    QObject::connect(&confirm, &QTimer::timeout, [&dialogShown] {
      if (QPrintDialog* dialog = ShownPrintDialog()) {
        dialogShown = true;
        dialog->accept();
      }
    });
    confirm.start(0);
    EXPECT_NO_THROW(preview.PrintBtnClick(preview.PrintBtn));
    queue->StartScheduler();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(dialogs.Messages(),
              std::vector<std::string>({PrintSystemDownMessage(test::CupsPdfQueue::Name)}));
    EXPECT_EQ(PrintSystemDownMessage("Office"),
              "The print system (CUPS) is not running or cannot be reached, so the printer "
              "Office cannot be offered and nothing was printed. Print again once it runs.");
    EXPECT_EQ(FilesUnder(home.Path()), std::set<std::string>()) << "no file written";
    EXPECT_EQ(queue->CompletedJobs().size() + queue->PendingJobs().size(), 0u);
    EXPECT_EQ(CurrentPrinter().Name(), test::CupsPdfQueue::Name);
  }
  const Shown shown = ShownByThePrintDialog();
  EXPECT_EQ(shown.printer, test::CupsPdfQueue::Name);
  EXPECT_NE(std::find(shown.printers.begin(), shown.printers.end(), test::CupsPdfQueue::Name),
            shown.printers.end());
  SetDialogs(std::move(previous));
  SetCurrentPrinter(nullptr);
}

// The parts of Qt's print dialog that the program adjusts, each found by the
// object name Qt gives it and of the class the program uses it as. A Qt that
// renames one fails here rather than showing a choice the job ignores.
QWidget* AsWidget(QWidget* widget) { return widget; }

TEST_F(PrintDialogTest, FindsEveryPartOfQtsDialogItAdjusts) {
  QPrinter printer;
  QPrintDialog dialog(&printer);
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
  dialog.show();
  const QtPrintDialogParts parts = FindPrintDialogParts(dialog);
  const struct {
    const char* name;
    QWidget* widget;
  } found[] = {
      {"printers", AsWidget(parts.printers)},     {"filename", AsWidget(parts.fileName)},
      {"printRange", AsWidget(parts.pageRange)},  {"from", AsWidget(parts.fromPage)},
      {"to", AsWidget(parts.toPage)},             {"pagesRadioButton", parts.pageList},
      {"pagesLineEdit", parts.pageListText},      {"reverse", parts.reverse},
      {"collate", parts.collate},                 {"properties", parts.properties},
      {"preview", parts.preview},                 {"pageSetCombo", AsWidget(parts.pageSet)},
      {"tabs", AsWidget(parts.tabs)},             {"optionsTab", parts.optionsTab},
  };
  for (const auto& c : found) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.widget, nullptr);
    EXPECT_EQ(c.widget->objectName().toStdString(), c.name);
    EXPECT_TRUE(dialog.isAncestorOf(c.widget));
  }
  ASSERT_NE(parts.optionsButton, nullptr);
  EXPECT_TRUE(dialog.isAncestorOf(parts.optionsButton));
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->buttonRole(parts.optionsButton), QDialogButtonBox::ResetRole);
  dialog.hide();
}

// Renamed in a real dialog, as a later Qt might, each part is an error that
// names it; so is a dialog whose "Options" button is gone.
TEST_F(PrintDialogTest, SaysWhichPartOfQtsDialogIsMissing) {
  for (const char* name :
       {"printers", "filename", "printRange", "from", "to", "pagesRadioButton", "pagesLineEdit",
        "reverse", "collate", "properties", "preview", "pageSetCombo", "tabs", "optionsTab"}) {
    SCOPED_TRACE(name);
    QPrinter printer;
    QPrintDialog dialog(&printer);
    auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(widget, nullptr);
    widget->setObjectName(QStringLiteral("renamed"));
    try {
      FindPrintDialogParts(dialog);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("The print dialog has no widget named \"") + name + "\"");
    }
  }
  QPrinter printer;
  QPrintDialog dialog(&printer);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  for (QAbstractButton* button : buttons->buttons()) {
    if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) {
      buttons->removeButton(button);
      delete button;
    }
  }
  try {
    FindPrintDialogParts(dialog);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "The print dialog has no \"Options\" button");
  }
}

}  // namespace
}  // namespace kelvane
