// SPDX-License-Identifier: MIT
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include "print/fake_printer.h"
#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/call_log_canvas.h"
#include "tests/support/fault_folder.h"
#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "text/error.h"
#include "ui/UPrintPreview3.h"
#include "ui/U_Kelvane3.h"
#include "ui/paint_box.h"
#include "ui/radio_group.h"

namespace kelvane {
namespace {

using test::FakePrinterInstall;
using test::PlayPage;

PageGeometry Sheet(int width, int height) {
  return PageGeometry::FromMargins(600, 600, {width, height}, 100, 100, 100, 100);
}

// The preview window at design size (scroll box 933 × 706, tool bar 46 high)
// over a fake printer.
struct PreviewTest : ::testing::Test {
  explicit PreviewTest(const PageGeometry& geometry = PageGeometry()) : printer(geometry) {}

  // A closed document of `pages` pages, shown from page 1.
  void Document(int pages) {
    preview.NewDocument();
    for (int n = 2; n <= pages; ++n) preview.NewPage();
    preview.ShowPreview();
  }

  QRect Box() const { return preview.PaintBox1->geometry(); }
  std::string Status() const { return preview.Panel2->text().toStdString(); }
  std::vector<bool> Buttons() const {
    return {preview.FirstBtn->isEnabled(), preview.PriorBtn->isEnabled(),
            preview.NextBtn->isEnabled(), preview.LastBtn->isEnabled()};
  }

  FakePrinterInstall printer;
  TPrintpreview preview{nullptr, 1.0};
};

TEST_F(PreviewTest, LaidOutAtDesignSize) {
  EXPECT_EQ(preview.windowTitle(), "Preview");
  EXPECT_EQ(preview.Panel1->height(), 46);
  EXPECT_EQ(preview.Panel2->height(), 27);
  EXPECT_EQ(preview.sb->size(), QSize(933, 706));
  const std::vector<std::pair<QPushButton*, QString>> hints = {
      {preview.FirstBtn, "First"}, {preview.PriorBtn, "Previous"},
      {preview.NextBtn, "Next"},   {preview.LastBtn, "Last"}};
  for (const auto& [button, hint] : hints) {
    EXPECT_EQ(button->toolTip(), hint);
    EXPECT_FALSE(button->icon().isNull()) << hint.toStdString();
  }
  EXPECT_EQ(QString(preview.ShowGridBtn->text()).remove('&'), "Show 1\" Grid");
  EXPECT_EQ(preview.Label1->text(), "Left or right click image to zoom ");
  EXPECT_EQ(QString(preview.Button6->text()).remove('&'), "Close");
  // Shown the first time in the full-page view of the printer current then.
  preview.show();
  EXPECT_EQ(Box(), QRect(205, 15, 522, 676));
  EXPECT_EQ(preview.ShownPage, 1);
}

// Pixels of a picture that are neither clear nor solid: the soft edge of its
// shapes, a pixel or so wide when drawn at that size, wider when scaled up.
int SoftPixels(const QImage& picture) {
  int soft = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const int alpha = qAlpha(picture.pixel(x, y));
      soft += alpha > 16 && alpha < 240;
    }
  }
  return soft;
}

// On a screen at a scale factor of 2 the arrows come in that screen's own
// pixels, as crisp as at 1, not the small picture scaled up; at a pixel per
// pixel they stay the designed 24-pixel picture.
TEST(PreviewArrows, AreDrawnInTheScreensPixels) {
  const FakePrinterInstall printer;
  for (const double scale : {0.8, 1.0, 1.5}) {
    SCOPED_TRACE(testing::Message() << "layout scale " << scale);
    TPrintpreview preview(nullptr, scale);
    for (QPushButton* button : {preview.FirstBtn, preview.PriorBtn, preview.NextBtn,
                                preview.LastBtn}) {
      SCOPED_TRACE(button->toolTip().toStdString());
      const QSize size = button->iconSize();
      const QImage designed = button->icon().pixmap(QSize(24, 24), 1.0).toImage();
      ASSERT_EQ(designed.size(), QSize(24, 24));
      const QImage fine = button->icon().pixmap(size, 2.0).toImage().convertToFormat(
          QImage::Format_ARGB32);
      ASSERT_EQ(fine.size(), size * 2);
      const QImage scaledUp = designed.scaled(size * 2, Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation);
      EXPECT_LT(SoftPixels(fine) * 4, SoftPixels(scaledUp) * 3)
          << SoftPixels(fine) << " soft pixels against " << SoftPixels(scaledUp);
    }
  }
}

