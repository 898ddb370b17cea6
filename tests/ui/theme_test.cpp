// SPDX-License-Identifier: MIT
// The three windows under the desktop's colour scheme: every text a person
// reads must stand out from what it is drawn on, under Qt's light scheme and
// under a dark one, whether the dark scheme was there when the windows were
// made or chosen while they are open. ctest runs this program once more under
// Qt's gtk3 platform theme with GTK's dark Adwaita, where the dark scheme
// comes from the platform theme itself.

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLibraryInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/UPrintPreview3.h"
#include "ui/U_DefineTank.h"
#include "ui/U_Kelvane3.h"
#include "ui/color_panel.h"
#include "ui/link_label.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"
#include "ui/wrap_check_box.h"

namespace kelvane {
namespace {

// The contrast that text of normal size needs (WCAG 2, level AA).
constexpr double MinimumContrast = 4.5;

// WCAG 2 relative luminance of an sRGB colour.
double Luminance(QColor colour) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

double Contrast(QColor a, QColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Contrast, FollowsTheWcagFormula) {
  EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(Qt::white, Qt::white), 1.0, 1e-9);
  EXPECT_NEAR(Contrast(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
  EXPECT_NEAR(Contrast(Qt::blue, Qt::white), 8.59, 0.01);
}

// What the pixels of a text's rectangle show: the background is the colour
// most of them have, the text's colour the one that stands out most from it
// (the core of a glyph; anti-aliased edges lie between the two).
struct Painted {
  QColor background;
  QColor text;
  int textPixels = 0;  // pixels that differ visibly from the background
  double contrast = 1.0;
};

Painted Sample(const QImage& image, const QRect& rect) {
  std::map<QRgb, int> counts;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y)];
  }
  Painted painted;
  if (counts.empty()) return painted;
  QRgb background = counts.begin()->first;
  for (const auto& [rgb, count] : counts) {
    if (count > counts[background]) background = rgb;
  }
  painted.background = QColor(background);
  painted.text = painted.background;
  for (const auto& [rgb, count] : counts) {
    const double contrast = Contrast(QColor(rgb), painted.background);
    if (contrast > 1.5) painted.textPixels += count;
    if (contrast > painted.contrast) {
      painted.contrast = contrast;
      painted.text = QColor(rgb);
    }
  }
  return painted;
}

// Where one text is drawn: its window and the rectangle in that window.
struct TextSpot {
  std::string name;
  QWidget* window;
  QRect rect;
};

QRect InWindow(const QWidget& widget, const QRect& rect) {
  return QRect(widget.mapTo(widget.window(), rect.topLeft()), rect.size());
}

QRect WholeWidget(const QWidget& widget) { return InWindow(widget, widget.contentsRect()); }

// A radio button's text, right of its indicator.
QRect RadioText(const QRadioButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  return InWindow(button, button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option,
                                                         &button));
}

// A group's caption where the style draws it, over the frame's top edge.
QRect GroupTitle(const QGroupBox& group) {
  QStyleOptionGroupBox option;
  option.initFrom(&group);
  option.text = group.title();
  option.lineWidth = 1;
  option.textAlignment = group.alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return InWindow(group, group.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, &group));
}

// A push button's caption, centred on it, clear of its bevel.
QRect ButtonText(const QPushButton& button) {
  const QFontMetrics metrics(button.font());
  QRect text(0, 0, metrics.horizontalAdvance(button.text()) + 2, metrics.height());
  text.moveCenter(button.rect().center());
  return InWindow(button, text.intersected(button.rect().adjusted(3, 3, -3, -3)));
}

// An edit field's text, inside its frame.
QRect EditText(const QLineEdit& edit) { return InWindow(edit, edit.rect().adjusted(3, 3, -3, -3)); }

QRect GridCell(const StringGridView& grid, int col, int row) {
  return InWindow(*grid.viewport(), grid.CellRect(col, row));
}

std::vector<TextSpot> MainWindowTexts(TForm1& form) {
  std::vector<TextSpot> spots = {
      {"credit line", &form, WholeWidget(*form.StaticText1)},
      {"explanatory text", &form, WholeWidget(*form.Memo1->viewport())},
      {"Label1 above the tank list", &form, WholeWidget(*form.Label1)},
      {"tank list caption", &form, GroupTitle(*form.TankSizeGrp)},
      {"TankLbl above the chart", &form, WholeWidget(*form.TankLbl)},
      {"ActualBox caption", &form, WholeWidget(*form.ActualBox->CaptionLabel())},
      {"ScaledBox caption", &form, WholeWidget(*form.ScaledBox->CaptionLabel())},
      {"chart heading cell", &form, GridCell(*form.TankGrid, 0, 0)},
      {"chart gallons heading cell", &form, GridCell(*form.TankGrid, 1, 1)},
      {"chart depth cell (fixed column)", &form, GridCell(*form.TankGrid, 0, 2)},
      {"chart gallons cell", &form, GridCell(*form.TankGrid, 1, 2)},
  };
  for (int i = 0; i < form.TankSizeGrp->Count(); ++i) {
    spots.push_back({"tank list item " + std::to_string(i), &form,
                     RadioText(*form.TankSizeGrp->Button(i))});
  }
  return spots;
}

