#include "ui/user_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace kelvane {

namespace {

class QtUserDialogs : public UserDialogs {
 public:
  void ShowMessage(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }

  void ShowError(const std::string& text) override {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }
};

std::unique_ptr<UserDialogs>& Installed() {
  static std::unique_ptr<UserDialogs> dialogs = NewQtDialogs();
  return dialogs;
}

}  // namespace

std::unique_ptr<UserDialogs> NewQtDialogs() { return std::make_unique<QtUserDialogs>(); }

UserDialogs& Dialogs() { return *Installed(); }

std::unique_ptr<UserDialogs> SetDialogs(std::unique_ptr<UserDialogs> dialogs) {
  if (!dialogs) dialogs = NewQtDialogs();
  std::swap(Installed(), dialogs);
  return dialogs;
}

}  // namespace kelvane
