// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>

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

// The icon of an image file, read and decoded only when something first asks
// for its pictures or sizes (a window system that shows window icons), not
// when it is made: start-up on a platform without icons never decodes it.
QIcon IconOnFirstUse(const QString& fileName);

}  // namespace kelvane
