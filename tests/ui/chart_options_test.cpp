// SPDX-License-Identifier: MIT
// "Chart options": the dialog and its keys, the main window's chart with the
// choices it makes, and the choices kept between runs.
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tank/chart.h"
#include "tank/description.h"
#include "tank/presets.h"
#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/U_Kelvane3.h"
#include "ui/chart_options_dialog.h"
#include "ui/chart_settings.h"
#include "ui/modal_result.h"
#include "ui/picture_box.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"
#include "ui/wrap_check_box.h"

namespace kelvane {
namespace {

// Drives the chart options dialog, the main window and the stored choices with real key presses
// and clicks, then compares the window's grid with a chart computed afresh from the same choices.
// Modal steps go through WhileShown, which queues the actions before the call that blocks; Choose
// adds the menu command and a closing key to it for the window tests. The settings store is the
// state shared by windows, LoadChartChoices and SaveChartChoices, so the fixture clears its
// "chart" group around each test. A window has to be made after that clearing, because it takes
// its choices from the store when it starts.
QSettings ProgramSettings() {
  return QSettings(QSettings::UserScope, QStringLiteral("kelvane"), QStringLiteral("kelvane3"));
}

// The settings start and end empty for every test of this file.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }
  // Static and separate from SetUp because a test that writes several damaged sets has to clear
  // between them as well. It removes just the "chart" group, so a test that writes another group
  // has to remove it itself.
  static void ClearSettings() {
    QSettings settings = ProgramSettings();
    settings.remove("chart");
    // Writes the removal out at once instead of leaving it to the event loop or the destructor.
    settings.sync();
  }
  // The expected texts, such as "0.5 cm", are written with a point as the decimal separator.
  DecimalSeparatorGuard point{'.'};
  // Tests that expect no message check that its list of shown dialogs stayed empty.
  ScopedScriptedDialogs dialogs;
};

// The caption a person reads: the mnemonic's marker is not shown.
QString Shown(const QString& caption) { return QString(caption).remove('&'); }

// Runs command, which shows the dialog modally, with act queued to run once
// the dialog is the active window. act has to close the dialog; if it leaves
// it open the test fails and Cancel ends the loop. Returns whether it ran.
bool WhileShown(TChartOptionsDlg& dialog, const std::function<void()>& command,
                const std::function<void()>& act) {
  // Set by the timer's callback alone, so a command that returns without running an event loop
  // leaves it false.
  bool shown = false;
  QTimer timer;
  timer.setSingleShot(true);
  // Capturing by reference holds because the timer is a local: once this function returns, the
  // callback can no longer fire.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    shown = true;
    // EXPECT and not ASSERT: an early return here would skip the closing below and leave the modal
    // loop running for ever.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    act();
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      dialog.CancelBtn->click();
    }
  });
  // A zero timer fires as soon as an event loop runs, here the dialog's own inside command. It has
  // to start first, since command does not return until the dialog is closed.
  timer.start(0);
  command();
  return shown;
}

// Sends the key where a keyboard would, to the widget with the focus, so tests also prove where
// the focus is. A failed ASSERT leaves just this function; the caller goes on.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// A whole row as one vector lets a comparison cover all its columns and print both rows when they
// differ.
std::vector<std::string> Row(const StringGrid& grid, int row) {
  std::vector<std::string> texts;
  for (int col = 0; col < grid.ColCount(); ++col) texts.push_back(grid.Cell(col, row));
  return texts;
}

// The grid the window shows against the view of the same choices.
void ExpectGridOf(const TForm1& form, const char* description, const ChartChoices& choices) {
  const TankValues tank = DecodeTank(description);
  // The expected grid is built from the description and the choices alone, with nothing read from
  // the window, so a window that kept an old chart or old choices differs from it.
  const ChartModel view = ChartView(ChosenChart(tank, NominalCapacity(tank.paren), choices),
                                    true, true, choices);
  const StringGrid& shown = form.Chart().TankGrid;
  // The sizes are asserted first because the loops below index both grids by the shown one's
  // counts.
  ASSERT_EQ(shown.RowCount(), view.TankGrid.RowCount());
  ASSERT_EQ(shown.ColCount(), view.TankGrid.ColCount());
  for (int row = 0; row < shown.RowCount(); ++row) {
    // Stops at the first row that differs; a wrong step would otherwise report nearly all rows of
    // a long chart.
    ASSERT_EQ(Row(shown, row), Row(view.TankGrid, row)) << "row " << row;
  }
  for (int col = 0; col < shown.ColCount(); ++col) {
    EXPECT_EQ(shown.ColWidth(col), view.TankGrid.ColWidth(col));
  }
}

