// SPDX-License-Identifier: MIT
#include "app/kelvane_application.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include "io/interrupt.h"
#include "preview/page_store.h"
#include "tests/support/scripted_dialogs.h"
#include "text/error.h"
#include "ui/UPrintPreview3.h"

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
    std::vector<std::string> arguments;
    bool help, version;
    std::string pageFile;
    const char* error;  // empty: taken
    std::string book = "";
  };
  const Case cases[] = {
      {"none", {}, false, false, "", ""},
      {"a page file", {"/tmp/chart.stm"}, false, false, "/tmp/chart.stm", ""},
      {"a file named like an option after --", {"--", "-v.stm"}, false, false, "-v.stm", ""},
      {"a name that is not UTF-8 keeps its bytes", {"bad\xff\xfe.stm"}, false, false,
       "bad\xff\xfe.stm", ""},
      {"--help", {"--help"}, true, false, "", ""},
      {"-h", {"-h"}, true, false, "", ""},
      {"--version", {"--version"}, false, true, "", ""},
      {"-v", {"-v"}, false, true, "", ""},
      {"short options together", {"-hv"}, true, true, "", ""},
      {"an unknown option", {"--bogus"}, false, false, "", "Unknown option 'bogus'."},
      {"an unknown short option", {"-x"}, false, false, "", "Unknown option 'x'."},
      {"a value for --help", {"--help=all"}, false, false, "", "Unexpected value after '--help'."},
      {"two files", {"a.stm", "b.stm"}, false, false, "",
       "Only one page file can be opened: a.stm b.stm"},
      // Qt's options stay in argv for the application object; their values
      // are no page files.
      {"Qt's options and their values", {"-platform", "offscreen", "-style", "Fusion", "-reverse",
       "-qwindowgeometry", "640x480", "-display", ":1", "--stylesheet", "dark.qss", "chart.stm"},
       false, false, "chart.stm", ""},
      {"Qt's joined values and two dashes", {"-style=Fusion", "--platform", "xcb", "chart.stm"},
       false, false, "chart.stm", ""},
      {"Qt's options beside a usage error", {"-platform", "offscreen", "--bogus"}, false, false, "",
       "Unknown option 'bogus'."},
      {"help beside a usage error", {"--bogus", "--help"}, true, false, "",
       "Unknown option 'bogus'."},
      {"a book", {"--book", "/tmp/b.sqlite", "chart.stm"}, false, false, "chart.stm", "",
       "/tmp/b.sqlite"},
      {"a book joined", {"--book=postgresql://office/tanks"}, false, false, "", "",
       "postgresql://office/tanks"},
      {"a book's value is no page file", {"--book", "x.stm"}, false, false, "", "", "x.stm"},
      {"a book without its location", {"--book"}, false, false, "", "Missing value after '--book'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramArguments parsed = ParseProgramArguments(c.arguments);
    EXPECT_EQ(parsed.error.toStdString(), c.error);
    EXPECT_EQ(parsed.help, c.help);
    EXPECT_EQ(parsed.version, c.version);
    if (*c.error == '\0') {
      EXPECT_EQ(parsed.pageFile, c.pageFile);
      EXPECT_EQ(parsed.book, c.book);
    }
  }
}

// A page file whose name is not UTF-8, as a file manager hands it over: the
// name the command line gives opens that file.
TEST(ProgramArguments, APageFileNamedInOtherBytesOpens) {
  QTemporaryDir dir;
  const std::string name = QFile::encodeName(dir.path()).toStdString() + "/bad\xff\xfe.stm";
  {
    TPrintpreviewStore store;
    store.NewDocument();
    store.NewPage();
    store.ClosePages();
    store.SavePages(name);
  }
  const ProgramArguments parsed = ParseProgramArguments({name});
  ScopedScriptedDialogs dialogs;
  TPrintpreview preview(nullptr, 1.0);
  QTimer::singleShot(0, &preview, [&preview] { preview.reject(); });
  preview.ShowPageFile(parsed.pageFile);
  EXPECT_EQ(preview.PageCount(), 2);
  EXPECT_TRUE(dialogs->shown.empty());
  // QTemporaryDir removes by names in QString, which this one has none of.
  std::remove(name.c_str());
}

// A signal during work that defers it (a print job being handed over) ends
// the program by that signal once the handler has unwound, with its watched
// files removed; it is never shown as an error.
TEST(KelvaneApplication, AnInterruptedHandlerEndsTheProgramBySignal) {
  // Forked where it stands, so that the child makes no temporary folder of
  // its own that its death would leave behind.
  GTEST_FLAG_SET(death_test_style, "fast");
  QTemporaryDir dir;
  const std::string spool = QFile::encodeName(dir.filePath("spool.pdf")).toStdString();
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          ScopedScriptedDialogs dialogs;
          std::FILE* file = std::fopen(spool.c_str(), "w");
          if (file != nullptr) std::fclose(file);
          RemovedOnSignal watched(spool);
          Handler handler([signal] { throw Interrupted(signal); });
          QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
          QCoreApplication::processEvents();
          // Not reached: the error box would have been the old ending.
          std::fprintf(stderr, "shown: %zu\n", dialogs->shown.size());
          std::_Exit(0);
        },
        testing::KilledBySignal(signal), "");
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(spool.c_str())));
  }
}

// With only the Liberation fonts, fontconfig's default is Liberation Mono:
// the message boxes then take the windows' sans face instead. A proportional
// default stays as it is.
TEST(KelvaneApplication, MessageBoxesAreNotSetInAFixedPitchDefault) {
  struct Case {
    const char* name;
    const char* desktopDefault;
    const char* shownFamily;
  };
  const Case cases[] = {
      {"fixed pitch", "Liberation Mono", "Liberation Sans"},
      {"proportional serif", "Liberation Serif", "Liberation Serif"},
      {"proportional sans", "Liberation Sans", "Liberation Sans"},
  };
  const QFont before = QApplication::font();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::setFont(QFont(c.desktopDefault, 10));
    UseProportionalDefaultFont();
    QMessageBox box(QMessageBox::Critical, "Kelvane 3", "Invalid floating point operation");
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    const QFontInfo shown(label->font());
    EXPECT_EQ(shown.family().toStdString(), c.shownFamily);
    EXPECT_EQ(shown.fixedPitch(), false);
    EXPECT_EQ(shown.pointSize(), 10);
  }
  QApplication::setFont(before);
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
