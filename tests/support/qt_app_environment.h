// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace kelvane {

// Every window test program that includes this starts one QApplication on the
// offscreen platform before its tests run; it lives until the process ends.
// Its one screen, 1920 x 1200 at 96 dots per inch, holds every window at its
// designed place and size, as a desktop's screen does. The user's settings
// live in a folder of the program's own, empty at its start, so that no
// choice kept on this machine reaches a test and no test keeps one.
class QtAppEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() != nullptr) return;
    static QTemporaryDir settings;
    if (settings.isValid()) qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    static QTemporaryFile screens;
    if (screens.open()) {
      screens.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920,
                       "height": 1200, "logicalDpi": 96}]})");
      screens.flush();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toLocal8Bit());
    } else {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt keeps argc and argv for the application's whole life.
    static int argc = 1;
    static char name[] = "kelvane3_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: its destructor would run after Qt's own statics are gone.
    static QApplication* const application = new QApplication(argc, argv);
    (void)application;
  }
};

inline testing::Environment* const QtAppEnvironmentRegistration =
    testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace kelvane
