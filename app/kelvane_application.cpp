// SPDX-License-Identifier: MIT
#include "app/kelvane_application.h"

#include <exception>
#include <utility>

#include <QIconEngine>
#include <QPainter>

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
};

void SetUp(QCommandLineParser& parser, const Options& options) {
  parser.setApplicationDescription(
      "Tank capacity charts for heating-oil tanks: the gallons at each inch of\n"
      "dipstick depth, printed through the program's own print preview.");
  parser.addOption(options.help);
  parser.addOption(options.version);
  parser.addPositionalArgument("FILE", "A page file (.stm) to open in the print preview.",
                               "[FILE]");
}

}  // namespace

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName("Kelvane 3");
  QCoreApplication::setApplicationVersion(KELVANE_VERSION);
  QGuiApplication::setDesktopFileName(KELVANE_APP_ID);
}

ProgramArguments ParseProgramArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  const Options options;
  SetUp(parser, options);
  ProgramArguments result;
  // The parser skips the first entry, the program's name.
  if (!parser.parse(QStringList{"kelvane3"} + arguments)) {
    result.error = parser.errorText();
    return result;
  }
  result.help = parser.isSet(options.help);
  result.version = parser.isSet(options.version);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    result.error = "Only one page file can be opened: " + files.join(' ');
  } else if (!files.isEmpty()) {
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
}

bool KelvaneApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    // Our own errors (kelvane::Error) and any other (say std::bad_alloc) are
    // shown the same way, so that no exception crosses the event loop.
    Dialogs().ShowError(error.what());
  }
  // The handler has ended; what it changed before the error stays changed.
  return true;
}

}  // namespace kelvane
