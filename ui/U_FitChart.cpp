// SPDX-License-Identifier: MIT
#include "ui/U_FitChart.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPalette>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>

#include "tank/description.h"
#include "tank/gauge.h"
#include "tank/shape.h"
#include "text/machine_number.h"
#include "ui/captioned.h"
#include "ui/color_panel.h"
#include "ui/modal_result.h"
#include "ui/row_table_view.h"
#include "ui/window_placement.h"

namespace kelvane {

namespace {

// Lets the user look over a tank fitted to measured points, free other dimensions or the pitch,
// and accept or drop the result. ShowFit stores the starting description, the points and the
// units, so it has to run before the dialog is shown. A box toggled by the user runs Refit, which
// starts from that stored description and not from the previous fit, so the order of toggling does
// not add up. Refit ends in ShowResult or ShowProblem, and these keep fit_, the table, the summary
// and the add button in step. Figures stay in inches and gallons and are converted only when
// written as text.
constexpr int DesignWidth = 640;
// The buttons end at 476 + 36 + 30 = 542, which leaves 14 below them; moving the buttons or
// changing ChoicesRow means changing this too.
constexpr int DesignHeight = 556;
constexpr int Margin = 16;
// Everything below the row of choices stands this much lower.
constexpr int ChoicesRow = 36;

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// A reading and a volume in the file's own units, to 0.01.
std::string Reading(double inches, bool metric) {
  return LocalNumber(metric ? inches * CentimetresPerInch : inches, 2);
}
// The conversion is a plain factor with no offset, so it holds for residuals and the rms as well
// as for volumes.
std::string Volume(double gallons, bool metric) {
  return LocalNumber(metric ? gallons * LitresPerGallon : gallons, 2);
}
const char* VolumeUnit(bool metric) { return metric ? "l" : "gal"; }


}  // namespace

// The residuals as the table shows them: a row a point, the line left-aligned
// like a label, the numbers right-aligned so that their points line up.
class ResidualsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The reset brackets the change so that the view never reads old indexes against new rows. It
  // also drops the view's selection and current cell, which is why ShowResult sets the current
  // cell again afterwards.
  void SetRows(std::array<std::string, 5> headings, std::vector<std::array<std::string, 5>> rows) {
    beginResetModel();
    headings_ = std::move(headings);
    rows_ = std::move(rows);
    endResetModel();
  }

  // The selected rows (every row when none is) as tab-separated lines under
  // the headings, as a spreadsheet takes them.
  std::string CopiedText(const QItemSelectionModel& selection) const {
    const auto line = [](const auto& cells) {
      std::string text;
      // The parentheses matter: + binds tighter than ?:, so without them every cell after the
      // first would come out as a bare tab.
      for (std::size_t k = 0; k < cells.size(); ++k) text += (k > 0 ? "\t" : "") + std::string(cells[k]);
      return text + "\n";
    };
    std::string text = line(headings_);
    const bool all = !selection.hasSelection();
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      // A row counts only when all its cells are selected, and rows are copied in table order
      // whatever order they were picked in.
      if (all || selection.isRowSelected(static_cast<int>(row), QModelIndex())) text += line(rows_[row]);
    }
    return text;
  }

  // A valid parent is a cell, and cells have no children: this is a flat table, not a tree.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return ToQString(rows_[index.row()][index.column()]);
    if (role == Qt::TextAlignmentRole && index.column() > 0) {
      return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      return ToQString(headings_[section]);
    }
    // The base class numbers the rows from 1; that is the place in the table, not the file line in
    // the first column.
    return QAbstractTableModel::headerData(section, orientation, role);
  }

 private:
  // Filled from the start so that the header has its texts before the first SetRows.
  std::array<std::string, 5> headings_ = ResidualHeadings(false);
  std::vector<std::array<std::string, 5>> rows_;
};

// Headings and cells are matched by position alone, so a change of order here has to be made in
// ResidualRows too.
std::array<std::string, 5> ResidualHeadings(bool metric) {
  const std::string length = metric ? "cm" : "in";
  const std::string volume = VolumeUnit(metric);
  return {"Line", "Reading (" + length + ")", "Given (" + volume + ")", "Fitted (" + volume + ")",
          "Difference (" + volume + ")"};
}

// Each volume is rounded on its own, so the difference shown can be 0.01 off the other two cells:
// 10.004 and 5.006 show as 10.00 and 5.01, yet their difference of 4.998 shows as 5.00.
std::vector<std::array<std::string, 5>> ResidualRows(const TankFit& fit, bool metric) {
  std::vector<std::array<std::string, 5>> rows;
  rows.reserve(fit.residuals.size());
  for (const FitResidual& r : fit.residuals) {
    const FitPoint& p = r.point;
    // A delivery is a pair of readings shared by one volume, so both go into one cell; depth is
    // used only for a single reading.
    const std::string reading = p.delivery
                                    ? Reading(p.before, metric) + " to " + Reading(p.after, metric)
                                    : Reading(p.depth, metric);
    rows.push_back({std::to_string(p.line), reading, Volume(p.volume, metric),
                    Volume(r.model, metric), Volume(r.residual, metric)});
  }
  return rows;
}

