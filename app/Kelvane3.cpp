// SPDX-License-Identifier: MIT
// Start-up of the desktop program kelvane3: the decimal separator, the
// application object, the main window, the tank dialog and the preview window, the event loop.

#include <cstdio>
#include <exception>

#include <QString>
#include <QTimer>

#include "app/kelvane_application.h"
#include "app/screenshots.h"
#include "io/output_file.h"
#include "text/number_settings.h"
#include "ui/U_DefineTank.h"
#include "ui/UPrintPreview3.h"
#include "ui/U_Kelvane3.h"
#include "ui/user_dialogs.h"

int main(int argc, char** argv) {
  using namespace kelvane;
  // A file-size limit makes a save fail with its message instead of a kill.
  IgnoreFileSizeSignal();
  // Read once: every conversion of the run uses this separator.
  SetNumberSettings(NumberSettingsFromLocale());

  KelvaneApplication application(argc, argv);
  application.setWindowIcon(IconOnFirstUse(":/icons/kelvane3.png"));

  try {
    // Its creation builds the chart of the first preset.
    TForm1 Form1;
    // Hidden until the edit and add commands show it.
    TDefineTankDlg DefineTankDlg(&Form1);
    Form1.SetDefineTankDlg(&DefineTankDlg);
    // Hidden until "Print chart" shows it; the printer is asked for the
    // sheet of its full-page view when it is first shown.
    TPrintpreview Printpreview(&Form1);
    Form1.SetPrintpreview(&Printpreview);

    Form1.show();
    if (const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT"); !folder.isEmpty()) {
      ScheduleScreenshots(Form1, folder);
    }
    // For measuring start-up only (bench/startup_bench): with
    // KELVANE_QUIT_AFTER_START=1 the program ends after the event loop's first
    // pass, the three windows built and the main window shown.
    if (qEnvironmentVariable("KELVANE_QUIT_AFTER_START") == QLatin1String("1")) {
      QTimer::singleShot(0, &application, &QApplication::quit);
    }
    // Form1 is the only window that counts for quitting: closing it ends the
    // program, the hidden dialog does not keep it alive.
    return application.exec();
  } catch (const std::exception& error) {
    // Only start-up itself can get here; the event loop's errors stop in notify().
    Dialogs().ShowError(error.what());
    return 1;
  }
}