// The page shows a focus frame just inside its edge while the keys move it
// (the scroll box it lies in has the focus), and looks as before once the
// focus has gone.
TEST_F(PreviewTest, PageShowsTheKeyboardFocus) {
  Document(1);
  preview.show();
  preview.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
  PaintBox& page = *preview.PaintBox1;
  const auto grab = [&page] { return page.grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage unfocused = grab();

  // Reached with Tab, as a keyboard user reaches it.
  preview.Button6->setFocus();
  for (int i = 0; i < 20 && !preview.sb->hasFocus(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_TRUE(preview.sb->hasFocus());
  const QImage focused = grab();
  QRect changed;
  for (int y = 0; y < focused.height(); ++y) {
    for (int x = 0; x < focused.width(); ++x) {
      if (focused.pixel(x, y) != unfocused.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(changed.isEmpty()) << "no focus frame drawn";
  // A frame round the page, not a mark somewhere on it.
  EXPECT_LE(changed.left(), 4);
  EXPECT_LE(changed.top(), 4);
  EXPECT_GE(changed.right(), page.width() - 5);
  EXPECT_GE(changed.bottom(), page.height() - 5);
  EXPECT_EQ(focused.pixel(page.width() / 2, page.height() / 2),
            unfocused.pixel(page.width() / 2, page.height() / 2));

  preview.Button6->setFocus();
  EXPECT_EQ(grab(), unfocused);
}

// Narrowed as far as it goes, the window still shows every button up to
// Close, and some of the page between its bars.
TEST_F(PreviewTest, CannotBeNarrowedPastItsButtons) {
  Document(1);
  preview.show();
  preview.resize(100, 60);
  QCoreApplication::processEvents();
  const QRect close = preview.Button6->geometry();
  EXPECT_GE(preview.width(), preview.Button6->parentWidget()->mapTo(&preview, close.topRight()).x());
  EXPECT_GT(preview.sb->height(), 100);
}

TEST_F(PreviewTest, FullPageAndPageWidthViews) {
  preview.PageWidthBtnClick(preview.PageWidthBtn);
  EXPECT_EQ(Box(), QRect(15, 61, 888, 1149));
  preview.FullPageBtnClick(preview.FullPageBtn);
  EXPECT_EQ(Box(), QRect(205, 15, 522, 676));

  printer->SetGeometry(Sheet(6600, 5100));
  preview.FullPageBtnClick(preview.FullPageBtn);
  EXPECT_EQ(Box(), QRect(29, 15, 874, 676));
  preview.sb->resize(700, 706);
  preview.FullPageBtnClick(preview.FullPageBtn);
  EXPECT_EQ(Box(), QRect(15, 15, 670, 517));
}

// Laid out for one size of window and shown at another (as a screen smaller
// than the design shrinks it at its first showing): a full-page view is laid
// out again for the scroll box the window came up with, exactly as Full Page
// lays it out then; a view the user chose otherwise stays as it was.
TEST(PreviewShownAtAnotherSize, FullPageViewFitsTheBoxItIsShownIn) {
  struct Case {
    const char* name;
    std::function<void(TPrintpreview&)> view;  // after ShowPreview's full page
    bool fitted;
  };
  const Case cases[] = {
      {"the full page of ShowPreview", [](TPrintpreview&) {}, true},
      {"zoomed in",
       [](TPrintpreview& p) { QTest::mouseClick(p.PaintBox1, Qt::LeftButton, {}, {2, 2}); },
       false},
      {"page width", [](TPrintpreview& p) { p.PageWidthBtnClick(p.PageWidthBtn); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinterInstall printer{PageGeometry()};
    TPrintpreview preview(nullptr, 1.0);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.hide();
    // Shown next at 800 x 600: the scroll box 800 x 527 between the bars.
    preview.resize(800, 600);
    preview.NewDocument();
    preview.ShowPreview();
    c.view(preview);
    const QRect chosen = preview.PaintBox1->geometry();
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ASSERT_EQ(preview.sb->size(), QSize(800, 527));
    if (!c.fitted) {
      EXPECT_EQ(preview.PaintBox1->geometry(), chosen);
      continue;
    }
    // 8.5 x 11 inches 497 high (527 less two margins of 15): 384 wide,
    // centred in 800.
    EXPECT_EQ(preview.PaintBox1->geometry(), QRect(208, 15, 384, 497));
    EXPECT_EQ(preview.sb->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(preview.sb->horizontalScrollBar()->maximum(), 0);
    const QRect shown = preview.PaintBox1->geometry();
    QTest::mouseClick(preview.FullPageBtn, Qt::LeftButton);
    EXPECT_EQ(preview.PaintBox1->geometry(), shown);
  }
}

TEST_F(PreviewTest, ZoomStepsAndClamps) {
  preview.show();
  struct Case {
    const char* name;
    Qt::MouseButton button;
    QRect before;
    QRect after;
  };
  const std::vector<Case> cases = {
      {"enlarge to exactly left 0, which stays", Qt::LeftButton, {36, 40, 414, 200},
       {0, 23, 486, 235}},
      {"enlarge past the edge: left and top 1", Qt::LeftButton, {10, 10, 414, 200},
       {1, 1, 486, 235}},
      {"step of 180 is 31, exact integers", Qt::LeftButton, {15, 15, 180, 180}, {0, 0, 211, 211}},
      {"shrink keeps the corner", Qt::RightButton, {36, 40, 414, 200}, {36, 40, 342, 165}},
      {"shrink 6 to 5", Qt::RightButton, {36, 40, 6, 6}, {36, 40, 5, 5}},
      {"5 no longer shrinks", Qt::RightButton, {36, 40, 5, 5}, {36, 40, 5, 5}},
      {"middle button does nothing", Qt::MiddleButton, {36, 40, 414, 200}, {36, 40, 414, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preview.PaintBox1->setGeometry(c.before);
    QTest::mouseClick(preview.PaintBox1, c.button, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(Box(), c.after);
    EXPECT_TRUE(preview.PaintBox1->isVisible());
  }
}

TEST_F(PreviewTest, NavigationButtonsAndStatusLine) {
  Document(1);
  EXPECT_EQ(Status(), "Page 1 of 1");
  EXPECT_EQ(Buttons(), std::vector<bool>({false, false, false, false}));

  Document(3);
  preview.show();
  EXPECT_EQ(Status(), "Page 1 of 3");
  EXPECT_EQ(Buttons(), std::vector<bool>({false, false, true, true}));
  QTest::mouseClick(preview.NextBtn, Qt::LeftButton);
  EXPECT_EQ(Status(), "Page 2 of 3");
  EXPECT_EQ(preview.ShownPage, 2);
  EXPECT_EQ(Buttons(), std::vector<bool>({true, true, true, true}));
  QTest::mouseClick(preview.LastBtn, Qt::LeftButton);
  EXPECT_EQ(Status(), "Page 3 of 3");
  EXPECT_EQ(Buttons(), std::vector<bool>({true, true, false, false}));

  // Out of range: nothing changes, nothing is drawn.
  for (const int n : {0, 4}) {
    CallLogCanvas canvas;
    preview.ShowPage(n);
    preview.ShowPage(n, canvas);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(Status(), "Page 3 of 3");
    EXPECT_EQ(preview.ShownPage, 3);
    EXPECT_EQ(Buttons(), std::vector<bool>({true, true, false, false}));
  }
  QTest::mouseClick(preview.PriorBtn, Qt::LeftButton);
  EXPECT_EQ(preview.ShownPage, 2);
  QTest::mouseClick(preview.FirstBtn, Qt::LeftButton);
  EXPECT_EQ(Status(), "Page 1 of 3");
  QTest::mouseClick(preview.PriorBtn, Qt::LeftButton);
  EXPECT_EQ(preview.ShownPage, 1);
}

TEST_F(PreviewTest, GridOverlayAndOutlines) {
  Document(1);
  preview.MarginRect = {700, 700, 4400, 5900};
  ASSERT_EQ(Box().size(), QSize(522, 676));

  CallLogCanvas off;
  preview.ShowPage(1, off);
  EXPECT_TRUE(off.OfKind("Polyline").empty());
  EXPECT_TRUE(off.OfKind("PolyPolygon").empty());

  QTest::mouseClick(preview.ShowGridBtn, Qt::LeftButton);
  EXPECT_EQ(QString(preview.ShowGridBtn->text()).remove('&'), "Hide Grid");
  CallLogCanvas on;
  preview.ShowPage(1, on);
  const std::vector<LoggedCall> drawn = on.Drawn();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].ToString(), "Rectangle [0,0,522,676] pen #000000 w1 s0 brush #ffffff solid");
  EXPECT_EQ(drawn[1].ToString(), "FillRect [1,1,520,674] brush #ffffff solid");

  std::vector<std::vector<Point>> lines;
  for (const LoggedCall& call : on.OfKind("Polyline")) {
    EXPECT_EQ(call.pen.Style, PenStyle::Dash);
    EXPECT_EQ(call.pen.color, Black);
    lines.push_back(call.points[0]);
  }
  std::vector<std::vector<Point>> expected;
  for (const int x : {61, 122, 184, 245, 307, 368, 429, 491}) {
    expected.push_back({{x, 0}, {x, 675}});
  }
  for (const int y : {61, 122, 184, 245, 307, 368, 429, 491, 552, 614, 675}) {
    expected.push_back({{0, y}, {522, y}});
  }
  EXPECT_EQ(lines, expected);

  const std::vector<LoggedCall> outlines = on.OfKind("PolyPolygon");
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].ToString(),
            "PolyPolygon { 10,10 511,10 511,665 10,665 } alternate pen #ff0000 w1 s1 brush "
            "#ffffff clear");
  EXPECT_EQ(outlines[1].ToString(),
            "PolyPolygon { 61,61 460,61 460,614 61,614 } alternate pen #0000ff w1 s1 brush "
            "#ffffff clear");
  EXPECT_EQ(on.pen, Pen{});
  EXPECT_EQ(on.brush.Style, BrushStyle::Solid);

  QTest::mouseClick(preview.ShowGridBtn, Qt::LeftButton);
  EXPECT_EQ(QString(preview.ShowGridBtn->text()).remove('&'), "Show 1\" Grid");
}

TEST_F(PreviewTest, PictureDrawnOnlyOnceThePagesAreClosed) {
  preview.NewDocument();
  preview.TextAt(preview.MarginRect.left, preview.MarginRect.top, "ink");
  QTest::mouseClick(preview.ShowGridBtn, Qt::LeftButton);
  CallLogCanvas open;
  preview.ShowPage(1, open);
  EXPECT_TRUE(open.OfKind("DrawText").empty());
  EXPECT_EQ(open.OfKind("Polyline").size(), 19u);  // the overlay still shows

  preview.ShowPreview();
  CallLogCanvas closed;
  preview.ShowPage(1, closed);
  ASSERT_EQ(closed.OfKind("DrawText").size(), 1u);
  EXPECT_EQ(closed.OfKind("DrawText")[0].text.text, "ink");
}

// A page file named on the program's command line: the preview comes up on
// its pages, as Load shows them; a file Load refuses gives Load's error and
// no window.
TEST_F(PreviewTest, ShowPageFileOpensThePagesOrRefusesWithLoadsError) {
  QTemporaryDir dir;
  const std::string pages = dir.filePath("three.stm").toStdString();
  {
    TPrintpreviewStore store;
    store.NewDocument();
    store.NewPage();
    store.NewPage();
    store.ClosePages();
    store.SavePages(pages);
  }
  std::string shown = "not run";
  QTimer::singleShot(0, &preview, [&] {
    shown = preview.isVisible() ? Status() : "not shown";
    QTest::keyClick(&preview, Qt::Key_Escape);
  });
  preview.ShowPageFile(pages);
  EXPECT_EQ(shown, "Page 1 of 3");
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_FALSE(preview.isVisible());

  // A count of 1000 pages over four bytes.
  const std::string damaged = dir.filePath("damaged.stm").toStdString();
  test::WriteFileBytes(damaged, {0xE8, 0x03, 0, 0, 1, 2, 3, 4});
  TPrintpreview fresh(nullptr, 1.0);
  try {
    fresh.ShowPageFile(damaged);
    ADD_FAILURE() << "a damaged file opened";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()),
              "\"" + damaged +
                  "\" is not a page file: its page count of 1000 is more than the file could hold");
  }
  EXPECT_FALSE(fresh.isVisible());
}

// The program creates its preview hidden as it starts: the print system is
// not asked for a printer until the window is shown, nor as it is destroyed.
TEST(PreviewCreation, AsksForNoPrinterUntilShown) {
  SetCurrentPrinter(nullptr);
  { TPrintpreview preview(nullptr, 1.0); }
  EXPECT_EQ(CurrentPrinterIfChosen(), nullptr);
}

struct ZeroSheetTest : PreviewTest {
  ZeroSheetTest() : PreviewTest(Sheet(0, 6600)) {}
};

TEST_F(ZeroSheetTest, ViewsAndPagesRefuseAndTheWindowStaysUsable) {
  preview.NewDocument();
  const auto expectRefusal = [](const std::function<void()>& action) {
    try {
      action();
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), "The printer reports a sheet of zero size");
    }
  };
  expectRefusal([&] { preview.FullPageBtnClick(preview.FullPageBtn); });
  expectRefusal([&] { preview.PageWidthBtnClick(preview.PageWidthBtn); });
  expectRefusal([&] { preview.ShowPreview(); });
  CallLogCanvas canvas;
  expectRefusal([&] { preview.ShowPage(1, canvas); });
  EXPECT_FALSE(preview.PaintBox1->isHidden());
  // A paint draws the white sheet alone.
  preview.show();
  EXPECT_FALSE(preview.PaintBox1->grab().isNull());
  preview.PaintBox1MouseDown(preview.PaintBox1, Qt::LeftButton);
}

// "Print chart" on the main window with the preview wired in; the modal
// preview is looked at and closed as soon as it shows.
struct PrintChartTest : ::testing::Test {
  PrintChartTest() {
    form.SetPrintpreview(&preview);
    form.show();
  }

  enum class CloseBy { Escape, CloseButton };

  // Runs the command; returns the status line the modal preview showed. The
  // command returns only once the preview is closed.
  std::string PrintChart(CloseBy closeBy = CloseBy::Escape) {
    std::string shown;
    QTimer::singleShot(0, &preview, [&] {
      shown = preview.isVisible() ? preview.Panel2->text().toStdString() : "not shown";
      if (closeBy == CloseBy::Escape) {
        QTest::keyClick(&preview, Qt::Key_Escape);
      } else {
        QTest::mouseClick(preview.Button6, Qt::LeftButton);
      }
    });
    form.Printchart1->trigger();
    EXPECT_FALSE(preview.isVisible());
    return shown;
  }

  std::vector<std::string> Texts(int page) {
    std::vector<std::string> texts;
    for (const LoggedCall& call : PlayPage(*preview.PageImage(page)).OfKind("DrawText")) {
      texts.push_back(call.text.text);
    }
    return texts;
  }
  bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  FakePrinterInstall printer;
  QTemporaryDir pictures;
  TForm1 form{pictures.path()};
  TPrintpreview preview{nullptr, 1.0};
};

TEST_F(PrintChartTest, PagesShowTheSelectedTankAcrossPageBreaks) {
  form.TankSizeGrp->SetItemIndex(6);  // 48x48x65 (500 gal Round)
  const std::string label = form.TankLbl->text().toStdString();
  // Whatever the window shows, the command redraws the selected tank first.
  form.TankLbl->setText("stale");
  form.Chart().TankGrid.SetCell(0, 2, "stale");

  EXPECT_EQ(PrintChart(), "Page 1 of 2");
  ASSERT_EQ(preview.PageCount(), 2);
  EXPECT_TRUE(preview.PagesClosed);
  EXPECT_EQ(preview.PaintBox1->geometry(), QRect(205, 15, 522, 676));

  const std::vector<std::string> one = Texts(1);
  const std::vector<std::string> two = Texts(2);
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one.front(), label);
  EXPECT_FALSE(Has(two, label));
  EXPECT_FALSE(Has(one, "stale"));
  EXPECT_TRUE(Has(one, "Depth"));
  EXPECT_TRUE(Has(one, "1\""));
  EXPECT_TRUE(Has(one, "38\""));
  EXPECT_FALSE(Has(one, "39\""));
  EXPECT_EQ(two.front(), "Depth");
  EXPECT_TRUE(Has(two, "39\""));
  EXPECT_TRUE(Has(two, "48\""));
  EXPECT_FALSE(Has(two, "38\""));

  // The label's 12 points at 600 dots per inch, bold.
  const LoggedCall first = PlayPage(*preview.PageImage(1)).OfKind("DrawText").front();
  EXPECT_EQ(first.font.Height(), -100);
  EXPECT_EQ(first.font.Style & FontBold, FontBold);

  // A second run keeps only its own pages.
  form.TankSizeGrp->SetItemIndex(3);  // 27x44x60 (275 gal Flat): 29 rows
  EXPECT_EQ(PrintChart(CloseBy::CloseButton), "Page 1 of 1");
  ASSERT_EQ(preview.PageCount(), 1);
  EXPECT_EQ(Texts(1).front(), "275 gal Flat (H:27.0 W:44.0 L:60.0)");
}

TEST_F(PrintChartTest, GridIsThirtyPercentOfTheSheetWide) {
  for (const auto& [sheetWidth, gridWidth] : {std::pair{5100, 1530}, std::pair{4961, 1488}}) {
    printer->Abort();  // the job the last run left open
    printer->SetGeometry(Sheet(sheetWidth, 6600));
    PrintChart();
    int left = 1 << 30;
    int right = -(1 << 30);
    for (const LoggedCall& line : PlayPage(*preview.PageImage(1)).OfKind("Polyline")) {
      for (const Point& p : line.points[0]) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
      }
    }
    EXPECT_EQ(right - left, gridWidth) << sheetWidth;
  }
}

}  // namespace
}  // namespace kelvane
