// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>

#include "tank/fit.h"
#include "ui/design_layout.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kelvane {

class ResidualsModel;  // the residuals table's rows

// "Fit to a chart": the tank fitted to a file of points, shown before it is
// added to the tank list. It names the file and the tank fitted, gives the
// fitted description, every point's residual in a table (to a screen reader
// a table with column headers; Ctrl+C copies the selected rows as
// tab-separated text, the whole table when none is selected), their rms and largest, and the fit's warnings. "Add to the list" (also Enter) accepts it, Cancel (also Esc)
// leaves the list as it is. Each control has a caption and an accessible name
// equal to it.
class TFitChartDlg : public QDialog {
 public:
  // scale is the design scale the dialog is laid out with (the screen's by
  // default).
  explicit TFitChartDlg(QWidget* parent = nullptr, double scale = DesignScale());

  const DesignLayout& Layout() const { return layout_; }

  // Shows the fit of `start` to the points of `file`.
  void ShowFit(const std::string& file, const std::string& start, const TankFit& fit);

  // Shows the dialog modally; ModalOk when it was accepted, else ModalCancel.
  int ShowModal();

  QLabel* FileLabel = nullptr;         // the file and the tank fitted
  QLabel* FittedLabel = nullptr;       // "Fitted tank"
  QLineEdit* FittedEdit = nullptr;     // the fitted description, read only
  QLabel* ResidualsLabel = nullptr;    // "Residuals"
  QTableView* ResidualsTable = nullptr;  // a row a point, read only
  QLabel* SummaryLabel = nullptr;      // rms, largest and warnings
  QPushButton* OKButton = nullptr;     // "Add to the list"
  QPushButton* CancelBtn = nullptr;

 private:
  DesignLayout layout_;
  ResidualsModel* residuals_ = nullptr;
};

// The residuals table's column headings and its rows, a row a point: its file
// line, its reading (or readings "before to after"), the volume given, the
// fitted tank's and the difference, in gallons to 0.01 with the user's
// decimal separator.
inline constexpr std::array<const char*, 5> ResidualHeadings = {
    "Line", "Reading (in)", "Given (gal)", "Fitted (gal)", "Difference (gal)"};
std::vector<std::array<std::string, 5>> ResidualRows(const TankFit& fit);

// The fit's rms and largest residual, and its warnings, in words.
std::string FitSummary(const TankFit& fit);

}  // namespace kelvane