std::vector<TextSpot> DialogTexts(TDefineTankDlg& dialog) {
  std::vector<TextSpot> spots = {
      {"Label5 instruction", &dialog, WholeWidget(*dialog.Label5)},
      {"shape group caption", &dialog, GroupTitle(*dialog.RadioGroup1)},
      {"Label1 Height", &dialog, WholeWidget(*dialog.Label1)},
      {"Label2 Width", &dialog, WholeWidget(*dialog.Label2)},
      {"Label3 Length", &dialog, WholeWidget(*dialog.Label3)},
      {"Label4 Nominal Capacity", &dialog, WholeWidget(*dialog.Label4)},
      {"Edit1 text", &dialog, EditText(*dialog.Edit1)},
      {"Edit2 text", &dialog, EditText(*dialog.Edit2)},
      {"Edit3 text", &dialog, EditText(*dialog.Edit3)},
      {"Edit4 text", &dialog, EditText(*dialog.Edit4)},
      {"OK button", &dialog, ButtonText(*dialog.OKButton)},
      {"Cancel button", &dialog, ButtonText(*dialog.CancelBtn)},
  };
  for (int i = 0; i < dialog.RadioGroup1->Count(); ++i) {
    spots.push_back({"shape item " + std::to_string(i), &dialog,
                     RadioText(*dialog.RadioGroup1->Button(i))});
  }
  return spots;
}

std::vector<TextSpot> PreviewTexts(TPrintpreview& preview) {
  std::vector<TextSpot> spots = {
      {"zoom hint Label1", &preview, WholeWidget(*preview.Label1)},
      {"status line", &preview, WholeWidget(*preview.Panel2)},
  };
  for (QPushButton* button : {preview.PageWidthBtn, preview.FullPageBtn, preview.ShowGridBtn,
                              preview.PrintBtn, preview.SaveBtn, preview.LoadBtn, preview.Button6}) {
    spots.push_back({"button " + button->text().toStdString(), &preview, ButtonText(*button)});
  }
  // The arrows of the picture buttons, all enabled on a middle page.
  for (QPushButton* button : {preview.FirstBtn, preview.PriorBtn, preview.NextBtn, preview.LastBtn}) {
    QRect icon(QPoint(0, 0), button->iconSize());
    icon.moveCenter(button->rect().center());
    spots.push_back({"arrows " + button->toolTip().toStdString(), &preview, InWindow(*button, icon)});
  }
  return spots;
}

// A colour scheme as the desktop gives it: the application's palette when the
// windows are made, and optionally another one chosen while they are open.
struct Scheme {
  const char* name;
  QPalette (*atCreation)();
  QPalette (*whileOpen)();  // nullptr: no change
};

// The desktop's own scheme, the application's palette before any test changed
// it: Qt's light scheme on the offscreen platform, the GTK theme's colours
// under the gtk3 platform theme.
QPalette DesktopScheme() {
  static const QPalette desktop = QApplication::palette();
  return desktop;
}

const Scheme Schemes[] = {
    {"the desktop's scheme", DesktopScheme, nullptr},
    {"dark scheme from the start", DarkDesktopPalette, nullptr},
    {"dark scheme chosen while the windows are open", DesktopScheme, DarkDesktopPalette},
    {"the desktop's scheme chosen again after a dark start", DarkDesktopPalette, DesktopScheme},
};

// Qt hands a new application palette to the open windows through posted
// events.
void SetApplicationPalette(const QPalette& palette) {
  QApplication::setPalette(palette);
  QCoreApplication::processEvents();
}

// Puts the application's palette back as the tests found it.
class PaletteGuard {
 public:
  PaletteGuard() : saved_(DesktopScheme()) {}
  ~PaletteGuard() { SetApplicationPalette(saved_); }
  PaletteGuard(const PaletteGuard&) = delete;
  PaletteGuard& operator=(const PaletteGuard&) = delete;

 private:
  QPalette saved_;
};

