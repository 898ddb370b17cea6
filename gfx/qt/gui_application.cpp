// SPDX-License-Identifier: MIT
#include "gfx/qt/gui_application.h"

#include <QByteArray>
#include <QGuiApplication>

namespace kelvane {

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps argc and argv for the application's whole life.
  static int argc = 1;
  static char name[] = "kelvane3";
  static char* argv[] = {name, nullptr};
  // Never destroyed: its destructor would run after Qt's own statics are gone.
  static QGuiApplication* const application = new QGuiApplication(argc, argv);
  (void)application;
}

}  // namespace kelvane
