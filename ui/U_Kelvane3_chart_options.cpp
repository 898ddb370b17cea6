// SPDX-License-Identifier: MIT
// The tank list's "Chart options" command, and the chart area's width for a
// chart wider than designed.
#include "ui/U_Kelvane3.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QStyle>

#include "ui/chart_options_dialog.h"
#include "ui/chart_settings.h"
#include "ui/modal_result.h"
#include "ui/picture_box.h"
#include "ui/string_grid_view.h"
#include "ui/wrap_check_box.h"

namespace kelvane {

namespace {

// The designed grid: three columns of the default width, with their lines, in
// a view 313 design pixels wide.
constexpr int DesignedColumns = 3;
constexpr int DesignedGridViewWidth = 313;

int GridPixels(const StringGrid& grid) {
  int pixels = 0;
  for (int col = 0; col < grid.ColCount(); ++col) pixels += grid.ColWidth(col) + grid.GridLineWidth;
  return pixels;
}

int DesignedGridPixels(const StringGrid& grid) {
  return DesignedColumns * (grid.DefaultColWidth + grid.GridLineWidth);
}

}  // namespace

void TForm1::CreateChartOptionsCommand() {
  PopupMenu1->addSeparator();
  Chartoptions1 = PopupMenu1->addAction(QString::fromUtf8("Chart &options\u2026"));
  connect(Chartoptions1, &QAction::triggered, this, [this] { Chartoptions1Click(Chartoptions1); });
}

TChartOptionsDlg& TForm1::ChartOptionsDlg() {
  if (chartOptionsDlg_ == nullptr) chartOptionsDlg_ = new TChartOptionsDlg(this, layout_.Scale());
  return *chartOptionsDlg_;
}

void TForm1::Chartoptions1Click(QObject*) {
  TChartOptionsDlg& dialog = ChartOptionsDlg();
  dialog.SetChoices(chart_.Choices);
  if (dialog.ShowModal() != ModalOk) return;
  const ChartChoices choices = dialog.Choices();
  // Kept first: a choice this tank cannot be charted with still holds for
  // the next.
  SaveChartChoices(choices);
  SetChartChoices(choices);
}

void TForm1::SetChartChoices(const ChartChoices& choices) {
  chart_.Choices = choices;
  ShowVolumeUnit();
  WriteDepthHeadings(chart_.TankGrid, choices.metric);
  CapacityBoxClick(this);
  TankSizeGrpClick(this);
}

// The check boxes name the chart's volume unit: gallons, as designed, or
// litres.
void TForm1::ShowVolumeUnit() {
  const bool litres = chart_.Choices.metric;
  ActualBox->SetCaption(litres ? "Show actual litres for given dimensions"
                               : "Show actual gallons for given dimensions");
  ScaledBox->SetCaption(litres ? "Show litres  scaled to nominal total  capacity"
                               : "Show gallons  scaled to nominal total  capacity");
}

void TForm1::FitChartArea() {
  const StringGrid& grid = chart_.TankGrid;
  int wanted = layout_.Px(DesignedGridViewWidth);
  if (GridPixels(grid) > DesignedGridPixels(grid)) {
    int content = 2 * TankGrid->frameWidth() +
                  TankGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TankGrid);
    for (int col = 0; col < grid.ColCount(); ++col) {
      content += layout_.Px(grid.ColWidth(col)) + std::max(1, layout_.Px(grid.GridLineWidth));
    }
    wanted = std::max(wanted, content);
  }
  const int shift = wanted - TankGrid->width();
  if (shift == 0) return;
  TankGrid->resize(wanted, TankGrid->height());
  for (QWidget* control : std::initializer_list<QWidget*>{Image1, ActualBox, ScaledBox}) {
    control->move(control->x() + shift, control->y());
  }
  if (isMaximized() || isFullScreen()) return;
  if (!isVisible() || screen() == nullptr) {
    // Placed on the screen when first shown.
    resize(width() + shift, height());
    return;
  }
  // A shown window grows as far as its screen has room, moving left where its
  // right edge would leave the screen.
  const QRect available = screen()->availableGeometry();
  const int frameWidth = frameGeometry().width() - width();
  const int width = std::max(1, std::min(this->width() + shift, available.width() - frameWidth));
  resize(width, height());
  const int right = x() + frameWidth + width;
  if (right > available.right() + 1) {
    move(std::max(available.left(), available.right() + 1 - frameWidth - width), y());
  }
}

}  // namespace kelvane
