// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "tank/chart.h"
#include "ui/design_layout.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelvane {

// "Chart options": the chart's step, its units, its percent-full and room
// columns and the form of its depths. Shown modally by the main window; OK
// (also Enter) accepts what it shows, Cancel (also Esc or closing it) leaves
// the choices as they were. Each control has a caption with a mnemonic and an
// accessible name equal to the caption.
class TChartOptionsDlg : public QDialog {
 public:
  // scale is the design scale the dialog is laid out with (the screen's by
  // default).
  explicit TChartOptionsDlg(QWidget* parent = nullptr, double scale = DesignScale());

  const DesignLayout& Layout() const { return layout_; }

  // Shows the choices in the controls.
  void SetChoices(const ChartChoices& choices);
  // What the controls show.
  ChartChoices Choices() const;

  // Shows the dialog modally; ModalOk when it was accepted, else ModalCancel.
  int ShowModal();

  QGroupBox* UnitsGroup = nullptr;
  QRadioButton* InchesBtn = nullptr;
  QRadioButton* MetricBtn = nullptr;
  QLabel* StepLabel = nullptr;
  QComboBox* StepBox = nullptr;  // the unit's steps, ChartSteps order
  QGroupBox* DepthsGroup = nullptr;
  QRadioButton* DecimalsBtn = nullptr;
  QRadioButton* FractionsBtn = nullptr;
  QCheckBox* PercentBox = nullptr;
  QCheckBox* RoomBox = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  // Enter on a check box, a radio button, the closed step list or Cancel is
  // OK too: some desktop themes make Enter press the focused control as Space
  // does (toggle a box, open the list).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // Fills the step list with the unit's steps, choosing the one nearest to
  // `step` (in the other unit when `stepMetric` differs).
  void ShowSteps(bool metric, double step, bool stepMetric);
  void UnitsClick();

  DesignLayout layout_;
  bool stepsMetric_ = false;  // the unit the step list holds
};

}  // namespace kelvane
