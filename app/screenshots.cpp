#include "app/screenshots.h"

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "ui/UPrintPreview3.h"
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

// The print dialog as the preview's Print button opens it, its options shown,
// then cancelled. Runs inside the dialog's modal loop.
void SchedulePrintDialogShot(QWidget& preview, const QString& folder,
                             std::shared_ptr<bool> saved) {
  QTimer::singleShot(SettleMs, &preview, [&preview, folder, saved] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog == &preview) {
      std::fprintf(stderr, "kelvane3: the print dialog did not open\n");
      *saved = false;
      if (dialog != nullptr) dialog->reject();
      return;
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text().contains("Options")) button->click();
    }
    QTimer::singleShot(SettleMs, dialog, [dialog, folder, saved] {
      *saved = SaveGrab(*dialog, folder + "/print-dialog.png") && *saved;
      dialog->reject();
    });
  });
}

// The preview of the first preset's chart as "Print chart" opens it, with the
// grid on: the full-page view, then the page-width view. Runs the command,
// whose modal loop the timers act in.
void SchedulePreviewShots(TForm1& form1, const QString& folder, std::shared_ptr<bool> saved) {
  TPrintpreview& preview = *form1.Printpreview;
  QTimer::singleShot(SettleMs, &preview, [&preview, folder, saved] {
    if (!preview.isVisible()) {
      std::fprintf(stderr, "kelvane3: the preview did not open\n");
      *saved = false;
      QCoreApplication::exit(1);
      return;
    }
    if (!preview.ShowGridBtn->text().startsWith('H')) preview.ShwGrdBtnClick(preview.ShowGridBtn);
    *saved = SaveGrab(preview, folder + "/preview-full-page.png") && *saved;
    preview.PageWidthBtnClick(preview.PageWidthBtn);
    QTimer::singleShot(SettleMs, &preview, [&preview, folder, saved] {
      *saved = SaveGrab(preview, folder + "/preview-page-width.png") && *saved;
      SchedulePrintDialogShot(preview, folder, saved);
      preview.PrintBtnClick(preview.PrintBtn);
      preview.reject();
    });
  });
  form1.Printchart1Click(nullptr);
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
    if (*saved && form1.Printpreview != nullptr) SchedulePreviewShots(form1, folder, saved);
    QCoreApplication::exit(*saved ? 0 : 1);
  });
}

}  // namespace kelvane
