// SPDX-License-Identifier: MIT
// Every label of the three windows against the controls beside it and
// against its own text, at several design scales and scale factors, each row
// a run of the probe program. The dialog is
// checked with no shape and with each shape chosen: Round reads "Diameter".

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/window_probe_run.h"

namespace kelvane {
namespace {

using test::ProbeReport;
using test::ProbeScreen;
using test::RunProbe;

struct ScaleCase {
  const char* name;
  ProbeScreen screen;
};

const ScaleCase ScaleCases[] = {
    {"design scale 1", {2560, 1600, "1", 1.0}},
    {"design scale 1.5", {2560, 1600, "1", 1.5}},
    {"a 96 dpi screen's 0.8, where Diameter ran into its field", {1920, 1200, "1"}},
    {"0.8 at QT_SCALE_FACTOR 1.5", {2880, 1800, "1.5"}},
    {"design scale 1.5 at QT_SCALE_FACTOR 1.5", {3840, 2400, "1.5", 1.5}},
};

// Labels that must have been looked at, so that a probe that found none
// does not pass.
const char* const ExpectedLabels[] = {
    "TForm1 start Label1",
    "TForm1 start TankLbl",
    "TPrintpreview start Label1",
    "TDefineTankDlg no-shape Label4",
    "TDefineTankDlg Oval-Vertical Label2",
    "TDefineTankDlg Round Label1",
    "TDefineTankDlg Round Label3",
    "TDefineTankDlg Upright Label2",
    "TDefineTankDlg Box Label3",
    "TDefineTankDlg Round HeadsLabel",
    "TDefineTankDlg Round-Cone HeadLengthLabel",
    "TDefineTankDlg Round-Dish HeadLengthLabel",
    "TDefineTankDlg Upright PitchLabel",
    "TDefineTankDlg Box StickLabel",
};

TEST(LabelLayout, NoLabelMeetsItsNeighboursOrRunsOutOfRoom) {
  for (const ScaleCase& c : ScaleCases) {
    SCOPED_TRACE(c.name);
    const ProbeReport report = RunProbe(c.name, c.screen);
    ASSERT_EQ(report.status, 0) << report.output;
    for (const char* label : ExpectedLabels) {
      EXPECT_NE(std::find(report.labels.begin(), report.labels.end(), label),
                report.labels.end())
          << label << " was not checked";
    }
    // Round hides the width: its label is not among those shown.
    EXPECT_EQ(std::find(report.labels.begin(), report.labels.end(), "TDefineTankDlg Round Label2"),
              report.labels.end());
    // Upright hides the length.
    EXPECT_EQ(std::find(report.labels.begin(), report.labels.end(), "TDefineTankDlg Upright Label3"),
              report.labels.end());
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
  }
}

}  // namespace
}  // namespace kelvane
