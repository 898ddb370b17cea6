// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QString>

namespace kelvane {

// The program's application object. An error that escapes an event handler
// (an exception derived from kelvane::Error, or any other std::exception) ends
// that handler and is shown in the error box with its own text; the event loop
// goes on. No exception ever leaves notify() into Qt's event loop. A signal
// that interrupted the handler's work (Interrupted) is no error: the program
// ends by that signal, its own files removed.
class KelvaneApplication : public QApplication {
 public:
  // Qt keeps argc and argv for the application's whole life.
  KelvaneApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Where the desktop's default font is a fixed-pitch face (fontconfig's
// default on a machine whose only fonts are the Liberation ones is Liberation
// Mono), makes Liberation Sans the default, so that message boxes and
// dialogs are not set in a typewriter face; any other default is left as the
// desktop chose it. The application object calls it as it is made.
void UseProportionalDefaultFont();

// The program's name, version and desktop file name, for whichever
// application object the process makes.
void SetApplicationIdentity();

// The desktop program's command line: --help, --version, --book LOCATION and
// at most one page file to open in the preview.
struct ProgramArguments {
  bool help = false;
  bool version = false;
  std::string book;      // the tank book's location; empty: KELVANE_BOOK or the default
  std::string pageFile;  // its bytes as given; empty: none
  QString error;         // set when the line cannot be taken
};
// Reads the arguments after argv[0], before the application object is made,
// so that a usage error is one without a display too. Qt's own options
// (-platform NAME, -style NAME, -reverse, ...) and their values are passed
// over: the application object takes them from argv.
ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments);
// The text --help prints.
QString ProgramHelp();

// Routes Qt's messages to standard error behind "kelvane3: ". Those that
// come while the window system is being connected are held back until it is;
// when none can be (no display, nothing answering at it), the program says
// so and ends with status 1 instead of Qt's abort. The Wayland client
// library's own messages, which bypass Qt, take the same route where the
// program's arguments and environment may lead Qt to Wayland; its reasons
// for failing to connect are kept before the no-display message. Installed
// before the application object is made; `Connected()` once it is.
class QtMessageRoute {
 public:
  explicit QtMessageRoute(const std::vector<std::string>& arguments);
  ~QtMessageRoute();
  QtMessageRoute(const QtMessageRoute&) = delete;
  QtMessageRoute& operator=(const QtMessageRoute&) = delete;
  void Connected();
};

// What the program says when no window system can be reached, from the
// environment it was started in.
QString NoDisplayMessage();

// The icon of an image file, read and decoded only when something first asks
// for its pictures or sizes (a window system that shows window icons), not
// when it is made: start-up on a platform without icons never decodes it.
QIcon IconOnFirstUse(const QString& fileName);

}  // namespace kelvane
