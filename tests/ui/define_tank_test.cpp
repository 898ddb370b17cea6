// SPDX-License-Identifier: MIT
#include "ui/U_DefineTank.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tank/description.h"
#include "tank/presets.h"
#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "text/error.h"
#include "text/number_format.h"
#include "ui/U_Kelvane3.h"
#include "ui/picture_box.h"
#include "ui/pictures.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"

namespace kelvane {
namespace {

using Texts = std::vector<std::string>;

// The exact words of the box that OK brings up while no shape is chosen. Tests compare the whole
// list of messages with it, so a second box or a changed word fails them.
const char* const SelectShapeMessage = "Please select a tank type first";
// Counts from zero, for the list in the main window and for PresetTanks alike, so it names the
// seventh tank. The tests about a round tank select it first, because Edit works on the selected
// item.
constexpr int RoundPreset = 6;  // "48x48x65 (500 gal Round)"

// Both overloads turn a QString into a std::string, so that texts from the dialog can be compared
// with the Texts lists and string literals used throughout these tests.
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Replaces a field's text by typing, as a person would.
void TypeInto(QLineEdit* edit, const QString& text) {
  // The old text has to go first, since typed characters are inserted at the cursor and would
  // otherwise extend it. Delete is a step of its own because typing an empty text sends no key at
  // all, and the cases with an empty field rely on the field being emptied here.
  QTest::keySequence(edit, QKeySequence::SelectAll);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

// Sends a real mouse press and release to the middle of the button, so the button reacts as it
// does to a person, including doing nothing while it is disabled.
void Click(QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The index counts from zero, as the group's items do. A click can only choose an item, never
// clear the choice, so a test that needs no choice calls SetItemIndex(-1) instead.
void ClickItem(RadioGroup* group, int index) {
  QRadioButton* button = group->Button(index);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Every cell of the grid, row by row, to tell whether a chart was built.
Texts Cells(const StringGrid& grid) {
  // The result is one flat list: the cell at col, row lands at row * ColCount() + col. Comparing
  // two such lists compares the texts in order; the grid's dimensions are not part of it, so tests
  // that care about them check RowCount() separately.
  Texts cells;
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) cells.push_back(grid.Cell(col, row));
  }
  return cells;
}

// The main window with the dialog it shows, both created once per test as the
// program creates them once per run; boxes are answered by ScriptedDialogs and
// no picture file lies in the picture folder.
class DefineTankTest : public testing::Test {
 protected:
  // The form gets the folder's path while it is built, and the dialog's address only in the body,
  // when the dialog member exists too. From then on the form's Edit and Add commands show this
  // very dialog, so what one use leaves in its fields is still there at the next.
  DefineTankTest() : form(pictures.path()) {
    form.SetDefineTankDlg(&dialog);
    form.show();
  }

  // Runs command (which shows the dialog modally) with act queued to run as
  // soon as the modal loop has started. act has to close the dialog; if it
  // leaves it open the test fails and Cancel ends the loop. Returns whether
  // the dialog was shown. The timer is local, so a command that fails before
  // showing the dialog leaves nothing queued behind.
  bool WhileShown(const std::function<void()>& command, const std::function<void()>& act) {
    // Set by the queued function, so it stays false when command returns or throws without running
    // an event loop that lets the timer fire.
    bool shown = false;
    QTimer timer;
    timer.setSingleShot(true);
    // The function captures this call's locals by reference. That holds because the timer is one
    // of them: it is destroyed on return, also when command throws, and its connection goes with
    // it.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      shown = true;
      EXPECT_TRUE(dialog.isVisible());
      act();
      // An ASSERT inside act returns from act alone, not from the test, and so skips the click
      // that would have closed the dialog. This branch then ends the modal loop; without it the
      // test would hang in command(). ADD_FAILURE does not return, so the click after it is still
      // reached.
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        Click(dialog.CancelBtn);
      }
    });
    // A timeout of zero makes the timer fire on the next pass of an event loop. It has to be
    // started before command(), because command() does not return until the dialog is closed.
    timer.start(0);
    command();
    return shown;
  }
  // Goes through the menu action, so the main window fills the dialog from the selected item,
  // shows it and stores the result on OK. Callers wrap this in ASSERT_TRUE, as their checks inside
  // act would be skipped silently if the dialog never opened.
  bool Edit(const std::function<void()>& act) {
    return WhileShown([this] { form.Editthistank1->trigger(); }, act);
  }
  bool Add(const std::function<void()>& act) {
    return WhileShown([this] { form.Addanewtank1->trigger(); }, act);
  }
  // Shows the dialog directly, without the main window's Edit or Add command around it. Tests use
  // this when they need the modal result itself, which the two menu commands do not hand back.
  int ShowModal(const std::function<void()>& act) {
    int result = -1;
    WhileShown([&] { result = dialog.ShowModal(); }, act);
    return result;
  }

  // Height, width, length and nominal capacity, in that order. The width is read even while its
  // field is hidden, which is how tests see the diameter copied into it.
  Texts Fields() const {
    return {Text(dialog.Edit1), Text(dialog.Edit2), Text(dialog.Edit3), Text(dialog.Edit4)};
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (const QString& item : form.TankSizeGrp->Items()) items.push_back(item.toStdString());
    return items;
  }
  std::vector<std::string> Presets() const { return {PresetTanks.begin(), PresetTanks.end()}; }
  // isHidden() tells whether the control itself was hidden. isVisible() would also be false for a
  // shown control in a dialog that is not open, so this check works before, during and after the
  // modal loop.
  bool WidthShown() const { return !dialog.Label2->isHidden() && !dialog.Edit2->isHidden(); }

  // Members are built in this order and destroyed in reverse. The decimal point and the scripted
  // answers are therefore in place before the form first reads numbers or could show a box, and
  // the picture folder exists before its path goes to the form. Moving form above any of them
  // breaks that.
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  TForm1 form;
  TDefineTankDlg dialog;
};

