// SPDX-License-Identifier: MIT
#pragma once

#include "ui/answer_window.h"

namespace kelvane {

// The delivery check: the stick before and after a delivery and the volume on
// its ticket, held against the chart of the tank chosen in the main window.
// It shows what the chart says was delivered, the difference from the ticket
// in volume and in percent, the most a stick misread by 1/8 inch each way at
// both readings explains, and the verdict in the tool's words
// (CheckDelivery, DeliveryVerdict).
class TDeliveryCheckDlg : public AnswerWindow {
 public:
  explicit TDeliveryCheckDlg(QWidget* parent = nullptr, double scale = DesignScale());
  ~TDeliveryCheckDlg() override;

  QLineEdit* BeforeEdit = nullptr;
  QLineEdit* AfterEdit = nullptr;
  QLineEdit* TicketEdit = nullptr;
  QLabel* BeforeUnit = nullptr;
  QLabel* AfterUnit = nullptr;
  QLabel* TicketUnit = nullptr;
  QLabel* ChartAnswer = nullptr;       // the volume delivered by the chart
  QLabel* DifferenceAnswer = nullptr;  // ticket less chart
  QLabel* PercentAnswer = nullptr;     // that in percent of the chart's
  QLabel* StickErrorAnswer = nullptr;  // the most a stick error explains
  QLabel* VerdictAnswer = nullptr;

 protected:
  void Recalculate() override;

 private:
  bool ready_ = false;  // the controls are all made
};

}  // namespace kelvane
