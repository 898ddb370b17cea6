// SPDX-License-Identifier: MIT
// "Fit to a chart…": a file of points fits the selected tank, the fit is shown
// and OK adds it to the tank list; a file that cannot be read or fitted is
// named with its line, and the list stays as it was.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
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
#include "tests/support/oval_reference.h"
#include "ui/U_FitChart.h"
#include "ui/U_Kelvane3.h"
#include "ui/radio_group.h"
#include "ui/row_table_view.h"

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
  // `act`, when given, runs in the open fit dialog before it is read.
  void Fit(const std::optional<std::string>& file, bool accept,
           const std::function<void(TFitChartDlg&)>& act = {}) {
    dialogs->fileAnswers.push_back(file);
    bool opened = false;
    QTimer::singleShot(0, &form, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || form.FitChartDlg == nullptr) return;
      opened = true;
      if (act) act(*form.FitChartDlg);
      shownSummary = form.FitChartDlg->SummaryLabel->text().toStdString();
      shownFile = form.FitChartDlg->FileLabel->text().toStdString();
      addable = form.FitChartDlg->OKButton->isEnabled();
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
      // A disabled "Add to the list" takes no click: Cancel ends the dialog.
      (accept && addable ? form.FitChartDlg->OKButton : form.FitChartDlg->CancelBtn)->click();
    });
    form.Fittoachart1Click(&form);
    fitDialogOpened = opened;
  }

  ScopedScriptedDialogs dialogs;
  TForm1 form;
  bool fitDialogOpened = false;
  std::string shownFitted, copied, copiedAll, shownSummary, shownFile;
  bool addable = false;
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

// The dimensions varied are the dialog's choice: each change fits again, the
// one shown is the one added, and a choice that cannot fit says why and
// cannot be added.
TEST_F(FitWindowTest, TheDimensionsCheckedAreTheOnesFitted) {
  form.TankSizeGrp->SetItemIndex(2);  // 44x27x60 (275 gal Vertical)
  const std::string start = form.TankSizeGrp->ItemText(2);
  const std::string points = FileText(Chart);
  const int before = form.TankSizeGrp->Count();

  bool defaults[4] = {};
  Fit(Chart, true, [&](TFitChartDlg& dialog) {
    defaults[0] = dialog.HeightBox->isChecked(), defaults[1] = dialog.WidthBox->isChecked();
    defaults[2] = dialog.LengthBox->isChecked(), defaults[3] = dialog.PitchBox->isChecked();
    dialog.LengthBox->click();
  });
  EXPECT_TRUE(defaults[0] && defaults[1] && defaults[2]) << "an oval varies H, W and L";
  EXPECT_FALSE(defaults[3]) << "the pitch stays as given";
  const TankFit heightAndWidth = FitDescription(start, points, false, "H,W", false);
  EXPECT_EQ(shownFitted, heightAndWidth.description);
  EXPECT_NE(heightAndWidth.description, FitDescription(start, points, false, "", false).description);
  ASSERT_EQ(form.TankSizeGrp->Count(), before + 1);
  EXPECT_EQ(form.TankSizeGrp->ItemText(before), heightAndWidth.description);

  // Nothing checked: nothing to fit.
  Fit(Chart, true, [](TFitChartDlg& dialog) {
    for (QCheckBox* box : {dialog.HeightBox, dialog.WidthBox, dialog.LengthBox}) box->click();
  });
  EXPECT_EQ(shownSummary, "Check a dimension or the pitch to fit.");
  EXPECT_TRUE(shownFitted.empty());
  EXPECT_TRUE(shownRows.empty());
  EXPECT_FALSE(addable);
}

