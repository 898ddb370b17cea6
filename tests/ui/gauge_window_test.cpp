// SPDX-License-Identifier: MIT
// The gauge and the delivery check windows: their answers are the model's,
// written as the tool writes them, and hold against a volume worked out here
// by integration; what is typed wrong shows a message and no answer; the fill
// limit and the units are remembered in the settings file; the windows are
// worked by the keyboard and named for a screen reader.

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "tank/gauge.h"
#include "tank/order.h"
#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "text/machine_number.h"
#include "text/number_format.h"
#include "ui/U_DeliveryCheck.h"
#include "ui/U_Gauge.h"
#include "ui/U_Kelvane3.h"
#include "ui/color_panel.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"

namespace kelvane {
namespace {

// -- an independent statement of one tank ---------------------------------------

// A round tank lying on its side, 48 inches across and 65 long: the first
// round preset.
const char* const RoundTank = "48x48x65 (500 gal Round)";
// These two figures repeat the 48 and the 65 of the description above and are not parsed from it,
// so the three have to change together. The nominal 500 is likewise written out again in the test
// that scales by it.
constexpr double RoundDiameter = 48;
constexpr double RoundLength = 65;

// Gallons below a depth, by the midpoint rule over the width of the circle at
// each level: 200 000 slices leave an error far below a hundredth of a gallon.
double IntegratedRoundGallons(double depth) {
  // Each slice is measured at its middle height, and `y` runs from `-r` at the bottom of the tank
  // up to `depth - r`. At depth 24 the slices end at the centre line, which gives half the tank,
  // about 254.59 gallons; at depth 0 every slice is zero thick and the sum is 0.
  constexpr int Slices = 200000;
  const double r = RoundDiameter / 2;
  const double dy = depth / Slices;
  double area = 0;
  for (int i = 0; i < Slices; ++i) {
    const double y = (i + 0.5) * dy - r;
    // Half the width at height `y` is the root of r² - y². The `max` keeps a depth beyond the
    // diameter, where that difference turns negative, from making the sum NaN.
    area += 2 * std::sqrt(std::max(0.0, r * r - y * y)) * dy;
  }
  // Inches squared times the length in inches are cubic inches, and 231 of them make a gallon.
  return area * RoundLength / 231;
}

// The closed form for the full cylinder: π · 24 · 24 · 65 / 231 is about 509.18 gallons. It needs
// no integration and differs from the nominal 500 of the preset.
double RoundFullGallons() {
  return std::numbers::pi * (RoundDiameter / 2) * (RoundDiameter / 2) * RoundLength / 231;
}

// The depth at which the integrated volume reaches `gallons`, by bisection.
double BisectedRoundDepth(double gallons) {
  // The answer stays between `lo` and `hi` because the volume grows with depth. That holds for 0
  // up to the full 509.18 gallons; a larger volume would simply close in on 48.
  double lo = 0;
  double hi = RoundDiameter;
  // Forty halvings shrink the 48 inches to under a billionth of an inch. Each one runs a whole
  // integration of 200 000 slices, so more steps cost time and gain nothing at two decimals.
  for (int step = 0; step < 40; ++step) {
    const double mid = (lo + hi) / 2;
    (IntegratedRoundGallons(mid) < gallons ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// A figure a window shows, "106.96 gal", as its number.
double Figure(const QLabel* answer) {
  const QString text = answer->text();
  bool ok = false;
  const double value = text.section(' ', 0, 0).toDouble(&ok);
  EXPECT_TRUE(ok) << text.toStdString();
  return value;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// -- the windows --------------------------------------------------------------

// Each test starts from no remembered settings, in the test program's own
// settings folder (qt_app_environment.h), and with a point as separator.
struct GaugeWindowTest : ::testing::Test {
  // Clearing before as well as after keeps settings left by an interrupted run from reaching the
  // first window a test makes.
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }
  static void ClearSettings() {
    QSettings settings(QSettings::UserScope, "kelvane", "kelvane3");
    // `remove` with a group's name drops every key under it, and `sync` writes that out at once.
    // The other groups of the file are left alone.
    settings.remove("gauge");
    settings.sync();
  }

  // Both members are built before SetUp and live until after TearDown, so they cover the whole
  // body of a test. The point matters to the tests that compare answers with MachineNumber text or
  // parse them with Figure.
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
};

// Holds the model's own view of a description, from which the tests compute the answers they
// expect; the window gets the same description through SetTank.
struct Tank {
  GaugedTank tank;
  explicit Tank(const char* description) : tank(GaugedTankOf(description)) {}
};

// Presets of the three first shapes and tanks of the newer shapes and options.
const char* const GaugedTanks[] = {
    "42.5x26.5x65 (275 gal Vertical)",
    "27x44x60 (275 gal Flat)",
    RoundTank,
    "60x48x48 (450 gal Upright)",
    "30x40x72 (375 gal Box)",
    "48x48x120 (1000 gal Round, 2:1 heads)",
    "44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 6)",
};

// Runs every tank in inches and then centimetres through one window, so an answer left over from
// the tank or unit before would show as a mismatch.
TEST_F(GaugeWindowTest, ReadingAnswersAreTheModelsAsTheToolWritesThem) {
  TGaugeDlg gauge(nullptr, 1.0);
  for (const char* description : GaugedTanks) {
    const Tank t(description);
    gauge.SetTank(description);
    EXPECT_EQ(gauge.TankName->text(), description);
    for (const bool metric : {false, true}) {
      gauge.SetMetric(metric);
      // Only the height is converted; the fixed depths are the same numbers in either unit, so 10
      // means 10 in and then 10 cm. A height of 42.5 in becomes 107.95 cm, and the full height
      // itself must still be accepted as a reading.
      const double height = t.tank.values.height * (metric ? CentimetresPerInch : 1);
      for (const double depth : {0.0, 1.0, 10.0, 17.1875, height / 2, height}) {
        SCOPED_TRACE(std::string(description) + (metric ? " cm " : " in ") + std::to_string(depth));
        // The typed text has to give back the very number handed to the model below. With fewer
        // digits, a full height in centimetres could round to just above the top of the tank and
        // be refused.
        gauge.ReadingEdit->setText(Q(MachineNumber(depth, RoundTrip)));
        const GaugeRow row = RowAtDepth(t.tank.values, t.tank.nominal, depth, metric);
        // The empty braces stand for the default fill limit. They match the window only because
        // SetUp removed any remembered limit before it was made.
        const OrderAnswer order = OrderAt(t.tank.values, t.tank.nominal, depth, {}, metric);
        const QString unit = metric ? " L" : " gal";
        EXPECT_EQ(gauge.ActualAnswer->text(), Q(MachineNumber(row.actual, 2)) + unit);
        EXPECT_EQ(gauge.NominalAnswer->text(), Q(MachineNumber(row.nominal, 2)) + unit);
        EXPECT_EQ(gauge.PercentAnswer->text(), Q(FormatOneDecimal(row.percentFull)) + "%");
        EXPECT_EQ(gauge.RoomAnswer->text(), Q(MachineNumber(order.order, 2)) + unit);
        EXPECT_EQ(gauge.OrderAnswerLabel->text(), Q(OrderWords(order, metric)));
        EXPECT_EQ(gauge.Message->text(), "");
      }
    }
  }
}

// Checks the round tank against the integration above instead of the model, so an error shared by
// the window and the model would still be found.
TEST_F(GaugeWindowTest, RoundTankAnswersHoldAgainstAnIntegratedVolume) {
  TGaugeDlg gauge(nullptr, 1.0);
  gauge.SetTank(RoundTank);
  const double full = RoundFullGallons();
  for (const double depth : {1.0, 7.5, 24.0, 40.25, 47.0}) {
    SCOPED_TRACE(depth);
    gauge.ReadingEdit->setText(Q(MachineNumber(depth, GeneralDigits)));
    const double gallons = IntegratedRoundGallons(depth);
    // An answer rounded to two decimals can be off by 0.005; the remaining 0.001 is for the
    // integration.
    EXPECT_NEAR(Figure(gauge.ActualAnswer), gallons, 0.006);
    // The nominal volume is the actual one scaled so that a full tank reads 500: at 24 in, about
    // 254.59 · 500 / 509.18 = 250 gallons.
    EXPECT_NEAR(Figure(gauge.NominalAnswer), gallons * 500 / IntegratedRoundGallons(48), 0.006);
    EXPECT_NEAR(Figure(gauge.RoomAnswer), full - gallons, 0.006);
    // The order is rounded down to whole gallons so that it never exceeds the room: 254.59 gallons
    // of room at 24 in become 254.
    EXPECT_EQ(gauge.OrderAnswerLabel->text(),
              QString("You can order about %1 gal").arg(std::floor(full - gallons)));
  }
  // And back: the stick reading at a volume.
  for (const double gallons : {10.0, 254.59, 500.0}) {
    SCOPED_TRACE(gallons);
    gauge.VolumeEdit->setText(Q(MachineNumber(gallons, GeneralDigits)));
    // 254.59 gallons is half the tank and so comes back as about 24 in. The largest volume tried,
    // 500, stays under the 509.18 the tank holds, so each has a reading.
    EXPECT_NEAR(Figure(gauge.ReadingAnswer), BisectedRoundDepth(gallons), 0.006);
    EXPECT_TRUE(gauge.ReadingAnswer->text().endsWith(" in"));
  }
}

struct TypedReading {
  const char* name;
  const char* text;
  std::optional<double> depth;  // nothing: a message and no answer
  const char* message;          // a part of the message
};

// The accepted rows give the value worked out by hand: 17 3/16 is 17 + 0.1875. The limits are
// those of the 42.5 in tank the test selects, which 42 5/8, or 42.625, just passes; another tank
// would need other rows.
const TypedReading TypedReadings[] = {
    {"whole and a fraction", "17 3/16", 17.1875, nullptr},
    {"decimal", "17.19", 17.19, nullptr},
    {"fraction alone", "3/8", 0.375, nullptr},
    {"blanks around", "  12 ", 12, nullptr},
    {"denominator zero", "17 3/0", std::nullopt, "'17 3/0' is not a number"},
    {"no denominator", "1/", std::nullopt, "'1/' is not a number"},
    {"below the bottom", "-1", std::nullopt, "it must be from 0 to 42.5 in"},
    {"words", "abc", std::nullopt, "Stick reading 'abc' is not a number: type it as 17 3/16 or 17.19"},
    {"beyond the tank's height", "42 5/8", std::nullopt, "Depth 42.625 in is out of range"},
};

TEST_F(GaugeWindowTest, TypedReadingsAnswerOrSayWhatIsWrong) {
  const char* const description = "42.5x26.5x65 (275 gal Vertical)";
  const Tank t(description);
  TGaugeDlg gauge(nullptr, 1.0);
  gauge.SetTank(description);
  for (const auto& c : TypedReadings) {
    SCOPED_TRACE(c.name);
    // A good answer first, so that a stale one would show.
    gauge.ReadingEdit->setText("20");
    ASSERT_FALSE(gauge.ActualAnswer->text().isEmpty());
    gauge.ReadingEdit->setText(c.text);
    if (c.depth) {
      const GaugeRow row = RowAtDepth(t.tank.values, t.tank.nominal, *c.depth, false);
      EXPECT_EQ(gauge.ActualAnswer->text(), Q(MachineNumber(row.actual, 2)) + " gal");
      EXPECT_EQ(gauge.Message->text(), "");
    } else {
      // A row without a depth must carry a message: a null one would turn into an empty string,
      // which any text contains, and the check would pass whatever the window said.
      EXPECT_TRUE(gauge.Message->text().contains(c.message)) << gauge.Message->text().toStdString();
      for (const QLabel* answer : {gauge.ActualAnswer, gauge.NominalAnswer, gauge.PercentAnswer,
                                   gauge.RoomAnswer, gauge.OrderAnswerLabel}) {
        EXPECT_EQ(answer->text(), "") << answer->accessibleDescription().toStdString();
      }
    }
  }
  // An empty field is no question: no answer and nothing wrong.
  gauge.ReadingEdit->clear();
  // Clearing the field follows the last refused reading, so this also shows that the old message
  // goes away.
  EXPECT_EQ(gauge.ActualAnswer->text(), "");
  EXPECT_EQ(gauge.Message->text(), "");
}

TEST_F(GaugeWindowTest, NumbersAreReadAndWrittenWithTheUsersSeparator) {
  // This guard takes over from the fixture's point for this test. As a local variable it is
  // destroyed before the fixture's members, so the two guards end in the reverse order of their
  // making.
  DecimalSeparatorGuard comma{','};
  TGaugeDlg gauge(nullptr, 1.0);
  gauge.SetTank(RoundTank);
  gauge.ReadingEdit->setText("17,19");
  const Tank t(RoundTank);
  const GaugeRow row = RowAtDepth(t.tank.values, t.tank.nominal, 17.19, false);
  // LocalNumber replaces the MachineNumber of the other tests because the answer now has to carry
  // the comma.
  EXPECT_EQ(gauge.ActualAnswer->text(), Q(LocalNumber(row.actual, 2)) + " gal");
  EXPECT_TRUE(gauge.ActualAnswer->text().contains(','));
  gauge.ReadingEdit->setText("17.19");
  // With the comma in force a point is refused, and the example in the hint changes its separator
  // too, so that it shows something the user can really type.
  EXPECT_TRUE(gauge.Message->text().contains("type it as 17 3/16 or 17,19"));
}

TEST_F(GaugeWindowTest, VolumeGivesTheReadingActualOrNominal) {
  const Tank t(RoundTank);
  TGaugeDlg gauge(nullptr, 1.0);
  gauge.SetTank(RoundTank);
  for (const bool metric : {false, true}) {
    gauge.SetMetric(metric);
    for (const bool nominal : {false, true}) {
      SCOPED_TRACE(std::string(metric ? "metric" : "inches") + (nominal ? " nominal" : " actual"));
      gauge.NominalBox->setChecked(nominal);
      // Where the field already holds 250, QLineEdit signals no change for the same text, so the
      // new reading then has to come from the box or the unit being switched.
      gauge.VolumeEdit->setText("250");
      const double depth = DepthForVolume(t.tank.values, t.tank.nominal, 250, nominal, metric);
      EXPECT_EQ(gauge.ReadingAnswer->text(),
                Q(MachineNumber(depth, 2)) + (metric ? " cm" : " in"));
    }
  }
  // More than the tank holds: the model's message, no reading.
  gauge.SetMetric(false);
  // The loops leave the box checked. The message expected below counts actual gallons, up to the
  // 509.18 the cylinder holds, so the box has to be cleared before 600 is typed.
  gauge.NominalBox->setChecked(false);
  gauge.VolumeEdit->setText("600");
  EXPECT_EQ(gauge.ReadingAnswer->text(), "");
  EXPECT_TRUE(gauge.Message->text().startsWith("Volume 600 gal is out of range: the tank holds "
                                               "509.18 gal when full"))
      << gauge.Message->text().toStdString();
}

struct LimitCase {
  const char* name;
  int kind;           // LimitKindBox index: FillLimit::Kind
  const char* value;  // typed into LimitEdit
  // The volume the limit allows in the round tank, worked out apart from the model: 90 percent is
  // about 458.26 gallons, and a reading of 44 in is whatever the integration gives there.
  double limitGallons;
};

TEST_F(GaugeWindowTest, RoomToFillCountsUpToTheFillLimit) {
  const double full = RoundFullGallons();
  const LimitCase cases[] = {
      {"full", 0, "", full},
      {"percent", 1, "90", 0.9 * full},
      {"volume", 2, "400", 400},
      {"stick reading", 3, "44", IntegratedRoundGallons(44)},
  };
  TGaugeDlg gauge(nullptr, 1.0);
  gauge.SetTank(RoundTank);
  gauge.ReadingEdit->setText("20");
  // About 200.8 gallons stand at 20 in. Under the limit of 400 gallons that leaves 199.18 gallons
  // of room and the words "about 199 gal".
  const double held = IntegratedRoundGallons(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The kind is set before the value, so for a moment the old value is read under the new kind.
    // Only the state after both are set is checked.
    gauge.LimitKindBox->setCurrentIndex(c.kind);
    gauge.LimitEdit->setText(c.value);
    EXPECT_EQ(gauge.LimitEdit->isEnabled(), c.kind != 0);
    EXPECT_NEAR(Figure(gauge.RoomAnswer), c.limitGallons - held, 0.006);
    EXPECT_EQ(gauge.OrderAnswerLabel->text(),
              QString("You can order about %1 gal").arg(std::floor(c.limitGallons - held)));
  }
  // Above the limit already: nothing to order, never less.
  gauge.LimitKindBox->setCurrentIndex(1);
  // Ten percent is about 50.9 gallons, well below the 200.8 already in the tank. The difference is
  // cut off at zero instead of being shown as a negative room.
  gauge.LimitEdit->setText("10");
  EXPECT_EQ(gauge.RoomAnswer->text(), "0.00 gal");
  EXPECT_EQ(gauge.OrderAnswerLabel->text(), "You can order about 0 gal");
  // A limit the tank cannot take, or no number: a message, no room; the
  // volumes at the reading stand.
  for (const char* bad : {"150", "ninety"}) {
    gauge.LimitEdit->setText(bad);
    EXPECT_EQ(gauge.RoomAnswer->text(), "");
    EXPECT_EQ(gauge.OrderAnswerLabel->text(), "");
    EXPECT_FALSE(gauge.ActualAnswer->text().isEmpty());
    EXPECT_FALSE(gauge.Message->text().isEmpty()) << bad;
  }
  // The message is still the one for the last value of the loop, so "ninety" has to stay last in
  // the list.
  EXPECT_TRUE(gauge.Message->text().contains("Limit value 'ninety' is not a number"));
}

// Three windows follow one another, each block ending one before the next is made, so what a later
// window shows can only have come through the settings.
TEST_F(GaugeWindowTest, FillLimitAndUnitsAreRememberedForTheNextWindow) {
  {
    TGaugeDlg first(nullptr, 1.0);
    first.LimitKindBox->setCurrentIndex(static_cast<int>(FillLimit::Kind::Volume));
    first.LimitEdit->setText("250");
    // A limit of a volume keeps its meaning in litres.
    first.SetMetric(true);
    // 250 gallons times 3.785411784 litres a gallon is exactly 946.352946. Rounding it to two
    // decimals would spoil the way back to a plain "250", which the next window checks.
    EXPECT_EQ(first.LimitEdit->text(), "946.352946");
    EXPECT_EQ(first.LimitUnit->text(), "L");
  }
  {
    TGaugeDlg next(nullptr, 1.0);
    EXPECT_TRUE(next.Metric());
    EXPECT_EQ(next.LimitKindBox->currentIndex(), static_cast<int>(FillLimit::Kind::Volume));
    EXPECT_EQ(next.LimitEdit->text(), "946.352946");
    next.SetMetric(false);
    EXPECT_EQ(next.LimitEdit->text(), "250");
    next.LimitKindBox->setCurrentIndex(static_cast<int>(FillLimit::Kind::Percent));
    next.LimitEdit->setText("85");
  }
  TGaugeDlg last(nullptr, 1.0);
  EXPECT_FALSE(last.Metric());
  EXPECT_EQ(last.LimitKindBox->currentIndex(), static_cast<int>(FillLimit::Kind::Percent));
  EXPECT_EQ(last.LimitEdit->text(), "85");
  EXPECT_EQ(last.LimitUnit->text(), "%");
  // In the program's settings file, under the test's own settings folder.
  QSettings(QSettings::UserScope, "kelvane", "kelvane3").sync();
  // The file itself is read here, past QSettings, which could answer from memory. The path is
  // where QSettings keeps a user's settings on Unix, so this part is tied to that layout.
  QFile file(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("kelvane/kelvane3.conf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[gauge]"));
  // The kind is stored as a word, not as its index in the box, so reordering the box need not
  // change what a saved file means.
  EXPECT_TRUE(text.contains("fillLimit=percent"));
}

TEST_F(GaugeWindowTest, DamagedSettingsFallBackToTheDefaults) {
  // A known kind with a bad value counts as damaged as a whole, and the limit goes back to full.
  // "nan" and "inf" are in the list because Qt parses them as numbers, so a test for a number
  // alone would let them in.
  const struct {
    const char* kind;
    const char* value;
    const char* metric;
  } damaged[] = {
      {"bogus", "50", "yes"},     {"percent", "abc", "1"},  {"percent", "150", ""},
      {"volume", "-3", "TRUE"},   {"reading", "nan", "0"},  {"reading", "inf", "false"},
      {"percent", "", "true "},   {"", "", ""},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(std::string(d.kind) + " " + d.value + " " + d.metric);
    {
      QSettings settings(QSettings::UserScope, "kelvane", "kelvane3");
      settings.beginGroup("gauge");
      settings.setValue("fillLimit", d.kind);
      settings.setValue("fillLimitValue", d.value);
      settings.setValue("metric", d.metric);
    }
    TGaugeDlg gauge(nullptr, 1.0);
    // QVariant::toBool would take "yes", "1", "TRUE" and "true " for true; none of them may switch
    // the window to metric.
    EXPECT_FALSE(gauge.Metric());
    EXPECT_EQ(gauge.LimitKindBox->currentIndex(), static_cast<int>(FillLimit::Kind::Full));
    gauge.SetTank(RoundTank);
    gauge.ReadingEdit->setText("24");
    EXPECT_EQ(gauge.Message->text(), "");
    // 24 in is half the round tank, so with no limit in force the other half, 254.59 gallons, is
    // free and 254 can be ordered.
    EXPECT_EQ(gauge.OrderAnswerLabel->text(),
              QString("You can order about %1 gal").arg(std::floor(RoundFullGallons() / 2)));
  }
}

// -- the delivery check ---------------------------------------------------------

TEST_F(GaugeWindowTest, DeliveryCheckShowsTheToolsVerdict) {
  // From 10 to 30 in the integration gives about 257.93 gallons. The tickets below are set
  // relative to this figure, not to the model's.
  const double chart = IntegratedRoundGallons(30) - IntegratedRoundGallons(10);
  const QString chartText = Q(MachineNumber(chart, 2));
  const Tank t(RoundTank);
  // Asked only for its stick error, about 3 gallons here. Both refusing verdicts can use it
  // because the readings 10 and 30 stay the same for every ticket.
  const DeliveryAnswer near = CheckDelivery(t.tank.values, t.tank.nominal, 10, 30, chart + 1, false);
  // With a stick error of about 3 gallons, a ticket 1 gallon off still agrees, while 11 and 20 are
  // beyond it. The percentages are of the chart's volume, to one decimal: 11 of 257.93 is 4.3
  // percent and 20 is 7.8.
  const struct {
    const char* name;
    double ticket;
    QString verdict;
  } cases[] = {
      {"the ticket the chart shows", chart, "The chart agrees with the ticket"},
      {"within a stick's error", chart + 1, "The chart agrees with the ticket"},
      {"more than the chart",
       chart + 11,
       QString("The ticket is 11 gal (%1 %) more than the chart shows; a stick error explains at "
               "most %2 gal")
           .arg(std::round(11000 / chart) / 10)
           .arg(std::round(near.stickError * 10) / 10)},
      {"less than the chart",
       chart - 20,
       QString("The ticket is 20 gal (%1 %) less than the chart shows; a stick error explains at "
               "most %2 gal")
           .arg(std::round(20000 / chart) / 10)
           .arg(std::round(near.stickError * 10) / 10)},
  };
  TDeliveryCheckDlg delivery(nullptr, 1.0);
  delivery.SetTank(RoundTank);
  delivery.BeforeEdit->setText("10");
  delivery.AfterEdit->setText("30");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every digit is typed, so that the difference comes out as the whole 11 or 20 gallons the
    // verdicts name.
    delivery.TicketEdit->setText(Q(MachineNumber(c.ticket, RoundTrip)));
    EXPECT_EQ(delivery.ChartAnswer->text(), chartText + " gal");
    EXPECT_NEAR(Figure(delivery.DifferenceAnswer), c.ticket - chart, 0.006);
    EXPECT_NEAR(Figure(delivery.PercentAnswer), 100 * (c.ticket - chart) / chart, 0.06);
    EXPECT_EQ(delivery.VerdictAnswer->text(), c.verdict);
    const DeliveryAnswer answer =
        CheckDelivery(t.tank.values, t.tank.nominal, 10, 30, c.ticket, false);
    EXPECT_EQ(delivery.VerdictAnswer->text(), Q(DeliveryVerdict(answer, false)));
    EXPECT_EQ(delivery.StickErrorAnswer->text(), Q(MachineNumber(answer.stickError, 2)) + " gal");
  }
  // The stick error: 1/8 inch each way at both readings, from the integrated volume.
  const double most = IntegratedRoundGallons(30.125) - IntegratedRoundGallons(9.875);
  const double least = IntegratedRoundGallons(29.875) - IntegratedRoundGallons(10.125);
  // The two sides differ because the tank's width changes with depth. Here both readings move
  // towards the wider middle when the delivery is taken too small, so `chart - least` is the
  // larger one.
  EXPECT_NEAR(Figure(delivery.StickErrorAnswer), std::max(most - chart, chart - least), 0.006);
}

TEST_F(GaugeWindowTest, DeliveryCheckSaysWhatIsWrongAndShowsNoAnswer) {
  const struct {
    const char* before;
    const char* after;
    const char* ticket;
    const char* message;
  } cases[] = {
      {"30", "10", "100", "The stick after, 10 in, is below the stick before, 30 in"},
      {"20", "20", "100", "The sticks before and after, both 20 in, show no delivery"},
      {"10", "30", "-5", "The ticket's volume must be 0 or more"},
      {"10", "60", "100", "Depth 60 in is out of range"},
      {"10 1/0", "30", "100", "Stick before '10 1/0' is not a number"},
      {"10", "30", "lots", "Ticket 'lots' is not a number"},
  };
  TDeliveryCheckDlg delivery(nullptr, 1.0);
  delivery.SetTank(RoundTank);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    delivery.BeforeEdit->setText("10");
    delivery.AfterEdit->setText("30");
    delivery.TicketEdit->setText("150");
    ASSERT_FALSE(delivery.VerdictAnswer->text().isEmpty());
    // The fields change one at a time, so the window passes through other wrong states on the way:
    // in the first case both sticks stand at 30 for a moment. Only the last state counts.
    delivery.BeforeEdit->setText(c.before);
    delivery.AfterEdit->setText(c.after);
    delivery.TicketEdit->setText(c.ticket);
    EXPECT_TRUE(delivery.Message->text().contains(c.message)) << delivery.Message->text().toStdString();
    for (const QLabel* answer : {delivery.ChartAnswer, delivery.DifferenceAnswer,
                                 delivery.PercentAnswer, delivery.StickErrorAnswer,
                                 delivery.VerdictAnswer}) {
      EXPECT_EQ(answer->text(), "") << answer->accessibleDescription().toStdString();
    }
  }
}

TEST_F(GaugeWindowTest, DeliveryCheckInLitres) {
  TDeliveryCheckDlg delivery(nullptr, 1.0);
  delivery.SetTank(RoundTank);
  // The unit is chosen before anything is typed, so the readings are taken as centimetres: 25.4
  // and 76.2 are the 10 and 30 in of the tests above.
  delivery.SetMetric(true);
  delivery.BeforeEdit->setText("25.4");
  delivery.AfterEdit->setText("76.2");
  // Zero is the smallest ticket allowed. The whole delivery, about 976 litres, is then the
  // difference, far more than a stick error explains.
  delivery.TicketEdit->setText("0");
  const double chart = (IntegratedRoundGallons(30) - IntegratedRoundGallons(10)) * LitresPerGallon;
  // The tolerance is wider than for gallons because an error in the integrated gallons grows by
  // the same factor of 3.785.
  EXPECT_NEAR(Figure(delivery.ChartAnswer), chart, 0.03);
  EXPECT_TRUE(delivery.ChartAnswer->text().endsWith(" L"));
  EXPECT_TRUE(delivery.VerdictAnswer->text().startsWith("The ticket is "));
  EXPECT_TRUE(delivery.VerdictAnswer->text().endsWith(" L"));
  EXPECT_EQ(delivery.AfterUnit->text(), "cm");
}

// -- keyboard, names, theme, size -------------------------------------------------

void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  // Key presses and focus checks need the active window. A failed ASSERT leaves only this helper:
  // the test is marked as failed but goes on.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST_F(GaugeWindowTest, CtrlGOpensTheGaugeForTheSelectedTankAndEscapeClosesIt) {
  QTemporaryDir pictures;
  TForm1 form(pictures.path(), nullptr, 1.0);
  // Nothing is made until it is asked for.
  EXPECT_EQ(form.GaugeDlg, nullptr);
  EXPECT_EQ(form.DeliveryCheckDlg, nullptr);
  Activate(form);
  // The shortcut is pressed once from a radio button and once from the grid, since a control with
  // the focus could keep the key for itself.
  const struct {
    int tank;
    QWidget* focus;
  } steps[] = {
      {0, form.TankSizeGrp->Button(0)},
      {6, form.TankGrid},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.tank);
    form.TankSizeGrp->SetItemIndex(step.tank);
    // The gauge was the active window in the round before, so the form has to be activated again
    // before its controls can take the focus.
    Activate(form);
    step.focus->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_NE(form.GaugeDlg, nullptr);
    TGaugeDlg& gauge = *form.GaugeDlg;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gauge));
    EXPECT_EQ(gauge.TankName->text().toStdString(), form.TankSizeGrp->ItemText(step.tank));
    // Each showing starts on the reading, once the window has taken the focus.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == gauge.ReadingEdit; }, 1000));
    QTest::keyClicks(gauge.ReadingEdit, "10");
    EXPECT_FALSE(gauge.ActualAnswer->text().isEmpty());
    // Enter answers no more than typing did, and leaves the window open.
    QTest::keyClick(gauge.ReadingEdit, Qt::Key_Return);
    EXPECT_TRUE(gauge.isVisible());
    QTest::keyClick(gauge.ReadingEdit, Qt::Key_Escape);
    EXPECT_FALSE(gauge.isVisible());
    // `keyClicks` adds to what a field holds, so the reading is emptied before the next round
    // types its own 10.
    gauge.ReadingEdit->clear();
  }
  // The delivery check from the menu, for the tank selected now.
  form.Deliverycheck1->trigger();
  ASSERT_NE(form.DeliveryCheckDlg, nullptr);
  EXPECT_TRUE(form.DeliveryCheckDlg->isVisible());
  EXPECT_EQ(form.DeliveryCheckDlg->TankName->text().toStdString(), form.TankSizeGrp->ItemText(6));
  QTest::keyClick(form.DeliveryCheckDlg, Qt::Key_Escape);
  EXPECT_FALSE(form.DeliveryCheckDlg->isVisible());
  // Neither opening nor closing the two windows may have raised a dialog on the way.
  EXPECT_TRUE(dialogs->shown.empty());
}

