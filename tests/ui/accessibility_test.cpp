// SPDX-License-Identifier: MIT
// What assistive technology reads of the controls and windows, through Qt's
// accessibility interfaces: the chart grid as a table with its current cell,
// and every control named by its caption.
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/U_DefineTank.h"
#include "ui/U_Kelvane3.h"
#include "ui/color_panel.h"
#include "ui/link_label.h"
#include "ui/picture_box.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"
#include "ui/wrap_check_box.h"

namespace kelvane {
namespace {

QString NameOf(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  return iface != nullptr ? iface->text(QAccessible::Name) : QString("(no interface)");
}

QStringList Texts(const QList<QAccessibleInterface*>& cells) {
  QStringList texts;
  for (QAccessibleInterface* cell : cells) texts << cell->text(QAccessible::Name);
  return texts;
}

// --- the grid as a table -----------------------------------------------------

// 3 columns, 40 rows, two heading rows and a depth column, every cell named by
// its place ("c:r").
StringGrid ChartLikeGrid() {
  StringGrid grid(3, 40, 100, 24);
  grid.FixedRows = 2;
  grid.FixedCols = 1;
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      grid.SetCell(col, row, std::to_string(col) + ":" + std::to_string(row));
    }
  }
  return grid;
}

struct GridTableTest : ::testing::Test {
  void SetUp() override {
    view.resize(320, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    iface = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(iface, nullptr);
    table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
  }

  QAccessibleTableCellInterface* CellAt(int row, int col) {
    QAccessibleInterface* cell = table->cellAt(row, col);
    return cell != nullptr ? cell->tableCellInterface() : nullptr;
  }

  StringGrid grid = ChartLikeGrid();
  StringGridView view{grid, 1.0};
  QAccessibleInterface* iface = nullptr;
  QAccessibleTableInterface* table = nullptr;
};

TEST_F(GridTableTest, EveryCellOfTheGridIsACellOfTheTable) {
  EXPECT_EQ(iface->role(), QAccessible::Table);
  EXPECT_EQ(table->rowCount(), 40);
  EXPECT_EQ(table->columnCount(), 3);
  EXPECT_EQ(iface->childCount(), 120);
  for (int row = 0; row < 40; ++row) {
    for (int col = 0; col < 3; ++col) {
      QAccessibleInterface* cell = table->cellAt(row, col);
      ASSERT_NE(cell, nullptr) << row << "," << col;
      EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), grid.Cell(col, row));
      ASSERT_NE(cell->tableCellInterface(), nullptr);
      EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
      EXPECT_EQ(cell->tableCellInterface()->columnIndex(), col);
      // Read row by row, as the children of the table, and the same object
      // each time it is asked for.
      EXPECT_EQ(iface->indexOfChild(cell), row * 3 + col);
      EXPECT_EQ(iface->child(row * 3 + col), cell);
      EXPECT_EQ(cell->parent(), iface);
    }
  }
  EXPECT_EQ(table->cellAt(40, 0), nullptr);
  EXPECT_EQ(table->cellAt(0, 3), nullptr);
}

