#pragma once

#include <memory>
#include <string>

namespace kelvane {

// Every modal interaction with the person at the screen goes through this one
// interface, so that tests can answer it. The program's implementation uses
// Qt's modal boxes; tests install a scripted one.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A modal message box with the text and an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // The standard error box with an error's own text.
  virtual void ShowError(const std::string& text) = 0;
};

// The process's dialogs; the Qt implementation until SetDialogs replaces it.
UserDialogs& Dialogs();

// Installs dialogs for the whole process and returns the ones they replace
// (null gives back the Qt implementation).
std::unique_ptr<UserDialogs> SetDialogs(std::unique_ptr<UserDialogs> dialogs);

// The implementation with Qt's modal message boxes, titled with the
// application's name and owned by the active window.
std::unique_ptr<UserDialogs> NewQtDialogs();

}  // namespace kelvane
