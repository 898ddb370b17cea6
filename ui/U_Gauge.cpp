// SPDX-License-Identifier: MIT
#include "ui/U_Gauge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "tank/gauge.h"
#include "text/error.h"
#include "text/machine_number.h"
#include "text/mixed_number.h"
#include "text/number_format.h"
#include "ui/gauge_settings.h"

namespace kelvane {

namespace {

// Answers three questions about the chosen tank: what it holds at a stick reading, how much can be
// ordered under a fill limit, and which reading goes with a volume. Recalculate reads the fields
// afresh and works the answers out one after another, so a mistake in one field leaves the others'
// answers standing, except that an order needs an accepted reading. The limit is also remembered:
// the constructor loads it, and KeepLimit saves it in inches and gallons when its kind, value or
// units change.
constexpr int DesignHeight = 548;

// Volumes as the tool's volume, depth and order commands write them in text.
constexpr int VolumeDecimals = 2;
constexpr int ReadingDecimals = 2;

using Kind = FillLimit::Kind;

// The limit's kinds in the order of LimitKindBox, which is FillLimit::Kind's.
const QStringList LimitKinds = {"Full", "Percent of full", "Volume", "Stick reading"};

// A combo box with nothing chosen has index -1, which is taken as the first kind.
Kind KindAt(int index) { return static_cast<Kind>(index < 0 ? 0 : index); }

// Window units per kept unit (inches, gallons) of a limit of that kind.
double UnitsPerKept(Kind kind, bool metric) {
  // Multiplying by the result goes from kept to window units and dividing goes back: a kept 100
  // gal is 378.5411784 L in a metric window. Full and percent have no unit to convert and give 1.
  if (!metric) return 1;
  if (kind == Kind::Reading) return CentimetresPerInch;
  if (kind == Kind::Volume) return LitresPerGallon;
  return 1;
}

}  // namespace

TGaugeDlg::TGaugeDlg(QWidget* parent, double scale)
    : AnswerWindow("Gauge", DesignHeight, GaugeMetricKey, parent, scale) {
  ReadingEdit = AddField("Stick &reading", 96, &ReadingUnit);
  ActualAnswer = AddAnswer("Actual volume", 132);
  NominalAnswer = AddAnswer("Nominal volume", 158);
  PercentAnswer = AddAnswer("Percent full", 184);

  LimitKindBox = AddChoice("Fill &limit", 216, LimitKinds);
  LimitEdit = AddField("Limit v&alue", 252, &LimitUnit);
  RoomAnswer = AddAnswer("Room to fill", 288);
  OrderAnswerLabel = AddAnswer("You can order", 314);

  VolumeEdit = AddField("&Volume", 348, &VolumeUnitLabel);
  NominalBox = new QCheckBox("The volume is &nominal", Page());
  NominalBox->setAccessibleName("The volume is nominal");
  Layout().Place(*NominalBox, 200, 384, 344, 26);
  connect(NominalBox, &QCheckBox::toggled, this, [this] { Recalculate(); });
  ReadingAnswer = AddAnswer("Reading for volume", 416);
  AddMessageAndClose(448);

  // The remembered limit, in this window's units.
  const FillLimit kept = LoadFillLimit();
  // The loaded limit is put in before the connections to KeepLimit are made, so loading it does
  // not write it straight back.
  LimitKindBox->setCurrentIndex(static_cast<int>(kept.kind));
  if (kept.kind != Kind::Full) {
    LimitEdit->setText(
        QString::fromStdString(LocalNumber(kept.value * UnitsPerKept(kept.kind, Metric()), GeneralDigits)));
  }
  connect(LimitKindBox, &QComboBox::currentIndexChanged, this, [this] {
    ShowLimitKind();
    KeepLimit();
    Recalculate();
  });
  connect(LimitEdit, &QLineEdit::textChanged, this, [this] { KeepLimit(); });
  // Recalculate and KeepLimit do nothing before this point, while controls may still be null and
  // the limit half loaded.
  ready_ = true;
  ShowLimitKind();
  Recalculate();
}

TGaugeDlg::~TGaugeDlg() = default;

void TGaugeDlg::ShowLimitKind() {
  const Kind kind = KindAt(LimitKindBox->currentIndex());
  // The field is disabled but not emptied, so its number is still there when another kind is
  // picked.
  LimitEdit->setEnabled(kind != Kind::Full);
  switch (kind) {
    case Kind::Full: LimitUnit->clear(); break;
    case Kind::Percent: LimitUnit->setText("%"); break;
    case Kind::Volume: LimitUnit->setText(VolumeUnit(Metric())); break;
    case Kind::Reading: LimitUnit->setText(LengthUnit(Metric())); break;
  }
}

std::optional<FillLimit> TGaugeDlg::CurrentLimit() const {
  const Kind kind = KindAt(LimitKindBox->currentIndex());
  if (kind == Kind::Full) return FillLimit{};
  const std::optional<double> value = MixedNumber(LimitEdit->text().toStdString());
  // No value means that the number is missing or unreadable. That differs from Full, which is a
  // complete limit without a number.
  if (!value) return std::nullopt;
  return FillLimit{kind, *value};
}

void TGaugeDlg::KeepLimit() {
  if (!ready_) return;
  std::optional<FillLimit> limit = CurrentLimit();
  // While the value is missing or unreadable, the limit saved last stays in place.
  if (!limit) return;
  limit->value /= UnitsPerKept(limit->kind, Metric());
  if (KeepableFillLimit(*limit)) SaveFillLimit(*limit);
}

// A limit of a volume or a reading keeps its meaning: 250 gal becomes 946.352946 L.
void TGaugeDlg::UnitsChanged() {
  const std::optional<FillLimit> limit = CurrentLimit();
  if (limit && limit->kind != Kind::Full && limit->kind != Kind::Percent) {
    // Metric() already tells the new units while the field still holds a number in the old ones,
    // hence the negation. Going to metric, a reading of 100 is divided by 1, then multiplied by
    // 2.54 to show 254.
    const double kept = limit->value / UnitsPerKept(limit->kind, !Metric());
    // The rewrite is the same limit in other units, so its textChanged is held back; KeepLimit
    // runs once at the end.
    const QSignalBlocker blocker(LimitEdit);
    LimitEdit->setText(QString::fromStdString(
        LocalNumber(kept * UnitsPerKept(limit->kind, Metric()), GeneralDigits)));
  }
  ShowLimitKind();
  KeepLimit();
}

void TGaugeDlg::Recalculate() {
  if (!ready_) return;
  const bool metric = Metric();
  const QString length = LengthUnit(metric);
  const QString volume = VolumeUnit(metric);
  const auto volumeText = [&](double value) {
    return QString::fromStdString(LocalNumber(value, VolumeDecimals)) + " " + volume;
  };
  ReadingUnit->setText(length);
  VolumeUnitLabel->setText(volume);
  for (QLabel* answer : {ActualAnswer, NominalAnswer, PercentAnswer, RoomAnswer, OrderAnswerLabel,
                         ReadingAnswer}) {
    answer->clear();
  }
  QStringList problems;
  const GaugedTank& tank = Tank();
  if (tank.description.empty()) {
    ShowProblems(problems);
    return;
  }

  // The stick reading: what the tank holds there.
  std::optional<double> reading;
  if (const QString text = ReadingEdit->text(); !text.trimmed().isEmpty()) {
    const std::optional<double> typed = MixedNumber(text.toStdString());
    if (!typed) {
      problems << NotANumber("Stick reading", text);
    } else {
      try {
        const GaugeRow row = RowAtDepth(tank.values, tank.nominal, *typed, metric);
        ActualAnswer->setText(volumeText(row.actual));
        NominalAnswer->setText(volumeText(row.nominal));
        PercentAnswer->setText(QString::fromStdString(FormatOneDecimal(row.percentFull)) + "%");
        // Set only after RowAtDepth has accepted the number, so a reading it refuses is not used
        // for the order below.
        reading = typed;
      } catch (const Error& error) {
        problems << Sentence(error.what());
      }
    }
  }

  // The fill limit, checked whether or not there is a reading to order for.
  const std::optional<FillLimit> limit = CurrentLimit();
  // An empty value field only means no limit yet and is not reported.
  if (!limit && !LimitEdit->text().trimmed().isEmpty()) {
    problems << NotANumber("Limit value", LimitEdit->text(),
                           KindAt(LimitKindBox->currentIndex()) == Kind::Percent ? QString("90")
                                                                          : NumberExamples());
  }
  if (limit) {
    try {
      // Without an accepted reading the call is still made, at depth 0, so that a limit it refuses
      // is reported; the order it returns is then not shown.
      const OrderAnswer order = OrderAt(tank.values, tank.nominal, reading.value_or(0), *limit, metric);
      if (reading) {
        RoomAnswer->setText(volumeText(order.order));
        OrderAnswerLabel->setText(QString::fromStdString(OrderWords(order, metric)));
      }
    } catch (const Error& error) {
      problems << Sentence(error.what());
    }
  }

  // A volume: the stick reading at which the tank holds it.
  if (const QString text = VolumeEdit->text(); !text.trimmed().isEmpty()) {
    const std::optional<double> typed = MixedNumber(text.toStdString());
    if (!typed) {
      problems << NotANumber("Volume", text);
    } else {
      try {
        // This part uses neither the reading nor the limit, so it answers even when both of those
        // were refused.
        const double depth =
            DepthForVolume(tank.values, tank.nominal, *typed, NominalBox->isChecked(), metric);
        ReadingAnswer->setText(QString::fromStdString(LocalNumber(depth, ReadingDecimals)) + " " +
                               length);
      } catch (const Error& error) {
        problems << Sentence(error.what());
      }
    }
  }
  ShowProblems(problems);
}

}  // namespace kelvane
