#include "app/kelvane_application.h"

#include <exception>

#include "ui/user_dialogs.h"

namespace kelvane {

KelvaneApplication::KelvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Kelvane 3");
  setDesktopFileName("kelvane3");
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