TEST_F(FitWindowTest, ThePitchIsFittedWhereTheStickStands) {
  form.TankSizeGrp->AddItem("44x27x60 (275 gal Vertical, stick 12)");
  const int withStick = form.TankSizeGrp->Count() - 1;
  const std::string points = FileText(Chart);
  const struct {
    const char* name;
    int item;
    bool pitchEnabled;
  } cases[] = {{"no stick given", 2, false}, {"a stick at 12 in", withStick, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.TankSizeGrp->SetItemIndex(c.item);
    const std::string start = form.TankSizeGrp->ItemText(c.item);
    bool enabled = false;
    Fit(Chart, false, [&](TFitChartDlg& dialog) {
      enabled = dialog.PitchBox->isEnabled();
      if (enabled) dialog.PitchBox->click();
    });
    EXPECT_EQ(enabled, c.pitchEnabled);
    EXPECT_EQ(shownFitted, FitDescription(start, points, false, "", c.pitchEnabled).description);
  }
}

TEST_F(FitWindowTest, AChoiceThePointsCannotFixSaysWhyAndCannotBeAdded) {
  // A box holds width × length × depth: its width alone is fitted by default,
  // and its width and length together are not told apart.
  form.TankSizeGrp->AddItem("30x40x72 (375 gal Box)");
  form.TankSizeGrp->SetItemIndex(form.TankSizeGrp->Count() - 1);
  QTemporaryDir folder;
  const std::string file = folder.filePath("box.csv").toStdString();
  {
    std::ofstream out(file);
    out << "depth,volume\n";
    for (const int depth : {5, 10, 20, 25}) out << depth << "," << 41.0 * 72 * depth / 231 << "\n";
  }
  bool lengthEnabled = false;
  std::string widthOnly;
  const int before = form.TankSizeGrp->Count();
  Fit(file, true, [&](TFitChartDlg& dialog) {
    widthOnly = dialog.FittedEdit->text().toStdString();
    lengthEnabled = dialog.LengthBox->isEnabled();
    dialog.LengthBox->click();
  });
  EXPECT_EQ(widthOnly, "30x41x72 (375 gal Box)");
  EXPECT_TRUE(lengthEnabled);
  EXPECT_NE(shownSummary.find("cannot fix"), std::string::npos) << shownSummary;
  EXPECT_TRUE(shownFitted.empty());
  EXPECT_FALSE(addable);
  EXPECT_EQ(form.TankSizeGrp->Count(), before) << "OK cannot add what did not fit";
  EXPECT_TRUE(dialogs->Messages().empty());
}

using test::OvalGallons;

// Points of a 44.3 x 27.4 x 60.2 oval, fitted from tanks whose length is far
// off: reached and added from a length past twice its start; refused, naming
// the bound, from one past 16 times it. Whatever way a spreadsheet wrote the
// file (a byte-order mark, lone CR line ends).
TEST_F(FitWindowTest, AFitFromAFarStartReachesTheTankOrNamesItsBound) {
  QTemporaryDir folder;
  const auto write = [&](const char* name, const char* start, const char* end) {
    const std::string path = folder.filePath(name).toStdString();
    std::ofstream out(path, std::ios::binary);
    out << start << "depth,volume" << end << std::setprecision(10);
    for (int depth = 2; depth <= 41; depth += 3) {
      out << depth << "," << OvalGallons(44.3, 27.4, 60.2, depth) << end;
    }
    return path;
  };
  const std::string plain = write("oval.csv", "", "\n");
  const std::string spreadsheet = write("sheet.csv", "\xEF\xBB\xBF", "\r");
  const struct {
    const char* name;
    const char* tank;
    std::string file;
    const char* added;    // nothing: refused
    const char* message;  // the refusal
  } cases[] = {
      {"past twice the start", "44x27x29 (275 gal Vertical)", plain,
       "44.3x27.4x60.2 (275 gal Vertical)", nullptr},
      {"written by a spreadsheet", "44x27x29 (275 gal Vertical)", spreadsheet,
       "44.3x27.4x60.2 (275 gal Vertical)", nullptr},
      {"past 16 times the start", "44x27x3 (275 gal Vertical)", plain, nullptr,
       "the fit stopped at the edge of its reach (the length at 48 in, 16 times the 3 in given)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->Clear();
    form.TankSizeGrp->AddItem(c.tank);
    form.TankSizeGrp->SetItemIndex(form.TankSizeGrp->Count() - 1);
    const int before = form.TankSizeGrp->Count();
    Fit(c.file, true);
    if (c.added != nullptr) {
      EXPECT_TRUE(dialogs->Messages().empty());
      ASSERT_EQ(form.TankSizeGrp->Count(), before + 1);
      EXPECT_EQ(form.TankSizeGrp->ItemText(before), c.added);
    } else {
      EXPECT_FALSE(fitDialogOpened);
      ASSERT_EQ(dialogs->Messages().size(), 1u);
      EXPECT_EQ(dialogs->Messages().front().substr(0, c.file.size() + 2), c.file + ": ");
      EXPECT_NE(dialogs->Messages().front().find(c.message), std::string::npos)
          << dialogs->Messages().front();
      EXPECT_EQ(form.TankSizeGrp->Count(), before);
    }
  }
}

TEST_F(FitWindowTest, AFileInCentimetresAndLitresIsReadAndShownSo) {
  // The bulged chart again, its depths in centimetres and volumes in litres.
  QTemporaryDir folder;
  const std::string file = folder.filePath("metric.csv").toStdString();
  std::string inches = FileText(Chart);
  {
    std::istringstream in(inches);
    std::ofstream out(file);
    std::string line;
    std::getline(in, line);
    out << "depth_cm,volume_l\n";
    while (std::getline(in, line)) {
      const std::size_t comma = line.find(',');
      out << std::setprecision(17) << std::stod(line.substr(0, comma)) * 2.54 << ","
          << std::stod(line.substr(comma + 1)) * 3.785411784 << "\n";
    }
  }
  form.TankSizeGrp->SetItemIndex(2);
  const std::string start = form.TankSizeGrp->ItemText(2);
  Fit(file, false);
  EXPECT_TRUE(fitDialogOpened);
  EXPECT_EQ(shownFitted, FitDescription(start, inches, false, "", false).description);
  EXPECT_NE(shownFile.find("(centimetres and litres)"), std::string::npos) << shownFile;
  EXPECT_EQ(shownHeadings, (std::vector<std::string>{"Line", "Reading (cm)", "Given (l)",
                                                      "Fitted (l)", "Difference (l)"}));
  ASSERT_FALSE(shownRows.empty());
  EXPECT_EQ(shownRows[0][1], "2.54");  // the first row stands at 1 in
  EXPECT_NE(shownSummary.find(" l, largest "), std::string::npos) << shownSummary;
}

QStringList Texts(const QList<QAccessibleInterface*>& cells) {
  QStringList texts;
  for (QAccessibleInterface* cell : cells) texts << cell->text(QAccessible::Name);
  return texts;
}

// To a screen reader the residuals are a table of exactly the model's rows
// and columns: the headings head the columns, no column of row numbers stands
// before them, every cell reads as the table shows it, the current cell is
// the focus, and rows selected through the table are the ones Ctrl+C copies.
TEST_F(FitWindowTest, AScreenReaderReadsTheResidualsAsTheirRowsAndColumns) {
  form.TankSizeGrp->SetItemIndex(2);  // 44x27x60 (275 gal Vertical)
  const std::string start = form.TankSizeGrp->ItemText(2);
  const TankFit expected = FitDescription(start, FileText(Chart), false, "", false);
  const int rows = static_cast<int>(expected.residuals.size());
  ASSERT_GT(rows, 4);
  const QStringList headings{"Line", "Reading (in)", "Given (gal)", "Fitted (gal)",
                             "Difference (gal)"};
  const int cols = static_cast<int>(headings.size());
  std::string copiedThroughTheTable;

  Fit(Chart, false, [&](TFitChartDlg& dialog) {
    RowTableView& view = *dialog.ResidualsTable;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(iface->text(QAccessible::Name), "Residuals");
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), rows);
    EXPECT_EQ(table->columnCount(), cols);
    // The headings, then the cells row by row: nothing for row numbers.
    ASSERT_EQ(iface->childCount(), (rows + 1) * cols);
    for (int col = 0; col < cols; ++col) {
      QAccessibleInterface* heading = iface->child(col);
      ASSERT_NE(heading, nullptr);
      EXPECT_EQ(heading->role(), QAccessible::ColumnHeader);
      EXPECT_EQ(heading->text(QAccessible::Name), headings[col]);
      EXPECT_EQ(table->columnDescription(col), headings[col]);
    }
    for (int index = 0; index < iface->childCount(); ++index) {
      EXPECT_NE(iface->child(index)->role(), QAccessible::RowHeader) << index;
    }
    for (int row = 0; row < rows; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const FitResidual& r = expected.residuals[row];
      QAccessibleInterface* line = table->cellAt(row, 0);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->text(QAccessible::Name).toStdString(), std::to_string(r.point.line));
      EXPECT_NEAR(table->cellAt(row, 2)->text(QAccessible::Name).toDouble(), r.point.volume, 0.005);
      EXPECT_NEAR(table->cellAt(row, 4)->text(QAccessible::Name).toDouble(), r.residual, 0.005);
      for (int col = 0; col < cols; ++col) {
        QAccessibleInterface* cell = table->cellAt(row, col);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), col);
        EXPECT_EQ(Texts(cell->tableCellInterface()->columnHeaderCells()), QStringList{headings[col]});
        EXPECT_TRUE(cell->tableCellInterface()->rowHeaderCells().isEmpty());
        EXPECT_EQ(iface->indexOfChild(cell), (row + 1) * cols + col);
        EXPECT_EQ(iface->child((row + 1) * cols + col), cell);
        EXPECT_EQ(cell->parent(), iface);
      }
    }
    EXPECT_EQ(table->cellAt(rows, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, cols), nullptr);

    // The current cell is the focus (the focus events that tell a screen
    // reader so are read through AT-SPI, tests/ui/atspi_windows_check.py).
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    view.setFocus();
    view.selectionModel()->setCurrentIndex(view.model()->index(3, 2), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(view.hasFocus());
    EXPECT_EQ(iface->focusChild(), table->cellAt(3, 2));
    EXPECT_TRUE(table->cellAt(3, 2)->state().focused);
    EXPECT_FALSE(table->cellAt(0, 0)->state().focused);

    // Rows selected by a screen reader are selected rows of the view.
    EXPECT_TRUE(table->selectRow(1));
    EXPECT_TRUE(table->selectRow(3));
    EXPECT_EQ(table->selectedRows(), (QList<int>{1, 3}));
    EXPECT_EQ(table->selectedCellCount(), 2 * cols);
    EXPECT_TRUE(table->cellAt(3, 4)->state().selected);
    EXPECT_FALSE(table->cellAt(2, 0)->state().selected);
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    copiedThroughTheTable = QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(table->unselectRow(3));
    EXPECT_EQ(table->selectedRows(), (QList<int>{1}));
    view.clearSelection();
  });
  ASSERT_TRUE(fitDialogOpened);
  ASSERT_GT(shownRows.size(), 3u);
  const auto joined = [](const std::vector<std::string>& cells) {
    std::string line;
    for (const std::string& cell : cells) line += (line.empty() ? "" : "\t") + cell;
    return line + "\n";
  };
  EXPECT_EQ(copiedThroughTheTable, joined(shownHeadings) + joined(shownRows[1]) + joined(shownRows[3]));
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