// Positions are given in design units and converted by the dialog's own layout object, so the
// expectations hold at whatever scale the dialog was built with. Apart from the outer frame, the
// checks read the dialog before it is first shown, and so also pin its starting state.
TEST_F(DefineTankTest, IsLaidOutAsDesigned) {
  const DesignLayout& layout = dialog.Layout();
  EXPECT_EQ(dialog.windowTitle(), "Define a tank");
  EXPECT_EQ(dialog.font().family(), "Arial");
  EXPECT_EQ(dialog.font().pixelSize(), layout.FontPx(20));
  EXPECT_EQ(dialog.pos(), QPoint(layout.Px(812), layout.Px(249)));

  struct Placed { const char* name; QWidget* widget; QRect rect; };
  // Today's controls where they have always been, but OK and Cancel, which
  // moved down by 160 below the grown shape group.
  const Placed placed[] = {
      {"Image1", dialog.Image1, layout.Rect(168, 104, 89, 65)},
      {"Image2", dialog.Image2, layout.Rect(168, 184, 89, 65)},
      {"Image3", dialog.Image3, layout.Rect(168, 264, 81, 57)},
      {"Label4", dialog.Label4, layout.Rect(360, 256, 81, 49)},
      {"Edit1", dialog.Edit1, layout.Rect(448, 116, 121, 31)},
      {"Edit2", dialog.Edit2, layout.Rect(448, 156, 121, 31)},
      {"Edit3", dialog.Edit3, layout.Rect(448, 204, 121, 31)},
      {"Edit4", dialog.Edit4, layout.Rect(448, 268, 121, 31)},
      {"OKButton", dialog.OKButton, layout.Rect(128, 528, 75, 25)},
      {"CancelBtn", dialog.CancelBtn, layout.Rect(312, 528, 75, 25)},
      {"Image4", dialog.Image4, layout.Rect(168, 328, 89, 65)},
      {"Image5", dialog.Image5, layout.Rect(168, 401, 89, 65)},
      {"HeadLengthEdit", dialog.HeadLengthEdit, layout.Rect(448, 368, 121, 31)},
      {"PitchEdit", dialog.PitchEdit, layout.Rect(448, 416, 121, 31)},
      {"StickEdit", dialog.StickEdit, layout.Rect(448, 464, 121, 31)},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.widget->geometry(), p.rect);
  }
  struct AutoLabel { QLabel* label; const char* text; QPoint at; };
  const AutoLabel labels[] = {
      {dialog.Label5, "Select a shape, then fill values and click OK", {96, 40}},
      {dialog.Label1, "Height", {376, 120}},
      {dialog.Label2, "Width", {376, 160}},
      {dialog.Label3, "Length", {376, 208}},
  };
  for (const AutoLabel& l : labels) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(Text(l.label), l.text);
    EXPECT_EQ(l.label->pos(), QPoint(layout.Px(l.at.x()), layout.Px(l.at.y())));
    // The labels size themselves to their text, so the width is only bounded from below: the text
    // must not be cut off, whatever the font measures.
    EXPECT_GE(l.label->width(), l.label->fontMetrics().horizontalAdvance(l.label->text()));
  }
  EXPECT_EQ(Text(dialog.Label4), "Nominal Capacity");
  EXPECT_TRUE(dialog.Label4->wordWrap());

  // The shape group keeps its designed corner and width and grows downward:
  // its first three items lie where a group of the designed size puts them.
  const QRect designedGroup = layout.Rect(16, 80, 153, 249);
  EXPECT_EQ(dialog.RadioGroup1->geometry().topLeft(), designedGroup.topLeft());
  EXPECT_EQ(dialog.RadioGroup1->width(), designedGroup.width());
  // A second group, built here at the designed size with only the first three items, serves as the
  // ruler. Button positions depend on font and style, so they are compared with a live group and
  // not with fixed numbers.
  RadioGroup designed("Shape");
  designed.setFont(dialog.RadioGroup1->font());
  designed.setGeometry(designedGroup);
  designed.SetItems({"Oval Vertical", "Oval Flat", "Round"});
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dialog.RadioGroup1->Button(i)->geometry(), designed.Button(i)->geometry());
  }
  // The step from the fourth item to the fifth has to equal the step from the first to the second
  // in the reference group: adding items makes the group taller but must not squeeze or stretch
  // the rows.
  const QRect last = dialog.RadioGroup1->Button(4)->geometry();
  EXPECT_EQ(last.top() - dialog.RadioGroup1->Button(3)->geometry().top(),
            designed.Button(1)->geometry().top() - designed.Button(0)->geometry().top());
  EXPECT_LE(last.bottom(), dialog.RadioGroup1->height());
  EXPECT_LT(dialog.RadioGroup1->geometry().bottom(), dialog.OKButton->y());
  // The ends box from its design corner, wide enough for its longest choice.
  const QRect heads = layout.Rect(312, 320, 257, 31);
  EXPECT_EQ(dialog.HeadsBox->geometry().topLeft(), heads.topLeft());
  EXPECT_EQ(dialog.HeadsBox->height(), heads.height());
  // The text width depends on font and style, so the design width is a minimum: if the box asks
  // for more than 257 design units it gets what it asks for, otherwise exactly the design width.
  EXPECT_EQ(dialog.HeadsBox->width(), std::max(heads.width(), dialog.HeadsBox->sizeHint().width()));
  // Each new option label names its field, before it and clear of it.
  const struct { QLabel* label; QWidget* field; const char* text; } options[] = {
      {dialog.HeadsLabel, dialog.HeadsBox, "Ends"},
      {dialog.HeadLengthLabel, dialog.HeadLengthEdit, "Head length (in)"},
      {dialog.PitchLabel, dialog.PitchEdit, "Pitch (in/ft)"},
      {dialog.StickLabel, dialog.StickEdit, "Stick (in)"},
  };
  for (const auto& o : options) {
    SCOPED_TRACE(o.text);
    EXPECT_EQ(Text(o.label), o.text);
    EXPECT_EQ(o.label->buddy(), o.field);
    EXPECT_EQ(o.field->accessibleName(), o.text);
    EXPECT_LT(o.label->geometry().right(), o.field->x());
    EXPECT_GE(o.label->x(), dialog.Image4->geometry().right());
    EXPECT_GT(o.field->y(), dialog.Edit4->geometry().bottom());
  }
  QStringList ends;
  for (int i = 0; i < dialog.HeadsBox->count(); ++i) ends << dialog.HeadsBox->itemText(i);
  // The order matters as much as the words, since other tests choose ends by index: 0 is flat, 1
  // to 3 are heads that need no number, 4 is the cone and 5 the dish, which both do.
  EXPECT_EQ(ends, QStringList({"Flat ends", "Hemispherical heads", "2:1 ellipsoidal heads",
                               "F&D (torispherical) heads", "Cone heads", "Dished heads"}));
  // Without a shape: the ends are for a round tank only, and none shows.
  EXPECT_EQ(dialog.HeadsBox->currentIndex(), -1);
  EXPECT_FALSE(dialog.HeadsBox->isEnabled());
  EXPECT_FALSE(dialog.HeadLengthEdit->isEnabled());
  EXPECT_TRUE(dialog.PitchEdit->isEnabled());
  EXPECT_TRUE(dialog.StickEdit->isEnabled());
  for (QLineEdit* edit : {dialog.HeadLengthEdit, dialog.PitchEdit, dialog.StickEdit}) {
    EXPECT_TRUE(edit->text().isEmpty());
  }

  EXPECT_EQ(dialog.RadioGroup1->title(), "Shape");
  EXPECT_EQ(dialog.RadioGroup1->Items(),
            QStringList({"Oval Vertical", "Oval Flat", "Round", "Upright", "Box"}));
  EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), -1);
  // Zero means that no shape was recorded yet. A chosen shape is recorded as its item index plus
  // one, so Oval Vertical gives 1 and Box gives 5.
  EXPECT_EQ(dialog.TankType, 0);
  EXPECT_EQ(Fields(), Texts({"43.0", "26.0", "65.0", "275"}));
  EXPECT_EQ(dialog.OKButton->text(), "OK");
  EXPECT_EQ(dialog.CancelBtn->text(), "Cancel");
  // With both properties off, QDialog has no button to press when Enter is typed in a field. The
  // test that Enter and Escape close nothing depends on this.
  for (QPushButton* button : {dialog.OKButton, dialog.CancelBtn}) {
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
  }
  for (PictureBox* box : {dialog.Image1, dialog.Image2, dialog.Image3, dialog.Image4, dialog.Image5}) {
    EXPECT_EQ(box->Mode(), PictureMode::ScaleToFit);
    EXPECT_FALSE(box->Picture().IsEmpty());
  }
  EXPECT_TRUE(dialog.isHidden());

  // The design gives the outer size, frame included.
  ShowModal([&] {
    // The window frame exists only once the dialog is on screen, so the outer size can be checked
    // only from inside the modal loop.
    EXPECT_EQ(dialog.frameGeometry().size(), layout.Size(643, 635));
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(layout.Px(812), layout.Px(249)));
    Click(dialog.CancelBtn);
  });
}