using ChartOptionsDialogTest = SettingsTest;

TEST_F(ChartOptionsDialogTest, EveryControlHasAMnemonicAndItsCaptionAsName) {
  TChartOptionsDlg dialog(nullptr, 1.0);
  struct Captioned {
    QWidget* control;
    QString caption;
  };
  // A combo box has no caption of its own, so StepBox is paired with its label's text; the others
  // carry their own.
  const std::vector<Captioned> controls = {
      {dialog.UnitsGroup, dialog.UnitsGroup->title()},
      {dialog.InchesBtn, dialog.InchesBtn->text()},
      {dialog.MetricBtn, dialog.MetricBtn->text()},
      {dialog.StepBox, dialog.StepLabel->text()},
      {dialog.DepthsGroup, dialog.DepthsGroup->title()},
      {dialog.DecimalsBtn, dialog.DecimalsBtn->text()},
      {dialog.FractionsBtn, dialog.FractionsBtn->text()},
      {dialog.PercentBox, dialog.PercentBox->text()},
      {dialog.RoomBox, dialog.RoomBox->text()},
      {dialog.OKButton, dialog.OKButton->text()},
      {dialog.CancelBtn, dialog.CancelBtn->text()},
  };
  QList<QChar> letters;
  for (const Captioned& c : controls) {
    SCOPED_TRACE(c.caption.toStdString());
    const qsizetype marker = c.caption.indexOf('&');
    ASSERT_GE(marker, 0) << "a mnemonic";
    // A caption such as "&Inches" has its marker at 0 and gives 'i'. Lower case makes "&S" and
    // "&s" count as the same letter, as they are the same key.
    const QChar letter = c.caption.at(marker + 1).toLower();
    EXPECT_FALSE(letters.contains(letter)) << "each letter once";
    letters << letter;
    EXPECT_EQ(c.control->accessibleName(), Shown(c.caption));
  }
  // The buddy link is what lets the label's mnemonic move the focus to the step list.
  EXPECT_EQ(dialog.StepLabel->buddy(), dialog.StepBox);
  EXPECT_EQ(dialog.windowTitle(), "Chart options");
}

// Tab visits every control once, in reading order; each mnemonic reaches
// its control; Enter is OK wherever the focus is.
TEST_F(ChartOptionsDialogTest, KeysReachEveryControlAndEnterIsOK) {
  TChartOptionsDlg dialog(nullptr, 1.0);
  // The fields are, in order, the step, centimetres, percent, room and fractions: here a quarter
  // inch with decimal depths and no extra columns.
  dialog.SetChoices({0.25, false, false, false, false});
  std::vector<QWidget*> visited;
  int result = -1;
  WhileShown(dialog, [&] { result = dialog.ShowModal(); }, [&] {
    // Seven stops for nine controls that can take the focus, because Tab enters each pair of radio
    // buttons once, at its checked button.
    for (int i = 0; i < 7; ++i) {
      visited.push_back(QApplication::focusWidget());
      Key(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), visited.front()) << "round to the first again";

    // A mnemonic presses its button as a click animated on screen: shortly.
    const auto mnemonic = [](int key, const std::function<bool()>& done) {
      Key(key, Qt::AltModifier);
      EXPECT_TRUE(QTest::qWaitFor(done, 2000)) << QKeySequence(key).toString().toStdString();
    };
    mnemonic(Qt::Key_M, [&] { return dialog.MetricBtn->isChecked(); });
    EXPECT_FALSE(dialog.DepthsGroup->isEnabled()) << "centimetres are decimal";
    // A quarter inch is 0.635 cm, which is 0.135 from 0.5 and 0.365 from 1. Going back, 0.5 cm is
    // about 0.197 inch, nearer to 1/4 than to 1/8.
    EXPECT_EQ(dialog.StepBox->currentText(), "0.5 cm") << "nearest to a quarter inch";
    mnemonic(Qt::Key_I, [&] { return dialog.InchesBtn->isChecked(); });
    EXPECT_EQ(dialog.StepBox->currentText(), "1/4\"") << "and back";
    mnemonic(Qt::Key_F, [&] { return dialog.FractionsBtn->isChecked(); });
    mnemonic(Qt::Key_P, [&] { return dialog.PercentBox->isChecked(); });
    mnemonic(Qt::Key_R, [&] { return dialog.RoomBox->isChecked(); });
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.StepBox);
    Key(Qt::Key_Down);
    EXPECT_EQ(dialog.StepBox->currentText(), "1/8\"");
    Key(Qt::Key_Return);  // in the step list
  });
  EXPECT_EQ(result, ModalOk);
  const std::vector<QWidget*> order = {dialog.InchesBtn,  dialog.StepBox,  dialog.DecimalsBtn,
                                       dialog.PercentBox, dialog.RoomBox,  dialog.OKButton,
                                       dialog.CancelBtn};
  EXPECT_EQ(visited, order);
  EXPECT_EQ(dialog.Choices(), (ChartChoices{0.125, false, true, true, true}));

  // Enter on Cancel is still OK; Space presses Cancel.
  for (const int key : {Qt::Key_Enter, Qt::Key_Space}) {
    WhileShown(dialog, [&] { result = dialog.ShowModal(); }, [&] {
      dialog.CancelBtn->setFocus();
      Key(key);
    });
    EXPECT_EQ(result, key == Qt::Key_Enter ? ModalOk : ModalCancel);
  }
}