TEST_F(GridTableTest, TheFixedRowsAndColumnHeadTheOtherCells) {
  const struct {
    int row, col;
    QStringList columnHeaders, rowHeaders;
  } cases[] = {
      {5, 2, {"2:0", "2:1"}, {"0:5"}},
      {39, 1, {"1:0", "1:1"}, {"0:39"}},
      // The depth column's cells are headed by the headings above them.
      {7, 0, {"0:0", "0:1"}, {"0:7"}},
      // The table's own column and row headers are read through its first
      // row and column.
      {0, 2, {"2:0", "2:1"}, {"0:0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    QAccessibleTableCellInterface* cell = CellAt(c.row, c.col);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Texts(cell->columnHeaderCells()), c.columnHeaders);
    EXPECT_EQ(Texts(cell->rowHeaderCells()), c.rowHeaders);
  }
  EXPECT_EQ(table->columnDescription(1), "1:0 1:1");
  EXPECT_EQ(table->rowDescription(9), "0:9");
}

TEST_F(GridTableTest, TheTableFollowsTheModelOnRefresh) {
  QAccessibleInterface* kept = table->cellAt(3, 1);
  grid.SetCell(1, 3, "changed");
  grid.SetRowCount(6);
  grid.SetColCount(2);
  view.Refresh();
  EXPECT_EQ(table->rowCount(), 6);
  EXPECT_EQ(table->columnCount(), 2);
  EXPECT_EQ(iface->childCount(), 12);
  EXPECT_EQ(table->cellAt(3, 1), kept);
  EXPECT_EQ(kept->text(QAccessible::Name), "changed");
  EXPECT_EQ(table->cellAt(6, 0), nullptr);
  EXPECT_EQ(table->cellAt(0, 2), nullptr);
  // The current cell moved back into the smaller body.
  view.SetCurrentCell(2, 30);
  EXPECT_EQ(view.CurrentCol(), 1);
  EXPECT_EQ(view.CurrentRow(), 5);
}

// --- the current cell and the keys ---------------------------------------------

struct CurrentCellTest : GridTableTest {
  void SetUp() override {
    GridTableTest::SetUp();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    ASSERT_TRUE(view.hasFocus());
  }
};

TEST_F(CurrentCellTest, KeysMoveTheCurrentCellWithinTheBody) {
  const struct {
    const char* name;
    int fromCol, fromRow;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int col, row;
  } cases[] = {
      {"down", 1, 2, Qt::Key_Down, Qt::NoModifier, 1, 3},
      {"up stops at the first body row", 1, 2, Qt::Key_Up, Qt::NoModifier, 1, 2},
      {"right", 1, 5, Qt::Key_Right, Qt::NoModifier, 2, 5},
      {"right stops at the last column", 2, 5, Qt::Key_Right, Qt::NoModifier, 2, 5},
      {"left stops before the depth column", 1, 5, Qt::Key_Left, Qt::NoModifier, 1, 5},
      {"end: the row's last column", 1, 7, Qt::Key_End, Qt::NoModifier, 2, 7},
      {"home: the row's first body column", 2, 7, Qt::Key_Home, Qt::NoModifier, 1, 7},
      {"ctrl+end: the last row", 2, 7, Qt::Key_End, Qt::ControlModifier, 2, 39},
      {"ctrl+home: the first body row", 2, 30, Qt::Key_Home, Qt::ControlModifier, 2, 2},
      {"down stops at the last row", 1, 39, Qt::Key_Down, Qt::NoModifier, 1, 39},
      {"page up stops at the first body row", 1, 4, Qt::Key_PageUp, Qt::NoModifier, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetCurrentCell(c.fromCol, c.fromRow);
    QTest::keyClick(&view, c.key, c.modifiers);
    EXPECT_EQ(view.CurrentCol(), c.col);
    EXPECT_EQ(view.CurrentRow(), c.row);
    // The current cell is scrolled into view.
    EXPECT_FALSE(view.CellRect(c.col, c.row).isEmpty());
  }
}

// Page Down moves by the rows the body shows, and the row it lands on is the
// last one shown whole.
TEST_F(CurrentCellTest, PageDownMovesByAPageOfRows) {
  view.SetCurrentCell(1, 2);
  // 300 pixels high less the frame: two heading rows and the body rows that
  // fit whole below them, 25 pixels each with their lines.
  const int shown = (view.viewport()->height() - 2 * 25) / 25;
  QTest::keyClick(&view, Qt::Key_PageDown);
  EXPECT_EQ(view.CurrentRow(), 2 + shown);
  EXPECT_EQ(view.TopRow(), 3);
  const QRect cell = view.CellRect(1, view.CurrentRow());
  ASSERT_FALSE(cell.isEmpty());
  EXPECT_LE(cell.bottom(), view.viewport()->height());
}

// The moves themselves reach a screen reader as focus events only where
// Qt's accessibility is active (tests/ui/atspi_windows_check.py reads them);
// here the table answers for the cell that has the focus.
TEST_F(CurrentCellTest, TheTableAnswersForTheCurrentCell) {
  view.SetCurrentCell(1, 2);
  QTest::keyClick(&view, Qt::Key_Down);
  QAccessibleInterface* cell = table->cellAt(3, 1);
  EXPECT_TRUE(cell->state().focused);
  EXPECT_TRUE(cell->state().selected);
  EXPECT_FALSE(table->cellAt(2, 1)->state().selected);
  EXPECT_FALSE(table->cellAt(2, 1)->state().focused);
  EXPECT_EQ(iface->focusChild(), cell);
  EXPECT_EQ(Texts(table->selectedCells()), QStringList{"1:3"});
  // Headings are read, never current.
  EXPECT_FALSE(table->cellAt(0, 1)->state().focusable);
  EXPECT_FALSE(table->cellAt(3, 0)->state().focusable);

  // Without the focus the cell stays current, no longer focused.
  view.clearFocus();
  EXPECT_FALSE(cell->state().focused);
  EXPECT_TRUE(cell->state().selected);
  EXPECT_EQ(iface->focusChild(), nullptr);
}

TEST_F(CurrentCellTest, AClickMakesABodyCellCurrent) {
  view.SetCurrentCell(1, 2);
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.CellRect(2, 4).center());
  EXPECT_EQ(view.CurrentCol(), 2);
  EXPECT_EQ(view.CurrentRow(), 4);
  // A heading is never current.
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.CellRect(2, 0).center());
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.CellRect(0, 6).center());
  EXPECT_EQ(view.CurrentCol(), 2);
  EXPECT_EQ(view.CurrentRow(), 4);
}