// Compares pixels, not just the presence of a picture: each box in the open dialog must draw what
// a fresh box of the same size draws from the picture made for that shape. A box wired to the
// wrong shape's picture fails here.
TEST_F(DefineTankTest, OpenedItShowsTheDesignedPictureOfEachShape) {
  const struct {
    const char* name;
    PictureBox* box;
    TankShape shape;
  } cases[] = {
      {"Image1", dialog.Image1, VerticalOval},
      {"Image2", dialog.Image2, FlatOval},
      {"Image3", dialog.Image3, RoundTank},
      {"Image4", dialog.Image4, UprightTank},
      {"Image5", dialog.Image5, BoxTank},
  };
  EXPECT_TRUE(Edit([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // What a box of that size draws with the picture decoded up front; the
      // rest of the box shows its parent.
      PictureBox expected(PictureMode::ScaleToFit);
      expected.resize(c.box->size());
      expected.SetPicture(DesignedPicture(c.shape));
      const QRect drawn = expected.PictureRect();
      ASSERT_FALSE(drawn.isEmpty());
      EXPECT_EQ(c.box->PictureRect(), drawn);
      const QImage shown = c.box->grab().toImage().copy(drawn);
      // Two QImages are equal only if their formats match as well, and the grabs may come in
      // different ones. Converting both to RGB32 leaves the colours alone to be compared.
      EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
                expected.grab().toImage().copy(drawn).convertToFormat(QImage::Format_RGB32));
      EXPECT_NE(shown.pixelColor(shown.rect().center()), shown.pixelColor(0, 0))
          << "a drawing, not an empty box";
    }
    Click(dialog.CancelBtn);
  }));
}

// The pictures start on the Shape group's right edge; the group's frame shows
// whole over them at every scale the dialog is laid out in.
TEST_F(DefineTankTest, TheShapeFrameStaysWholeBesideThePictures) {
  for (const double scale : {0.8, 1.0, 1.25, 1.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    // The scale is fixed at construction, so each pass needs a dialog of its own. It is never
    // shown; grabbing its page renders it all the same.
    TDefineTankDlg scaled(&form, scale);
    QWidget& page = *scaled.RadioGroup1->parentWidget();
    const QRect group = scaled.RadioGroup1->geometry();
    PictureBox* const pictures[] = {scaled.Image1, scaled.Image2, scaled.Image3, scaled.Image4,
                                    scaled.Image5};
    const auto grab = [&page] { return page.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // The page is drawn twice, once with the pictures and once without. The second image shows
    // what the frame looks like undisturbed, so a pixel that differs between them on the frame's
    // edge was painted over by a picture.
    const QImage withPictures = grab();
    for (PictureBox* picture : pictures) picture->hide();
    const QImage framed = grab();
    for (PictureBox* picture : pictures) picture->show();

    // The frame's last column, and the one inside it that the style may shade.
    const int edge = group.right();
    int rowsBesidePictures = 0;
    for (PictureBox* picture : pictures) {
      ASSERT_LE(picture->x(), edge) << "the picture no longer meets the frame";
      // Rows are compared only where a picture lies beside the middle stretch of the frame: below
      // the group's top quarter and more than 8 pixels above its bottom. For a group at row 80
      // that is 400 high, the comparison starts at row 180. A picture that ends above that gives
      // top greater than bottom, and its loop simply does not run.
      const int top = std::max(picture->y(), group.top() + group.height() / 4);
      const int bottom = std::min(picture->geometry().bottom(), group.bottom() - 8);
      for (int y = top; y <= bottom; ++y, ++rowsBesidePictures) {
        for (const int x : {edge - 1, edge}) {
          ASSERT_EQ(withPictures.pixel(x, y), framed.pixel(x, y)) << "at " << x << ", " << y;
        }
      }
    }
    // Since single pictures may contribute no rows, this makes sure that at least one did.
    // Otherwise the comparison above would pass without having looked at a pixel.
    EXPECT_GT(rowsBesidePictures, 0);
    // A frame is there to keep: its edge differs from what lies beyond it.
    const int middle = group.center().y();
    EXPECT_NE(framed.pixel(edge, middle), framed.pixel(edge + 2, middle));
  }
}

// Pressing OK without touching a field still rewrites the item, because the text is composed anew
// from the fields. The tank stays the same while its spelling changes, so the figures must be
// equal and only the title may differ.
TEST_F(DefineTankTest, EditingTheFirstPresetStoresWhatTheFieldsCompose) {
  const Texts chartBefore = Cells(form.Chart().TankGrid);
  const QString labelBefore = form.TankLbl->text();
  Texts shownFields;
  ASSERT_TRUE(Edit([&] {
    shownFields = Fields();
    EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), 0);
    EXPECT_TRUE(dialog.RadioGroup1->Button(0)->isChecked());
    EXPECT_EQ(dialog.TankType, VerticalOval);
    EXPECT_EQ(Text(dialog.Label1), "Height");
    EXPECT_TRUE(WidthShown());
    Click(dialog.OKButton);
  }));
  // Numbers are shown in their shortest form, so a whole length reads 65 and not 65.0, unlike the
  // texts the dialog starts with.
  EXPECT_EQ(shownFields, Texts({"42.5", "26.5", "65", "275"}));
  EXPECT_TRUE(dialogs->shown.empty());

  std::vector<std::string> expected = Presets();
  // The composed form has no blank before the parenthesis and two before Vertical. The chart's
  // title takes its words from inside the parentheses, which is why the second blank turns up
  // there as well.
  expected[0] = "42.5x26.5x65(275 gal  Vertical)";
  EXPECT_EQ(Items(), expected);
  EXPECT_EQ(form.TankSizeGrp->ItemIndex(), 0);
  // The chart is drawn again for the stored text: the same figures under its
  // own title.
  EXPECT_EQ(Cells(form.Chart().TankGrid), chartBefore);
  EXPECT_EQ(labelBefore, "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  EXPECT_EQ(form.TankLbl->text(), "275 gal  Vertical (H:42.5 W:26.5 L:65.0)");
}

// OK on an edit charts the stored tank at once: the grid, its title, and the
// table a screen reader reads, named by that title.
TEST_F(DefineTankTest, EditOkChartsTheEditedTank) {
  // A chart has one row for each whole inch of height plus the two heading rows: 42.5 gives 42 + 2
  // = 44, and 30 gives 32. Fields that a case does not list keep what Edit loaded, so the second
  // tank's width of 44 comes from the preset.
  const struct {
    const char* name;
    int item;
    int shape;  // item index of RadioGroup1
    const char* height;
    const char* length;
    const char* nominal;
    const char* label;
    int rows;  // with the two heading rows
  } cases[] = {
      {"a longer tank", 0, 0, "42.5", "72", "300", "300 gal  Vertical (H:42.5 W:26.5 L:72.0)", 44},
      {"another shape and height", 3, 1, "30", "60", "275", "275 gal  Flat (H:30.0 W:44.0 L:60.0)",
       32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Edit fills the dialog from the selected item and stores into the same one, so the item has
    // to be chosen before the command is triggered.
    ClickItem(form.TankSizeGrp, c.item);
    ASSERT_TRUE(Edit([&] {
      ClickItem(dialog.RadioGroup1, c.shape);
      TypeInto(dialog.Edit1, c.height);
      TypeInto(dialog.Edit3, c.length);
      TypeInto(dialog.Edit4, c.nominal);
      Click(dialog.OKButton);
    }));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(form.TankSizeGrp->ItemIndex(), c.item);
    EXPECT_EQ(Text(form.TankLbl), c.label);
    const StringGrid& grid = form.TankGrid->Grid();
    ASSERT_EQ(grid.RowCount(), c.rows);
    // The last row is the deepest one, where the nominal column must reach the full capacity.
    // Formatting the expected number with the program's own function keeps the check independent
    // of how a gallon cell is written.
    EXPECT_EQ(grid.Cell(form.Chart().NominalCol, c.rows - 1),
              FormatGallonCell(std::stoi(c.nominal)));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(form.TankGrid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->text(QAccessible::Name).toStdString(), c.label);
    EXPECT_EQ(table->tableInterface()->rowCount(), c.rows);
  }
}

// A round tank has one diameter but its description has both a height and a width. The dialog
// hides the width and copies the diameter into it on OK; this test follows that copy through an
// edit and then through an add that starts from the leftovers.
TEST_F(DefineTankTest, EditingARoundTankCopiesTheDiameterIntoTheHiddenWidth) {
  ClickItem(form.TankSizeGrp, RoundPreset);
  ASSERT_EQ(form.TankSizeGrp->ItemIndex(), RoundPreset);
  const Texts chartBefore = Cells(form.Chart().TankGrid);
  ASSERT_TRUE(Edit([&] {
    EXPECT_EQ(Fields(), Texts({"48", "48", "65", "500"}));
    EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(Text(dialog.Label1), "Diameter");
    EXPECT_EQ(Text(dialog.Label3), "Length");
    EXPECT_FALSE(WidthShown());
    // Only the visible field is typed into. If the copy were missing, the stored text would start
    // with 50x48 and no longer describe a circle.
    TypeInto(dialog.Edit1, "50");
    Click(dialog.OKButton);
  }));
  EXPECT_TRUE(dialogs->shown.empty());
  EXPECT_EQ(Text(dialog.Edit2), "50");
  EXPECT_EQ(dialog.TankType, RoundTank);
  EXPECT_EQ(form.TankSizeGrp->Item(RoundPreset), "50x50x65(500 gal   Round)");
  EXPECT_EQ(form.TankSizeGrp->ItemIndex(), RoundPreset);
  EXPECT_NE(Cells(form.Chart().TankGrid), chartBefore);
  EXPECT_EQ(form.TankLbl->text(), "500 gal   Round (H:50.0 W:50.0 L:65.0)");
  EXPECT_EQ(form.Chart().TankGrid.RowCount(), 52);

  // Adding next clears only the choice: the round tank's labels, hidden width
  // and texts stay. OK without a shape still copies the diameter, since the
  // recorded shape is round.
  ASSERT_TRUE(Add([&] {
    // The visible choice and the recorded shape part ways here: the group shows nothing chosen
    // while TankType still says round. Labels and the hidden width follow the recorded shape, not
    // the group.
    EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(dialog.RadioGroup1->Button(i)->isChecked());
    EXPECT_EQ(Text(dialog.Label1), "Diameter");
    EXPECT_FALSE(WidthShown());
    EXPECT_EQ(Fields(), Texts({"50", "50", "65", "500"}));
    TypeInto(dialog.Edit1, "60");
    Click(dialog.OKButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetModalResult(), ModalNone);
    // OK was refused, yet the width has changed: the copy runs before the check for a chosen
    // shape.
    EXPECT_EQ(Text(dialog.Edit2), "60");
    // Choosing an oval shows the width again.
    ClickItem(dialog.RadioGroup1, 1);
    EXPECT_EQ(dialog.TankType, FlatOval);
    EXPECT_EQ(Text(dialog.Label1), "Height");
    EXPECT_TRUE(WidthShown());
    Click(dialog.CancelBtn);
  }));
  EXPECT_EQ(dialogs->Messages(), Texts({SelectShapeMessage}));
  EXPECT_EQ(form.TankSizeGrp->Count(), 9);
}

// Add differs from Edit in two ways that are checked here: it opens with no shape chosen, so that
// OK must first be refused, and it appends the new tank without selecting it. The chart therefore
// keeps showing item 0.
TEST_F(DefineTankTest, TheFirstAddAsksForAShapeThenAppendsUnselected) {
  const Texts chartBefore = Cells(form.Chart().TankGrid);
  ASSERT_TRUE(Add([&] {
    EXPECT_EQ(Fields(), Texts({"43.0", "26.0", "65.0", "275"}));
    EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), -1);
    EXPECT_EQ(Text(dialog.Label1), "Height");
    EXPECT_EQ(Text(dialog.Label2), "Width");
    EXPECT_EQ(Text(dialog.Label3), "Length");
    EXPECT_TRUE(WidthShown());
    Click(dialog.OKButton);
    EXPECT_EQ(dialogs->Messages(), Texts({SelectShapeMessage}));
    EXPECT_TRUE(dialog.isVisible());
    // A refused OK must leave the texts alone, so that the person can choose a shape and press OK
    // again without retyping.
    EXPECT_EQ(Fields(), Texts({"43.0", "26.0", "65.0", "275"}));
    ClickItem(dialog.RadioGroup1, 1);
    Click(dialog.OKButton);
  }));
  EXPECT_EQ(dialogs->Messages(), Texts({SelectShapeMessage}));
  std::vector<std::string> expected = Presets();
  expected.push_back("43.0x26.0x65.0(275 gal  Flat)");
  EXPECT_EQ(Items(), expected);
  EXPECT_EQ(form.TankSizeGrp->ItemIndex(), 0);
  EXPECT_EQ(Cells(form.Chart().TankGrid), chartBefore);
}

