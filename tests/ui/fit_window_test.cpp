// SPDX-License-Identifier: MIT
// "Fit to a chart…": a file of points fits the selected tank, the fit is shown
// and OK adds it to the tank list; a file that cannot be read or fitted is
// named with its line, and the list stays as it was.
#include <fstream>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "tank/fit.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/U_FitChart.h"
#include "ui/U_Kelvane3.h"
#include "ui/radio_group.h"

namespace kelvane {
namespace {

const std::string Chart = std::string(KELVANE_TEST_DATA) + "/fit/bulged_275_vertical.csv";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FitWindowTest : public testing::Test {
 protected:
  // Runs the command, answering its open dialog with `file` (nothing: Cancel)
  // and its fit dialog by pressing `button` (nothing: not expected to open).
  void Fit(const std::optional<std::string>& file, bool accept) {
    dialogs->fileAnswers.push_back(file);
    bool opened = false;
    QTimer::singleShot(0, &form, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || form.FitChartDlg == nullptr) return;
      opened = true;
      shownFitted = form.FitChartDlg->FittedEdit->text().toStdString();
      shownResiduals = form.FitChartDlg->ResidualsText->toPlainText().toStdString();
      (accept ? form.FitChartDlg->OKButton : form.FitChartDlg->CancelBtn)->click();
    });
    form.Fittoachart1Click(&form);
    fitDialogOpened = opened;
  }

  ScopedScriptedDialogs dialogs;
  TForm1 form;
  bool fitDialogOpened = false;
  std::string shownFitted, shownResiduals;
};

TEST_F(FitWindowTest, OkAddsTheFittedTankAndCancelAddsNothing) {
  form.TankSizeGrp->SetItemIndex(2);  // the chart's tank: 44x27x60 (275 gal Vertical)
  const std::string start = form.TankSizeGrp->ItemText(form.TankSizeGrp->ItemIndex());
  const std::string points = FileText(Chart);
  ASSERT_FALSE(points.empty());
  const TankFit expected = FitDescription(start, points, false, "", false);
  const int before = form.TankSizeGrp->Count();

  Fit(Chart, false);
  EXPECT_TRUE(fitDialogOpened);
  EXPECT_EQ(shownFitted, expected.description);
  EXPECT_EQ(form.TankSizeGrp->Count(), before) << "Cancel adds nothing";

  Fit(Chart, true);
  ASSERT_EQ(form.TankSizeGrp->Count(), before + 1);
  EXPECT_EQ(form.TankSizeGrp->ItemText(before), expected.description);
  // A line a point under the heading, each naming its file line.
  EXPECT_EQ(std::count(shownResiduals.begin(), shownResiduals.end(), '\n'),
            static_cast<long>(expected.residuals.size()) + 1);
  EXPECT_NE(shownResiduals.find(std::to_string(expected.residuals.back().point.line)),
            std::string::npos);
  EXPECT_TRUE(dialogs->Messages().empty());
  EXPECT_EQ(dialogs->fileSettingsShown.front().Filter, "CSV files (*.csv)|*.csv|All files (*.*)|*.*");
}

TEST_F(FitWindowTest, AFileThatCannotBeReadOrFittedIsNamedWithItsLine) {
  QTemporaryDir folder;
  const auto write = [&](const char* name, const char* text) {
    const std::string path = folder.filePath(name).toStdString();
    std::ofstream(path) << text;
    return path;
  };
  const struct {
    const char* name;
    std::string file;
    std::string message;  // what the message must hold besides the file's name
  } cases[] = {
      {"a word for a number", write("word.csv", "depth,volume\n1,2\n2,lots\n"), "line 3"},
      {"falling volumes", write("fall.csv", "depth,volume\n1,20\n2,10\n3,30\n4,40\n"), "line "},
      {"an empty file", write("empty.csv", ""), ""},
      {"too few points", write("few.csv", "depth,volume\n10,40\n"), ""},
      {"no such file", folder.filePath("missing.csv").toStdString(), ""},
      {"a folder", folder.path().toStdString(), ""},
  };
  const int before = form.TankSizeGrp->Count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->Clear();
    Fit(c.file, true);
    EXPECT_FALSE(fitDialogOpened);
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    const std::string message = dialogs->Messages().front();
    EXPECT_NE(message.find(c.file), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(form.TankSizeGrp->Count(), before);
  }
}

TEST_F(FitWindowTest, CancelledFileDialogDoesNothing) {
  const int before = form.TankSizeGrp->Count();
  Fit(std::nullopt, true);
  EXPECT_FALSE(fitDialogOpened);
  EXPECT_TRUE(dialogs->Messages().empty());
  EXPECT_EQ(form.TankSizeGrp->Count(), before);
}

}  // namespace
}  // namespace kelvane
