// SPDX-License-Identifier: MIT
#include "ui/gauge_settings.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include <QSettings>
#include <QString>

#include "text/machine_number.h"
#include "ui/program_settings.h"

namespace kelvane {

namespace {

constexpr const char* Group = "gauge";
constexpr const char* LimitKindKey = "fillLimit";
constexpr const char* LimitValueKey = "fillLimitValue";

struct KindName {
  FillLimit::Kind kind;
  const char* name;
};
// Loading and saving share this table, so the two directions cannot drift apart. A kind without a
// row here would be saved without its name.
constexpr KindName KindNames[] = {
    {FillLimit::Kind::Full, "full"},
    {FillLimit::Kind::Percent, "percent"},
    {FillLimit::Kind::Reading, "reading"},
    {FillLimit::Kind::Volume, "volume"},
};

// The program's settings file, opened on its group.
class GaugeGroup {
 public:
  // The group stays open for the object's life, so keys are given without a prefix. A temporary
  // lives to the end of its statement, long enough for a single read or write.
  GaugeGroup() : settings_(ProgramSettings()) {
    settings_.beginGroup(Group);
  }
  QSettings& operator*() { return settings_; }
  QSettings* operator->() { return &settings_; }

 private:
  QSettings settings_;
};

// A number as it is written: with a point, every digit the double needs.
std::optional<double> NumberOf(const QString& text) {
  // Trimmed first because from_chars does not skip leading spaces. It also ignores the locale, so
  // the point is the decimal sign everywhere.
  const std::string plain = text.trimmed().toStdString();
  double value = 0;
  const char* end = plain.data() + plain.size();
  const auto [stop, error] = std::from_chars(plain.data(), end, value);
  // The whole text must be used up: "12,5" stops at the comma and is refused instead of being read
  // as 12. The texts "inf" and "nan" do pass here and are caught by KeepableFillLimit.
  if (plain.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

bool LoadMetric(const char* key) {
  // Written as "true" or "false"; anything else is the default.
  return GaugeGroup()->value(key).toString() == QLatin1String("true");
}

// The bool reads back as the text "true" or "false", which is what LoadMetric compares with.
void SaveMetric(const char* key, bool metric) { GaugeGroup()->setValue(key, metric); }

bool KeepableFillLimit(const FillLimit& limit) {
  // The finite test is needed besides the sign test, because a comparison with NaN is false and
  // would let it through.
  if (!std::isfinite(limit.value) || limit.value < 0) return false;
  return limit.kind != FillLimit::Kind::Percent || limit.value <= 100;
}

FillLimit LoadFillLimit() {
  GaugeGroup group;
  const QString kindName = group->value(LimitKindKey).toString();
  for (const KindName& k : KindNames) {
    if (kindName != QLatin1String(k.name)) continue;
    // Returns before the value is read, so a number left over from an earlier limit does no harm.
    if (k.kind == FillLimit::Kind::Full) return {};
    const std::optional<double> value = NumberOf(group->value(LimitValueKey).toString());
    if (!value) return {};
    const FillLimit limit{k.kind, *value};
    // A stored 120 percent parses but is not keepable, so it reads as full; a reading of 120 is
    // kept.
    return KeepableFillLimit(limit) ? limit : FillLimit{};
  }
  return {};
}

void SaveFillLimit(const FillLimit& limit) {
  GaugeGroup group;
  for (const KindName& k : KindNames) {
    if (k.kind == limit.kind) group->setValue(LimitKindKey, QString::fromLatin1(k.name));
  }
  // A full limit has no value to write. The old number stays in the file, where LoadFillLimit
  // ignores it.
  if (limit.kind != FillLimit::Kind::Full) {
    group->setValue(LimitValueKey, QString::fromStdString(MachineNumber(limit.value, RoundTrip)));
  }
}

}  // namespace kelvane
