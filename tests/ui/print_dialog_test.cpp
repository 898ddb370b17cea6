// SPDX-License-Identifier: MIT
#include "ui/user_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>

#include <functional>
#include <memory>

#include "print/cups_printer.h"
#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/pdf_file_printer.h"
#include "tests/print/support/cups_queue_test.h"
#include "tests/support/qt_app_environment.h"

namespace kelvane {
namespace {

// What the print dialog shows as it comes up: the printer chosen in its list
// and, for printing to a file, the file.
struct Shown {
  std::string printer;
  std::string file;
};

Shown ShownByThePrintDialog() {
  Shown shown;
  QTimer::singleShot(0, [&shown] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QPrintDialog*>(window);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
        shown.printer = printers->currentText().toStdString();
      }
      if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
        shown.file = file->text().toStdString();
      }
      dialog->reject();
    }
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
       {"Print to File (PDF)", target}},
      {"a CUPS queue", [] { return std::make_unique<CupsPrinter>(test::CupsPdfQueue::Name); },
       {test::CupsPdfQueue::Name, ""}},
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

}  // namespace
}  // namespace kelvane
