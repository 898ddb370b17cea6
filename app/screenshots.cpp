#include "app/screenshots.h"

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "ui/U_Kelvane3.h"

namespace kelvane {

namespace {

// Long enough for the first paint of a real window on the X server.
constexpr int SettleMs = 300;

bool SaveGrab(QWidget& window, const QString& path) {
  if (window.grab().save(path, "PNG")) {
    std::printf("%s\n", qPrintable(path));
    return true;
  }
  std::fprintf(stderr, "kelvane3: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

void ScheduleScreenshots(TForm1& form1, const QString& folder) {
  QTimer::singleShot(SettleMs, &form1, [&form1, folder] {
    auto saved = std::make_shared<bool>(SaveGrab(form1, folder + "/main-window.png"));
    // Runs inside the dialog's modal loop, which the edit command starts.
    QTimer::singleShot(SettleMs, &form1, [folder, saved] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) {
        std::fprintf(stderr, "kelvane3: the tank dialog did not open\n");
        *saved = false;
        QCoreApplication::exit(1);  // leaves every running loop
        return;
      }
      *saved = SaveGrab(*dialog, folder + "/define-tank.png") && *saved;
      dialog->close();
    });
    form1.Editthistank1Click(nullptr);
    QCoreApplication::exit(*saved ? 0 : 1);
  });
}

}  // namespace kelvane
