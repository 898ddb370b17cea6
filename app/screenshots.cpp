// SPDX-License-Identifier: MIT
#include "app/screenshots.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "io/input_file.h"
#include "tank/chart.h"
#include "tank/fit.h"
#include "tank/order.h"
#include "ui/UPrintPreview3.h"
#include "ui/U_DeliveryCheck.h"
#include "ui/U_FitChart.h"
#include "ui/U_Gauge.h"
#include "ui/U_Kelvane3.h"
#include "ui/color_panel.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"
#include "ui/tank_book_window.h"

namespace kelvane {

namespace {

// Long enough for the first paint of a real window on the X server.
constexpr int SettleMs = 300;

// The picture's file in the folder: its name, the variant's suffix (e.g.
// "-dark"), ".png".
QString PictureFile(const QString& folder, const char* name) {
  const QString suffix = qEnvironmentVariable("KELVANE_SCREENSHOT_SUFFIX");
  return folder + '/' + QString::fromUtf8(name) + suffix + QStringLiteral(".png");
}

bool SaveGrab(QWidget& window, const QString& path) {
  if (window.grab().save(path, "PNG")) {
    std::printf("%s\n", qPrintable(path));
    return true;
  }
  std::fprintf(stderr, "kelvane3: cannot write %s\n", qPrintable(path));
  return false;
}

// The print dialog as the preview's Print button opens it, with its options
// shown, then cancelled. Runs inside the dialog's modal loop.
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
    QTimer::singleShot(SettleMs, dialog, [dialog, folder, saved] {
      *saved = SaveGrab(*dialog, PictureFile(folder, "print-dialog")) && *saved;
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
    *saved = SaveGrab(preview, PictureFile(folder, "preview-full-page")) && *saved;
    preview.PageWidthBtnClick(preview.PageWidthBtn);
    QTimer::singleShot(SettleMs, &preview, [&preview, folder, saved] {
      *saved = SaveGrab(preview, PictureFile(folder, "preview-page-width")) && *saved;
      SchedulePrintDialogShot(preview, folder, saved);
      preview.PrintBtnClick(preview.PrintBtn);
      preview.reject();
    });
  });
  form1.Printchart1Click(nullptr);
}

// The main window with the first preset's chart in eighths of an inch written
// as fractions, scrolled to 12 inches; then the program ends.
void ScheduleFractionsShot(TForm1& form1, const QString& folder) {
  // The choices are shown, not kept: the user's settings stay as they are.
  form1.SetChartChoices({0.125, false, false, false, true});
  constexpr int TwelveInchesRow = 12 * 8 + 1;  // depth k × 1/8 stands in row k + 1
  form1.TankGrid->SetTopRow(TwelveInchesRow);
  QTimer::singleShot(SettleMs, &form1, [&form1, folder] {
    const bool saved = SaveGrab(form1, PictureFile(folder, "main-window-fractions"));
    QCoreApplication::exit(saved ? 0 : 1);
  });
}

// The gauge of the first preset with a reading typed in and a fill limit of
// 90 %, then the delivery check with a delivery that the chart does not bear
// out; then the program ends.
void ScheduleAnswerShots(TForm1& form1, const QString& folder) {
  form1.Gauge1Click(nullptr);
  TGaugeDlg& gauge = *form1.GaugeDlg;
  gauge.ReadingEdit->setText("17 3/16");
  gauge.LimitKindBox->setCurrentIndex(static_cast<int>(FillLimit::Kind::Percent));
  gauge.LimitEdit->setText("90");
  QTimer::singleShot(SettleMs, &form1, [&form1, &gauge, folder] {
    const bool gaugeSaved = SaveGrab(gauge, PictureFile(folder, "gauge"));
    gauge.close();
    form1.Deliverycheck1Click(nullptr);
    TDeliveryCheckDlg& delivery = *form1.DeliveryCheckDlg;
    delivery.BeforeEdit->setText("10 1/2");
    delivery.AfterEdit->setText("30");
    delivery.TicketEdit->setText("150");
    QTimer::singleShot(SettleMs, &form1, [&delivery, folder, gaugeSaved] {
      const bool saved = SaveGrab(delivery, PictureFile(folder, "delivery-check")) && gaugeSaved;
      QCoreApplication::exit(saved ? 0 : 1);
    });
  });
}

// The fit of the third preset, 44x27x60 (275 gal Vertical), to the point file
// `points` (a maker's chart), as "Fit to a chart…" shows it; then the program
// ends.
void ScheduleFitShot(TForm1& form1, const QString& folder, const QString& points) {
  const std::string file = points.toStdString();
  const std::string start = form1.TankSizeGrp->ItemText(2);
  auto* dialog = new TFitChartDlg(&form1);
  try {
    const std::vector<std::uint8_t> bytes = ReadInputFile(file, MaxPointFileBytes);
    PointFileFit fitted = FitPointFile(start, std::string(bytes.begin(), bytes.end()));
    dialog->ShowFit(file, start, std::move(fitted.points), fitted.metric, fitted.fit);
  } catch (const Error& error) {
    std::fprintf(stderr, "kelvane3: %s\n", error.what());
    QCoreApplication::exit(1);
    return;
  }
  dialog->show();
  QTimer::singleShot(SettleMs, &form1, [dialog, folder] {
    const bool saved = SaveGrab(*dialog, PictureFile(folder, "fit-chart"));
    QCoreApplication::exit(saved ? 0 : 1);
  });
}

// The Tank book window on the first of the book's own tanks (after the nine
// presets), with its log, figures and picture; then the program ends.
void ScheduleTankBookShot(TForm1& form1, const QString& folder) {
  if (form1.TankSizeGrp->Count() <= 9) {
    std::fprintf(stderr, "kelvane3: the tank book holds no tank of its own\n");
    QCoreApplication::exit(1);
    return;
  }
  form1.TankSizeGrp->SetItemIndex(9);
  QTimer::singleShot(SettleMs, &form1, [&form1, folder] {
    // Runs inside the window's modal loop.
    QTimer::singleShot(SettleMs, &form1, [folder] {
      QWidget* window = QApplication::activeModalWidget();
      const bool saved = window != nullptr && SaveGrab(*window, PictureFile(folder, "tank-book"));
      if (window != nullptr) window->close();
      QCoreApplication::exit(saved ? 0 : 1);
    });
    form1.Tankbook1Click(nullptr);
  });
}

}  // namespace