// The current cell is marked only while the grid has the focus: without it
// the grid looks as it always did.
TEST_F(CurrentCellTest, TheCurrentCellIsMarkedOnlyWithTheFocus) {
  view.SetCurrentCell(1, 3);
  const QPoint inCell = view.viewport()->mapTo(&view, view.CellRect(1, 3).center() + QPoint(30, 0));
  const QColor focused = view.grab().toImage().pixelColor(inCell);
  EXPECT_NE(focused, ToQColor(grid.color));
  view.clearFocus();
  const QImage unfocused = view.grab().toImage();
  EXPECT_EQ(unfocused.pixelColor(inCell), ToQColor(grid.color));

  // The same picture as a grid whose current cell is elsewhere.
  view.SetCurrentCell(2, 4);
  EXPECT_EQ(view.grab().toImage(), unfocused);
}

// --- names and roles of the other controls -------------------------------------

TEST(AccessibleControls, CheckBoxesAreNamedByTheirCaptions) {
  WrapCheckBox box("Show gallons  scaled to nominal total  capacity");
  EXPECT_EQ(NameOf(&box), "Show gallons  scaled to nominal total  capacity");
  box.SetCaption("Another caption");
  EXPECT_EQ(NameOf(&box), "Another caption");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->role(), QAccessible::CheckBox);
}

TEST(AccessibleControls, TheLinkIsALinkItsPressActionClicks) {
  LinkLabel link("the maker's page");
  int clicks = 0;
  link.SetOnClick([&] { ++clicks; });
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&link);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Link);
  EXPECT_EQ(iface->text(QAccessible::Name), "the maker's page");
  ASSERT_NE(iface->actionInterface(), nullptr);
  EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks, 1);
}

TEST(AccessibleControls, APictureBoxIsAPicture) {
  PictureBox box(PictureMode::ActualSize);
  box.setAccessibleName("Tank picture");
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Graphic);
  EXPECT_EQ(iface->text(QAccessible::Name), "Tank picture");
}

// Every control a person reads a caption on is named by that caption, the
// mnemonic's marker left out.
TEST(AccessibleWindows, ControlsAreNamedByTheirCaptions) {
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  TForm1 form(pictures.path(), nullptr, 1.0);
  TDefineTankDlg dialog(nullptr, 1.0);

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), form.windowTitle());
  for (WrapCheckBox* box : {form.ActualBox, form.ScaledBox}) {
    EXPECT_EQ(NameOf(box), box->Caption());
  }
  for (RadioGroup* group : {form.TankSizeGrp, dialog.RadioGroup1}) {
    EXPECT_EQ(NameOf(group), group->title());
    for (int i = 0; i < group->Count(); ++i) EXPECT_EQ(NameOf(group->Button(i)), group->Item(i));
  }
  EXPECT_EQ(NameOf(form.StaticText1), form.StaticText1->text());
  EXPECT_EQ(NameOf(form.Memo1), "About this program");
  EXPECT_FALSE(NameOf(form.Image1).isEmpty());
  // The grid is named by the label above it, for the tank shown.
  EXPECT_EQ(NameOf(form.TankGrid), form.TankLbl->text());
  form.TankSizeGrp->SetItemIndex(6);
  EXPECT_EQ(NameOf(form.TankGrid), form.TankLbl->text());

  const std::pair<QLineEdit*, QLabel*> fields[] = {
      {dialog.Edit1, dialog.Label1},           {dialog.Edit2, dialog.Label2},
      {dialog.Edit3, dialog.Label3},           {dialog.Edit4, dialog.Label4},
      {dialog.HeadLengthEdit, dialog.HeadLengthLabel}, {dialog.PitchEdit, dialog.PitchLabel},
      {dialog.StickEdit, dialog.StickLabel},
  };
  // A field's name follows its label when the shape renames it.
  for (const int shape : {-1, 2}) {
    SCOPED_TRACE(shape);
    if (shape >= 0) dialog.RadioGroup1->SetItemIndex(shape);
    for (const auto& [edit, label] : fields) EXPECT_EQ(NameOf(edit), label->text());
  }
  EXPECT_EQ(NameOf(dialog.Edit1), "Diameter");
  for (QPushButton* button : {dialog.OKButton, dialog.CancelBtn}) {
    EXPECT_EQ(NameOf(button), button->text());
  }
  for (PictureBox* picture : {dialog.Image1, dialog.Image2, dialog.Image3, dialog.Image4,
                              dialog.Image5}) {
    EXPECT_FALSE(NameOf(picture).isEmpty());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Description).isEmpty());
  }
}

}  // namespace
}  // namespace kelvane
