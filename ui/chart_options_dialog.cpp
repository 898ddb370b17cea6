// SPDX-License-Identifier: MIT
#include "ui/chart_options_dialog.h"

#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "tank/gauge.h"
#include "text/number_format.h"
#include "ui/captioned.h"
#include "ui/color_panel.h"
#include "ui/modal_result.h"
#include "ui/window_placement.h"

namespace kelvane {

namespace {

// The client area, design pixels.
constexpr int DesignWidth = 392;
// The buttons end at 324 + 30 = 354, leaving 18 below them; the groups end at 16 + 360 = 376, 16
// short of the width.
constexpr int DesignHeight = 372;

// Widens a control to its text where the design width is too narrow for it in
// the font it has.
void FitWidth(QWidget& control) {
  // Only ever grows the control; a size hint narrower than the design leaves it as placed.
  control.resize(std::max(control.width(), control.sizeHint().width()), control.height());
}

}  // namespace

// The controls must exist before SetChoices writes to them, and SetChoices fills the step list,
// which CreateControls leaves empty.
TChartOptionsDlg::TChartOptionsDlg(QWidget* parent, double scale)
    : QDialog(parent), layout_(scale) {
  CreateControls();
  SetChoices(ChartChoices{});
}

void TChartOptionsDlg::CreateControls() {
  setWindowTitle("Chart options");
  setSizeGripEnabled(false);
  setFont(layout_.Font(17));
  setPalette(DesignedPalette(ButtonFace));
  setAutoFillBackground(true);

  // Created in the tab order.
  UnitsGroup = Captioned<QGroupBox>("&Units", this);
  layout_.Place(*UnitsGroup, 16, 12, 360, 84);
  // Radio buttons exclude each other within one parent, so the units pair and the depths pair need
  // separate group boxes; their positions count from the group's corner.
  InchesBtn = Captioned<QRadioButton>("&Inches and gallons", UnitsGroup);
  layout_.Place(*InchesBtn, 16, 26, 328, 24);
  MetricBtn = Captioned<QRadioButton>("Centi&metres and litres", UnitsGroup);
  layout_.Place(*MetricBtn, 16, 54, 328, 24);

  StepLabel = new QLabel("&Step", this);
  StepBox = new QComboBox(this);
  layout_.Place(*StepBox, 112, 110, 136, 30);
  StepLabel->setBuddy(StepBox);
  StepBox->setAccessibleName(Shown(StepLabel->text()));
  layout_.PlaceLabelBefore(*StepLabel, 16, 115, *StepBox);

  DepthsGroup = Captioned<QGroupBox>("&Depths", this);
  layout_.Place(*DepthsGroup, 16, 152, 360, 84);
  // 12.375 is 12 3/8, exact in binary, so both captions show the same depth without rounding.
  const QString decimal = QString::fromStdString(FloatToStr(12.375) + "\"");
  const QString fraction = QString::fromStdString(FormatInchFraction(12.375));
  DecimalsBtn = Captioned<QRadioButton>("D&ecimals, as " + decimal, DepthsGroup);
  layout_.Place(*DecimalsBtn, 16, 26, 328, 24);
  FractionsBtn = Captioned<QRadioButton>("&Fractions, as " + fraction, DepthsGroup);
  layout_.Place(*FractionsBtn, 16, 54, 328, 24);

  PercentBox = Captioned<QCheckBox>("&Percent full column", this);
  layout_.Place(*PercentBox, 16, 248, 360, 24);
  RoomBox = Captioned<QCheckBox>("&Room to fill columns", this);
  layout_.Place(*RoomBox, 16, 280, 360, 24);

  OKButton = Captioned<QPushButton>("&OK", this);
  layout_.Place(*OKButton, 184, 324, 88, 30);
  CancelBtn = Captioned<QPushButton>("&Cancel", this);
  layout_.Place(*CancelBtn, 288, 324, 88, 30);
  // At least as wide as the style makes a button, right-aligned as designed.
  FitWidth(*CancelBtn);
  FitWidth(*OKButton);
  // Cancel goes first because OK is placed from its left edge. At the designed widths Cancel
  // starts at 376 - 88 = 288 and OK at 288 - 16 - 88 = 184; a wider button moves left.
  CancelBtn->move(layout_.Px(376) - CancelBtn->width(), CancelBtn->y());
  OKButton->move(CancelBtn->x() - layout_.Px(16) - OKButton->width(), OKButton->y());
  // Enter is OK wherever the focus is; Space presses the focused button.
  CancelBtn->setAutoDefault(false);
  OKButton->setAutoDefault(false);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  for (QWidget* control : std::initializer_list<QWidget*>{InchesBtn, MetricBtn, DecimalsBtn,
                                                          FractionsBtn, PercentBox, RoomBox}) {
    FitWidth(*control);
  }
  // One connection covers both directions, since choosing either unit toggles this button.
  connect(InchesBtn, &QRadioButton::toggled, this, [this] { UnitsClick(); });
  // The step list too, closed: its open list takes Enter as a choice.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    // The search is recursive, so it reaches the radio buttons inside the groups. OK is left out
    // because, as the default button, it answers Enter itself.
    if (button != OKButton) button->installEventFilter(this);
  }
  StepBox->installEventFilter(this);

