// SPDX-License-Identifier: MIT
// Opens the three windows on the screen its platform gives it (the tests run
// it on Qt's offscreen platform with a screen of their choosing and a scale
// factor), laid out at the design scale given as its argument or else at the
// screen's, and reports, one fact a line, where they came up:
//
//   scale <s>                          the design scale the windows took
//   available <x> <y> <w> <h>          the primary screen's available area
//   window <name> <frame x y w h> <client w h>
//   control <window> <name> <x y w h> <visible x y w h>
//       a key control in its window's client coordinates, and the part of it
//       that shows (after scrolling it into view where it lies in a scroll area)
//   view <when> <x y w h> <w h>        the preview's paint box and its scroll
//                                      box's viewport: "first" as first shown,
//                                      "again" once Full Page is chosen again
//   bars <window> <h> <v> <w>          whether the scroll area that holds a
//                                      window's content shows its horizontal
//                                      and its vertical scroll bar (1 or 0),
//                                      and the vertical one's width
//   label <window> <state> <name>      a label that was checked, then for each
//   fault <window> <state> <text...>   a label that meets a sibling control or
//                                      has less room than its text needs
//
// It exits 0 once everything is reported.
//
// Given "dialogs" as its second argument it opens instead the main window and
// the preview, and over them the file dialogs and the print dialog as their
// commands do, each reported as a window (open-main, save-preview,
// open-preview, print-preview) with the least size its content needs and the
// size it asks for:
//
//   least <name> <w h> <w h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/fake_printer.h"
#include "print/pdf_file_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/U_DefineTank.h"
#include "ui/UPrintPreview3.h"
#include "ui/U_Kelvane3.h"
#include "ui/color_panel.h"
#include "ui/link_label.h"
#include "ui/paint_box.h"
#include "ui/picture_box.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"
#include "ui/tank_book_window.h"
#include "ui/wrap_check_box.h"