// The line named is the file's, as in the table's first column. Each warning starts a new line,
// and the text ends without a line break.
std::string FitSummary(const TankFit& fit, bool metric) {
  const std::string unit = VolumeUnit(metric);
  std::string text = "rms " + Volume(fit.rms, metric) + " " + unit + ", largest " +
                     Volume(fit.largest, metric) + " " + unit + " (line " +
                     std::to_string(fit.largestLine) + ")";
  for (const std::string& warning : fit.warnings) text += "\n" + warning;
  return text;
}

// Builds the controls without a fit in them. They and the residuals model are children of the
// dialog, which deletes them.
TFitChartDlg::TFitChartDlg(QWidget* parent, double scale) : QDialog(parent), layout_(scale) {
  setWindowTitle("Fit to a chart");
  setPalette(DesignedPalette(ButtonFace));

  FileLabel = new QLabel(this);
  FileLabel->setWordWrap(true);
  layout_.Place(*FileLabel, Margin, 12, DesignWidth - 2 * Margin, 40);

  VaryLabel = new QLabel("Vary", this);
  layout_.Place(*VaryLabel, Margin, 60, 60, 24);
  HeightBox = Captioned<QCheckBox>("&Height", this);
  WidthBox = Captioned<QCheckBox>("&Width", this);
  LengthBox = Captioned<QCheckBox>("&Length", this);
  PitchBox = Captioned<QCheckBox>("&Pitch", this);
  int left = 80;
  for (QCheckBox* box : {HeightBox, WidthBox, LengthBox, PitchBox}) {
    layout_.Place(*box, left, 58, 110, 28);
    left += 120;
    // This signal also comes when code changes the box, hence the blockers in ShowFit.
    connect(box, &QCheckBox::toggled, this, [this] { Refit(); });
  }

  FittedLabel = new QLabel("&Fitted tank", this);
  layout_.Place(*FittedLabel, Margin, 60 + ChoicesRow, 120, 24);
  FittedEdit = new QLineEdit(this);
  FittedEdit->setReadOnly(true);
  FittedEdit->setAccessibleName("Fitted tank");
  FittedLabel->setBuddy(FittedEdit);
  layout_.Place(*FittedEdit, 140, 56 + ChoicesRow, DesignWidth - 140 - Margin, 28);

  ResidualsLabel = new QLabel("&Residuals", this);
  layout_.Place(*ResidualsLabel, Margin, 96 + ChoicesRow, 200, 24);
  residuals_ = new ResidualsModel(this);
  ResidualsTable = new RowTableView(this);
  ResidualsTable->setModel(residuals_);
  // Rows as high as the text with a little room, set once: a file of many
  // points is not measured row by row.
  ResidualsTable->verticalHeader()->setDefaultSectionSize(ResidualsTable->fontMetrics().height() + 6);
  ResidualsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResidualsTable->setTabKeyNavigation(false);
  ResidualsTable->setWordWrap(false);
  ResidualsTable->horizontalHeader()->setStretchLastSection(true);
  ResidualsTable->setAccessibleName("Residuals");
  ResidualsLabel->setBuddy(ResidualsTable);
  layout_.Place(*ResidualsTable, Margin, 122 + ChoicesRow, DesignWidth - 2 * Margin, 270);
  // The shortcut works only while the table itself has the focus, so Ctrl+C in the fitted
  // description still copies that text.
  auto* copy = new QShortcut(QKeySequence::Copy, ResidualsTable, nullptr, nullptr, Qt::WidgetShortcut);
  connect(copy, &QShortcut::activated, this, [this] {
    QApplication::clipboard()->setText(ToQString(residuals_->CopiedText(*ResidualsTable->selectionModel())));
  });

  SummaryLabel = new QLabel(this);
  SummaryLabel->setWordWrap(true);
  SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout_.Place(*SummaryLabel, Margin, 400 + ChoicesRow, DesignWidth - 2 * Margin, 64);

  OKButton = new QPushButton("&Add to the list", this);
  OKButton->setAccessibleName("Add to the list");
  CancelBtn = new QPushButton("&Cancel", this);
  CancelBtn->setAccessibleName("Cancel");
  layout_.Place(*OKButton, DesignWidth - Margin - 100 - 12 - 150, 476 + ChoicesRow, 150, 30);
  layout_.Place(*CancelBtn, DesignWidth - Margin - 100, 476 + ChoicesRow, 100, 30);
  // A dialog's buttons otherwise take over Enter when focused; with this off for both, Enter stays
  // with the default button set below.
  CancelBtn->setAutoDefault(false);
  OKButton->setAutoDefault(false);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  resize(layout_.Size(DesignWidth, DesignHeight));
  new KeepOnScreen(*this, {layout_.Size(DesignWidth, DesignHeight), false, true, {}, {}});
}