// One set of typed texts and the outcome of OK. The width is not typed for a round tank, whose
// field is hidden, so in those rows it is there only to be read.
struct FieldCase {
  const char* name;
  int shape;  // item index of RadioGroup1
  const char* height;
  const char* width;
  const char* length;
  const char* nominal;
  // The end of the message, after the words "Invalide number for ". It also picks the field that
  // must have the focus afterwards.
  const char* failedWord;  // nullptr: OK closes the dialog
};

// The limits come from single precision and 32-bit integers. The largest float is about 3.4028E38,
// so 3.4E38 passes and 3.5E38 does not; 1E-50 is too small for a float, becomes 0 and fails as
// zero does; 2147483648 is one more than the largest int. Dimensions take blanks on both sides,
// the nominal capacity only before the number.
const FieldCase FieldCases[] = {
    {"the starting texts pass", 0, "43.0", "26.0", "65.0", "275", nullptr},
    {"blanks around the numbers pass", 0, "  43.5 ", " 26", "65  ", "275", nullptr},
    {"an exponent passes", 1, "4.3E1", "2.6e+1", "65", "275", nullptr},
    {"just below the single-precision range passes", 0, "3.4E38", "26", "65", "275", nullptr},
    {"letters", 0, "abc", "26", "65", "275", "Height"},
    {"a number followed by letters", 0, "43in", "26", "65", "275", "Height"},
    {"an empty field", 0, "", "26", "65", "275", "Height"},
    {"zero width", 0, "43", "0", "65", "275", "Width"},
    {"negative length", 1, "43", "26", "-65", "275", "Length"},
    {"1E-50 is 0 in single precision", 0, "1E-50", "26", "65", "275", "Height"},
    {"beyond the single-precision range", 0, "43", "3.5E38", "65", "275", "Width"},
    {"beyond the double range", 0, "43", "26", "1E400", "275", "Length"},
    {"a comma under the point separator", 0, "42,5", "26", "65", "275", "Height"},
    {"nominal with blanks before passes", 0, "43", "26", "65", " 275", nullptr},
    {"nominal with a sign passes", 0, "43", "26", "65", "+275", nullptr},
    {"nominal with a blank after", 0, "43", "26", "65", "275 ", "Nominal size, must be an integer"},
    {"nominal with a fraction", 0, "43", "26", "65", "27.5", "Nominal size, must be an integer"},
    {"nominal zero", 0, "43", "26", "65", "0", "Nominal size, must be an integer"},
    {"nominal negative", 0, "43", "26", "65", "-275", "Nominal size, must be an integer"},
    {"nominal beyond 32 bits", 0, "43", "26", "65", "2147483648", "Nominal size, must be an integer"},
    {"only the length is named when the nominal is bad too", 0, "43", "26", "0", "x", "Length"},
    {"round with diameter 0 names the height", 2, "0", "26", "65", "275", "Height"},
    {"round: the hidden width takes the diameter", 2, "50", "0", "65", "275", nullptr},
};

