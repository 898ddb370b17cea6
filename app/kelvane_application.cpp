// SPDX-License-Identifier: MIT
#include "app/kelvane_application.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string_view>
#include <utility>

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QIconEngine>
#include <QPainter>
#include <QStringList>

#include "io/interrupt.h"
#include "ui/user_dialogs.h"

namespace kelvane {

namespace {

// Stands for QIcon(fileName) and hands every request to that icon, which it
// makes on the first request.
class IconFileEngine : public QIconEngine {
 public:
  explicit IconFileEngine(QString fileName) : fileName_(std::move(fileName)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QString key() const override { return QStringLiteral("IconFileEngine"); }
  QIconEngine* clone() const override { return new IconFileEngine(*this); }
  // Not null before it is read, as QIcon(fileName) of an existing file is not.
  bool isNull() override { return loaded_ ? icon_.isNull() : false; }

 private:
  const QIcon& Icon() {
    if (!loaded_) {
      icon_ = QIcon(fileName_);
      loaded_ = true;
    }
    return icon_;
  }

  QString fileName_;
  QIcon icon_;
  bool loaded_ = false;
};

}  // namespace

QIcon IconOnFirstUse(const QString& fileName) { return QIcon(new IconFileEngine(fileName)); }

namespace {

// The options, as the parser and the help text know them.
struct Options {
  QCommandLineOption help{{"h", "help"}, "Show this help and exit."};
  QCommandLineOption version{{"v", "version"}, "Show the program's version and exit."};
  QCommandLineOption book{"book",
                          "The tank book: an SQLite file or a postgresql:// URL (default:\n"
                          "KELVANE_BOOK, else $XDG_DATA_HOME/kelvane/book.sqlite).",
                          "LOCATION"};
};

void SetUp(QCommandLineParser& parser, const Options& options) {
  parser.setApplicationDescription(
      "Tank capacity charts for heating-oil tanks: the gallons at each inch of\n"
      "dipstick depth, printed through the program's own print preview.");
  parser.addOption(options.help);
  parser.addOption(options.version);
  parser.addOption(options.book);
  parser.addPositionalArgument("FILE", "A page file (.stm) to open in the print preview.",
                               "[FILE]");
}

}  // namespace

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName("Kelvane 3");
  QCoreApplication::setApplicationVersion(KELVANE_VERSION);
  QGuiApplication::setDesktopFileName(KELVANE_APP_ID);
}

namespace {

// Qt's generic options, which the application object takes out of argv: those
// of QGuiApplication, QApplication and the X11 platform. Qt reads them with
// one dash or two.
struct QtOption {
  std::string_view name;
  bool takesValue;
};
constexpr QtOption QtOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},     {"qwindowgeometry", true},    {"geometry", true},
    {"qwindowtitle", true}, {"title", true},            {"qwindowicon", true},
    {"icon", true},       {"session", true},            {"style", true},
    {"stylesheet", true}, {"display", true},            {"name", true},
    {"visual", true},     {"reverse", false},           {"testability", false},
    {"widgetcount", false}, {"nograb", false},          {"dograb", false},
    {"qdevel", false},    {"qdebug", false},
};
// Those Qt also takes as -name=value.
constexpr std::string_view QtValueJoined[] = {"style", "stylesheet", "qmljsdebugger"};

// The argument's name without its dashes, for an argument that starts with
// one or two.
std::string_view OptionName(std::string_view argument) {
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  return argument;
}

// How many arguments a Qt option at `argument` takes up (1, or 2 with its
// value); 0 when it is none of Qt's.
int QtOptionLength(std::string_view argument) {
  const std::string_view name = OptionName(argument);
  for (const QtOption& option : QtOptions) {
    if (name == option.name) return option.takesValue ? 2 : 1;
  }
  for (const std::string_view joined : QtValueJoined) {
    if (name.starts_with(joined) && name.size() > joined.size() && name[joined.size()] == '=') return 1;
  }
  return 0;
}

