// SPDX-License-Identifier: MIT
#include "ui/U_FitChart.h"

#include <cstdio>

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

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

std::string ResidualLines(const TankFit& fit) {
  std::string text = "line  reading (in)        given    fitted    difference (gal)\n";
  for (const FitResidual& r : fit.residuals) {
    const FitPoint& p = r.point;
    const std::string reading = p.delivery ? LocalNumber(p.before, 2) + " to " + LocalNumber(p.after, 2)
                                           : LocalNumber(p.depth, 2);
    char line[160];
    std::snprintf(line, sizeof line, "%4d  %-18s %9s %9s %9s\n", p.line, reading.c_str(),
                  Gallons(p.volume).c_str(), Gallons(r.model).c_str(), Gallons(r.residual).c_str());
    text += line;
  }
  return text;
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
  ResidualsText = new QPlainTextEdit(this);
  ResidualsText->setReadOnly(true);
  ResidualsText->setLineWrapMode(QPlainTextEdit::NoWrap);
  ResidualsText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ResidualsText->setAccessibleName("Residuals");
  ResidualsLabel->setBuddy(ResidualsText);
  layout_.Place(*ResidualsText, Margin, 122, DesignWidth - 2 * Margin, 270);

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
  ResidualsText->setPlainText(ToQString(ResidualLines(fit)));
  SummaryLabel->setText(ToQString(FitSummary(fit)));
}

int TFitChartDlg::ShowModal() {
  FittedEdit->setFocus(Qt::OtherFocusReason);
  return exec() == QDialog::Accepted ? ModalOk : ModalCancel;
}

}  // namespace kelvane