TEST_F(DefineTankTest, FieldsAreCheckedInOrderAndTheFirstFailureNamed) {
  for (const FieldCase& c : FieldCases) {
    SCOPED_TRACE(c.name);
    dialogs->Clear();
    const int result = ShowModal([&] {
      ClickItem(dialog.RadioGroup1, c.shape);
      TypeInto(dialog.Edit1, c.height);
      // The width field is hidden for a round tank, and a person could not type there.
      if (c.shape != 2) TypeInto(dialog.Edit2, c.width);
      TypeInto(dialog.Edit3, c.length);
      TypeInto(dialog.Edit4, c.nominal);
      const Texts typed = Fields();
      Click(dialog.OKButton);
      if (c.failedWord == nullptr) {
        EXPECT_FALSE(dialog.isVisible());
        return;
      }
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(dialog.GetModalResult(), ModalNone);
      Texts expected = typed;
      // For a round tank the diameter is copied into the width before the fields are checked, so
      // even a refused OK changes the second text. With the diameter 0, the width reads 0
      // afterwards.
      if (c.shape == 2) expected[1] = expected[0];
      EXPECT_EQ(Fields(), expected);
      // The focus is back on the field the message names, its text selected.
      const std::pair<std::string, QLineEdit*> fields[] = {
          {"Height", dialog.Edit1}, {"Width", dialog.Edit2}, {"Length", dialog.Edit3},
          {"Nominal size, must be an integer", dialog.Edit4}};
      // Finds the field that belongs to the failed word. Selected text means that the next key
      // typed replaces the bad value, so both the focus and the selection are checked.
      for (const auto& [word, field] : fields) {
        if (word != c.failedWord) continue;
        EXPECT_EQ(dialog.focusWidget(), field) << word;
        EXPECT_EQ(field->selectedText(), field->text()) << word;
      }
      Click(dialog.CancelBtn);
    });
    if (c.failedWord == nullptr) {
      EXPECT_EQ(result, ModalOk);
      EXPECT_TRUE(dialogs->shown.empty());
    } else {
      EXPECT_EQ(result, ModalCancel);
      EXPECT_EQ(dialogs->Messages(), Texts({std::string("Invalide number for ") + c.failedWord}));
    }
  }
}

TEST_F(DefineTankTest, DimensionsFollowTheUsersDecimalSeparator) {
  // Lies over the fixture's guard for the length of this test, so the form was built under the
  // point and the dialog is filled and read under the comma.
  DecimalSeparatorGuard comma{','};
  ASSERT_TRUE(Edit([&] {
    EXPECT_EQ(Fields(), Texts({"42,5", "26,5", "65", "275"}));
    // The separator works both ways: the preset written with a point is shown with a comma, and a
    // point typed by the user is refused. The stored description then carries the comma as typed.
    TypeInto(dialog.Edit3, "65.5");
    Click(dialog.OKButton);
    EXPECT_EQ(dialogs->Messages(), Texts({"Invalide number for Length"}));
    TypeInto(dialog.Edit3, "65,5");
    Click(dialog.OKButton);
  }));
  EXPECT_EQ(form.TankSizeGrp->Item(0), "42,5x26,5x65,5(275 gal  Vertical)");
}

// Cancelling protects the list, not the dialog's fields. What was typed before Cancel is offered
// again by the next Add, because Add clears only the shape.
TEST_F(DefineTankTest, CancelAndTheCloseBoxChangeNothingButKeepTheTexts) {
  ASSERT_TRUE(Edit([&] {
    TypeInto(dialog.Edit1, "99");
    TypeInto(dialog.Edit4, "300");
    Click(dialog.CancelBtn);
  }));
  EXPECT_EQ(Items(), Presets());

  Texts shownAtAdd;
  ASSERT_TRUE(Add([&] {
    shownAtAdd = Fields();
    EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), -1);
    EXPECT_TRUE(dialog.close());
  }));
  // Height and capacity are the ones typed and then cancelled; width and length are those Edit
  // loaded from the first preset.
  EXPECT_EQ(shownAtAdd, Texts({"99", "26.5", "65", "300"}));
  EXPECT_EQ(Items(), Presets());
  EXPECT_TRUE(dialogs->shown.empty());

  // The close box counts as Cancel even with a shape chosen and valid fields.
  EXPECT_EQ(ShowModal([&] {
              ClickItem(dialog.RadioGroup1, 0);
              dialog.close();
            }),
            ModalCancel);
  EXPECT_TRUE(dialog.isHidden());
}

// Each key goes to a widget that really has the focus, the two buttons included. A Return that
// pressed OK would show the message about the missing shape, and an Escape that reached QDialog's
// default handling would close the dialog.
TEST_F(DefineTankTest, EnterAndEscapeCloseNothing) {
  const int result = ShowModal([&] {
    struct Target { const char* name; QWidget* widget; };
    const Target targets[] = {{"Edit1", dialog.Edit1}, {"Edit4", dialog.Edit4},
                              {"OKButton", dialog.OKButton}, {"CancelBtn", dialog.CancelBtn}};
    for (const Target& target : targets) {
      target.widget->setFocus();
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(target.widget, key);
        EXPECT_TRUE(dialog.isVisible()) << target.name << ", key " << key;
      }
    }
    // Neither button was pressed: OK without a shape would have asked for one.
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(dialog.GetModalResult(), ModalNone);
    Click(dialog.CancelBtn);
  });
  EXPECT_EQ(result, ModalCancel);
}

// The arrow keys in the shape group choose, from no choice as from one, and
// the Ends box, greyed for every shape but Round, shows no ends while greyed
// and the ends chosen before once Round is chosen again.
TEST_F(DefineTankTest, ArrowKeysChooseTheShapeAndGreyedEndsShowNone) {
  // The steps build on one another: each key starts from the shape the previous step left. The
  // ends are set to 4 while Round is chosen, so 4 has to come back whenever Round does, and -1
  // must show in between.
  const struct {
    const char* name;
    Qt::Key key;
    int shape;      // chosen after the key
    int endsShown;  // HeadsBox's current index, -1 none
  } steps[] = {
      {"down from no choice", Qt::Key_Down, 1, -1},
      {"down to Round", Qt::Key_Down, 2, 4},
      {"right to Upright", Qt::Key_Right, 3, -1},
      {"down to Box", Qt::Key_Down, 4, -1},
      {"down stays on the last", Qt::Key_Down, 4, -1},
      {"up to Upright", Qt::Key_Up, 3, -1},
      {"left to Round: its ends again", Qt::Key_Left, 2, 4},
      {"up to Oval Flat", Qt::Key_Up, 1, -1},
      {"up to Oval Vertical", Qt::Key_Up, 0, -1},
      {"up stays on the first", Qt::Key_Up, 0, -1},
  };
  ASSERT_TRUE(Add([&] {
    ClickItem(dialog.RadioGroup1, 2);
    dialog.HeadsBox->setCurrentIndex(4);  // cone heads
    // Clears only the visible choice. The ends box follows the recorded shape, so it stays enabled
    // with its entry until a key chooses another shape.
    dialog.RadioGroup1->SetItemIndex(-1);
    EXPECT_EQ(dialog.HeadsBox->currentIndex(), 4) << "Round is still the shape recorded";
    // With nothing chosen, the arrow keys move from the button that has the focus. That is why the
    // first Down lands on item 1 and not on item 0.
    dialog.RadioGroup1->Button(0)->setFocus();
    for (const auto& step : steps) {
      SCOPED_TRACE(step.name);
      // Choosing also moves the focus to the chosen button, so asking for the focus widget anew
      // sends each key to where the last one led.
      QTest::keyClick(dialog.focusWidget(), step.key);
      EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), step.shape);
      EXPECT_EQ(dialog.TankType, step.shape + 1);
      EXPECT_EQ(dialog.focusWidget(), dialog.RadioGroup1->Button(step.shape));
      EXPECT_EQ(dialog.HeadsBox->currentIndex(), step.endsShown);
      EXPECT_EQ(dialog.HeadsBox->isEnabled(), step.endsShown >= 0);
    }
    Click(dialog.CancelBtn);
  }));
}

