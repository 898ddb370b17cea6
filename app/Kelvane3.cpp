// SPDX-License-Identifier: MIT
// Start-up of the desktop program kelvane3: --help and --version, the decimal
// separator, the application object, the main window, the tank dialog and the
// preview window, a page file given on the command line, the event loop.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include <QFile>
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

namespace {

// With --help or --version among the arguments (before a "--"), prints the
// answer and returns 0; otherwise -1. Looked for by hand, not with the
// program's parser: Qt's own options (-reverse, -stylesheet) are still among
// the arguments here, and a parser of compacted short options would read
// their letters as -v or -h.
int AnswerHelpOrVersion(int argc, char** argv) {
  using namespace kelvane;
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    help = help || argument == "--help" || argument == "-h";
    version = version || argument == "--version" || argument == "-v";
  }
  if (!help && !version) return -1;
  SetApplicationIdentity();
  if (help) {
    std::fputs(qPrintable(ProgramHelp()), stdout);
  } else {
    std::printf("kelvane3 %s\n", qPrintable(QCoreApplication::applicationVersion()));
  }
  return 0;
}

}  // namespace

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

  // --help and --version answer without a display, before any window system
  // is asked for.
  if (const int answered = AnswerHelpOrVersion(argc, argv); answered >= 0) return answered;

  KelvaneApplication application(argc, argv);
  // Qt's own options (-platform, -style, ...) are gone from the arguments now.
  const ProgramArguments arguments = ParseProgramArguments(application.arguments().mid(1));
  if (!arguments.error.isEmpty()) {
    std::fprintf(stderr, "kelvane3: %s\nTry 'kelvane3 --help' for more information.\n",
                 qPrintable(arguments.error));
    return 2;
  }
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
    // A page file given (opened from a file manager): its pages in the
    // preview once the main window is up, as Load shows them. A file that
    // cannot be loaded gives Load's message over the main window.
    if (!arguments.pageFile.isEmpty()) {
      const std::string file = QFile::encodeName(arguments.pageFile).toStdString();
      QTimer::singleShot(0, &Printpreview, [&Printpreview, file] { Printpreview.ShowPageFile(file); });
    }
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
