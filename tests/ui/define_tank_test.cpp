// SPDX-License-Identifier: MIT
#include "ui/U_DefineTank.h"

#include <functional>
#include <string>
#include <vector>

#include <QAction>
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

const char* const SelectShapeMessage = "Please select a tank type first";
constexpr int RoundPreset = 6;  // "48x48x65 (500 gal Round)"

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Replaces a field's text by typing, as a person would.
void TypeInto(QLineEdit* edit, const QString& text) {
  QTest::keySequence(edit, QKeySequence::SelectAll);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

void Click(QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void ClickItem(RadioGroup* group, int index) {
  QRadioButton* button = group->Button(index);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Every cell of the grid, row by row, to tell whether a chart was built.
Texts Cells(const StringGrid& grid) {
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
    bool shown = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      shown = true;
      EXPECT_TRUE(dialog.isVisible());
      act();
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        Click(dialog.CancelBtn);
      }
    });
    timer.start(0);
    command();
    return shown;
  }
  bool Edit(const std::function<void()>& act) {
    return WhileShown([this] { form.Editthistank1->trigger(); }, act);
  }
  bool Add(const std::function<void()>& act) {
    return WhileShown([this] { form.Addanewtank1->trigger(); }, act);
  }
  int ShowModal(const std::function<void()>& act) {
    int result = -1;
    WhileShown([&] { result = dialog.ShowModal(); }, act);
    return result;
  }

  Texts Fields() const {
    return {Text(dialog.Edit1), Text(dialog.Edit2), Text(dialog.Edit3), Text(dialog.Edit4)};
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (const QString& item : form.TankSizeGrp->Items()) items.push_back(item.toStdString());
    return items;
  }
  std::vector<std::string> Presets() const { return {PresetTanks.begin(), PresetTanks.end()}; }
  bool WidthShown() const { return !dialog.Label2->isHidden() && !dialog.Edit2->isHidden(); }

  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  TForm1 form;
  TDefineTankDlg dialog;
};

TEST_F(DefineTankTest, IsLaidOutAsDesigned) {
  const DesignLayout& layout = dialog.Layout();
  EXPECT_EQ(dialog.windowTitle(), "Define a tank");
  EXPECT_EQ(dialog.font().family(), "Arial");
  EXPECT_EQ(dialog.font().pixelSize(), layout.FontPx(20));
  EXPECT_EQ(dialog.pos(), QPoint(layout.Px(812), layout.Px(249)));

  struct Placed { const char* name; QWidget* widget; QRect rect; };
  const Placed placed[] = {
      {"RadioGroup1", dialog.RadioGroup1, layout.Rect(16, 80, 153, 249)},
      {"Image1", dialog.Image1, layout.Rect(168, 104, 89, 65)},
      {"Image2", dialog.Image2, layout.Rect(168, 184, 89, 65)},
      {"Image3", dialog.Image3, layout.Rect(168, 264, 81, 57)},
      {"Label4", dialog.Label4, layout.Rect(360, 256, 81, 49)},
      {"Edit1", dialog.Edit1, layout.Rect(448, 116, 121, 31)},
      {"Edit2", dialog.Edit2, layout.Rect(448, 156, 121, 31)},
      {"Edit3", dialog.Edit3, layout.Rect(448, 204, 121, 31)},
      {"Edit4", dialog.Edit4, layout.Rect(448, 268, 121, 31)},
      {"OKButton", dialog.OKButton, layout.Rect(128, 368, 75, 25)},
      {"CancelBtn", dialog.CancelBtn, layout.Rect(312, 368, 75, 25)},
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
    EXPECT_GE(l.label->width(), l.label->fontMetrics().horizontalAdvance(l.label->text()));
  }
  EXPECT_EQ(Text(dialog.Label4), "Nominal Capacity");
  EXPECT_TRUE(dialog.Label4->wordWrap());

  EXPECT_EQ(dialog.RadioGroup1->title(), "Shape");
  EXPECT_EQ(dialog.RadioGroup1->Items(), QStringList({"Oval Vertical", "Oval Flat", "Round"}));
  EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), -1);
  EXPECT_EQ(dialog.TankType, 0);
  EXPECT_EQ(Fields(), Texts({"43.0", "26.0", "65.0", "275"}));
  EXPECT_EQ(dialog.OKButton->text(), "OK");
  EXPECT_EQ(dialog.CancelBtn->text(), "Cancel");
  for (QPushButton* button : {dialog.OKButton, dialog.CancelBtn}) {
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
  }
  for (PictureBox* box : {dialog.Image1, dialog.Image2, dialog.Image3}) {
    EXPECT_EQ(box->Mode(), PictureMode::ScaleToFit);
    EXPECT_FALSE(box->Picture().IsEmpty());
  }
  EXPECT_TRUE(dialog.isHidden());

  // The design gives the outer size, frame included.
  ShowModal([&] {
    EXPECT_EQ(dialog.frameGeometry().size(), layout.Size(643, 475));
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(layout.Px(812), layout.Px(249)));
    Click(dialog.CancelBtn);
  });
}