// Enter is OK on every control, and presses nothing else: under a desktop
// theme whose buttons take Enter as Space (ctest runs this once more under
// GTK's), Enter on a check box used to toggle it and on Cancel to cancel.
TEST_F(ChartOptionsDialogTest, EnterOnAnyControlIsOkAndTogglesNothing) {
  TChartOptionsDlg dialog(nullptr, 1.0);
  const ChartChoices chosen{0.5, false, true, false, true};
  dialog.SetChoices(chosen);
  const struct {
    const char* name;
    QWidget* control;
  } controls[] = {
      {"Inches", dialog.InchesBtn},     {"Centimetres", dialog.MetricBtn},
      {"Step", dialog.StepBox},         {"Decimals", dialog.DecimalsBtn},
      {"Fractions", dialog.FractionsBtn}, {"Percent", dialog.PercentBox},
      {"Room to fill", dialog.RoomBox}, {"OK", dialog.OKButton},
      {"Cancel", dialog.CancelBtn},
  };
  for (const auto& c : controls) {
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Return ? ", Return" : ", Enter"));
      int result = -1;
      WhileShown(dialog, [&] { result = dialog.ShowModal(); }, [&] {
        c.control->setFocus();
        Key(key);
      });
      EXPECT_EQ(result, ModalOk);
      EXPECT_EQ(dialog.Choices(), chosen);
      dialog.SetChoices(chosen);
    }
  }
}

TEST_F(ChartOptionsDialogTest, FitsItsControlsAtEveryScale) {
  // 0.8 is a 96-dpi screen's; at a scale factor of 1.5 its window has to fit
  // 1024 x 768 device pixels, 683 x 512 of the window system's.
  for (const double scale : {0.8, 1.0, 1.25, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    TChartOptionsDlg dialog(nullptr, scale);
    const QRect client = dialog.rect();
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
      // isVisibleTo asks whether a control would show if the dialog did, which works here although
      // the dialog is never shown.
      if (!control->isVisibleTo(&dialog) || control->parentWidget() == nullptr) continue;
      // Controls inside a group box have positions relative to that box, so they are mapped to the
      // dialog before comparing.
      const QRect place(control->mapTo(&dialog, QPoint(0, 0)), control->size());
      EXPECT_TRUE(client.contains(place)) << control->metaObject()->className();
      if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << Shown(button->text()).toStdString();
      }
    }
    if (scale == 0.8) {
      // The limits of 984 and 688 device pixels allow a dialog of at most 656 by 458 of the window
      // system's pixels.
      EXPECT_LE(dialog.width() * 1.5, 1024 - 40);
      EXPECT_LE(dialog.height() * 1.5, 768 - 80);
    }
  }
}