// The fields and answers of a window as a screen reader names them, in tab
// order from the top.
TEST_F(GaugeWindowTest, EveryControlIsNamedReachedInOrderAndHasAMnemonic) {
  TGaugeDlg gauge(nullptr, 1.0);
  TDeliveryCheckDlg delivery(nullptr, 1.0);
  const struct {
    AnswerWindow* window;
    // The limit's value field is left out of the gauge's list: with the settings cleared the limit
    // is full, and that field is disabled when Tab goes by.
    std::vector<QWidget*> tabOrder;
    std::vector<std::pair<QLabel*, const char*>> answers;
  } windows[] = {
      {&gauge,
       {gauge.UnitsBox, gauge.ReadingEdit, gauge.LimitKindBox, gauge.VolumeEdit, gauge.NominalBox,
        gauge.CloseButton},
       {{gauge.ActualAnswer, "Actual volume"},
        {gauge.NominalAnswer, "Nominal volume"},
        {gauge.PercentAnswer, "Percent full"},
        {gauge.RoomAnswer, "Room to fill"},
        {gauge.OrderAnswerLabel, "You can order"},
        {gauge.ReadingAnswer, "Reading for volume"},
        {gauge.TankName, "Tank"},
        {gauge.Message, "Message"}}},
      {&delivery,
       {delivery.UnitsBox, delivery.BeforeEdit, delivery.AfterEdit, delivery.TicketEdit,
        delivery.CloseButton},
       {{delivery.ChartAnswer, "Delivered by the chart"},
        {delivery.DifferenceAnswer, "Difference"},
        {delivery.PercentAnswer, "Difference in percent"},
        {delivery.StickErrorAnswer, "Stick error explains"},
        {delivery.VerdictAnswer, "Verdict"}}},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window->windowTitle().toStdString());
    Activate(*w.window);
    // Tab walks the controls from the top (a disabled limit value is passed over).
    w.tabOrder.front()->setFocus();
    for (std::size_t i = 1; i < w.tabOrder.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), w.tabOrder[i]) << i;
    }
    // Each caption is its field's buddy, with a mnemonic that reaches the
    // field, and the field's accessible name; the limit's value takes a
    // number once a kind of limit is chosen.
    gauge.LimitKindBox->setCurrentIndex(static_cast<int>(FillLimit::Kind::Percent));
    for (QLabel* label : w.window->findChildren<QLabel*>()) {
      QWidget* field = label->buddy();
      // Labels without a buddy, such as the answers, caption no field and are not held to the rule
      // for captions.
      if (field == nullptr) continue;
      SCOPED_TRACE(label->text().toStdString());
      const int marker = label->text().indexOf('&');
      ASSERT_GE(marker, 0);
      EXPECT_EQ(field->accessibleName(), QString(label->text()).remove('&'));
      // The focus starts on the close button each time, so a mnemonic that does nothing cannot
      // pass because its field already had the focus.
      w.tabOrder.back()->setFocus();
      QTest::keyClick(w.window, label->text()[marker + 1].toLatin1(), Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), field);
    }
    for (QAbstractButton* button : w.window->findChildren<QAbstractButton*>()) {
      EXPECT_TRUE(button->text().contains('&')) << button->text().toStdString();
      EXPECT_EQ(button->accessibleName(), QString(button->text()).remove('&'));
    }
    // The caption is a description, not an accessible name: a name would be read in place of the
    // label's text, which is the answer itself.
    for (const auto& [answer, name] : w.answers) EXPECT_EQ(answer->accessibleDescription(), name);
    // Alt+C closes through its button.
    QTest::keyClick(w.window, Qt::Key_C, Qt::AltModifier);
    // A button's mnemonic presses it with a short animation, so the window closes a moment after
    // the key and has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window->isVisible(); }, 2000));
  }
}