namespace kelvane {
namespace {

using Names = std::map<const QWidget*, std::string>;

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         " " + std::to_string(r.height());
}

void Say(const std::string& line) { std::printf("%s\n", line.c_str()); }

// Lets the platform's geometry and expose events arrive.
void Settle(QWidget& window) {
  (void)QTest::qWaitForWindowExposed(&window);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

std::string NameOf(const QWidget* widget, const Names& names) {
  if (const auto found = names.find(widget); found != names.end()) return found->second;
  const std::string kind = widget->metaObject()->className();
  const QWidget* parent = widget->parentWidget();
  return parent == nullptr ? kind : NameOf(parent, names) + "/" + kind;
}

QRect InWindow(const QWidget& widget, const QWidget& window) {
  return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

void ReportWindow(const std::string& name, QWidget& window,
                  const std::vector<std::pair<std::string, QWidget*>>& controls) {
  Say("window " + name + " " + Text(window.frameGeometry()) + " " +
      std::to_string(window.width()) + " " + std::to_string(window.height()));
  for (const auto& [control, widget] : controls) {
    // A control in a scroll area counts as shown when scrolling brings it
    // into view, as moving the focus to it does.
    for (QWidget* up = widget->parentWidget(); up != nullptr && up != &window;
         up = up->parentWidget()) {
      if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(widget, 0, 0);
    }
    const QRect whole = InWindow(*widget, window);
    QRect shown = whole & window.rect();
    for (QWidget* up = widget->parentWidget(); up != nullptr && up != &window;
         up = up->parentWidget()) {
      shown &= InWindow(*up, window);
    }
    if (!widget->isVisible()) shown = QRect();
    Say("control " + name + " " + control + " " + Text(whole) + " " + Text(shown));
  }
}

// Every shown label against its shown siblings, and against its own text.
void CheckLabels(const std::string& window, const std::string& state, QWidget& root,
                 const Names& names) {
  for (QLabel* label : root.findChildren<QLabel*>()) {
    if (!label->isVisible()) continue;
    const std::string name = NameOf(label, names);
    Say("label " + window + " " + state + " " + name);
    const auto fault = [&](const std::string& text) {
      Say("fault " + window + " " + state + " " + name + " " + text);
    };
    for (QObject* child : label->parentWidget()->children()) {
      auto* sibling = qobject_cast<QWidget*>(child);
      if (sibling == nullptr || sibling == label || !sibling->isVisible()) continue;
      if (label->geometry().intersects(sibling->geometry())) {
        fault("meets " + NameOf(sibling, names) + " (" + Text(label->geometry()) + " and " +
              Text(sibling->geometry()) + ")");
      }
    }
    if (label->text().isEmpty()) continue;
    if (label->wordWrap()) {
      const int needed = label->heightForWidth(label->width());
      if (needed > label->height()) {
        fault("needs " + std::to_string(needed) + " px of height, has " +
              std::to_string(label->height()));
      }
    } else if (label->sizeHint().width() > label->width()) {
      fault("needs " + std::to_string(label->sizeHint().width()) + " px of width, has " +
            std::to_string(label->width()));
    }
  }
}

int Probe(double scale) {
  ScopedScriptedDialogs dialogs;
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  QTemporaryDir pictures;  // no picture files: the designed drawings show

  TForm1 form(pictures.path(), nullptr, scale);
  TDefineTankDlg dialog(&form, scale);
  TPrintpreview preview(&form, scale);
  form.SetDefineTankDlg(&dialog);
  form.SetPrintpreview(&preview);

  const Names names = {
      {&form, "TForm1"},
      {form.StaticText1, "StaticText1"},
      {form.Panel1, "Panel1"},
      {form.Memo1, "Memo1"},
      {form.Label1, "Label1"},
      {form.TankSizeGrp, "TankSizeGrp"},
      {form.TankLbl, "TankLbl"},
      {form.TankGrid, "TankGrid"},
      {form.Image1, "Image1"},
      {form.ActualBox, "ActualBox"},
      {form.ScaledBox, "ScaledBox"},
      {&dialog, "TDefineTankDlg"},
      {dialog.Label5, "Label5"},
      {dialog.RadioGroup1, "RadioGroup1"},
      {dialog.Image1, "Image1"},
      {dialog.Image2, "Image2"},
      {dialog.Image3, "Image3"},
      {dialog.Label1, "Label1"},
      {dialog.Label2, "Label2"},
      {dialog.Label3, "Label3"},
      {dialog.Label4, "Label4"},
      {dialog.Edit1, "Edit1"},
      {dialog.Edit2, "Edit2"},
      {dialog.Edit3, "Edit3"},
      {dialog.Edit4, "Edit4"},
      {dialog.OKButton, "OKButton"},
      {dialog.CancelBtn, "CancelBtn"},
      {dialog.Image4, "Image4"},
      {dialog.Image5, "Image5"},
      {dialog.HeadsLabel, "HeadsLabel"},
      {dialog.HeadsBox, "HeadsBox"},
      {dialog.HeadLengthLabel, "HeadLengthLabel"},
      {dialog.HeadLengthEdit, "HeadLengthEdit"},
      {dialog.PitchLabel, "PitchLabel"},
      {dialog.PitchEdit, "PitchEdit"},
      {dialog.StickLabel, "StickLabel"},
      {dialog.StickEdit, "StickEdit"},
      {&preview, "TPrintpreview"},
      {preview.Panel1, "Panel1"},
      {preview.FirstBtn, "FirstBtn"},
      {preview.PriorBtn, "PriorBtn"},
      {preview.NextBtn, "NextBtn"},
      {preview.LastBtn, "LastBtn"},
      {preview.PageWidthBtn, "PageWidthBtn"},
      {preview.FullPageBtn, "FullPageBtn"},
      {preview.ShowGridBtn, "ShowGridBtn"},
      {preview.PrintBtn, "PrintBtn"},
      {preview.SaveBtn, "SaveBtn"},
      {preview.LoadBtn, "LoadBtn"},
      {preview.Button6, "Button6"},
      {preview.Label1, "Label1"},
      {preview.Panel2, "Panel2"},
      {preview.sb, "sb"},
  };

  Say("scale " + std::to_string(scale));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    Say("available " + Text(screen->availableGeometry()));
  }

  form.show();
  Settle(form);
  ReportWindow("TForm1", form,
               {{"Memo1", form.Memo1},
                {"TankSizeGrp", form.TankSizeGrp},
                {"ActualBox", form.ActualBox},
                {"ScaledBox", form.ScaledBox},
                {"StaticText1", form.StaticText1}});
  CheckLabels("TForm1", "start", form, names);
  if (const auto* view = form.Panel1->parentWidget()->parentWidget();
      const auto* area = qobject_cast<const QScrollArea*>(view)) {
    Say(std::string("bars TForm1 ") + (area->horizontalScrollBar()->isVisible() ? "1" : "0") +
        " " + (area->verticalScrollBar()->isVisible() ? "1" : "0") + " " +
        std::to_string(area->verticalScrollBar()->sizeHint().width()));
  }

  // As "Print chart" shows it: a document of one page in the full-page view.
  preview.NewDocument();
  preview.ShowPreview();
  preview.show();
  Settle(preview);
  ReportWindow("TPrintpreview", preview,
               {{"PrintBtn", preview.PrintBtn},
                {"SaveBtn", preview.SaveBtn},
                {"LoadBtn", preview.LoadBtn},
                {"Button6", preview.Button6},
                {"Panel2", preview.Panel2},
                {"sb", preview.sb}});
  CheckLabels("TPrintpreview", "start", preview, names);
  const auto reportView = [&preview](const char* when) {
    const QSize viewport = preview.sb->viewport()->size();
    Say(std::string("view ") + when + " " + Text(preview.PaintBox1->geometry()) + " " +
        std::to_string(viewport.width()) + " " + std::to_string(viewport.height()));
  };
  reportView("first");
  QTest::mouseClick(preview.FullPageBtn, Qt::LeftButton);
  QCoreApplication::processEvents();
  reportView("again");
  preview.hide();

  dialog.show();
  Settle(dialog);
  ReportWindow("TDefineTankDlg", dialog,
               {{"Edit1", dialog.Edit1},
                {"Edit2", dialog.Edit2},
                {"Edit3", dialog.Edit3},
                {"Edit4", dialog.Edit4},
                {"OKButton", dialog.OKButton},
                {"CancelBtn", dialog.CancelBtn},
                {"HeadsBox", dialog.HeadsBox},
                {"HeadLengthEdit", dialog.HeadLengthEdit},
                {"PitchEdit", dialog.PitchEdit},
                {"StickEdit", dialog.StickEdit}});
  CheckLabels("TDefineTankDlg", "no-shape", dialog, names);
  const char* const shapes[] = {"Oval-Vertical", "Oval-Flat", "Round", "Upright", "Box"};
  for (int index = 0; index < 5; ++index) {
    dialog.RadioGroup1->SetItemIndex(index);
    QCoreApplication::processEvents();
    CheckLabels("TDefineTankDlg", shapes[index], dialog, names);
  }
  // The head's number under each of its captions.
  dialog.RadioGroup1->SetItemIndex(2);
  for (const char* ends : {"Cone", "Dish"}) {
    dialog.HeadsBox->setCurrentIndex(ends[0] == 'C' ? 4 : 5);
    QCoreApplication::processEvents();
    CheckLabels("TDefineTankDlg", std::string("Round-") + ends, dialog, names);
  }
  dialog.hide();

  // The tank book's window, as "Tank book…" opens it: reported as the
  // others, its controls on a page that scrolls.
  TankBookWindow book(&form, scale);
  book.show();
  Settle(book);
  ReportWindow("TankBookWindow", book, {});
  book.hide();
  std::fflush(stdout);
  return 0;
}

// Opens a dialog with run and, once it is on the screen, reports it and
// cancels it.
void ReportDialog(const std::string& name, const std::function<void()>& run) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    Settle(*dialog);
    ReportWindow(name, *dialog, {});
    const QSize least = dialog->minimumSizeHint();
    const QSize hint = dialog->sizeHint();
    Say("least " + name + " " + std::to_string(least.width()) + " " +
        std::to_string(least.height()) + " " + std::to_string(hint.width()) + " " +
        std::to_string(hint.height()));
    seen = true;
    dialog->reject();
  });
  run();
  if (!seen) Say("missing " + name);
}