// The main window with its picture folder empty.
class ChartOptionsWindowTest : public SettingsTest {
 protected:
  // The window is made on first use, in the test's body. As a plain member it would be constructed
  // before SetUp and could read choices left in the settings.
  TForm1& Form() {
    if (!form_) {
      form_ = std::make_unique<TForm1>(pictures.path());
      form_->show();
    }
    return *form_;
  }
  // Chooses in the dialog from the tank list's menu, then OK or Esc.
  void Choose(const std::function<void(TChartOptionsDlg&)>& set, bool ok) {
    TChartOptionsDlg& dialog = Form().ChartOptionsDlg();
    // trigger() comes back after the modal dialog has closed, so when Choose returns the window
    // has already taken or dropped the choices.
    EXPECT_TRUE(WhileShown(dialog, [&] { Form().Chartoptions1->trigger(); }, [&] {
      set(dialog);
      Key(ok ? Qt::Key_Return : Qt::Key_Escape);
    }));
  }

  // Declared before form_, so the window is destroyed first and the folder it was given is removed
  // after it.
  QTemporaryDir pictures;
  std::unique_ptr<TForm1> form_;
};

TEST_F(ChartOptionsWindowTest, OKShowsTheChosenChartAndKeepsIt) {
  TForm1& form = Form();
  Choose([](TChartOptionsDlg& d) {
    d.StepBox->setCurrentIndex(3);  // 1/8"
    d.FractionsBtn->setChecked(true);
    d.PercentBox->setChecked(true);
    d.RoomBox->setChecked(true);
  }, true);
  const ChartChoices chosen{0.125, false, true, true, true};
  EXPECT_EQ(form.Chart().Choices, chosen);
  ExpectGridOf(form, PresetTanks[0], chosen);
  // Rows 0 and 1 are headings and row 2 is the first step, so row 4 is the third: 3 times 1/8 is
  // 3/8.
  EXPECT_EQ(form.Chart().TankGrid.Cell(0, 4), "3/8\"");
  EXPECT_EQ(form.TankLbl->text(), "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  EXPECT_EQ(LoadChartChoices(), chosen) << "kept for the next run";
  EXPECT_TRUE(dialogs->shown.empty());

  // The next run starts with them.
  TForm1 next(pictures.path());
  EXPECT_EQ(next.Chart().Choices, chosen);
  ExpectGridOf(next, PresetTanks[0], chosen);
}

// In centimetres and litres the chart's title gives its dimensions in
// centimetres with their unit, and the check boxes say litres; back in inches
// both read as designed. The next run starts in the unit kept.
TEST_F(ChartOptionsWindowTest, TheTitleAndTheBoxesNameTheChartsUnits) {
  const struct {
    const char* name;
    bool metric;
    const char* label;
    const char* actual;
    const char* scaled;
  } cases[] = {
      // 42.5 in = 107.95 cm, 26.5 in = 67.31 cm, 65 in = 165.1 cm.
      {"centimetres", true, "275 gal Vertical (H:108.0 cm W:67.3 cm L:165.1 cm)",
       "Show actual litres for given dimensions", "Show litres  scaled to nominal total  capacity"},
      {"inches", false, "275 gal Vertical (H:42.5 W:26.5 L:65.0)",
       "Show actual gallons for given dimensions",
       "Show gallons  scaled to nominal total  capacity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Choose([&](TChartOptionsDlg& d) { (c.metric ? d.MetricBtn : d.InchesBtn)->setChecked(true); },
           true);
    TForm1& form = Form();
    EXPECT_EQ(form.TankLbl->text().toStdString(), c.label);
    EXPECT_EQ(form.TankGrid->accessibleName().toStdString(), c.label);
    EXPECT_EQ(form.ActualBox->Caption().toStdString(), c.actual);
    EXPECT_EQ(form.ScaledBox->Caption().toStdString(), c.scaled);
    const TForm1 next(pictures.path());
    EXPECT_EQ(next.ActualBox->Caption().toStdString(), c.actual);
    EXPECT_EQ(next.TankLbl->text().toStdString(), c.label);
  }
}

TEST_F(ChartOptionsWindowTest, CancelChangesNothing) {
  TForm1& form = Form();
  const std::vector<std::string> before = Row(form.Chart().TankGrid, 2);
  Choose([](TChartOptionsDlg& d) {
    d.MetricBtn->setChecked(true);
    d.PercentBox->setChecked(true);
  }, false);
  EXPECT_EQ(form.Chart().Choices, ChartChoices{});
  EXPECT_EQ(Row(form.Chart().TankGrid, 2), before);
  EXPECT_EQ(form.Chart().TankGrid.ColCount(), 3);
  // childGroups() lists a group as soon as it holds a key, so this also fails if Cancel wrote the
  // default values.
  EXPECT_FALSE(ProgramSettings().childGroups().contains("chart")) << "nothing kept";
  // The dialog shows the window's choices again, not what was cancelled.
  Choose([](TChartOptionsDlg& d) {
    EXPECT_TRUE(d.InchesBtn->isChecked());
    EXPECT_FALSE(d.PercentBox->isChecked());
  }, false);
}

// A wide chart widens the grid view, with the picture and the check boxes
// moved along and the window wider; the default chart puts every control
// back in its designed place.
TEST_F(ChartOptionsWindowTest, AWideChartWidensTheChartAreaAndBack) {
  TForm1& form = Form();
  const QRect grid = form.TankGrid->geometry();
  const QRect picture = form.Image1->geometry();
  const QRect actual = form.ActualBox->geometry();
  const QRect scaled = form.ScaledBox->geometry();
  const QPoint label = form.TankLbl->pos();
  const int width = form.width();

  form.SetChartChoices({1, true, true, true, false});
  const StringGrid& model = form.Chart().TankGrid;
  // The default chart has three columns: the depth and two volumes. Percent adds one and room adds
  // one for each volume, which makes six.
  ASSERT_EQ(model.ColCount(), 6);
  const QRect last = form.TankGrid->CellRect(5, 0);
  EXPECT_LE(last.right(), form.TankGrid->viewport()->width()) << "every column in view";
  // The growth of the grid view is the one measure for the rest: the picture, the boxes and the
  // window's width must follow by exactly this much.
  const int shift = form.TankGrid->width() - grid.width();
  EXPECT_GT(shift, 0);
  EXPECT_EQ(form.Image1->geometry(), picture.translated(shift, 0));
  EXPECT_EQ(form.ActualBox->geometry(), actual.translated(shift, 0));
  EXPECT_EQ(form.ScaledBox->geometry(), scaled.translated(shift, 0));
  EXPECT_GE(form.Image1->x(), form.TankGrid->geometry().right()) << "no overlap";
  EXPECT_EQ(form.width(), width + shift);
  EXPECT_EQ(form.TankLbl->pos(), label);

  form.SetChartChoices({});
  EXPECT_EQ(form.TankGrid->geometry(), grid);
  EXPECT_EQ(form.Image1->geometry(), picture);
  EXPECT_EQ(form.ActualBox->geometry(), actual);
  EXPECT_EQ(form.ScaledBox->geometry(), scaled);
  EXPECT_EQ(form.width(), width);
}

// Every check box and tank choice goes on showing the chosen chart.
TEST_F(ChartOptionsWindowTest, TheChoicesHoldForEveryTankAndColumn) {
  TForm1& form = Form();
  const ChartChoices chosen{0.5, true, false, true, false};
  form.SetChartChoices(chosen);
  form.TankSizeGrp->SetItemIndex(6);
  ExpectGridOf(form, PresetTanks[6], chosen);
  // A real click, so the box's own handler rebuilds the chart. Without that volume its room column
  // goes too, leaving three of the five columns.
  QTest::mouseClick(form.ActualBox, Qt::LeftButton, Qt::NoModifier, form.ActualBox->rect().center());
  ASSERT_FALSE(form.ActualBox->Checked());
  const StringGrid& grid = form.Chart().TankGrid;
  EXPECT_EQ(Row(grid, 0), (std::vector<std::string>{"Depth", "\"Nominal\"", "Room \"Nominal\""}));
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"in cm", "Litres", "Litres"}));
  EXPECT_EQ(grid.Cell(0, 2), "0.5 cm");
}

