// SPDX-License-Identifier: MIT
#include "ui/U_FitChart.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QString>
#include <QTableView>
#include <QVariant>

#include "text/machine_number.h"
#include "ui/color_panel.h"
#include "ui/modal_result.h"
#include "ui/window_placement.h"

namespace kelvane {

namespace {

constexpr int DesignWidth = 640;
constexpr int DesignHeight = 520;
constexpr int Margin = 16;

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

std::string Gallons(double value) { return LocalNumber(value, 2); }

}  // namespace

// The residuals as the table shows them: a row a point, the line left-aligned
// like a label, the numbers right-aligned so that their points line up.
class ResidualsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<std::array<std::string, 5>> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

  // The selected rows (every row when none is) as tab-separated lines under
  // the headings, as a spreadsheet takes them.
  std::string CopiedText(const QItemSelectionModel& selection) const {
    const auto line = [](const auto& cells) {
      std::string text;
      for (std::size_t k = 0; k < cells.size(); ++k) text += (k > 0 ? "\t" : "") + std::string(cells[k]);
      return text + "\n";
    };
    std::string text = line(ResidualHeadings);
    const bool all = !selection.hasSelection();
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (all || selection.isRowSelected(static_cast<int>(row), QModelIndex())) text += line(rows_[row]);
    }
    return text;
  }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(ResidualHeadings.size());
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
      return QString::fromLatin1(ResidualHeadings[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
  }

 private:
  std::vector<std::array<std::string, 5>> rows_;
};

std::vector<std::array<std::string, 5>> ResidualRows(const TankFit& fit) {
  std::vector<std::array<std::string, 5>> rows;
  rows.reserve(fit.residuals.size());
  for (const FitResidual& r : fit.residuals) {
    const FitPoint& p = r.point;
    const std::string reading = p.delivery ? LocalNumber(p.before, 2) + " to " + LocalNumber(p.after, 2)
                                           : LocalNumber(p.depth, 2);
    rows.push_back({std::to_string(p.line), reading, Gallons(p.volume), Gallons(r.model),
                    Gallons(r.residual)});
  }
  return rows;
}

std::string FitSummary(const TankFit& fit) {
  std::string text = "rms " + Gallons(fit.rms) + " gal, largest " + Gallons(fit.largest) +
                     " gal (line " + std::to_string(fit.largestLine) + ")";
  for (const std::string& warning : fit.warnings) text += "\n" + warning;
  return text;
}

TFitChartDlg::TFitChartDlg(QWidget* parent, double scale) : QDialog(parent), layout_(scale) {
  setWindowTitle("Fit to a chart");
  setPalette(DesignedPalette(ButtonFace));

  FileLabel = new QLabel(this);
  FileLabel->setWordWrap(true);
  layout_.Place(*FileLabel, Margin, 12, DesignWidth - 2 * Margin, 40);

  FittedLabel = new QLabel("&Fitted tank", this);
  layout_.Place(*FittedLabel, Margin, 60, 120, 24);
  FittedEdit = new QLineEdit(this);
  FittedEdit->setReadOnly(true);
  FittedEdit->setAccessibleName("Fitted tank");
  FittedLabel->setBuddy(FittedEdit);
  layout_.Place(*FittedEdit, 140, 56, DesignWidth - 140 - Margin, 28);

  ResidualsLabel = new QLabel("&Residuals", this);
  layout_.Place(*ResidualsLabel, Margin, 96, 200, 24);
  residuals_ = new ResidualsModel(this);
  ResidualsTable = new QTableView(this);
  ResidualsTable->setModel(residuals_);
  ResidualsTable->verticalHeader()->hide();
  // Rows as high as the text with a little room, set once: a file of many
  // points is not measured row by row.
  ResidualsTable->verticalHeader()->setDefaultSectionSize(ResidualsTable->fontMetrics().height() + 6);
  ResidualsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResidualsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  ResidualsTable->setTabKeyNavigation(false);
  ResidualsTable->setWordWrap(false);
  ResidualsTable->horizontalHeader()->setStretchLastSection(true);
  ResidualsTable->setAccessibleName("Residuals");
  ResidualsLabel->setBuddy(ResidualsTable);
  layout_.Place(*ResidualsTable, Margin, 122, DesignWidth - 2 * Margin, 270);
  auto* copy = new QShortcut(QKeySequence::Copy, ResidualsTable, nullptr, nullptr, Qt::WidgetShortcut);
  connect(copy, &QShortcut::activated, this, [this] {
    QApplication::clipboard()->setText(ToQString(residuals_->CopiedText(*ResidualsTable->selectionModel())));
  });

  SummaryLabel = new QLabel(this);
  SummaryLabel->setWordWrap(true);
  SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout_.Place(*SummaryLabel, Margin, 400, DesignWidth - 2 * Margin, 64);

  OKButton = new QPushButton("&Add to the list", this);
  OKButton->setAccessibleName("Add to the list");
  CancelBtn = new QPushButton("&Cancel", this);
  CancelBtn->setAccessibleName("Cancel");
  layout_.Place(*OKButton, DesignWidth - Margin - 100 - 12 - 150, 476, 150, 30);
  layout_.Place(*CancelBtn, DesignWidth - Margin - 100, 476, 100, 30);
  CancelBtn->setAutoDefault(false);
  OKButton->setAutoDefault(false);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  resize(layout_.Size(DesignWidth, DesignHeight));
  new KeepOnScreen(*this, {layout_.Size(DesignWidth, DesignHeight), false, true, {}, {}});
}

void TFitChartDlg::ShowFit(const std::string& file, const std::string& start, const TankFit& fit) {
  FileLabel->setText(ToQString(start + " fitted to " + file));
  FittedEdit->setText(ToQString(fit.description));
  FittedEdit->setCursorPosition(0);
  residuals_->SetRows(ResidualRows(fit));
  ResidualsTable->resizeColumnsToContents();
  ResidualsTable->horizontalHeader()->setStretchLastSection(true);
  // The keys start at the first point; nothing is selected, so that Ctrl+C
  // copies the whole table until rows are chosen.
  if (residuals_->rowCount({}) > 0) {
    ResidualsTable->selectionModel()->setCurrentIndex(residuals_->index(0, 0),
                                                      QItemSelectionModel::NoUpdate);
  }
  SummaryLabel->setText(ToQString(FitSummary(fit)));
}

int TFitChartDlg::ShowModal() {
  FittedEdit->setFocus(Qt::OtherFocusReason);
  return exec() == QDialog::Accepted ? ModalOk : ModalCancel;
}

}  // namespace kelvane
