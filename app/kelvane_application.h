#pragma once

#include <QApplication>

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

}  // namespace kelvane
