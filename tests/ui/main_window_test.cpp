// SPDX-License-Identifier: MIT
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "image/jpeg.h"
#include "tank/presets.h"
#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "text/error.h"
#include "ui/U_Kelvane3.h"
#include "ui/color_panel.h"
#include "ui/link_label.h"
#include "ui/picture_box.h"
#include "ui/pictures.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"
#include "ui/wrap_check_box.h"

namespace kelvane {
namespace {

// The path ends in a slash, so PutPicture and the LoadJpegFile calls can append a bare fixture
// name such as gray.jpg.
const std::string JpegFixtures = std::string(KELVANE_TEST_DATA) + "/fuzz/jpeg_fuzz/";
// Tests compare this text whole with what ScriptedDialogs recorded, so a change of wording in the
// window has to be made here too.
const char* const CheckBoxesMessage = "Check one or both capacity type boxes";

// Runs a handler as the application object's notify() does: an error that
// escapes it goes to the error box.
void RouteLikeNotify(const std::function<void()>& handler) {
  // The handler is called directly by the test, with no notify() around it, so the catch has to be
  // here. It takes Error and types derived from it; an exception of another type passes through
  // and fails the test.
  try {
    handler();
  } catch (const Error& error) {
    Dialogs().ShowError(error.what());
  }
}

// The main window, shown offscreen, with its picture folder in a temporary
// directory that starts empty and its boxes answered by ScriptedDialogs.
class MainWindowTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no window is built and no
  // picture is written when the temporary folder could not be created.
  void SetUp() override { ASSERT_TRUE(pictures.isValid()); }

  // The window is built on the first call, not in SetUp, so a test can lay picture files in the
  // folder before the window looks for them at start-up. After form.reset() the next call builds a
  // fresh window over the folder as it is then; references taken from the old window dangle from
  // the reset on.
  TForm1& Form() {
    if (!form) {
      form = std::make_unique<TForm1>(pictures.path());
      form->show();
    }
    return *form;
  }