TEST_F(GaugeWindowTest, ReadableUnderADarkThemeAndSmallEnoughForASmallScreen) {
  // The palette belongs to the whole application. It is put back as soon as the window is built,
  // so that later tests do not inherit the dark one.
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(DarkDesktopPalette());
  TGaugeDlg gauge(nullptr, 1.0);
  QApplication::setPalette(saved);
  gauge.SetTank(RoundTank);
  gauge.ReadingEdit->setText("abc");
  // The weights add up to 1, so black gives 0 and white gives 1.
  const auto luminance = [](QColor c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
  const double face = luminance(gauge.palette().color(QPalette::Window));
  for (const QLabel* label : {gauge.ActualAnswer, gauge.Message, gauge.TankName}) {
    const double text = luminance(label->palette().color(QPalette::WindowText));
    // The sign matters: the text must be darker than the window's face by more than half the
    // scale, so light text on a dark face fails however readable it is.
    EXPECT_GT(face - text, 0.5) << label->accessibleDescription().toStdString();
  }
  // A 1024 x 768 screen at a scale factor of 1.5 has 682 x 512 logical pixels
  // at 96 dpi, a layout scale of 0.8; the frame takes some 30 of them.
  for (AnswerWindow* window : std::initializer_list<AnswerWindow*>{
           new TGaugeDlg(nullptr, 0.8), new TDeliveryCheckDlg(nullptr, 0.8)}) {
    EXPECT_LE(window->width(), 682) << window->windowTitle().toStdString();
    EXPECT_LE(window->height(), 512 - 30) << window->windowTitle().toStdString();
    // The windows have no parent, so the loop deletes them itself. The checks above are EXPECT and
    // not ASSERT, which would leave the test before this line and leak them.
    delete window;
  }
}

}  // namespace
}  // namespace kelvane