int ProbeDialogs(double scale) {
  QTemporaryDir folder;
  const std::string start = folder.path().toStdString() + "/";
  // Printing to a PDF file: the print dialog comes up without a print system.
  SetCurrentPrinter(
      std::make_unique<PdfFilePrinter>(EmbeddedDefaultGeometry(), start + "chart.pdf"));
  const std::unique_ptr<UserDialogs> dialogs = NewQtDialogs();

  TForm1 form(folder.path(), nullptr, scale);
  TPrintpreview preview(&form, scale);
  form.SetPrintpreview(&preview);
  Say("scale " + std::to_string(scale));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    Say("available " + Text(screen->availableGeometry()));
  }
  const auto fileSettings = [&start](const char* title) {
    FileDialogSettings settings;
    settings.Title = title;
    settings.Filter = "Charts (*.txt)|*.txt|All files (*.*)|*.*";
    settings.InitialDir = start;
    return settings;
  };

  form.show();
  form.activateWindow();
  Settle(form);
  (void)QTest::qWaitForWindowActive(&form);
  ReportDialog("open-main", [&] {
    FileDialogSettings settings = fileSettings("Fit to a chart");
    dialogs->ExecuteOpenDialog(settings);
  });

  preview.NewDocument();
  preview.ShowPreview();
  preview.show();
  preview.activateWindow();
  Settle(preview);
  (void)QTest::qWaitForWindowActive(&preview);
  ReportDialog("save-preview", [&] {
    FileDialogSettings settings = fileSettings("Save");
    settings.OverwritePrompt = true;
    dialogs->ExecuteSaveDialog(settings);
  });
  ReportDialog("open-preview", [&] {
    FileDialogSettings settings = fileSettings("Load");
    dialogs->ExecuteOpenDialog(settings);
  });
  ReportDialog("print-preview", [&] {
    PrintDialogSettings settings{1, 1, 1, 1, PrintRange::AllPages, 1};
    dialogs->ExecutePrintDialog(settings, {});
  });
  preview.hide();
  form.hide();
  std::fflush(stdout);
  return 0;
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  const double scale = args.size() > 1 ? args[1].toDouble() : kelvane::DesignScale();
  const double used = scale > 0 ? scale : kelvane::DesignScale();
  if (args.size() > 2 && args[2] == QLatin1String("dialogs")) return kelvane::ProbeDialogs(used);
  return kelvane::Probe(used);
}
