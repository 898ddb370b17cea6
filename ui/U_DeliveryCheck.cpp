// SPDX-License-Identifier: MIT
#include "ui/U_DeliveryCheck.h"

#include <optional>

#include <QLabel>
#include <QLineEdit>

#include "tank/order.h"
#include "text/error.h"
#include "text/machine_number.h"
#include "text/mixed_number.h"
#include "ui/gauge_settings.h"

namespace kelvane {

namespace {

// Builds the delivery check window and works out its five answers from two stick readings and a
// ticket volume. Once the controls exist, each run of Recalculate starts afresh: it sets the unit
// labels, blanks the answers, reads the three fields against the current tank and hands what it
// found wrong to ShowProblems. Answers appear only when a tank is chosen and all three fields hold
// numbers, so none is left over from earlier input.
constexpr int DesignHeight = 488;

// As the tool's delivery command writes its figures in text.
constexpr int VolumeDecimals = 2;
constexpr int PercentDecimals = 1;

}  // namespace

TDeliveryCheckDlg::TDeliveryCheckDlg(QWidget* parent, double scale)
    : AnswerWindow("Delivery check", DesignHeight, DeliveryMetricKey, parent, scale) {
  BeforeEdit = AddField("Stick &before", 96, &BeforeUnit);
  AfterEdit = AddField("Stick &after", 132, &AfterUnit);
  TicketEdit = AddField("&Ticket", 168, &TicketUnit);
  ChartAnswer = AddAnswer("Delivered by the chart", 208);
  DifferenceAnswer = AddAnswer("Difference", 234);
  PercentAnswer = AddAnswer("Difference in percent", 260);
  StickErrorAnswer = AddAnswer("Stick error explains", 286);
  VerdictAnswer = AddAnswer("Verdict", 318, 2 * RowHeight + 8);
  AddMessageAndClose(388);
  // Until this is set Recalculate returns at once, because the labels it writes through are null
  // until the lines above have made them.
  ready_ = true;
  Recalculate();
}

TDeliveryCheckDlg::~TDeliveryCheckDlg() = default;

void TDeliveryCheckDlg::Recalculate() {
  if (!ready_) return;
  const bool metric = Metric();
  const QString volume = VolumeUnit(metric);
  BeforeUnit->setText(LengthUnit(metric));
  AfterUnit->setText(LengthUnit(metric));
  TicketUnit->setText(volume);
  for (QLabel* answer :
       {ChartAnswer, DifferenceAnswer, PercentAnswer, StickErrorAnswer, VerdictAnswer}) {
    answer->clear();
  }
  QStringList problems;
  const GaugedTank& tank = Tank();

  // Each field's number; the answers wait for all three.
  const auto number = [&](const QLineEdit& edit, const char* field) -> std::optional<double> {
    const QString text = edit.text();
    // A blank field gives no value and no problem, so a half-filled window stays quiet. Text that
    // does not parse also gives no value, but is reported.
    if (text.trimmed().isEmpty()) return std::nullopt;
    const std::optional<double> value = MixedNumber(text.toStdString());
    if (!value) problems << NotANumber(field, text);
    return value;
  };
  const std::optional<double> before = number(*BeforeEdit, "Stick before");
  const std::optional<double> after = number(*AfterEdit, "Stick after");
  const std::optional<double> ticket = number(*TicketEdit, "Ticket");
  // The fields are read before this test, so a mistyped number is reported even with no tank
  // chosen. A typed 0 counts as given, since the test is for a value being present.
  if (!tank.description.empty() && before && after && ticket) {
    try {
      const DeliveryAnswer answer =
          CheckDelivery(tank.values, tank.nominal, *before, *after, *ticket, metric);
      const auto volumeText = [&](double value) {
        return QString::fromStdString(LocalNumber(value, VolumeDecimals)) + " " + volume;
      };
      ChartAnswer->setText(volumeText(answer.chart));
      DifferenceAnswer->setText(volumeText(answer.difference));
      PercentAnswer->setText(QString::fromStdString(LocalNumber(answer.percent, PercentDecimals)) +
                             " %");
      StickErrorAnswer->setText(volumeText(answer.stickError));
      VerdictAnswer->setText(QString::fromStdString(DeliveryVerdict(answer, metric)));
    } catch (const Error& error) {
      problems << Sentence(error.what());
    }
  }
  ShowProblems(problems);
}

}  // namespace kelvane