// After CancelBtn, Tab stops once on the shape group (its chosen button), then
// on the option controls the shape takes, and comes back to Edit1.
TEST_F(DefineTankTest, TabRunsThroughTheFieldsTheButtonsTheShapesThenTheOptions) {
  const struct {
    int shape;
    int ends;
    std::vector<QWidget*> options;
  } cases[] = {
      {1, 0, {dialog.PitchEdit, dialog.StickEdit}},
      {2, 0, {dialog.HeadsBox, dialog.PitchEdit, dialog.StickEdit}},
      {2, 4, {dialog.HeadsBox, dialog.HeadLengthEdit, dialog.PitchEdit, dialog.StickEdit}},
      {3, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape * 10 + c.ends);
    ShowModal([&] {
      ClickItem(dialog.RadioGroup1, c.shape);
      dialog.HeadsBox->setCurrentIndex(c.ends);
      dialog.Edit1->setFocus();
      std::vector<QWidget*> visited = {dialog.focusWidget()};
      // The walk starts on Edit1, so the first pass has to be let through before reaching Edit1
      // can count as the end. The limit of 16 keeps a broken tab chain from looping forever; the
      // size check below then fails.
      for (int i = 0; i < 16 && (i == 0 || visited.back() != dialog.Edit1); ++i) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        visited.push_back(dialog.focusWidget());
      }
      std::vector<QWidget*> fieldsAndButtons = {dialog.Edit1, dialog.Edit2, dialog.Edit3,
                                                dialog.Edit4, dialog.OKButton, dialog.CancelBtn};
      if (c.shape == 2) fieldsAndButtons.erase(fieldsAndButtons.begin() + 1);  // no width
      if (c.shape == 3) fieldsAndButtons.erase(fieldsAndButtons.begin() + 2);  // no length
      const std::size_t n = fieldsAndButtons.size();
      // Besides the fields and buttons, the walk holds one stop in the shape group, the options
      // and the return to Edit1. For a round tank with cone heads that is 5 + 1 + 4 + 1 = 11
      // stops.
      ASSERT_EQ(visited.size(), n + 2 + c.options.size());
      EXPECT_EQ(std::vector<QWidget*>(visited.begin(), visited.begin() + n), fieldsAndButtons);
      ASSERT_NE(visited[n], nullptr);
      EXPECT_EQ(visited[n]->parentWidget(), dialog.RadioGroup1);
      EXPECT_EQ(std::vector<QWidget*>(visited.begin() + n + 1, visited.end() - 1), c.options);
      EXPECT_EQ(visited.back(), dialog.Edit1);
      Click(dialog.CancelBtn);
    });
  }
}

