// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>

#include "tank/fit.h"
#include "ui/design_layout.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane {

class ResidualsModel;  // the residuals table's rows
class RowTableView;

// "Fit to a chart": the tank fitted to a file of points, shown before it is
// added to the tank list. It names the file and the tank fitted, gives the
// fitted description, every point's residual in a table (to a screen reader
// a table with column headers; Ctrl+C copies the selected rows as
// tab-separated text, the whole table when none is selected), their rms and
// largest, and the fit's warnings, in the file's own units. The dimensions
// varied start as the shape's default and the pitch as given; checking or
// clearing one fits again at once, and a fit that cannot be made says why in
// red and cannot be added. "Add to the list" (also Enter) accepts the fit
// shown, Cancel (also Esc) leaves the list as it is. Each control has a
// caption and an accessible name equal to it.
class TFitChartDlg : public QDialog {
 public:
  // scale is the design scale the dialog is laid out with (the screen's by
  // default).
  explicit TFitChartDlg(QWidget* parent = nullptr, double scale = DesignScale());

  const DesignLayout& Layout() const { return layout_; }

  // Shows `fit`, the fit of the tank described by `start` to `points` (read
  // from `file`, in centimetres and litres when `metric`) with the shape's
  // default dimensions and no pitch.
  void ShowFit(const std::string& file, const std::string& start, std::vector<FitPoint> points,
               bool metric, const TankFit& fit);

  // Shows the dialog modally; ModalOk when it was accepted, else ModalCancel.
  int ShowModal();

  // The fitted description shown, the one "Add to the list" adds.
  std::string FittedDescription() const { return fit_.description; }

  QLabel* FileLabel = nullptr;         // the file and the tank fitted
  QLabel* VaryLabel = nullptr;         // "Vary"
  QCheckBox* HeightBox = nullptr;      // the dimensions and the pitch fitted
  QCheckBox* WidthBox = nullptr;
  QCheckBox* LengthBox = nullptr;
  QCheckBox* PitchBox = nullptr;
  QLabel* FittedLabel = nullptr;       // "Fitted tank"
  QLineEdit* FittedEdit = nullptr;     // the fitted description, read only
  QLabel* ResidualsLabel = nullptr;    // "Residuals"
  RowTableView* ResidualsTable = nullptr;  // a row a point, read only
  QLabel* SummaryLabel = nullptr;      // rms, largest and warnings, or why no fit
  QPushButton* OKButton = nullptr;     // "Add to the list"
  QPushButton* CancelBtn = nullptr;

 private:
  // Fits again with the dimensions checked and shows the result.
  void Refit();
  void ShowResult(const TankFit& fit);
  void ShowProblem(const std::string& problem);

  DesignLayout layout_;
  ResidualsModel* residuals_ = nullptr;
  std::string start_;
  std::vector<FitPoint> points_;
  bool metric_ = false;
  TankFit fit_;
};

// The residuals table's column headings and its rows, a row a point: its file
// line, its reading (or readings "before to after"), the volume given, the
// fitted tank's and the difference, to 0.01 with the user's decimal
// separator, in inches and gallons or, `metric`, centimetres and litres.
std::array<std::string, 5> ResidualHeadings(bool metric);
std::vector<std::array<std::string, 5>> ResidualRows(const TankFit& fit, bool metric);

// The fit's rms and largest residual, and its warnings, in words.
std::string FitSummary(const TankFit& fit, bool metric);

}  // namespace kelvane
