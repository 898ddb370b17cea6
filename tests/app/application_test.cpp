// SPDX-License-Identifier: MIT
#include "app/kelvane_application.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/support/scripted_dialogs.h"
#include "text/error.h"

namespace kelvane {
namespace {

// The program's own application object, on the offscreen platform, for the
// whole test program.
class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "application_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: its destructor would run after Qt's own statics are gone.
    static KelvaneApplication* const application = new KelvaneApplication(argc, argv);
    (void)application;
  }
};

testing::Environment* const Registration =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// An object whose handler of user events runs the given action.
class Handler : public QObject {
 public:
  explicit Handler(std::function<void()> action) : action_(std::move(action)) {}
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

struct ThrowCase {
  const char* name;
  std::function<void()> raise;
  const char* shown;
};

const ThrowCase ThrowCases[] = {
    {"conversion error", [] { throw ConvertError("'44X23' is not a valid floating point value"); },
     "'44X23' is not a valid floating point value"},
    {"math error", [] { throw ZeroDivideError(); }, "Floating point division by zero"},
    {"plain Error", [] { throw Error("List index out of bounds (0)"); }, "List index out of bounds (0)"},
    {"standard library error", [] { throw std::out_of_range("vector index"); }, "vector index"},
};

TEST(KelvaneApplication, ShowsAnErrorFromAnEventHandlerAndGoesOn) {
  for (const auto& c : ThrowCases) {
    SCOPED_TRACE(c.name);
    ScopedScriptedDialogs dialogs;
    int before = 0, after = 0;
    Handler first([&] { ++before; });
    Handler thrower(c.raise);
    Handler later([&] { ++after; });
    QCoreApplication::postEvent(&first, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&later, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(dialogs->Errors(), std::vector<std::string>{c.shown});
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);  // the event posted after the failing one still ran
  }
}

TEST(KelvaneApplication, ShowsAnErrorFromAClickedSlotAndTheButtonStillWorks) {
  ScopedScriptedDialogs dialogs;
  QPushButton button("Draw");
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    ++clicks;
    if (clicks == 1) throw ConvertError("'27x' is not a valid floating point value");
  });

  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::mouseClick(&button, Qt::LeftButton);

  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(dialogs->Errors(), std::vector<std::string>{"'27x' is not a valid floating point value"});
  EXPECT_FALSE(button.isDown());
}

TEST(KelvaneApplication, TheEventLoopRunsOnAfterAnError) {
  ScopedScriptedDialogs dialogs;
  QEventLoop loop;
  bool laterRan = false;
  QTimer::singleShot(0, &loop, [] { throw InvalidOpError(); });
  QTimer::singleShot(0, &loop, [&] {
    laterRan = true;
    loop.exit(7);
  });

  EXPECT_EQ(loop.exec(), 7);
  EXPECT_TRUE(laterRan);
  EXPECT_EQ(dialogs->Errors(), std::vector<std::string>{"Invalid floating point operation"});
}

TEST(ProgramArguments, HelpVersionAndOnePageFile) {
  struct Case {
    const char* name;
    QStringList arguments;
    bool help, version;
    const char* pageFile;
    const char* error;  // empty: taken
  };
  const Case cases[] = {
      {"none", {}, false, false, "", ""},
      {"a page file", {"/tmp/chart.stm"}, false, false, "/tmp/chart.stm", ""},
      {"a file named like an option after --", {"--", "-v.stm"}, false, false, "-v.stm", ""},
      {"--help", {"--help"}, true, false, "", ""},
      {"-h", {"-h"}, true, false, "", ""},
      {"--version", {"--version"}, false, true, "", ""},
      {"-v", {"-v"}, false, true, "", ""},
      {"an unknown option", {"--bogus"}, false, false, "", "Unknown option 'bogus'."},
      {"two files", {"a.stm", "b.stm"}, false, false, "",
       "Only one page file can be opened: a.stm b.stm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramArguments parsed = ParseProgramArguments(c.arguments);
    EXPECT_EQ(parsed.error.toStdString(), c.error);
    if (*c.error != '\0') continue;
    EXPECT_EQ(parsed.help, c.help);
    EXPECT_EQ(parsed.version, c.version);
    EXPECT_EQ(parsed.pageFile.toStdString(), c.pageFile);
  }
}

TEST(ProgramArguments, TheApplicationCarriesItsVersionAndDesktopName) {
  EXPECT_EQ(QCoreApplication::applicationName(), "Kelvane 3");
  EXPECT_EQ(QCoreApplication::applicationVersion().toStdString(), KELVANE_VERSION);
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), KELVANE_APP_ID);
  const QString help = ProgramHelp();
  EXPECT_TRUE(help.startsWith("Usage: kelvane3 [options] [FILE]\n")) << help.toStdString();
  EXPECT_TRUE(help.contains("--version")) << help.toStdString();
}

}  // namespace
}  // namespace kelvane
