// SPDX-License-Identifier: MIT
#include "qt/gui_application.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <QByteArray>
#include <QGuiApplication>

#include "io/interrupt.h"

namespace kelvane {

namespace {

bool quietRuntimeWarnings = false;
std::string standInFolder;  // the stand-in below while it exists, else empty

// Qt's platform start-up looks in the runtime folder for "flatpak-info", and
// without XDG_RUNTIME_DIR it warns and names a folder in /tmp instead. Where
// none is set, a private one of ours (mode 0700, under TMPDIR) stands in while
// the application is made, and goes with everything in it straight after.
class StandInRuntimeFolder {
 public:
  StandInRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/kelvane3-runtime-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      // No folder can be made there (a read-only or missing TMPDIR), and Qt
      // could make none either: its warnings about a folder nothing here
      // uses would be noise.
      quietRuntimeWarnings = true;
      return;
    }
    standInFolder = pattern;
    ::setenv("XDG_RUNTIME_DIR", standInFolder.c_str(), 1);
  }
  ~StandInRuntimeFolder() {
    if (standInFolder.empty()) return;
    ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(standInFolder, ignored);
    standInFolder.clear();
  }
  StandInRuntimeFolder(const StandInRuntimeFolder&) = delete;
  StandInRuntimeFolder& operator=(const StandInRuntimeFolder&) = delete;
};

const char* messagePrefix = "";

void PrefixedMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (quietRuntimeWarnings && message.startsWith(QLatin1String("QStandardPaths: "))) return;
  const std::string line = std::string(messagePrefix) + ": " + message.toStdString() + "\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t written = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // nowhere left to say it
    done += static_cast<std::size_t>(written);
  }
  // After a fatal message (no platform plugin could be loaded, say under a
  // tiny limit of open files) Qt aborts; said as our own, it ends the work
  // with status 1 instead, and nothing of ours is left behind.
  if (type == QtFatalMsg) {
    if (!standInFolder.empty()) ::rmdir(standInFolder.c_str());
    EndWithStatus(1);
  }
}

}  // namespace

void PrefixQtMessages(const char* program) {
  messagePrefix = program;
  qInstallMessageHandler(PrefixedMessage);
}

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Nothing here draws on a screen: a desktop session's QT_QPA_PLATFORM (xcb,
  // wayland) would only make Qt look for a display that may not be there.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps argc and argv for the application's whole life.
  static int argc = 1;
  static char name[] = "kelvane3";
  static char* argv[] = {name, nullptr};
  {
    // A signal while the stand-in folder exists ends the program only once
    // it is gone.
    InterruptDeferral deferral;
    StandInRuntimeFolder runtime;
    // Never destroyed: its destructor would run after Qt's own statics are gone.
    static QGuiApplication* const application = new QGuiApplication(argc, argv);
    (void)application;
  }
  ThrowIfInterrupted();
}

}  // namespace kelvane