  // QFile::copy refuses to overwrite, so the name must be free or the assertion fails. An ASSERT
  // in a helper returns from the helper alone: the test is marked failed but its body runs on.
  void PutPicture(const char* fixture, const char* name) {
    ASSERT_TRUE(QFile::copy(QString::fromStdString(JpegFixtures + fixture),
                            QDir(pictures.path()).filePath(name)));
  }
  // Unlike PutPicture this replaces an existing file, because WriteOnly truncates it. The QFile
  // closes as it goes out of scope, so the bytes are on disk before the window can read them.
  void PutFile(const char* name, const QByteArray& bytes) {
    QFile file(QDir(pictures.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Indices count from 0, and an item added to the nine presets gets index 9. The click goes
  // through the radio button as a user's does; tests that expect an exception call SetItemIndex
  // instead, so that it reaches their catch without crossing Qt's event delivery.
  void ClickItem(int index) {
    QRadioButton* button = Form().TankSizeGrp->Button(index);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  }
  void ClickBox(WrapCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
  }

  // The column comes first, then the row, the reverse of the top[row][col] table in the first
  // test. Like the other readers below, this builds the window if there is none yet.
  std::string Cell(int col, int row) { return Form().TankGrid->Grid().Cell(col, row); }
  std::string Label() { return Form().TankLbl->text().toStdString(); }
  int Rows() { return Form().TankGrid->Grid().RowCount(); }
  int Cols() { return Form().TankGrid->Grid().ColCount(); }

  // Members are destroyed in reverse order, so the window goes first, while the folder, the
  // scripted dialogs and the separator setting it works with are still there. Keep form last. The
  // point is set because the expected labels have figures such as H:42.5.
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowTest, StartsWithTheFirstPresetCharted) {
  TForm1& f = Form();
  QStringList presets;
  // Order counts in this comparison as well as content. The other tests pick presets by number, 3
  // for a flat tank or 8 for the 1000 gallon one, so a reordered list would break them too.
  for (const char* preset : PresetTanks) presets << preset;
  EXPECT_EQ(f.TankSizeGrp->Items(), presets);
  EXPECT_EQ(f.TankSizeGrp->ItemIndex(), 0);
  EXPECT_TRUE(f.TankSizeGrp->Button(0)->isChecked());

  EXPECT_EQ(Label(), "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  EXPECT_EQ(Cols(), 3);
  // Two heading rows and one row for each whole inch of depth: a height of 42.5 gives 42 inches,
  // and 2 + 42 = 44. Depth n therefore stands in row n + 1, with 41 inches in row 42 and the full
  // depth in row 43.
  EXPECT_EQ(Rows(), 44);
  const std::vector<std::vector<std::string>> top = {
      {"Depth", "\"Actual\"", "\"Nominal\""},
      {"in inches", "Gallons", "Gallons"},
  };
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) EXPECT_EQ(Cell(col, row), top[row][col]);
  }
  EXPECT_EQ(Cell(0, 2), "1\"");
  EXPECT_EQ(Cell(0, 42), "41\"");
  EXPECT_EQ(Cell(1, 42), " 271 ");
  EXPECT_EQ(Cell(2, 42), " 272 ");
  EXPECT_EQ(Cell(1, 43), " 274 ");
  EXPECT_EQ(Cell(2, 43), " 275 ");
  // These are the grid columns that hold the two kinds of figure, after the depths in column 0.
  // They change with the check boxes, and -1 stands for a column that is not charted.
  EXPECT_EQ(f.Chart().ActualCol, 1);
  EXPECT_EQ(f.Chart().NominalCol, 2);
  EXPECT_TRUE(f.ActualBox->Checked());
  EXPECT_TRUE(f.ScaledBox->Checked());
  EXPECT_TRUE(dialogs->shown.empty());

  // With no picture file beside the program the designed drawing shows.
  EXPECT_EQ(f.Image1->Picture(), DesignedPicture(VerticalOval));
}

TEST_F(MainWindowTest, ControlsAreWhereTheDesignPutsThem) {
  TForm1& f = Form();
  // Expected places go through the window's own Layout(), so the numbers here are design units and
  // the test does not depend on the scale the window was built at.
  const DesignLayout& d = f.Layout();
  EXPECT_EQ(f.windowTitle(), "Kelvane volume contents based on depth,   Version 2.0");
  EXPECT_EQ(f.size(), d.Size(987, 757));

  struct Placed { const char* name; QWidget* widget; QRect design; };
  const Placed placed[] = {
      {"StaticText1", f.StaticText1, QRect(0, 757 - d.Px(23), d.Px(987), d.Px(23))},
      {"Panel1", f.Panel1, QRect(0, 0, d.Px(987), 757 - d.Px(23))},
      {"Memo1", f.Memo1, d.Rect(17, 6, 432, 315)},
      {"TankSizeGrp", f.TankSizeGrp, d.Rect(18, 368, 313, 353)},
      {"TankGrid", f.TankGrid, d.Rect(456, 64, 313, 633)},
      {"Image1", f.Image1, d.Rect(792, 64, 209, 161)},
      {"ActualBox", f.ActualBox, d.Rect(784, 264, 185, 49)},
      {"ScaledBox", f.ScaledBox, d.Rect(784, 328, 201, 57)},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.name);
    // A copy, because the panel and the credit line need another rectangle than the table's.
    // Together they fill the window without a gap: with a height of 757 and Px(23) equal to 23,
    // the panel is 734 high and the credit line starts at y 734.
    QRect expected = p.design;
    if (p.widget == f.StaticText1 || p.widget == f.Panel1) {
      // These two follow the window's real height.
      expected = p.widget == f.Panel1 ? QRect(0, 0, f.width(), f.height() - d.Px(23))
                                      : QRect(0, f.height() - d.Px(23), f.width(), d.Px(23));
    }
    EXPECT_EQ(p.widget->geometry(), expected);
  }
  // Only the positions of these two labels are compared; their sizes are left open.
  EXPECT_EQ(f.Label1->pos(), QPoint(d.Px(18), d.Px(336)));
  EXPECT_EQ(f.TankLbl->pos(), QPoint(d.Px(472), d.Px(32)));

  struct Typed { const char* name; QWidget* widget; int pixels; bool bold; };
  const Typed fonts[] = {
      {"window", &f, 14, false},         {"Memo1", f.Memo1, 14, false},
      {"Label1", f.Label1, 14, true},    {"TankSizeGrp", f.TankSizeGrp, 17, false},
      {"TankLbl", f.TankLbl, 20, true},  {"TankGrid", f.TankGrid, 17, false},
      {"ActualBox", f.ActualBox, 17, false}, {"StaticText1", f.StaticText1, 17, true},
  };
  for (const Typed& t : fonts) {
    SCOPED_TRACE(t.name);
    // QFont::pixelSize() returns -1 for a font whose size was set in points, so this also requires
    // the window to set its sizes in pixels.
    EXPECT_EQ(t.widget->font().pixelSize(), d.FontPx(t.pixels));
    EXPECT_EQ(t.widget->font().bold(), t.bold);
    // QFont::family() gives the family asked for, not the one the system found, so the check holds
    // on a machine without Arial.
    EXPECT_EQ(t.widget->font().family(), "Arial");
  }
  EXPECT_TRUE(f.StaticText1->font().underline());
  EXPECT_EQ(f.StaticText1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(f.StaticText1->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(f.Panel1->FillColor(), (Color{205, 245, 214}));
  EXPECT_EQ(f.Memo1->palette().color(QPalette::Base), QColor(255, 255, 221));
  EXPECT_FALSE(f.Memo1->isReadOnly());

  EXPECT_EQ(f.Label1->text(), "Click to draw chart, right click for more options");
  EXPECT_EQ(f.TankSizeGrp->title(), "Tank Size (HxWxL)");
  EXPECT_EQ(f.ActualBox->Caption(), "Show actual gallons for given dimensions");
  EXPECT_EQ(f.ScaledBox->Caption(), "Show gallons  scaled to nominal total  capacity");
  EXPECT_TRUE(f.Memo1->toPlainText().contains("322"));
}

TEST_F(MainWindowTest, ChoosingAnotherTankBuildsItsChartAndReclickingDoesNothing) {
  Form();
  ClickItem(3);
  EXPECT_EQ(Form().TankSizeGrp->ItemIndex(), 3);
  EXPECT_EQ(Label(), "275 gal Flat (H:27.0 W:44.0 L:60.0)");
  // The height is 27.0, so 2 heading rows + 27 inches = 29 rows. Depth 13 stands in row 14, and
  // the full depth, where the scaled figure reaches the nominal 275, in row 28.
  EXPECT_EQ(Rows(), 29);
  EXPECT_EQ(Cell(0, 14), "13\"");
  EXPECT_EQ(Cell(1, 14), " 128 ");
  EXPECT_EQ(Cell(2, 14), " 132 ");
  EXPECT_EQ(Cell(2, 28), " 275 ");

  // Mark a cell: a rebuild would write it back.
  Form().Chart().TankGrid.SetCell(1, 14, "marked");
  ClickItem(3);
  // The mark was put into the chart's grid and is read back through the grid view, so this also
  // shows that both work on the same cells.
  EXPECT_EQ(Cell(1, 14), "marked");

  ClickItem(8);
  EXPECT_EQ(Label(), "1000 gal Round (H:48.0 W:48.0 L:130.0)");
  // A cylinder 48 across and 130 long holds pi x 24 x 24 x 130, about 235,242 cubic inches, or
  // 1018 gallons of 231 cubic inches. That is more than the nominal 1000, so scaling lowers the
  // figures here, where it raised them for the tanks above. Figures take four places and a blank:
  // "1018 " but " 271 ".
  EXPECT_EQ(Cell(1, 49), "1018 ");
  EXPECT_EQ(Cell(2, 49), "1000 ");
  EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(MainWindowTest, CheckBoxesChooseTheColumnsAndBothClearOnlyWarn) {
  Form();
  ClickBox(Form().ActualBox);
  EXPECT_FALSE(Form().ActualBox->Checked());
  // One column of depths and one of figures are left. The nominal figures move from column 2 to
  // column 1, so code that reads the grid must take the column from ActualCol or NominalCol and
  // not assume a fixed one.
  EXPECT_EQ(Cols(), 2);
  EXPECT_EQ(Cell(1, 0), "\"Nominal\"");
  EXPECT_EQ(Cell(1, 1), "Gallons");
  EXPECT_EQ(Cell(1, 42), " 272 ");
  EXPECT_EQ(Cell(1, 43), " 275 ");
  EXPECT_TRUE(dialogs->shown.empty());

  ClickBox(Form().ScaledBox);
  EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{CheckBoxesMessage});
  // The chart's column numbers are cleared although the grid still shows the last chart with its
  // two columns. Anything that uses these numbers has to allow for -1 while rows are on screen.
  EXPECT_EQ(Form().Chart().ActualCol, -1);
  EXPECT_EQ(Form().Chart().NominalCol, -1);
  EXPECT_EQ(Cols(), 2);
  EXPECT_EQ(Cell(1, 0), "\"Nominal\"");
  EXPECT_EQ(Cell(1, 43), " 275 ");

  const Image pictureBefore = Form().Image1->Picture();
  ClickItem(5);
  EXPECT_EQ(dialogs->Messages(),
            (std::vector<std::string>{CheckBoxesMessage, CheckBoxesMessage}));
  // Selection and chart part company here: item 5 is selected, but label, rows and picture still
  // belong to the first tank until a box is checked again. The warning comes once more for this
  // click, hence two messages in the list.
  EXPECT_EQ(Form().TankSizeGrp->ItemIndex(), 5);
  EXPECT_EQ(Label(), "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  EXPECT_EQ(Rows(), 44);
  EXPECT_EQ(Form().Image1->Picture(), pictureBefore);

  // Checking a box again charts the tank chosen meanwhile.
  ClickBox(Form().ActualBox);
  EXPECT_EQ(Label(), "330 gal Flat (H:27.0 W:44.0 L:72.0)");
  EXPECT_EQ(Cols(), 2);
  EXPECT_EQ(Cell(1, 0), "\"Actual\"");
  EXPECT_EQ(dialogs->shown.size(), 2u);
}

// What a screen reader hears of the chart: the table's name and its last row.
struct HeardChart {
  std::string name;
  int rows;
  std::string lastDepth;
  std::string lastNominal;
};

HeardChart Heard(StringGridView* grid) {
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
  if (table == nullptr || table->tableInterface() == nullptr) return {"(no table)", 0, "", ""};
  QAccessibleTableInterface* cells = table->tableInterface();
  const int last = cells->rowCount() - 1;
  const auto text = [&](int col) {
    QAccessibleInterface* cell = cells->cellAt(last, col);
    return cell != nullptr ? cell->text(QAccessible::Name).trimmed().toStdString() : "";
  };
  return {table->text(QAccessible::Name).toStdString(), cells->rowCount(), text(0), text(2)};
}

// Deleting charts the tank that the list selects next, in the grid, its
// title and the table a screen reader reads, as Print chart would lay out.
TEST_F(MainWindowTest, DeleteChartsTheTankSelectedNext) {
  const struct {
    const char* name;
    int selected;  // clicked before the delete
    int selectedAfter;
    const char* label;
    int rows;  // with the two heading rows
    const char* lastDepth;
    const char* fullNominal;  // the nominal capacity at full depth
  } cases[] = {
      {"a middle item: the one after it", 3, 3, "330 gal Vertical (H:44.0 W:27.0 L:72.0)", 46,
       "44\"", "330"},
      {"the last item: the one above it", 8, 7, "550 gal Round (H:48.0 W:48.0 L:72.0)", 50,
       "48\"", "550"},
      {"the first item", 0, 0, "275 gal Vertical (H:44.0 W:23.0 L:72.0)", 46, "44\"", "275"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.reset();
    ClickItem(c.selected);
    Form().Deletethistank1->trigger();
    EXPECT_EQ(Form().TankSizeGrp->Count(), 8);
    EXPECT_EQ(Form().TankSizeGrp->ItemIndex(), c.selectedAfter);
    EXPECT_TRUE(Form().TankSizeGrp->Button(c.selectedAfter)->isChecked());
    EXPECT_EQ(Label(), c.label);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(Cell(2, c.rows - 1), std::string(" ") + c.fullNominal + " ")
        << "full depth reads the nominal capacity";
    const HeardChart heard = Heard(Form().TankGrid);
    EXPECT_EQ(heard.name, c.label);
    EXPECT_EQ(heard.rows, c.rows);
    EXPECT_EQ(heard.lastDepth, c.lastDepth);
    EXPECT_EQ(heard.lastNominal, c.fullNominal);
    EXPECT_TRUE(dialogs->shown.empty());
  }
}

// Deleting a tank while both check boxes are clear shows the same message as
// choosing one does, and the chart keeps the columns it had.
TEST_F(MainWindowTest, DeleteWithBothBoxesClearOnlyWarns) {
  Form();
  ClickBox(Form().ActualBox);
  ClickBox(Form().ScaledBox);
  dialogs->Clear();
  const std::string label = Label();
  Form().Deletethistank1->trigger();
  EXPECT_EQ(dialogs->Messages(), std::vector<std::string>({CheckBoxesMessage}));
  EXPECT_EQ(Label(), label);
}

TEST_F(MainWindowTest, DeletingFromAnEmptyListShowsTheIndexError) {
  Form();
  for (int i = 0; i < 9; ++i) Form().Deletethistank1->trigger();
  EXPECT_EQ(Form().TankSizeGrp->Count(), 0);
  EXPECT_EQ(Form().TankSizeGrp->ItemIndex(), -1);
  // Each delete charted the tank selected next; with none left to select the
  // chart stays on the last one charted.
  EXPECT_EQ(Label(), "1000 gal Round (H:48.0 W:48.0 L:130.0)");
  EXPECT_TRUE(dialogs->shown.empty());

  RouteLikeNotify([&] { Form().Deletethistank1Click(Form().Deletethistank1); });
  ASSERT_EQ(dialogs->Errors().size(), 1u);
  EXPECT_EQ(dialogs->Errors()[0].rfind("List index out of bounds", 0), 0u) << dialogs->Errors()[0];
  EXPECT_EQ(Form().TankSizeGrp->Count(), 0);
  EXPECT_EQ(Form().TankSizeGrp->ItemIndex(), -1);
  EXPECT_EQ(Rows(), 50);
}

TEST_F(MainWindowTest, ATextWithoutAShapeLetterIsChartedThenHasNoImage) {
  Form().TankSizeGrp->AddItem("44x27x60 (275 gal Oval)");
  EXPECT_EQ(Form().TankSizeGrp->ItemIndex(), 0) << "adding selects nothing";
  std::string labelWhenShown;
  // The hook runs as the box comes up, so the label it stores tells the order of events: the chart
  // is already built when the message about the picture appears. It writes to a local variable, so
  // no box may open after the test body has ended.
  dialogs->OnShow = [&](const ScriptedDialogs::Shown&) { labelWhenShown = Label(); };

  ClickItem(9);
  EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{"No image available for 275 gal Oval"});
  EXPECT_EQ(labelWhenShown, "275 gal Oval (H:44.0 W:27.0 L:60.0)");
  // The first number is taken as the height, 44, which gives 2 + 44 = 46 rows, with the full depth
  // in row 45.
  EXPECT_EQ(Rows(), 46);
  EXPECT_EQ(Cell(2, 45), " 275 ");
}

TEST_F(MainWindowTest, AMalformedDescriptionStopsBeforeAnythingChanges) {
  // Also with both boxes clear: decoding comes before the column test.
  for (bool clearBoxes : {false, true}) {
    SCOPED_TRACE(clearBoxes ? "both boxes clear" : "both boxes checked");
    // Each round needs a new window, because both boxes start out checked and the item added in
    // the round before has to be gone.
    form.reset();
    dialogs->Clear();
    if (clearBoxes) {
      ClickBox(Form().ActualBox);
      ClickBox(Form().ScaledBox);
      // Clearing the second box brings up its warning. It is dropped here so that the check for no
      // boxes further down is about the malformed text alone.
      dialogs->Clear();
    }
    const int rows = Rows();
    const std::string firstFigure = Cell(1, 2);
    // The capital X does not separate dimensions. The text up to the first small x, "44X23", is
    // therefore read as one number, and its conversion fails.
    Form().TankSizeGrp->AddItem("44X23x72 (275 gal Vertical)");
    try {
      Form().TankSizeGrp->SetItemIndex(9);
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), "'44X23' is not a valid floating point value");
    }
    // The selection moves before the text is decoded and is not taken back on failure, so the list
    // shows the bad item while the chart is still the first tank's.
    EXPECT_EQ(Form().TankSizeGrp->ItemIndex(), 9);
    EXPECT_EQ(Label(), "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Cell(1, 2), firstFigure);
    EXPECT_TRUE(dialogs->shown.empty());
  }
}

// One row for each of the three shapes that look for a picture file beside the program.
struct PictureCase {
  const char* name;
  const char* fileName;
  int item;  // a tank of that shape
  const char* fixture;
};

// The fixtures are three different JPEG files, so showing another shape's file would be noticed.
// The vertical case uses item 1 because item 0 is selected from the start, and a click on the
// selected item does nothing.
const PictureCase PictureCases[] = {
    {"vertical oval", VerticalPictureFile, 1, "rgb_baseline.jpg"},
    {"flat oval", FlatPictureFile, 3, "gray.jpg"},
    {"round", RoundPictureFile, 6, "rgb_progressive.jpg"},
};

TEST_F(MainWindowTest, LoadsThePictureFileOfTheShape) {
  for (const PictureCase& c : PictureCases) {
    SCOPED_TRACE(c.name);
    form.reset();
    // All three files are removed first, so a picture left by an earlier round cannot stand in for
    // the one under test. The result of remove() is ignored, since in the first round there are no
    // files to remove.
    for (const PictureCase& other : PictureCases) QFile::remove(QDir(pictures.path()).filePath(other.fileName));
    PutPicture(c.fixture, c.fileName);
    ClickItem(c.item);
    EXPECT_EQ(Form().Image1->Picture(), LoadJpegFile(JpegFixtures + c.fixture));
    EXPECT_TRUE(dialogs->shown.empty());
  }
}

TEST_F(MainWindowTest, PictureBesideTheProgramShowsAtStartAndStaysForMissingShapes) {
  // This has to come before the first call of Form(), which builds the window and lets it look for
  // the file. A shape whose file is missing then changes the label but not the picture.
  PutPicture("rgb_baseline.jpg", VerticalPictureFile);
  const Image vertical = LoadJpegFile(JpegFixtures + "rgb_baseline.jpg");
  EXPECT_EQ(Form().Image1->Picture(), vertical);
  ClickItem(3);  // flat: no file
  EXPECT_EQ(Label(), "275 gal Flat (H:27.0 W:44.0 L:60.0)");
  EXPECT_EQ(Form().Image1->Picture(), vertical);
  ClickItem(6);  // round: no file
  EXPECT_EQ(Form().Image1->Picture(), vertical);
}

// A new shape, and a round tank with heads, show their designed drawings
// whatever lies beside the program; the next tank of the first three shapes
// shows what their rules show: the designed vertical drawing, or the last
// picture file loaded, or its own file.
TEST_F(MainWindowTest, NewShapesAndHeadsShowTheirDrawingsThenOldShapesTheirOwn) {
  Form().TankSizeGrp->AddItem("60x48x48 (450 gal Upright)");         // 9
  Form().TankSizeGrp->AddItem("30x40x72 (375 gal Box)");             // 10
  Form().TankSizeGrp->AddItem("48x48x96 (750 gal Round, 2:1 heads)");  // 11
  const Image vertical = DesignedPicture(VerticalOval);
  // Each new drawing is followed by one of the old shapes. The folder holds no picture files, so
  // flat, round and vertical tanks alike fall back to the designed vertical drawing, and a new
  // shape's drawing must not linger behind them.
  const struct {
    int item;
    const char* drawing;  // nullptr: the designed vertical drawing
  } steps[] = {
      {9, "tank_upright"}, {3, nullptr}, {10, "tank_box"}, {6, nullptr},
      {11, "tank_round_heads"}, {1, nullptr}, {10, "tank_box"}, {9, "tank_upright"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.item);
    ClickItem(step.item);
    // If the click missed, the picture below would be that of another tank, so the test stops
    // here.
    ASSERT_EQ(Form().TankSizeGrp->ItemIndex(), step.item);
    EXPECT_EQ(Form().Image1->Picture(),
              step.drawing != nullptr ? DesignedPicture(step.drawing) : vertical);
  }
  EXPECT_TRUE(dialogs->shown.empty());
  // A text without a shape after a new shape: the message, and the picture
  // of the old rules again.
  Form().TankSizeGrp->AddItem("44x27x60 (275 gal Oval)");  // 12
  ClickItem(12);
  EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{"No image available for 275 gal Oval"});
  EXPECT_EQ(Form().Image1->Picture(), vertical);
}

TEST_F(MainWindowTest, PictureFilesStayWithTheOldShapesAndComeBackAfterANewOne) {
  // With a vertical and a round file but no flat one, the flat tanks reveal which file was loaded
  // last. A designed drawing does not count as one: after the upright tank, item 3 shows the
  // vertical file again, and after the round tank's file, item 5 shows the round one.
  PutPicture("rgb_baseline.jpg", VerticalPictureFile);
  PutPicture("rgb_progressive.jpg", RoundPictureFile);
  const Image verticalFile = LoadJpegFile(JpegFixtures + "rgb_baseline.jpg");
  const Image roundFile = LoadJpegFile(JpegFixtures + "rgb_progressive.jpg");
  Form().TankSizeGrp->AddItem("60x48x48 (450 gal Upright)");         // 9
  Form().TankSizeGrp->AddItem("48x48x96 (750 gal Round, 2:1 heads)");  // 10
  EXPECT_EQ(Form().Image1->Picture(), verticalFile);
  ClickItem(9);
  EXPECT_EQ(Form().Image1->Picture(), DesignedPicture("tank_upright"));
  ClickItem(3);  // flat: no file, the last file loaded as before
  EXPECT_EQ(Form().Image1->Picture(), verticalFile);
  ClickItem(10);  // heads: the drawing, not the round tank's file
  EXPECT_EQ(Form().Image1->Picture(), DesignedPicture("tank_round_heads"));
  ClickItem(6);  // round without heads: its file
  EXPECT_EQ(Form().Image1->Picture(), roundFile);
  ClickItem(9);
  ClickItem(5);  // flat again: the round file was the last loaded
  EXPECT_EQ(Form().Image1->Picture(), roundFile);
  EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(MainWindowTest, AnUnreadablePictureFileEscapesAfterTheChartIsBuilt) {
  Form();
  const Image before = Form().Image1->Picture();
  // The window is already open when the file is written, so the picture is looked for when the
  // tank is selected, not once at start-up. The label and the 29 rows below prove that the chart
  // is complete before loading fails.
  PutFile(FlatPictureFile, "not a picture at all");
  EXPECT_THROW(Form().TankSizeGrp->SetItemIndex(5), Error);
  EXPECT_EQ(Label(), "330 gal Flat (H:27.0 W:44.0 L:72.0)");
  EXPECT_EQ(Rows(), 29);
  EXPECT_EQ(Form().Image1->Picture(), before);

  // At start-up the window reports it in the error box and lives on.
  form.reset();
  PutFile(VerticalPictureFile, "");
  Form();
  ASSERT_EQ(dialogs->Errors().size(), 1u);
  EXPECT_EQ(Label(), "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  EXPECT_EQ(Form().Image1->Picture(), DesignedPicture(VerticalOval));
}

// A damaged picture beside the program: libjpeg's reason, after the name of
// the file it is about.
TEST_F(MainWindowTest, ADamagedPictureFileIsNamedInItsError) {
  QFile fixture(QString::fromStdString(JpegFixtures + "rgb_baseline.jpg"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QByteArray jpeg = fixture.readAll();
  // The baseline frame header's height and width (big-endian, bytes 163 to
  // 166) at 20000 each: 400 million pixels.
  QByteArray huge = jpeg;
  // Guards the offsets used next. The frame header's marker is 2 bytes, its length 2 and its
  // precision 1, so with the marker at 158 the height starts at 158 + 5 = 163 and the width at
  // 165. A replaced fixture with other offsets stops the test here.
  ASSERT_EQ(huge.mid(158, 2), QByteArray("\xff\xc0"));
  // 0x4e20 is 20000, written once for the height and once for the width.
  huge.replace(163, 4, QByteArray("\x4e\x20\x4e\x20", 4));
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  // The bytes 0x6e 0x6f in the first reason are the letters "no" of "not a picture at all". The
  // half file keeps its beginning, so it is recognised as JPEG and fails later, for want of data.
  const Case cases[] = {
      {"not a JPEG file", "not a picture at all", "Not a JPEG file: starts with 0x6e 0x6f"},
      {"cut short", jpeg.left(jpeg.size() / 2), "Premature end of JPEG file"},
      {"too large", huge, "JPEG image is too large (20000 x 20000 pixels)"},
  };
  Form();
  const std::string path = QDir(pictures.path()).filePath(FlatPictureFile).toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile(FlatPictureFile, c.bytes);
    // A failed load leaves the index on 3, and selecting 3 again would do nothing. Going back to
    // item 0, whose shape has no file here, makes the next call a real change.
    Form().TankSizeGrp->SetItemIndex(0);
    try {
      Form().TankSizeGrp->SetItemIndex(3);  // 275 gal Flat
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot read file \"" + path + "\". " + c.reason);
    }
  }
}

// The manual page's MENU section names the menu's entries, in the menu's
// order, as the menu shows them (an ellipsis written as three points).
TEST_F(MainWindowTest, TheManualPageNamesEveryMenuEntry) {
  QFile page(QStringLiteral(KELVANE_SOURCE_DIR "/app/man/kelvane3.1"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << "app/man/kelvane3.1";
  const QString text = QString::fromUtf8(page.readAll());
  const qsizetype menu = text.indexOf(QLatin1String("\n.SH MENU\n"));
  ASSERT_GE(menu, 0) << "a MENU section";
  const QString section = text.mid(menu + 1, text.indexOf(QLatin1String("\n.SH "), menu + 1) - menu);
  // Each entry is the tag of a .TP paragraph, the line after it.
  QStringList named;
  const QStringList lines = section.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i - 1] == QLatin1String(".TP") && lines[i].startsWith(QLatin1String(".B "))) {
      named << lines[i].mid(3);
    }
  }
  QStringList shown;
  for (const QAction* action : Form().PopupMenu1->actions()) {
    if (!action->isSeparator()) {
      shown << QString(action->text()).remove('&').replace(QChar(0x2026), QLatin1String("..."));
    }
  }
  EXPECT_EQ(named.join(QLatin1String(" | ")).toStdString(),
            shown.join(QLatin1String(" | ")).toStdString());
}

TEST_F(MainWindowTest, RightClickOpensTheTankMenuWithoutChangingTheSelection) {
  TForm1& f = Form();
  const QList<QAction*> actions = f.PopupMenu1->actions();
  const std::vector<std::pair<QAction*, const char*>> expected = {
      {f.Editthistank1, "Edit this tank"},
      {f.Deletethistank1, "Delete this tank"},
      {f.Addanewtank1, "Add a new tank"},
      {f.Printchart1, "Print chart"},
      {nullptr, ""},  // a separator before the windows that answer questions
      {f.Gauge1, "Gauge\u2026"},
      {f.Deliverycheck1, "Delivery check\u2026"},
      {f.Fittoachart1, "Fit to a chart\u2026"},
      {f.Tankbook1, "Tank book\u2026"},
      {nullptr, ""},  // and before the chart's own choices
      {f.Chartoptions1, "Chart options\u2026"},
  };
  ASSERT_EQ(actions.size(), static_cast<int>(expected.size()));
  for (int i = 0; i < actions.size(); ++i) {
    if (expected[i].first == nullptr) {
      EXPECT_TRUE(actions[i]->isSeparator());
      continue;
    }
    EXPECT_EQ(actions[i], expected[i].first);
    // As shown: the mnemonic's marker is not part of the caption read.
    EXPECT_EQ(QString(actions[i]->text()).remove('&'), expected[i].second);
  }

  QRadioButton* other = f.TankSizeGrp->Button(4);
  QTest::mouseClick(other, Qt::RightButton, Qt::NoModifier, other->rect().center());
  QContextMenuEvent event(QContextMenuEvent::Mouse, other->rect().center(),
                          other->mapToGlobal(other->rect().center()));
  QApplication::sendEvent(other, &event);
  EXPECT_TRUE(f.PopupMenu1->isVisible());
  f.PopupMenu1->hide();
  EXPECT_EQ(f.TankSizeGrp->ItemIndex(), 0);
  EXPECT_EQ(Label(), "275 gal Vertical (H:42.5 W:26.5 L:65.0)");

  // This window has no preview wired to it: Print chart only redraws the chart.
  f.Printchart1->trigger();
  EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(MainWindowTest, ResizingKeepsTheCreditLineAlongTheBottom) {
  TForm1& f = Form();
  const QRect gridBefore = f.TankGrid->geometry();
  const QRect listBefore = f.TankSizeGrp->geometry();
  const QSize design = f.Layout().Size(987, 757);
  const int line = f.Layout().Px(23);
  struct Case {
    const char* name;
    QSize size;
    QSize panel;  // where the panel is larger than the window, it scrolls
  };
  // With Px(23) equal to 23 and the design at 987 by 757, a window of 500 by 400 has its credit
  // line at y 377, 500 wide, while the panel stays 987 by 734. At 1200 by 900 the panel grows to
  // 877 high, but the grid and the list keep their places.
  const Case cases[] = {
      {"larger: the panel fills the window", {1200, 900}, {1200, 900 - line}},
      {"the design's size", design, {design.width(), design.height() - line}},
      {"smaller: the panel keeps the design's size", {500, 400},
       {design.width(), design.height() - line}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.resize(c.size);
    // Lets pending layout events be handled before geometries are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.StaticText1->geometry(), QRect(0, c.size.height() - line, c.size.width(), line));
    EXPECT_EQ(f.Panel1->size(), c.panel);
    EXPECT_EQ(f.TankGrid->geometry(), gridBefore);
    EXPECT_EQ(f.TankSizeGrp->geometry(), listBefore);
  }
}

// A window smaller than its design (a small screen at a large scale) scrolls
// its panel: the last tank of the list, which lay behind the credit line,
// comes into view above it and takes a click.
TEST_F(MainWindowTest, SmallerThanItsDesignTheListScrollsIntoReach) {
  TForm1& f = Form();
  f.resize(f.Layout().Size(987, 757) * 2 / 3);
  QCoreApplication::processEvents();
  const QList<QRadioButton*> buttons = f.TankSizeGrp->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 9);
  QRadioButton& last = *buttons.back();
  const QRect above(0, 0, f.width(), f.StaticText1->y());
  // Maps a widget's place to window coordinates, which include the scroll position, so the same
  // button gives another rectangle after scrolling.
  const auto inWindow = [&f](const QWidget& w) { return QRect(w.mapTo(&f, QPoint()), w.size()); };
  // Without this the later check would prove nothing: the button has to start out of reach.
  EXPECT_FALSE(above.contains(inWindow(last)));

  // Only a direct child of the window counts, so a scroll area nested deeper is not taken for the
  // one around the panel.
  auto* view = f.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(view, nullptr);
  view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  // The list stands at the panel's left edge, so the view has to be at its far left for the button
  // to be inside the window.
  view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  QCoreApplication::processEvents();
  EXPECT_TRUE(above.contains(inWindow(last)));
  QTest::mouseClick(&last, Qt::LeftButton);
  EXPECT_EQ(f.TankSizeGrp->ItemIndex(), 8);
  EXPECT_TRUE(f.TankLbl->text().startsWith("1000 gal Round")) << f.TankLbl->text().toStdString();
}

}  // namespace

// Records the addresses the credit line asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  // QDesktopServices calls the handler by the name of its slot, so this must remain a slot taking
  // a QUrl, and the name must match the string given to setUrlHandler.
  void Open(const QUrl& url) { urls.push_back(url); }
};

namespace {

TEST_F(MainWindowTest, CreditLineOpensOurWebPage) {
  UrlRecorder recorder;
  // While the handler is set, https addresses go to the recorder and no browser opens. It is unset
  // before the assertions, because a failed ASSERT leaves the test at once and the recorder is a
  // local object.
  QDesktopServices::setUrlHandler("https", &recorder, "Open");
  QTest::mouseClick(Form().StaticText1, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(recorder.urls.size(), 1u);
  EXPECT_EQ(recorder.urls[0], QUrl(CreditAddress));
  EXPECT_FALSE(Form().StaticText1->text().isEmpty());
}

}  // namespace
}  // namespace kelvane

#include "main_window_test.moc"
