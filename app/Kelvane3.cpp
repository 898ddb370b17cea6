// SPDX-License-Identifier: MIT
// Start-up of the desktop program kelvane3: its arguments, --help and
// --version, the decimal separator, Qt's messages, the application object, the
// main window, the tank dialog and the preview window, the tank book's list, a
// page file given on the command line, the event loop.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <QString>
#include <QTimer>

#include "app/kelvane_application.h"
#include "app/screenshots.h"
#include "io/interrupt.h"
#include "io/output_file.h"
#include "io/standard_descriptors.h"
#include "text/number_settings.h"
#include "ui/U_DefineTank.h"
#include "ui/UPrintPreview3.h"
#include "ui/U_Kelvane3.h"
#include "ui/user_dialogs.h"

int main(int argc, char** argv) {
  using namespace kelvane;
  // Before anything opens a file: none may take the number of a closed
  // standard descriptor.
  ReserveStandardDescriptors();
  InstallInterruptHandlers();
  // A file-size limit makes a save fail with its message instead of a kill.
  IgnoreFileSizeSignal();
  // Read once: every conversion of the run uses this separator.
  SetNumberSettings(NumberSettingsFromLocale());

  // The program's own arguments are read before any window system is asked
  // for: --help, --version and a usage error answer without a display.
  const std::vector<std::string> argumentList(argv + 1, argv + argc);
  const ProgramArguments arguments = ParseProgramArguments(argumentList);
  if (arguments.help || arguments.version) {
    SetApplicationIdentity();
    if (arguments.help) {
      std::fputs(qPrintable(ProgramHelp()), stdout);
    } else {
      std::printf("kelvane3 %s\n", qPrintable(QCoreApplication::applicationVersion()));
    }
    return 0;
  }
  if (!arguments.error.isEmpty()) {
    std::fprintf(stderr, "kelvane3: %s\nTry 'kelvane3 --help' for more information.\n",
                 qPrintable(arguments.error));
    return 2;
  }

  // Without a display the application object cannot be made: the route says
  // so and ends the program with status 1.
  QtMessageRoute messages(argumentList);
  KelvaneApplication application(argc, argv);
  messages.Connected();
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
    // The tank book's list, once the window is up: a book that cannot be
    // opened says so over it, and the list stays the presets.
    Form1.OpenTankBook(arguments.book);
    // A page file given (opened from a file manager): its pages in the
    // preview once the main window is up, as Load shows them. A file that
    // cannot be loaded gives Load's message over the main window.
    if (!arguments.pageFile.empty()) {
      QTimer::singleShot(0, &Printpreview, [&Printpreview, file = arguments.pageFile] {
        Printpreview.ShowPageFile(file);
      });
    }
    // The hooks of the project's own scripts and benchmarks act only with
    // KELVANE_TEST_HOOKS=1, so that no variable left in a user's environment
    // changes what the program does.
    if (qEnvironmentVariable("KELVANE_TEST_HOOKS") == QLatin1String("1")) {
      // scripts/screenshots: the windows grabbed into the folder named.
      if (const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT"); !folder.isEmpty()) {
        ScheduleScreenshots(Form1, folder);
      }
      // bench/startup_bench: the program ends after the event loop's first
      // pass, the three windows built and the main window shown.
      if (qEnvironmentVariable("KELVANE_QUIT_AFTER_START") == QLatin1String("1")) {
        QTimer::singleShot(0, &application, &QApplication::quit);
      }
    }
    // Form1 is the only window that counts for quitting: closing it ends the
    // program, the hidden dialog does not keep it alive.
    return application.exec();
  } catch (const Interrupted& interrupted) {
    EndWithSignal(interrupted.Signal());
  } catch (const std::exception& error) {
    // Only start-up itself can get here; the event loop's errors stop in notify().
    Dialogs().ShowError(error.what());
    return 1;
  }
}
