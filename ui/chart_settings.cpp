// SPDX-License-Identifier: MIT
#include "ui/chart_settings.h"

#include <QSettings>
#include <QString>

#include "ui/program_settings.h"

namespace kelvane {

namespace {

// These keys and the words below are the stored format. If one is changed, a setting saved under
// the old spelling reads as its default.
const char* const Group = "chart";
const char* const UnitsKey = "units";
const char* const StepKey = "step";
const char* const PercentKey = "percent";
const char* const RoomKey = "room";
const char* const DepthsKey = "depths";

const char* const Inches = "inches";
const char* const Centimetres = "centimetres";
const char* const Decimals = "decimals";
const char* const Fractions = "fractions";

// One of two words; anything else (a damaged or foreign value) is the default.
bool Choice(const QSettings& settings, const char* key, const char* no, const char* yes,
            bool byDefault) {
  // A missing key gives an empty text, which matches neither word and so ends at the default.
  const QString text = settings.value(key).toString();
  if (text == QLatin1String(yes)) return true;
  if (text == QLatin1String(no)) return false;
  return byDefault;
}

// The stored text is looked up among the steps of one unit, so the unit must be known first.
double StepOf(const QSettings& settings, bool metric) {
  const QString text = settings.value(StepKey).toString();
  for (const ChartStep& step : ChartSteps(metric)) {
    if (text == QLatin1String(step.key)) return step.step;
  }
  return ChartSteps(metric).front().step;
}

// Exact comparison works for a step taken from ChartSteps itself, as the dialog's choices are. A
// step that was calculated and differs in its last bit would be saved as the unit's first step.
const char* KeyOf(double step, bool metric) {
  for (const ChartStep& s : ChartSteps(metric)) {
    if (s.step == step) return s.key;
  }
  return ChartSteps(metric).front().key;
}

}  // namespace

ChartChoices LoadChartChoices() {
  QSettings settings = ProgramSettings();
  settings.beginGroup(Group);
  const ChartChoices defaults;
  ChartChoices choices;
  choices.metric = Choice(settings, UnitsKey, Inches, Centimetres, defaults.metric);
  // Uses the unit just read, not the default one: the step's key is searched for in that unit's
  // list.
  choices.step = StepOf(settings, choices.metric);
  choices.percent = Choice(settings, PercentKey, "false", "true", defaults.percent);
  choices.room = Choice(settings, RoomKey, "false", "true", defaults.room);
  choices.fractions = Choice(settings, DepthsKey, Decimals, Fractions, defaults.fractions);
  return choices;
}

void SaveChartChoices(const ChartChoices& choices) {
  QSettings settings = ProgramSettings();
  settings.beginGroup(Group);
  // The words have to be those LoadChartChoices passes to Choice, or the setting would not survive
  // a restart.
  settings.setValue(UnitsKey, choices.metric ? Centimetres : Inches);
  // The key is saved instead of the number, so reading it back involves no parsing or rounding.
  settings.setValue(StepKey, KeyOf(choices.step, choices.metric));
  settings.setValue(PercentKey, choices.percent ? "true" : "false");
  settings.setValue(RoomKey, choices.room ? "true" : "false");
  settings.setValue(DepthsKey, choices.fractions ? Fractions : Decimals);
  settings.endGroup();
  // Writes the file now instead of leaving it to a later event or the destructor.
  settings.sync();
}

}  // namespace kelvane