TEST_F(DefineTankTest, OpenedItShowsTheThreeDesignedPictures) {
  const struct {
    const char* name;
    PictureBox* box;
    TankShape shape;
  } cases[] = {
      {"Image1", dialog.Image1, VerticalOval},
      {"Image2", dialog.Image2, FlatOval},
      {"Image3", dialog.Image3, RoundTank},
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
      EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
                expected.grab().toImage().copy(drawn).convertToFormat(QImage::Format_RGB32));
      EXPECT_NE(shown.pixelColor(shown.rect().center()), shown.pixelColor(0, 0))
          << "a drawing, not an empty box";
    }
    Click(dialog.CancelBtn);
  }));
}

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
  EXPECT_EQ(shownFields, Texts({"42.5", "26.5", "65", "275"}));
  EXPECT_TRUE(dialogs->shown.empty());

  std::vector<std::string> expected = Presets();
  expected[0] = "42.5x26.5x65(275 gal  Vertical)";
  EXPECT_EQ(Items(), expected);
  EXPECT_EQ(form.TankSizeGrp->ItemIndex(), 0);
  EXPECT_EQ(Cells(form.Chart().TankGrid), chartBefore);
  EXPECT_EQ(form.TankLbl->text(), labelBefore);
}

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
    TypeInto(dialog.Edit1, "50");
    Click(dialog.OKButton);
  }));
  EXPECT_TRUE(dialogs->shown.empty());
  EXPECT_EQ(Text(dialog.Edit2), "50");
  EXPECT_EQ(dialog.TankType, RoundTank);
  EXPECT_EQ(form.TankSizeGrp->Item(RoundPreset), "50x50x65(500 gal   Round)");
  EXPECT_EQ(form.TankSizeGrp->ItemIndex(), RoundPreset);
  EXPECT_EQ(Cells(form.Chart().TankGrid), chartBefore);

  // Adding next clears only the choice: the round tank's labels, hidden width
  // and texts stay. OK without a shape still copies the diameter, since the
  // recorded shape is round.
  ASSERT_TRUE(Add([&] {
    EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(dialog.RadioGroup1->Button(i)->isChecked());
    EXPECT_EQ(Text(dialog.Label1), "Diameter");
    EXPECT_FALSE(WidthShown());
    EXPECT_EQ(Fields(), Texts({"50", "50", "65", "500"}));
    TypeInto(dialog.Edit1, "60");
    Click(dialog.OKButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetModalResult(), ModalNone);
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

struct FieldCase {
  const char* name;
  int shape;  // item index of RadioGroup1
  const char* height;
  const char* width;
  const char* length;
  const char* nominal;
  const char* failedWord;  // nullptr: OK closes the dialog
};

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
      if (c.shape == 2) expected[1] = expected[0];
      EXPECT_EQ(Fields(), expected);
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
  DecimalSeparatorGuard comma{','};
  ASSERT_TRUE(Edit([&] {
    EXPECT_EQ(Fields(), Texts({"42,5", "26,5", "65", "275"}));
    TypeInto(dialog.Edit3, "65.5");
    Click(dialog.OKButton);
    EXPECT_EQ(dialogs->Messages(), Texts({"Invalide number for Length"}));
    TypeInto(dialog.Edit3, "65,5");
    Click(dialog.OKButton);
  }));
  EXPECT_EQ(form.TankSizeGrp->Item(0), "42,5x26,5x65,5(275 gal  Vertical)");
}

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

// After CancelBtn, Tab stops once on the shape group (its chosen button) and
// comes back to Edit1.
TEST_F(DefineTankTest, TabRunsThroughTheFieldsTheButtonsThenTheShapes) {
  ShowModal([&] {
    ClickItem(dialog.RadioGroup1, 1);
    dialog.Edit1->setFocus();
    std::vector<QWidget*> visited = {dialog.focusWidget()};
    for (int i = 0; i < 10 && (i == 0 || visited.back() != dialog.Edit1); ++i) {
      QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
      visited.push_back(dialog.focusWidget());
    }
    const std::vector<QWidget*> fieldsAndButtons = {dialog.Edit1, dialog.Edit2, dialog.Edit3,
                                                    dialog.Edit4, dialog.OKButton, dialog.CancelBtn};
    ASSERT_EQ(visited.size(), fieldsAndButtons.size() + 2);
    EXPECT_EQ(std::vector<QWidget*>(visited.begin(), visited.begin() + 6), fieldsAndButtons);
    ASSERT_NE(visited[6], nullptr);
    EXPECT_EQ(visited[6]->parentWidget(), dialog.RadioGroup1);
    EXPECT_EQ(visited.back(), dialog.Edit1);
    Click(dialog.CancelBtn);
  });
}

TEST_F(DefineTankTest, EditFailsBeforeTheDialogOpens) {
  struct FailCase { const char* name; std::function<void()> arrange; const char* error; };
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
  ASSERT_EQ(grid.RowCount(), 2 + 43);
  EXPECT_EQ(grid.Cell(form.Chart().NominalCol, grid.RowCount() - 1), FormatGallonCell(50));

  // Editing it shows the whole capacity again.
  ASSERT_TRUE(Edit([&] {
    EXPECT_EQ(Text(dialog.Edit4), "50");
    Click(dialog.CancelBtn);
  }));
}

}  // namespace
}  // namespace kelvane
