// SPDX-License-Identifier: MIT
// "Fit to a chart…": a file of points fits the selected tank, the fit is shown
// and OK adds it to the tank list; a file that cannot be read or fitted is
// named with its line, and the list stays as it was.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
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
      QTableView& table = *form.FitChartDlg->ResidualsTable;
      const QAbstractItemModel& model = *table.model();
      shownHeadings.clear();
      shownRows.clear();
      for (int column = 0; column < model.columnCount(); ++column) {
        shownHeadings.push_back(model.headerData(column, Qt::Horizontal).toString().toStdString());
      }
      for (int row = 0; row < model.rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < model.columnCount(); ++column) {
          cells.push_back(model.index(row, column).data().toString().toStdString());
        }
        shownRows.push_back(cells);
      }
      // Nothing selected: Ctrl+C copies the whole table; then the first two
      // rows selected and copied.
      table.setFocus();
      QApplication::clipboard()->clear();
      QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
      copiedAll = QApplication::clipboard()->text().toStdString();
      table.selectionModel()->select(table.model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      table.selectionModel()->select(table.model()->index(1, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
      QApplication::clipboard()->clear();
      QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
      copied = QApplication::clipboard()->text().toStdString();
      (accept ? form.FitChartDlg->OKButton : form.FitChartDlg->CancelBtn)->click();
    });
    form.Fittoachart1Click(&form);
    fitDialogOpened = opened;
  }

  ScopedScriptedDialogs dialogs;
  TForm1 form;
  bool fitDialogOpened = false;
  std::string shownFitted, copied, copiedAll;
  std::vector<std::string> shownHeadings;
  std::vector<std::vector<std::string>> shownRows;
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
  // A row a point under the headings: its file line, its reading, the volume
  // given, the fitted tank's and the difference, as the tool computes them.
  EXPECT_EQ(shownHeadings, (std::vector<std::string>{"Line", "Reading (in)", "Given (gal)",
                                                      "Fitted (gal)", "Difference (gal)"}));
  ASSERT_EQ(shownRows.size(), expected.residuals.size());
  for (std::size_t k = 0; k < shownRows.size(); ++k) {
    SCOPED_TRACE("row " + std::to_string(k));
    const FitResidual& r = expected.residuals[k];
    EXPECT_EQ(shownRows[k][0], std::to_string(r.point.line));
    EXPECT_DOUBLE_EQ(std::stod(shownRows[k][1]), std::round(r.point.depth * 100) / 100);
    EXPECT_NEAR(std::stod(shownRows[k][2]), r.point.volume, 0.005);
    EXPECT_NEAR(std::stod(shownRows[k][3]), r.model, 0.005);
    EXPECT_NEAR(std::stod(shownRows[k][4]), r.residual, 0.005);
  }
  // Ctrl+C: the headings and the rows, tab-separated; every row while none is
  // selected, else the selected ones.
  const auto joined = [](const std::vector<std::string>& cells) {
    std::string line;
    for (const std::string& cell : cells) line += (line.empty() ? "" : "\t") + cell;
    return line + "\n";
  };
  std::string all = joined(shownHeadings);
  for (const auto& row : shownRows) all += joined(row);
  EXPECT_EQ(copiedAll, all);
  EXPECT_EQ(copied, joined(shownHeadings) + joined(shownRows[0]) + joined(shownRows[1]));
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