// The three windows as start-up makes them, the preview showing page 1 of a
// document over a fake printer.
struct Windows {
  // Shown, so that every control has its size, but with no focus: a focus
  // frame around a text is not the text.
  Windows() {
    preview.NewDocument();
    preview.NewPage();
    preview.NewPage();
    preview.ShowPreview();
    preview.ShowPage(2);
    for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&dialog),
                            static_cast<QWidget*>(&preview)}) {
      window->show();
      if (QWidget* focus = window->focusWidget()) focus->clearFocus();
    }
  }
  QTemporaryDir pictures;  // empty: the designed drawing stays
  ScopedScriptedDialogs dialogs;  // no box is expected; none may block
  test::FakePrinterInstall printer;
  TForm1 form{pictures.path()};
  TDefineTankDlg dialog{&form};
  TPrintpreview preview{&form};
};

void ExpectEveryTextStandsOut(const Scheme& scheme) {
  SCOPED_TRACE(scheme.name);
  const PaletteGuard guard;
  SetApplicationPalette(scheme.atCreation());
  const auto windows = std::make_unique<Windows>();
  if (scheme.whileOpen != nullptr) SetApplicationPalette(scheme.whileOpen());

  std::vector<TextSpot> spots = MainWindowTexts(windows->form);
  for (auto& spot : DialogTexts(windows->dialog)) spots.push_back(spot);
  for (auto& spot : PreviewTexts(windows->preview)) spots.push_back(spot);

  std::map<QWidget*, QImage> grabs;
  for (const TextSpot& spot : spots) {
    SCOPED_TRACE(spot.name);
    QImage& image = grabs[spot.window];
    if (image.isNull()) image = spot.window->grab().toImage();
    ASSERT_FALSE(spot.rect.isEmpty());
    ASSERT_TRUE(image.rect().contains(spot.rect));
    const Painted painted = Sample(image, spot.rect);
    EXPECT_GE(painted.textPixels, 4) << "no text drawn";
    EXPECT_GE(painted.contrast, MinimumContrast)
        << "text " << painted.text.name().toStdString() << " on "
        << painted.background.name().toStdString();
  }
}

TEST(Theme, EveryTextStandsOutFromItsBackground) {
  for (const Scheme& scheme : Schemes) ExpectEveryTextStandsOut(scheme);
}

// The light scheme the windows are designed in is Qt's own light one, role
// for role, whatever theme the desktop has: on a light desktop it is what
// Fusion gives (so the windows look as they always have), and a dark
// platform theme changes none of it.
TEST(Theme, DesignedPaletteIsQtsLightScheme) {
  const QPalette designed = DesignedPalette(White, White);
  if (DesktopScheme().color(QPalette::Window).lightness() >= 128) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette light = fusion->standardPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      light.setColor(group, QPalette::Window, Qt::white);
      light.setColor(group, QPalette::Base, Qt::white);
      for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role == QPalette::NoRole) continue;
        const auto r = static_cast<QPalette::ColorRole>(role);
        SCOPED_TRACE(testing::Message() << "group " << group << " role " << role);
        EXPECT_EQ(designed.color(group, r).rgba(), light.color(group, r).rgba());
      }
    }
  }
  // Dark text on the light faces in every state a control can be in.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (const auto& [text, face] : {std::pair{QPalette::WindowText, QPalette::Window},
                                    std::pair{QPalette::Text, QPalette::Base},
                                    std::pair{QPalette::ButtonText, QPalette::Button}}) {
      SCOPED_TRACE(testing::Message() << "group " << group << " text role " << text);
      EXPECT_GE(Contrast(designed.color(group, text), designed.color(group, face)), MinimumContrast);
    }
  }
}

// Under a platform theme whose scheme is dark from the start (GTK's dark
// Adwaita through Qt's gtk3 theme), as ctest's second run of this program
// sets it up.
TEST(Theme, DarkPlatformThemeKeepsTheDesignedColours) {
  if (qEnvironmentVariable("QT_QPA_PLATFORMTHEME") != QStringLiteral("gtk3")) {
    GTEST_SKIP() << "runs under QT_QPA_PLATFORMTHEME=gtk3";
  }
  const QString plugin =
      QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so");
  if (!QFileInfo::exists(plugin)) GTEST_SKIP() << "Qt's gtk3 platform theme is not installed";
  ASSERT_LT(DesktopScheme().color(QPalette::Window).lightness(), 128)
      << "the dark GTK theme did not reach Qt's palette";
  ExpectEveryTextStandsOut({"the dark GTK theme's scheme", DesktopScheme, nullptr});
}

}  // namespace
}  // namespace kelvane