  resize(layout_.Size(DesignWidth, DesignHeight));
  new KeepOnScreen(*this, {layout_.Size(DesignWidth, DesignHeight), false, true, {}, {}});
}

void TChartOptionsDlg::ShowSteps(bool metric, double step, bool stepMetric) {
  // The step nearest in length, when the unit changes.
  const double perInch = CentimetresPerInch;
  // With 2.54 centimetres to the inch, a 1 inch step is sought as 2.54 in the metric list, and a 5
  // cm step as about 1.97 in the inch list.
  const double wanted = stepMetric == metric ? step : (metric ? step * perInch : step / perInch);
  StepBox->clear();
  int nearest = 0;
  double distance = std::numeric_limits<double>::infinity();
  for (const ChartStep& s : ChartSteps(metric)) {
    // Strictly less, so of two equally near steps the earlier one is kept.
    if (std::fabs(s.step - wanted) < distance) {
      distance = std::fabs(s.step - wanted);
      // Taken before addItem, the count is the index this step is about to get.
      nearest = StepBox->count();
    }
    StepBox->addItem(QString::fromStdString(StepCaption(s.step, metric)));
  }
  StepBox->setCurrentIndex(nearest);
  // Records which unit the list is in; UnitsClick and Choices use it to turn the box's index back
  // into a step.
  stepsMetric_ = metric;
  // Centimetres are always written as decimals.
  DepthsGroup->setEnabled(!metric);
}

void TChartOptionsDlg::UnitsClick() {
  const bool metric = MetricBtn->isChecked();
  // Also ends the toggle that SetChoices causes, because ShowSteps has already recorded the new
  // unit by then.
  if (metric == stepsMetric_) return;
  // Read in the old unit, before ShowSteps replaces the list; an index of -1, nothing selected,
  // counts as the first step.
  const double step = ChartSteps(stepsMetric_)[static_cast<std::size_t>(
                                                   std::max(0, StepBox->currentIndex()))]
                          .step;
  // The step snaps to the new list, so switching the unit there and back may end on a different
  // step.
  ShowSteps(metric, step, stepsMetric_);
}

void TChartOptionsDlg::SetChoices(const ChartChoices& choices) {
  // The step list first, so that the unit's toggle finds it in that unit.
  ShowSteps(choices.metric, choices.step, choices.metric);
  (choices.metric ? MetricBtn : InchesBtn)->setChecked(true);
  (choices.fractions ? FractionsBtn : DecimalsBtn)->setChecked(true);
  PercentBox->setChecked(choices.percent);
  RoomBox->setChecked(choices.room);
}

// The step comes from the list, so it can differ from the one given to SetChoices when that was
// not listed. Fractions are reported as checked even while metric units disable the group.
ChartChoices TChartOptionsDlg::Choices() const {
  ChartChoices choices;
  choices.metric = stepsMetric_;
  const auto steps = ChartSteps(stepsMetric_);
  const int index = StepBox->currentIndex();
  choices.step = steps[static_cast<std::size_t>(
                           index >= 0 && index < static_cast<int>(steps.size()) ? index : 0)]
                     .step;
  choices.percent = PercentBox->isChecked();
  choices.room = RoomBox->isChecked();
  choices.fractions = FractionsBtn->isChecked();
  return choices;
}

bool TChartOptionsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Pressed once, on the key going down; its release presses nothing.
      if (event->type() == QEvent::KeyPress && OKButton->isEnabled()) OKButton->click();
      // Both press and release are swallowed, even when OK is disabled, so the focused control
      // never sees Enter.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int TChartOptionsDlg::ShowModal() {
  // Each showing starts on the unit chosen.
  (MetricBtn->isChecked() ? MetricBtn : InchesBtn)->setFocus(Qt::OtherFocusReason);
  // Escape or closing the window also gives ModalCancel. Nothing is rolled back then: the controls
  // keep the edits, and Choices would still return them.
  return exec() == QDialog::Accepted ? ModalOk : ModalCancel;
}

}  // namespace kelvane
