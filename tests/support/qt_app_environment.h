#pragma once

#include <QApplication>

#include <gtest/gtest.h>

namespace kelvane {

// Every window test program that includes this starts one QApplication on the
// offscreen platform before its tests run; it lives until the process ends.
class QtAppEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