QString Text(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments) {
  ProgramArguments result;
  // The first fault is the one reported; --help and --version are still
  // looked for after it, and answer whatever else the line holds.
  const auto fail = [&result](const QString& error) {
    if (result.error.isEmpty()) result.error = error;
  };
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      files.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (const int length = QtOptionLength(argument); length > 0) {
      i += static_cast<std::size_t>(length - 1);
    } else if (argument == "--book") {
      if (i + 1 >= arguments.size()) {
        fail("Missing value after '--book'.");
      } else {
        result.book = arguments[++i];
      }
    } else if (argument.starts_with("--book=")) {
      result.book = argument.substr(7);
    } else if (argument.starts_with("--")) {
      const std::string_view name = argument.substr(2, argument.find('=') - 2);
      const bool help = name == "help", version = name == "version";
      result.help = result.help || (help && name.size() + 2 == argument.size());
      result.version = result.version || (version && name.size() + 2 == argument.size());
      if (!help && !version) {
        fail("Unknown option '" + Text(name) + "'.");
      } else if (name.size() + 2 != argument.size()) {
        fail("Unexpected value after '--" + Text(name) + "'.");
      }
    } else {
      // Short options, one or several after one dash (-hv).
      for (const char letter : argument.substr(1)) {
        if (letter == 'h') {
          result.help = true;
        } else if (letter == 'v') {
          result.version = true;
        } else {
          fail("Unknown option '" + Text(std::string_view(&letter, 1)) + "'.");
        }
      }
    }
  }
  if (files.size() > 1) {
    QStringList names;
    for (const std::string& file : files) names.push_back(Text(file));
    fail("Only one page file can be opened: " + names.join(' '));
  } else if (!files.empty()) {
    result.pageFile = files.front();
  }
  return result;
}

QString ProgramHelp() {
  QCommandLineParser parser;
  const Options options;
  SetUp(parser, options);
  // helpText() names the program by the running one's file name; this is
  // the program's own.
  QString text = parser.helpText();
  const qsizetype usageEnd = text.indexOf('\n');
  return "Usage: kelvane3 [options] [FILE]" + text.mid(usageEnd);
}

KelvaneApplication::KelvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
  SetApplicationIdentity();
  UseProportionalDefaultFont();
}

void UseProportionalDefaultFont() {
  QFont font = QApplication::font();
  if (!QFontInfo(font).fixedPitch()) return;
  // The windows are drawn in Liberation Sans, which the package depends on.
  font.setFamilies({QStringLiteral("Liberation Sans")});
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
}

bool KelvaneApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const Interrupted& interrupted) {
    // A print job the signal stopped has been undone by the unwinding; the
    // program now ends as the signal would have ended it.
    EndWithSignal(interrupted.Signal());
  } catch (const std::exception& error) {
    // Our own errors (kelvane::Error) and any other (say std::bad_alloc) are
    // shown the same way, so that no exception crosses the event loop.
    Dialogs().ShowError(error.what());
  }
  // The handler has ended; what it changed before the error stays changed.
  return true;
}