TEST_F(ChartOptionsWindowTest, ATooLongChartIsRefusedAtOnce) {
  TForm1& form = Form();
  form.TankSizeGrp->AddItem("7000x27x60 (275 gal Vertical)");
  form.TankSizeGrp->SetItemIndex(form.TankSizeGrp->Count() - 1);
  // The default step of 1 inch gives 7000 rows for a height of 7000, plus the two headings. A step
  // of 1/16 would need 16 times as many, 112000.
  ASSERT_EQ(form.Chart().TankGrid.RowCount(), 7002);
  EXPECT_THROW(form.SetChartChoices({0.0625}), Error);
  // The refusal has to come before the chart is replaced, or the window would be left without a
  // usable one.
  EXPECT_EQ(form.Chart().TankGrid.RowCount(), 7002) << "the rows of the last chart";
}

struct DamageCase {
  const char* name;
  // Keys relative to the "chart" group; a key that is absent stands for a choice never saved.
  std::vector<std::pair<const char*, QVariant>> values;
  ChartChoices loaded;
};

// Each value is judged by itself, so one bad value does not spoil the others, but a step must also
// belong to the unit in force: "0.2" without a unit is read as inches and becomes 1. The word
// "true" is accepted for a switch, while "yes" and the number 1 are not.
const DamageCase DamageCases[] = {
    {"nothing kept", {}, {}},
    {"every value foreign",
     {{"units", "yards"}, {"step", "1/3"}, {"percent", "maybe"}, {"room", 1}, {"depths", 42}},
     {}},
    {"empty values", {{"units", ""}, {"step", ""}, {"percent", ""}}, {}},
    {"a list where a word goes", {{"units", QStringList{"inches", "centimetres"}}}, {}},
    {"an inch step in centimetres", {{"units", "centimetres"}, {"step", "1/8"}}, {1, true}},
    {"a centimetre step in inches", {{"step", "0.2"}, {"percent", "true"}}, {1, false, true}},
    {"the rest still read", {{"step", "1/16"}, {"room", "yes"}, {"depths", "fractions"}},
     {0.0625, false, false, false, true}},
};

