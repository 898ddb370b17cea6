// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace kelvane {

// The program's application object. An error that escapes an event handler
// (an exception derived from kelvane::Error, or any other std::exception) ends
// that handler and is shown in the error box with its own text; the event loop
// goes on. No exception ever leaves notify() into Qt's event loop.
class KelvaneApplication : public QApplication {
 public:
  // Qt keeps argc and argv for the application's whole life.
  KelvaneApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// The program's name, version and desktop file name, for whichever
// application object the process makes.
void SetApplicationIdentity();

// The desktop program's command line: --help, --version and at most one page
// file to open in the preview.
struct ProgramArguments {
  bool help = false;
  bool version = false;
  QString pageFile;  // empty: none
  QString error;     // set when the line cannot be taken
};
// Reads the arguments after argv[0], Qt's own options already taken off.
ProgramArguments ParseProgramArguments(const QStringList& arguments);
// The text --help prints.
QString ProgramHelp();

// The icon of an image file, read and decoded only when something first asks
// for its pictures or sizes (a window system that shows window icons), not
// when it is made: start-up on a platform without icons never decodes it.
QIcon IconOnFirstUse(const QString& fileName);

}  // namespace kelvane