// Edit must read the selected description completely before it touches the dialog. Each failure is
// therefore expected to leave three things as they were: the dialog closed, its fields at their
// starting texts and the list unchanged.
TEST_F(DefineTankTest, EditFailsBeforeTheDialogOpens) {
  struct FailCase { const char* name; std::function<void()> arrange; const char* error; };
  // The separator between dimensions is a small x, so the capital X in the first case stays inside
  // the height and makes it unreadable. In the second case no item is left to be selected, and the
  // index -1 fails. The cases share one form, so the emptied list has to come last.
  const FailCase cases[] = {
      {"a description whose dimension does not convert",
       [&] { form.TankSizeGrp->ReplaceItem(0, "44X23x72 (275 gal Vertical)"); },
       "'44X23' is not a valid floating point value"},
      {"an emptied list",
       [&] {
         while (form.TankSizeGrp->Count() > 0) form.Deletethistank1Click(form.Deletethistank1);
       },
       "List index out of bounds (-1)"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const QStringList itemsBefore = form.TankSizeGrp->Items();
    std::string error;
    const bool shown = WhileShown(
        [&] {
          try {
            // The handler is called directly and not through its action, because Qt does not
            // support exceptions that leave a slot called by a signal.
            form.Editthistank1Click(form.Editthistank1);
          } catch (const Error& e) {
            error = e.what();
          }
        },
        [&] { Click(dialog.CancelBtn); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Fields(), Texts({"43.0", "26.0", "65.0", "275"}));
    EXPECT_EQ(form.TankSizeGrp->Items(), itemsBefore);
  }
}

// Covers a capacity with fewer digits than the presets' three: it must be composed, charted and
// read back whole, with no digit lost or added.
TEST_F(DefineTankTest, ATankWithATwoDigitCapacityIsCharted) {
  ASSERT_TRUE(Add([&] {
    ClickItem(dialog.RadioGroup1, 0);
    TypeInto(dialog.Edit4, "50");
    Click(dialog.OKButton);
  }));
  ASSERT_EQ(form.TankSizeGrp->Count(), 10);
  EXPECT_EQ(form.TankSizeGrp->Item(9), "43.0x26.0x65.0(50 gal  Vertical)");

  ClickItem(form.TankSizeGrp, 9);
  EXPECT_TRUE(dialogs->shown.empty());
  EXPECT_EQ(form.TankLbl->text(), "50 gal  Vertical (H:43.0 W:26.0 L:65.0)");
  const StringGrid& grid = form.TankGrid->Grid();
  // Two heading rows and one row for each of the tank's 43 inches.
  ASSERT_EQ(grid.RowCount(), 2 + 43);
  EXPECT_EQ(grid.Cell(form.Chart().NominalCol, grid.RowCount() - 1), FormatGallonCell(50));

  // Editing it shows the whole capacity again.
  ASSERT_TRUE(Edit([&] {
    EXPECT_EQ(Text(dialog.Edit4), "50");
    Click(dialog.CancelBtn);
  }));
}

// One use of the dialog through "Add a new tank": a shape, the texts typed
// into the dimension fields (a field the shape hides is left alone), the ends
// chosen and the option texts typed; then what the list gets, or the message.
struct OptionCase {
  const char* name;
  int shape;  // item index of RadioGroup1
  const char* height;
  const char* width;
  const char* length;
  int ends;  // HeadsBox index; -1 leaves the box alone
  const char* headLength;  // nullptr: not typed into
  const char* pitch;
  const char* stick;
  const char* added;    // the description added, or nullptr
  const char* message;  // the message shown instead
  // Needed in each case that has a message; the test stops at a message case without it. Cases
  // that add a tank leave it null.
  const char* focus = nullptr;  // the control that has the focus after the message
};

// Option texts go into the description as typed, apart from blanks around them: " 12.5 " becomes
// 12.5 and 15/2 stays a fraction. Limits depend on the dimensions: a stick at 70 lies beyond a
// length of 65, and a dish 25 deep exceeds half of the diameter 48. The number of blanks before
// the shape's word differs by shape and is part of what is compared.
const OptionCase OptionCases[] = {
    {"no option touched: today's description", 0, "43.0", "26.0", "65.0", -1, nullptr, nullptr,
     nullptr, "43.0x26.0x65.0(275 gal  Vertical)", nullptr},
    {"round, flat ends: today's description", 2, "48", nullptr, "65", 0, nullptr, nullptr, nullptr,
     "48x48x65(275 gal   Round)", nullptr},
    {"upright copies the diameter into the length", 3, "60", "48", nullptr, -1, nullptr, nullptr,
     nullptr, "60x48x48(275 gal  Upright)", nullptr},
    {"box", 4, "30", "40", "72", -1, nullptr, nullptr, nullptr, "30x40x72(275 gal  Box)", nullptr},
    {"hemispherical heads", 2, "48", nullptr, "96", 1, nullptr, nullptr, nullptr,
     "48x48x96(275 gal   Round, hemi heads)", nullptr},
    {"2:1 heads", 2, "48", nullptr, "96", 2, nullptr, nullptr, nullptr,
     "48x48x96(275 gal   Round, 2:1 heads)", nullptr},
    {"F&D heads", 2, "48", nullptr, "96", 3, nullptr, nullptr, nullptr,
     "48x48x96(275 gal   Round, f&d heads)", nullptr},
    {"cone heads with their length as typed", 2, "48", nullptr, "96", 4, " 12.5 ", nullptr, nullptr,
     "48x48x96(275 gal   Round, cone heads 12.5)", nullptr},
    {"dish heads with a fraction", 2, "48", nullptr, "96", 5, "15/2", nullptr, nullptr,
     "48x48x96(275 gal   Round, dish heads 15/2)", nullptr},
    {"heads, pitch and stick", 2, "48", nullptr, "96", 2, nullptr, "1/4", "6", 
     "48x48x96(275 gal   Round, 2:1 heads, pitch 1/4 in/ft, stick 6)", nullptr},
    {"a pitched vertical oval", 0, "43", "26", "65", -1, nullptr, "0.25", "32.5",
     "43x26x65(275 gal  Vertical, pitch 0.25 in/ft, stick 32.5)", nullptr},
    {"a pitched box", 4, "30", "40", "72", -1, nullptr, "0.5", "0",
     "30x40x72(275 gal  Box, pitch 0.5 in/ft, stick 0)", nullptr},
    {"a stick without a pitch", 1, "27", "44", "60", -1, nullptr, "", "30",
     "27x44x60(275 gal  Flat, stick 30)", nullptr},
    {"an upright tank takes no pitch: its fields count for nothing", 3, "60", "48", nullptr, -1,
     nullptr, "1/4", "6", "60x48x48(275 gal  Upright)", nullptr},
    {"heads chosen count for nothing once the shape is not round", 0, "43", "26", "65", 4, "9",
     nullptr, nullptr, "43x26x65(275 gal  Vertical)", nullptr},
    {"a pitch that is not a number", 0, "43", "26", "65", -1, nullptr, "1/4 in/ft", "6", nullptr,
     "Invalid number for Pitch (in/ft): write the inches per foot with a point or as a fraction, "
     "such as 0.25 or 1/4, or leave it empty for a level tank", "PitchEdit"},
    {"a pitch with a decimal comma", 0, "43", "26", "65", -1, nullptr, "0,25", "6", nullptr,
     "Invalid number for Pitch (in/ft): write the inches per foot with a point or as a fraction, "
     "such as 0.25 or 1/4, or leave it empty for a level tank", "PitchEdit"},
    {"a stick that is not a number", 0, "43", "26", "65", -1, nullptr, "0.25", "middle", nullptr,
     "Invalid number for Stick (in): write the inches along the length with a point or as a "
     "fraction, such as 6 or 12.5", "StickEdit"},
    {"a cone without its length", 2, "48", nullptr, "96", 4, "", nullptr, nullptr, nullptr,
     "Invalid number for Cone length (in): write the inches with a point or as a fraction, such "
     "as 12 or 7.5", "HeadLengthEdit"},
    {"a dish depth that is not a number", 2, "48", nullptr, "96", 5, "deep", nullptr, nullptr,
     nullptr,
     "Invalid number for Dish depth (in): write the inches with a point or as a fraction, such "
     "as 12 or 7.5", "HeadLengthEdit"},
    {"the description's check: a pitch needs a stick", 0, "43", "26", "65", -1, nullptr, "1/4", "",
     nullptr,
     "Tank option 'pitch 1/4 in/ft' needs a stick: add 'stick X', X inches along the length "
     "from the end it is measured from", "StickEdit"},
    {"the description's check: a stick beyond the length", 0, "43", "26", "65", -1, nullptr, "1/4",
     "70", nullptr,
     "Tank option 'stick 70': the stick must stand from 0 to 65 inches along the length",
     "StickEdit"},
    {"the description's check: a pitch too steep", 4, "30", "40", "72", -1, nullptr, "4", "6",
     nullptr, "Tank option 'pitch 4 in/ft': the pitch must be from 0 to 3 in/ft", "PitchEdit"},
    {"the description's check: a dish deeper than half the diameter", 2, "48", nullptr, "96", 5,
     "25", nullptr, nullptr, nullptr,
     "Tank option 'dish heads 25': a dish must be from above 0 to 24 inches deep (half the "
     "diameter)", "HeadLengthEdit"},
    {"the dimensions are checked first", 2, "0", nullptr, "96", 4, "", nullptr, nullptr, nullptr,
     "Invalide number for Height", "Edit1"},
};

TEST_F(DefineTankTest, OptionsAreComposedIntoTheDescriptionAndChecked) {
  for (const OptionCase& c : OptionCases) {
    SCOPED_TRACE(c.name);
    dialogs->Clear();
    const int countBefore = form.TankSizeGrp->Count();
    ASSERT_TRUE(Add([&] {
      // The shape comes first because it decides which fields are shown and enabled, and so which
      // of the following steps can reach their control.
      ClickItem(dialog.RadioGroup1, c.shape);
      if (c.ends >= 0) dialog.HeadsBox->setCurrentIndex(c.ends);
      TypeInto(dialog.Edit1, c.height);
      if (c.width != nullptr) TypeInto(dialog.Edit2, c.width);
      if (c.length != nullptr) TypeInto(dialog.Edit3, c.length);
      TypeInto(dialog.Edit4, "275");
      if (c.headLength != nullptr) TypeInto(dialog.HeadLengthEdit, c.headLength);
      // Set directly and not typed: a disabled field ignores keys, and the upright case needs
      // texts in fields which that shape disables, to show that they are left out of the
      // description.
      if (c.pitch != nullptr) dialog.PitchEdit->setText(c.pitch);
      if (c.stick != nullptr) dialog.StickEdit->setText(c.stick);
      Click(dialog.OKButton);
      if (c.added == nullptr) {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.GetModalResult(), ModalNone);
        // The focus is back on the control the message is about.
        const std::pair<std::string, QWidget*> named[] = {
            {"Edit1", dialog.Edit1}, {"HeadLengthEdit", dialog.HeadLengthEdit},
            {"PitchEdit", dialog.PitchEdit}, {"StickEdit", dialog.StickEdit}};
        QWidget* expected = nullptr;
        for (const auto& [name, widget] : named) {
          if (c.focus != nullptr && name == c.focus) expected = widget;
        }
        // Without this stop, a table row with a missing or misspelled control name would compare
        // the focus with a null pointer and report a confusing failure.
        ASSERT_NE(expected, nullptr) << "a message case names its control";
        EXPECT_EQ(dialog.focusWidget(), expected) << c.focus;
        Click(dialog.CancelBtn);
      }
    }));
    if (c.added != nullptr) {
      EXPECT_TRUE(dialogs->shown.empty());
      ASSERT_EQ(form.TankSizeGrp->Count(), countBefore + 1);
      EXPECT_EQ(form.TankSizeGrp->ItemText(countBefore), c.added);
      // Every description the dialog adds is one the program reads.
      EXPECT_NO_THROW(DecodeTank(c.added));
    } else {
      EXPECT_EQ(dialogs->Messages(), Texts({c.message}));
      EXPECT_EQ(form.TankSizeGrp->Count(), countBefore);
    }
    // Leave the options empty for the next case.
    dialog.HeadsBox->setCurrentIndex(0);
    for (QLineEdit* edit : {dialog.HeadLengthEdit, dialog.PitchEdit, dialog.StickEdit}) {
      edit->clear();
    }
  }
}

// Walks through the five shapes in one showing of the dialog, since isVisible() is true only while
// the window is open. Each shape has to set labels, fields and options completely, whatever the
// shape before it had left.
TEST_F(DefineTankTest, TheShapeTableDecidesTheLabelsAndTheOptionsTaken) {
  const struct {
    int shape;
    const char* labels[3];  // nullptr: hidden
    bool heads;
    bool pitch;
  } cases[] = {
      {0, {"Height", "Width", "Length"}, false, true},
      {1, {"Height", "Width", "Length"}, false, true},
      {2, {"Diameter", nullptr, "Length"}, true, true},
      {3, {"Height", "Diameter", nullptr}, false, false},
      {4, {"Height", "Width", "Length"}, false, true},
  };
  ShowModal([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.shape);
      ClickItem(dialog.RadioGroup1, c.shape);
      EXPECT_EQ(dialog.TankType, c.shape + 1);
      QLabel* const labels[] = {dialog.Label1, dialog.Label2, dialog.Label3};
      QLineEdit* const edits[] = {dialog.Edit1, dialog.Edit2, dialog.Edit3};
      // A label that is hidden has its ordinary name back. After Upright, which calls the width
      // Diameter, and with Round hiding that field, a stale name would show up here.
      const char* const hiddenNames[] = {"Height", "Width", "Length"};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i]->isVisible(), c.labels[i] != nullptr) << i;
        EXPECT_EQ(edits[i]->isVisible(), c.labels[i] != nullptr) << i;
        EXPECT_EQ(Text(labels[i]), c.labels[i] != nullptr ? c.labels[i] : hiddenNames[i]);
      }
      EXPECT_EQ(dialog.HeadsBox->isEnabled(), c.heads);
      EXPECT_EQ(dialog.HeadsLabel->isEnabled(), c.heads);
      EXPECT_EQ(dialog.PitchEdit->isEnabled(), c.pitch);
      EXPECT_EQ(dialog.StickEdit->isEnabled(), c.pitch);
      EXPECT_EQ(dialog.PitchLabel->isEnabled(), c.pitch);
      // The number of a head is asked for only for a round tank's cone or dish.
      const struct { int ends; const char* caption; bool given; } ends[] = {
          {0, "Head length (in)", false}, {1, "Head length (in)", false},
          {3, "Head length (in)", false}, {4, "Cone length (in)", true},
          {5, "Dish depth (in)", true},
      };
      // The caption follows the chosen ends alone, while the field is enabled only if the shape
      // takes heads too. For a box with entry 4 it reads Cone length (in), but nothing can be
      // typed there.
      for (const auto& e : ends) {
        dialog.HeadsBox->setCurrentIndex(e.ends);
        EXPECT_EQ(Text(dialog.HeadLengthLabel), e.caption);
        EXPECT_EQ(dialog.HeadLengthEdit->accessibleName(), e.caption);
        EXPECT_EQ(dialog.HeadLengthEdit->isEnabled(), c.heads && e.given) << e.ends;
        // The captions differ in length, so the gap between label and field is checked again after
        // each change.
        EXPECT_LT(dialog.HeadLengthLabel->geometry().right(), dialog.HeadLengthEdit->x());
      }
      dialog.HeadsBox->setCurrentIndex(0);
    }
    Click(dialog.CancelBtn);
  });
}