TEST_F(SettingsTest, ADamagedSettingGivesItsDefault) {
  for (const DamageCase& c : DamageCases) {
    SCOPED_TRACE(c.name);
    // Keys left by the case before would otherwise be read along with this one's.
    ClearSettings();
    {
      QSettings settings = ProgramSettings();
      settings.beginGroup("chart");
      for (const auto& [key, value] : c.values) settings.setValue(key, value);
    }
    EXPECT_EQ(LoadChartChoices(), c.loaded);
  }
  // A window started on damaged settings shows today's chart.
  ClearSettings();
  {
    QSettings settings = ProgramSettings();
    settings.setValue("chart/step", "\x01garbage");
    // "cm" is not the stored word, which is "centimetres", so the unit falls back to inches.
    settings.setValue("chart/units", "cm");
  }
  QTemporaryDir pictures;
  const TForm1 form(pictures.path());
  ExpectGridOf(form, PresetTanks[0], {});
  EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(SettingsTest, EveryChoiceReadsBackAsSaved) {
  for (const bool metric : {false, true}) {
    for (const ChartStep& step : ChartSteps(metric)) {
      for (int flags = 0; flags < 8; ++flags) {
        // The three bits of flags stand for percent, room and fractions: 5 sets percent and
        // fractions. Fractions with centimetres are included, so a choice the dialog disables is
        // still kept.
        const ChartChoices choices{step.step, metric, (flags & 1) != 0, (flags & 2) != 0,
                                   (flags & 4) != 0};
        SaveChartChoices(choices);
        EXPECT_EQ(LoadChartChoices(), choices) << step.key << " " << flags;
      }
    }
  }
  // Kept in the group of its own, beside what others keep in the file.
  QSettings settings = ProgramSettings();
  // A foreign group in the same file shows that saving leaves its neighbours alone. TearDown does
  // not clear it, so it is removed at the end.
  settings.setValue("gauge/other", "kept");
  SaveChartChoices({});
  EXPECT_EQ(settings.value("gauge/other").toString(), "kept");
  // QSettings objects on the same file share their data within a process, so this one sees what
  // SaveChartChoices wrote. Defaults are written out too, not left absent.
  EXPECT_EQ(settings.value("chart/units").toString(), "inches");
  settings.remove("gauge");
}

}  // namespace
}  // namespace kelvane