void TFitChartDlg::ShowFit(const std::string& file, const std::string& start,
                           std::vector<FitPoint> points, bool metric, const TankFit& fit) {
  // These are set before ShowResult, which reads metric_, and remain the basis of each Refit.
  start_ = start;
  points_ = std::move(points);
  metric_ = metric;
  FileLabel->setText(ToQString(start + " fitted to " + file +
                               (metric ? " (centimetres and litres)" : "")));
  // The shape's own fields: a field it ties to another (a Round tank's width
  // is its height) is not there to vary.
  const ShapeType& shape = ShapeByCode(fit.tank.shape);
  const std::vector<FitDimension> defaults = DefaultFitDimensions(fit.tank.shape);
  // Indexed by FitDimension, here and in Refit, so the boxes must stand in the order of its
  // values.
  QCheckBox* const boxes[] = {HeightBox, WidthBox, LengthBox};
  for (int d = FitHeight; d <= FitLength; ++d) {
    // Without the blocker each box set here would start a fit with the others still half set,
    // replacing the fit passed in.
    const QSignalBlocker quiet(boxes[d]);
    boxes[d]->setEnabled(shape.fields[d].label != nullptr);
    boxes[d]->setChecked(std::find(defaults.begin(), defaults.end(), d) != defaults.end());
  }
  {
    // The pitch is fitted about where the stick stands: without that place
    // there is no pitch to fit.
    const QSignalBlocker quiet(PitchBox);
    // The fit passed in was made without a pitch. Clearing the box also means a disabled one is
    // never left checked, so Refit need not ask whether it is enabled.
    PitchBox->setChecked(false);
    const bool stick = fit.tank.options.stick.has_value();
    PitchBox->setEnabled(stick);
    // Empty when the pitch can be fitted, which clears the hint left by an earlier tank.
    const QString why =
        stick ? QString()
              : QStringLiteral("To fit the pitch, give the tank its stick's place (Stick in the tank dialog).");
    PitchBox->setToolTip(why);
    PitchBox->setAccessibleDescription(why);
  }
  ShowResult(fit);
}

void TFitChartDlg::Refit() {
  std::vector<FitDimension> vary;
  QCheckBox* const boxes[] = {HeightBox, WidthBox, LengthBox};
  for (int d = FitHeight; d <= FitLength; ++d) {
    if (boxes[d]->isEnabled() && boxes[d]->isChecked()) vary.push_back(static_cast<FitDimension>(d));
  }
  // The pitch alone is enough: vary may be empty as long as that box is checked.
  if (vary.empty() && !PitchBox->isChecked()) {
    ShowProblem("Check a dimension or the pitch to fit.");
    return;
  }
  // A file of many points takes a moment to fit again.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Override cursors stack, so each one set needs one restore; the guard does it on every way out,
  // exceptions included.
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  try {
    // FitTank finishes before ShowResult starts, so a fit that fails leaves no half-shown result,
    // only the problem's text.
    ShowResult(FitTank(DecodeTank(start_), start_, points_, vary, PitchBox->isChecked()));
  } catch (const Error& error) {
    ShowProblem(error.what());
  }
}

void TFitChartDlg::ShowResult(const TankFit& fit) {
  fit_ = fit;
  FittedEdit->setText(ToQString(fit.description));
  // A description longer than the field would otherwise show its end instead of its beginning.
  FittedEdit->setCursorPosition(0);
  residuals_->SetRows(ResidualHeadings(metric_), ResidualRows(fit, metric_));
  ResidualsTable->resizeColumnsToContents();
  ResidualsTable->horizontalHeader()->setStretchLastSection(true);
  // The keys start at the first point; nothing is selected, so that Ctrl+C
  // copies the whole table until rows are chosen.
  if (residuals_->rowCount({}) > 0) {
    ResidualsTable->selectionModel()->setCurrentIndex(residuals_->index(0, 0),
                                                      QItemSelectionModel::NoUpdate);
  }
  // Takes back the red that ShowProblem may have left.
  SummaryLabel->setPalette(palette());
  SummaryLabel->setText(ToQString(FitSummary(fit, metric_)));
  OKButton->setEnabled(true);
}

// Emptying fit_ keeps FittedDescription from returning the previous fit. The boxes stay usable, so
// another choice can bring a result back.
void TFitChartDlg::ShowProblem(const std::string& problem) {
  fit_ = TankFit();
  FittedEdit->clear();
  residuals_->SetRows(ResidualHeadings(metric_), {});
  QPalette red = palette();
  red.setColor(QPalette::WindowText, ToQColor(ProblemColor));
  SummaryLabel->setPalette(red);
  SummaryLabel->setText(ToQString(problem));
  // This also stops Enter, since a disabled default button is not clicked.
  OKButton->setEnabled(false);
}

// Esc or closing the window counts as cancel. fit_ is kept even then, so only the value returned
// tells whether the fit was accepted.
int TFitChartDlg::ShowModal() {
  FittedEdit->setFocus(Qt::OtherFocusReason);
  return exec() == QDialog::Accepted ? ModalOk : ModalCancel;
}

}  // namespace kelvane
