// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace kelvane {

class TForm1;

// For scripts/screenshots only, never in normal use: once the event loop runs,
// saves the main window as FOLDER/main-window.png, then opens the tank dialog
// as "Edit this tank" does, saves it as FOLDER/define-tank.png, closes it,
// runs "Print chart" and saves the preview with the grid on in its full-page
// and page-width views (FOLDER/preview-full-page.png,
// FOLDER/preview-page-width.png) and the print dialog its Print button opens
// (FOLDER/print-dialog.png), and ends the program (exit status 1 when a file
// cannot be written). Start-up calls it when KELVANE_TEST_HOOKS=1 and the
// environment variable KELVANE_SCREENSHOT names the folder. Two more variables
// of this mode only:
// KELVANE_SCREENSHOT_SUFFIX is put after every picture's name
// (main-window-dark.png), and KELVANE_SCREENSHOT_SCHEME=dark installs a dark
// desktop scheme as the application palette first. KELVANE_SCREENSHOT_CHART=
// fractions saves only the main window with its chart in eighths of an inch
// written as fractions, FOLDER/main-window-fractions.png, and ends.
void ScheduleScreenshots(TForm1& form1, const QString& folder);

}  // namespace kelvane