// A description the dialog made reads back into the dialog as it was typed:
// editing it and pressing OK stores it again, byte for byte.
TEST_F(DefineTankTest, EditingWhatTheDialogAddedGivesItBackUnchanged) {
  // Runs the accepted rows of the table a second time, now through Add, selection and Edit. A
  // spelling that can be written but is read differently shows up as a changed text or a changed
  // tank.
  for (const OptionCase& c : OptionCases) {
    if (c.added == nullptr) continue;
    SCOPED_TRACE(c.name);
    dialogs->Clear();
    ASSERT_TRUE(Add([&] {
      ClickItem(dialog.RadioGroup1, c.shape);
      if (c.ends >= 0) dialog.HeadsBox->setCurrentIndex(c.ends);
      TypeInto(dialog.Edit1, c.height);
      if (c.width != nullptr) TypeInto(dialog.Edit2, c.width);
      if (c.length != nullptr) TypeInto(dialog.Edit3, c.length);
      TypeInto(dialog.Edit4, "275");
      if (c.headLength != nullptr) TypeInto(dialog.HeadLengthEdit, c.headLength);
      if (c.pitch != nullptr) dialog.PitchEdit->setText(c.pitch);
      if (c.stick != nullptr) dialog.StickEdit->setText(c.stick);
      Click(dialog.OKButton);
    }));
    const int item = form.TankSizeGrp->Count() - 1;
    const std::string added = form.TankSizeGrp->ItemText(item);
    ClickItem(form.TankSizeGrp, item);
    ASSERT_EQ(form.TankSizeGrp->ItemIndex(), item);
    // The edit clears what the last use left in the option fields.
    dialog.PitchEdit->setText("2");
    dialog.StickEdit->setText("1");
    dialog.HeadLengthEdit->setText("3");
    ASSERT_TRUE(Edit([&] { Click(dialog.OKButton); }));
    EXPECT_TRUE(dialogs->shown.empty());
    const std::string edited = form.TankSizeGrp->ItemText(item);
    // 43.0 reads back as 43: the dimensions come back in their shortest form.
    if (std::string(c.height).find(".0") == std::string::npos) {
      EXPECT_EQ(edited, added);
    }
    // The decoded values are compared for each added tank, including the one whose text may change
    // from 43.0 to 43, so the tank itself is known to survive where the spelling does not.
    const TankValues before = DecodeTank(added);
    const TankValues after = DecodeTank(edited);
    EXPECT_EQ(after.shape, before.shape);
    EXPECT_EQ(after.options, before.options);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.length, before.length);
    // Selects another item before deleting, so that the removed tank is not the selected one, and
    // leaves the list as long as it was for the next case.
    form.TankSizeGrp->SetItemIndex(0);
    form.TankSizeGrp->DeleteItem(item);
  }
}

// Here the description comes from outside the dialog and writes units after its lengths. The
// fields show only the numbers, and OK composes the dialog's own spelling: "12 in" and "6 in" lose
// their unit, while the pitch keeps in/ft and its fraction.
TEST_F(DefineTankTest, EditingShowsTheOptionsAsTheDescriptionWritesThem) {
  form.TankSizeGrp->AddItem("48x48x120 (1000 gal Round, cone heads 12 in, pitch 1/4 in/ft, stick 6 in)");
  ClickItem(form.TankSizeGrp, 9);
  ASSERT_TRUE(Edit([&] {
    EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(dialog.HeadsBox->currentIndex(), 4);
    EXPECT_TRUE(dialog.HeadsBox->isEnabled());
    EXPECT_TRUE(dialog.HeadLengthEdit->isEnabled());
    EXPECT_EQ(Text(dialog.HeadLengthEdit), "12");
    EXPECT_EQ(Text(dialog.PitchEdit), "1/4");
    EXPECT_EQ(Text(dialog.StickEdit), "6");
    Click(dialog.OKButton);
  }));
  EXPECT_EQ(form.TankSizeGrp->Item(9),
            "48x48x120(1000 gal   Round, cone heads 12, pitch 1/4 in/ft, stick 6)");
  // A tank without options clears them.
  ClickItem(form.TankSizeGrp, 0);
  ASSERT_TRUE(Edit([&] {
    EXPECT_EQ(dialog.HeadsBox->currentIndex(), -1) << "greyed, nothing chosen";
    EXPECT_FALSE(dialog.HeadsBox->isEnabled());
    for (QLineEdit* edit : {dialog.HeadLengthEdit, dialog.PitchEdit, dialog.StickEdit}) {
      EXPECT_TRUE(edit->text().isEmpty());
    }
    Click(dialog.OKButton);
  }));
  EXPECT_EQ(form.TankSizeGrp->Item(0), "42.5x26.5x65(275 gal  Vertical)");
}

}  // namespace
}  // namespace kelvane