void ScheduleScreenshots(TForm1& form1, const QString& folder) {
  const QString only = qEnvironmentVariable("KELVANE_SCREENSHOT_CHART");
  if (only == QStringLiteral("fractions")) {
    ScheduleFractionsShot(form1, folder);
    return;
  }
  if (only == QStringLiteral("answers")) {
    ScheduleAnswerShots(form1, folder);
    return;
  }
  if (only == QStringLiteral("tankbook")) {
    ScheduleTankBookShot(form1, folder);
    return;
  }
  if (only == QStringLiteral("fit")) {
    ScheduleFitShot(form1, folder, qEnvironmentVariable("KELVANE_SCREENSHOT_POINTS"));
    return;
  }
  // A dark desktop scheme, chosen as the windows open; Qt hands it to them
  // before the first picture is taken.
  if (qEnvironmentVariable("KELVANE_SCREENSHOT_SCHEME") == QStringLiteral("dark")) {
    QApplication::setPalette(DarkDesktopPalette());
  }
  QTimer::singleShot(SettleMs, &form1, [&form1, folder] {
    auto saved = std::make_shared<bool>(SaveGrab(form1, PictureFile(folder, "main-window")));
    // Runs inside the dialog's modal loop, which the edit command starts.
    QTimer::singleShot(SettleMs, &form1, [folder, saved] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) {
        std::fprintf(stderr, "kelvane3: the tank dialog did not open\n");
        *saved = false;
        QCoreApplication::exit(1);  // leaves every running loop
        return;
      }
      *saved = SaveGrab(*dialog, PictureFile(folder, "define-tank")) && *saved;
      dialog->close();
    });
    form1.Editthistank1Click(nullptr);
    if (*saved && form1.Printpreview != nullptr) SchedulePreviewShots(form1, folder, saved);
    QCoreApplication::exit(*saved ? 0 : 1);
  });
}

}  // namespace kelvane
