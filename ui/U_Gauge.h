// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "tank/order.h"
#include "ui/answer_window.h"

class QCheckBox;

namespace kelvane {

// The gauge: for the tank chosen in the main window, a stick reading gives
// the actual and nominal volume, the percent full, the room to fill up to the
// fill limit and what may be ordered; a volume gives the stick reading. Every
// figure comes from the tank's model (RowAtDepth, OrderAt, DepthForVolume) and
// is written as kelvane3-cli writes it. The fill limit and the units are
// remembered between runs (gauge_settings.h).
class TGaugeDlg : public AnswerWindow {
 public:
  explicit TGaugeDlg(QWidget* parent = nullptr, double scale = DesignScale());
  ~TGaugeDlg() override;

  // The fill limit typed, in the window's units; nothing while its value is
  // empty or not a number.
  std::optional<FillLimit> CurrentLimit() const;

  QLineEdit* ReadingEdit = nullptr;  // the stick reading
  QLabel* ReadingUnit = nullptr;
  QLabel* ActualAnswer = nullptr;
  QLabel* NominalAnswer = nullptr;
  QLabel* PercentAnswer = nullptr;
  QComboBox* LimitKindBox = nullptr;  // FillLimit::Kind order: full, percent, volume, reading
  QLineEdit* LimitEdit = nullptr;
  QLabel* LimitUnit = nullptr;
  QLabel* RoomAnswer = nullptr;       // the room to fill up to the limit
  QLabel* OrderAnswerLabel = nullptr; // "You can order about N gal"
  QLineEdit* VolumeEdit = nullptr;    // a volume to find the stick reading of
  QLabel* VolumeUnitLabel = nullptr;
  QCheckBox* NominalBox = nullptr;    // the volume is nominal rather than actual
  QLabel* ReadingAnswer = nullptr;    // the stick reading at that volume

 protected:
  void Recalculate() override;
  void UnitsChanged() override;

 private:
  // The limit's value field and unit follow its kind.
  void ShowLimitKind();
  // Keeps the typed limit, when it can be kept, for the next run.
  void KeepLimit();

  bool ready_ = false;  // the controls are all made
};

}  // namespace kelvane