namespace {

// The one route (Qt has one message handler a process).
struct MessageRouteState {
  std::mutex mutex;
  bool connecting = true;
  std::vector<QByteArray> held;
  // What the Wayland client library said while connecting: its reason for
  // not reaching the compositor, which the no-display message keeps.
  std::vector<QByteArray> heldReasons;
};
MessageRouteState* Route = nullptr;
QtMessageHandler PreviousHandler = nullptr;

void WriteLine(const QByteArray& line) {
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}

QByteArray Prefixed(const QString& text) { return "kelvane3: " + text.toLocal8Bit() + '\n'; }

// Qt's last word when no platform could be set up: on X11 "could not connect
// to display", then in any case "no Qt platform plugin could be initialized".
bool IsNoPlatform(const QString& message) {
  return message.contains(QLatin1String("no Qt platform plugin could be initialized")) ||
         message.contains(QLatin1String("could not connect to display"));
}

// Whether Qt said that a platform plugin could not be opened at all (a
// library it could not load), rather than that no display answered.
bool PluginsUnopened(const std::vector<QByteArray>& held) {
  for (const QByteArray& line : held) {
    if (line.contains("cannot open")) return true;
  }
  return false;
}

void RouteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const QByteArray line = Prefixed(qFormatLogMessage(type, context, message));
  std::unique_lock lock(Route->mutex);
  if (Route->connecting) {
    if (type != QtFatalMsg) {
      Route->held.push_back(line);
      return;
    }
    // Qt would abort next; the program ends with status 1 instead. Where the
    // plugins themselves could not be opened (too few descriptors, say) the
    // display is not the reason, and what Qt said while trying is.
    if (IsNoPlatform(message) && !PluginsUnopened(Route->held)) {
      // Nothing of ours is open yet.
      for (const QByteArray& reason : Route->heldReasons) WriteLine(reason);
      WriteLine(Prefixed(NoDisplayMessage()));
      ::_exit(1);
    }
    for (const QByteArray& heldLine : Route->held) WriteLine(heldLine);
    Route->held.clear();
    WriteLine(line);
    EndWithStatus(1);
  }
  // A fatal message returns to Qt, which aborts.
  WriteLine(line);
}

// libwayland-client writes its own complaints (an unusable XDG_RUNTIME_DIR,
// a broken connection) to standard error itself, past Qt's handler; this is
// its log handler instead. Its lines end in a newline of their own.
void RouteWaylandLog(const char* format, va_list arguments) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, arguments);
  const QByteArray line = Prefixed(QString::fromLocal8Bit(text).trimmed());
  if (Route == nullptr) {
    WriteLine(line);
    return;
  }
  std::lock_guard lock(Route->mutex);
  if (Route->connecting) {
    Route->held.push_back(line);
    Route->heldReasons.push_back(line);
    return;
  }
  WriteLine(line);
}

// Whether Qt may try Wayland in this run: the session, a Wayland display or
// a platform named by QT_QPA_PLATFORM or -platform.
bool MayUseWayland(const std::vector<std::string>& arguments) {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
      qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
      qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("wayland"))) {
    return true;
  }
  for (const std::string& argument : arguments) {
    if (argument.find("wayland") != std::string::npos) return true;
  }
  return false;
}

// The client library is the Wayland plugin's, loaded here first so that its
// log reaches the route before the plugin connects. Without the library there
// is no Wayland to try, and nothing to route.
void RouteWaylandLogs() {
  void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return;
  using LogHandler = void (*)(const char*, va_list);
  using SetLogHandler = void (*)(LogHandler);
  if (auto* setHandler =
          reinterpret_cast<SetLogHandler>(dlsym(library, "wl_log_set_handler_client"))) {
    setHandler(RouteWaylandLog);
  }
  // Kept loaded: the plugin uses it for the rest of the run.
}

}  // namespace

QtMessageRoute::QtMessageRoute(const std::vector<std::string>& arguments) {
  Route = new MessageRouteState;
  PreviousHandler = qInstallMessageHandler(RouteMessage);
  if (MayUseWayland(arguments)) RouteWaylandLogs();
}

QtMessageRoute::~QtMessageRoute() {
  qInstallMessageHandler(PreviousHandler);
  delete Route;
  Route = nullptr;
}

void QtMessageRoute::Connected() {
  std::lock_guard lock(Route->mutex);
  Route->connecting = false;
  for (const QByteArray& line : Route->held) WriteLine(line);
  Route->held.clear();
  Route->heldReasons.clear();
}

QString NoDisplayMessage() {
  QStringList tried;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (const QString value = qEnvironmentVariable(variable); !value.isEmpty()) {
      tried.push_back(QString::fromLatin1(variable) + '=' + value);
    }
  }
  const QString why = tried.isEmpty() ? QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set")
                                      : "nothing answers at " + tried.join(QLatin1String(" or "));
  return "there is no display to show the windows on (" + why +
         "); kelvane3-cli makes the same charts on a terminal";
}

}  // namespace kelvane
