// SPDX-License-Identifier: MIT
#include <functional>
#include <memory>

#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "grid/string_grid.h"
#include "tests/support/qt_app_environment.h"
#include "text/error.h"
#include "ui/color_panel.h"
#include "ui/design_layout.h"
#include "ui/link_label.h"
#include "ui/picture_box.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"
#include "ui/wrap_check_box.h"

namespace kelvane {
namespace {

// --- RadioGroup --------------------------------------------------------------

// A shown group of five items, A to E, with item `selected` selected and a
// counter of change callbacks.
struct Group {
  explicit Group(int selected, int count = 5) : group("Items") {
    group.resize(200, 220);
    QStringList items;
    for (int i = 0; i < count; ++i) items << QString(QChar('A' + i));
    group.SetItems(items);
    // Selected before the callback is set, so the starting selection is not counted as a change.
    group.SetItemIndex(selected);
    group.SetOnChange([this] {
      ++changes;
      // Read inside the callback to prove that the group has already moved its index when it
      // calls.
      indexSeenByCallback = group.ItemIndex();
    });
    group.show();
  }
  RadioGroup group;
  int changes = 0;
  // -1 already means that nothing is selected, so -2 marks a callback that never ran.
  int indexSeenByCallback = -2;
};

// Clicks the middle of the widget, which for a button of the group lies inside its own area.
void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(widget, button, Qt::NoModifier, widget->rect().center());
}

// One action on a group of A to E and the state it must leave. Program calls, list edits and user
// input share this form, so one loop checks them all.
struct ChangeCase {
  const char* name;
  int selected;  // before the action
  std::function<void(RadioGroup&)> action;
  int index;     // after it
  int changes;   // callbacks it ran
  const char* selectedText;  // the item now selected, "" for none
};

// The callback is for a move to another item: clearing, repeating the index and editing the list
// are silent. Deleting keeps the index and not the item, so with D selected at 3, deleting A
// leaves 3, now E. An index past the end falls back to the last item: 99 gives 4, and deleting the
// last of five gives 3.
const ChangeCase ChangeCases[] = {
    {"program moves the selection", 0, [](RadioGroup& g) { g.SetItemIndex(2); }, 2, 1, "C"},
    {"program sets the same index", 2, [](RadioGroup& g) { g.SetItemIndex(2); }, 2, 0, "C"},
    {"program clears the selection", 2, [](RadioGroup& g) { g.SetItemIndex(-1); }, -1, 0, ""},
    {"program selects from nothing", -1, [](RadioGroup& g) { g.SetItemIndex(0); }, 0, 1, "A"},
    {"index beyond the end selects the last", 0, [](RadioGroup& g) { g.SetItemIndex(99); }, 4, 1,
     "E"},
    {"user clicks another item", 0, [](RadioGroup& g) { Click(g.Button(3)); }, 3, 1, "D"},
    {"user clicks the selected item", 3, [](RadioGroup& g) { Click(g.Button(3)); }, 3, 0, "D"},
    {"user clicks an item when none is selected", -1, [](RadioGroup& g) { Click(g.Button(1)); },
     1, 1, "B"},
    {"user moves down with the arrow key", 1,
     [](RadioGroup& g) {
       // Arrow keys move among the buttons of the focused window only.
       g.activateWindow();
       // A failed ASSERT leaves just the lambda; the checks in the loop then report the selection
       // that did not move.
       ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
       g.Button(1)->setFocus();
       QTest::keyClick(g.Button(1), Qt::Key_Down);
     },
     2, 1, "C"},
    {"right-click on another item", 0, [](RadioGroup& g) { Click(g.Button(3), Qt::RightButton); },
     0, 0, "A"},
    {"delete the selected middle item", 2, [](RadioGroup& g) { g.DeleteItem(2); }, 2, 0, "D"},
    {"delete an item before the selected one", 3, [](RadioGroup& g) { g.DeleteItem(0); }, 3, 0,
     "E"},
    {"delete the selected last item", 4, [](RadioGroup& g) { g.DeleteItem(4); }, 3, 0, "D"},
    {"add an item", 1, [](RadioGroup& g) { g.AddItem("F"); }, 1, 0, "B"},
    {"add an item with nothing selected", -1, [](RadioGroup& g) { g.AddItem("F"); }, -1, 0, ""},
    {"replace the selected item", 1, [](RadioGroup& g) { g.ReplaceItem(1, "b"); }, 1, 0, "b"},
    {"replace all items with fewer", 4, [](RadioGroup& g) { g.SetItems({"X", "Y"}); }, 1, 0, "Y"},
};

TEST(RadioGroup, ChangeCallbackRunsExactlyWhenTheSelectionMoves) {
  for (const ChangeCase& c : ChangeCases) {
    SCOPED_TRACE(c.name);
    // A new group for each case, so neither the selection nor the count carries over.
    Group g(c.selected);
    c.action(g.group);
    EXPECT_EQ(g.group.ItemIndex(), c.index);
    EXPECT_EQ(g.changes, c.changes);
    // Without a callback the field still holds -2, so it is compared just where one was expected.
    if (c.changes > 0) {
      EXPECT_EQ(g.indexSeenByCallback, c.index);
    }
    // What a person sees: exactly the selected item's button is checked.
    for (int i = 0; i < g.group.Count(); ++i) {
      // With an index of -1 no button number matches, so this also demands that none is checked.
      EXPECT_EQ(g.group.Button(i)->isChecked(), i == c.index) << "button " << i;
      EXPECT_EQ(g.group.Button(i)->text(), g.group.Item(i));
    }
    // Item throws for -1, so the text is read just when something is selected.
    if (c.index >= 0) {
      EXPECT_EQ(g.group.Item(c.index), QString(c.selectedText));
    }
  }
}

TEST(RadioGroup, DeletingEveryItemLeavesNothingSelectedAndThenThrows) {
  Group g(0, 3);
  // Deletes whatever is selected: the index stays 0 while items remain and becomes -1 with the
  // last one.
  for (int remaining = 3; remaining > 0; --remaining) g.group.DeleteItem(g.group.ItemIndex());
  EXPECT_EQ(g.group.Count(), 0);
  EXPECT_EQ(g.group.ItemIndex(), -1);
  EXPECT_EQ(g.changes, 0);

  try {
    // The index is -1 by now, so this is what a caller gets who deletes the selected item without
    // looking. The try block is there to compare the message.
    g.group.DeleteItem(g.group.ItemIndex());
    ADD_FAILURE() << "deleting from an empty list did not throw";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
  }
  // In an empty list even 0 is past the end, for reading and replacing as well as for deleting.
  EXPECT_THROW(g.group.DeleteItem(0), Error);
  EXPECT_THROW(g.group.Item(0), Error);
  EXPECT_THROW(g.group.ReplaceItem(0, "X"), Error);
}

TEST(RadioGroup, ReadingOutsideTheListNamesTheIndex) {
  Group g(0, 3);
  // The two nearest indexes outside a list of three, whose valid ones are 0 to 2.
  for (int index : {-1, 3}) {
    try {
      g.group.Item(index);
      ADD_FAILURE() << "no error for " << index;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST(RadioGroup, ContextMenuOpensOverAnyButtonWithoutChangingTheSelection) {
  Group g(1);
  QMenu menu;
  menu.addAction("One");
  g.group.SetPopupMenu(&menu);

  // The casts give both entries one type, which the braced list needs to deduce its own.
  for (QWidget* target : {static_cast<QWidget*>(g.group.Button(3)), static_cast<QWidget*>(&g.group)}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    // The event is sent directly because a simulated right click does not produce one. The menu
    // has to open without blocking, or this call would not return while it is visible.
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(menu.isVisible());
    // Hidden again so that the second target has to open the menu itself.
    menu.hide();
  }
  EXPECT_EQ(g.group.ItemIndex(), 1);
  EXPECT_EQ(g.changes, 0);
}

TEST(RadioGroup, IsOneStopOfTheTabOrder) {
  // One case with a checked button and one with none, as the group has to be reachable by Tab in
  // both.
  for (int selected : {3, -1}) {
    SCOPED_TRACE(selected);
    QWidget window;
    // The window owns the three children and deletes them at the end of each round.
    auto* before = new QLineEdit(&window);
    auto* group = new RadioGroup("Items", &window);
    group->setGeometry(0, 30, 200, 220);
    group->SetItems({"A", "B", "C", "D", "E"});
    group->SetItemIndex(selected);
    auto* after = new QLineEdit(&window);  // after the buttons in the tab order
    after->move(0, 260);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    // Tab lands on the checked button, 3 in the first case. With nothing selected max() turns -1
    // into 0, the first button.
    EXPECT_EQ(QApplication::focusWidget(), group->Button(std::max(selected, 0)));
    // One more Tab leaves the group, although four other buttons are still in it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
  }
}

TEST(RadioGroup, ButtonsShareTheHeightInOneColumn) {
  Group g(0);
  int previousBottom = 0;
  for (int i = 0; i < g.group.Count(); ++i) {
    const QRect r = g.group.Button(i)->geometry();
    EXPECT_GE(r.top(), previousBottom);
    EXPECT_EQ(r.left(), g.group.Button(0)->geometry().left());
    EXPECT_EQ(r.height(), g.group.Button(0)->geometry().height());
    // QRect's bottom() is the last pixel row inside the rectangle, so the next button must start
    // no higher than that.
    previousBottom = r.bottom();
  }
  EXPECT_LE(previousBottom, g.group.height());
  // Five buttons in 220 pixels can have at most 44 each; more than 20 shows that they spread over
  // the group.
  EXPECT_GT(g.group.Button(0)->height(), 20);
}

// --- StringGridView ------------------------------------------------------------

StringGrid TallGrid() {
  // Three columns of 100 and 50 rows of 24 design pixels. That is far more than a view of 300
  // pixels holds, so it has to scroll.
  StringGrid grid(3, 50, 100, 24);
  grid.FixedRows = 2;
  grid.FixedCols = 1;
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      // Each text names its own cell, "2:17" for column 2 and row 17.
      grid.SetCell(col, row, std::to_string(col) + ":" + std::to_string(row));
    }
  }
  return grid;
}

// Renders the widget again on each call; p is in the widget's own coordinates, not its viewport's.
QColor PixelAt(QWidget& widget, QPoint p) { return widget.grab().toImage().pixelColor(p); }

TEST(StringGridView, FixedRowsStayInViewWhileTheBodyScrolls) {
  StringGrid grid = TallGrid();
  StringGridView view(grid, 1.0);
  view.resize(320, 300);
  view.show();

  const QRect heading = view.CellRect(1, 0);
  const QRect firstBody = view.CellRect(1, 2);
  EXPECT_EQ(heading.top(), 0);
  EXPECT_EQ(firstBody.top(), 2 * 25);  // two rows of 24 and their lines

  // Row 20 takes the place row 2 had, right below the two fixed rows, and rows 2 to 19 have no
  // rectangle until they are scrolled back.
  view.SetTopRow(20);
  EXPECT_EQ(view.TopRow(), 20);
  EXPECT_EQ(view.CellRect(1, 0), heading);
  EXPECT_EQ(view.CellRect(2, 1).top(), 25);
  EXPECT_TRUE(view.CellRect(1, 2).isEmpty()) << "scrolled out";
  EXPECT_EQ(view.CellRect(1, 20), firstBody);

  // The fixed rows are painted in the button face; the body below them white.
  const QPoint inHeading = view.viewport()->mapTo(&view, heading.center());
  const QPoint inBody = view.viewport()->mapTo(&view, firstBody.center() + QPoint(40, 0));
  EXPECT_EQ(PixelAt(view, inHeading), ToQColor(ButtonFace));
  EXPECT_EQ(PixelAt(view, inBody), ToQColor(WindowColor));
}

TEST(StringGridView, ScrollsVerticallyOnlyAndJustFarEnoughForTheLastRow) {
  StringGrid grid = TallGrid();
  StringGridView view(grid, 1.0);
  view.resize(320, 300);
  view.show();
  EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  const QRect last = view.CellRect(2, grid.RowCount() - 1);
  ASSERT_FALSE(last.isEmpty());
  EXPECT_LE(last.bottom(), view.viewport()->height());
  // Rows are 25 pixels with their line, so this allows less than two rows of space under the last
  // one.
  EXPECT_GT(last.bottom() + 25, view.viewport()->height() - 25) << "no blank rows below";

  // A model that shrank: the view follows it on Refresh.
  grid.SetRowCount(5);
  view.Refresh();
  // Five rows take 125 of the 300 pixels, so nothing is left to scroll and the top row is the
  // first after the fixed ones. Row 5 no longer exists and gives an empty rectangle.
  EXPECT_EQ(view.TopRow(), 2);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(view.CellRect(1, 4).isEmpty());
  EXPECT_TRUE(view.CellRect(1, 5).isEmpty());
}

TEST(StringGridView, SizesAreDesignPixelsScaled) {
  StringGrid grid = TallGrid();
  grid.SetColWidth(1, 60);
  StringGridView view(grid, 0.8);
  view.resize(320, 300);
  EXPECT_EQ(view.CellRect(0, 0), QRect(0, 0, 80, 19));  // 24 * 0.8 = 19.2
  // The lines between cells stay one pixel wide at a smaller scale: column 1 starts at 80 + 1 = 81
  // and is 60 * 0.8 = 48 wide, and column 2 follows at 81 + 49 = 130.
  EXPECT_EQ(view.CellRect(1, 0), QRect(81, 0, 48, 19));
  EXPECT_EQ(view.CellRect(2, 1), QRect(81 + 49, 20, 80, 19));
}

// --- PictureBox -------------------------------------------------------------

Image TwoColourImage(int width, int height) {
  Image image(width, height, Red);
  // Its right quarter blue, so that the edge stays blue when scaled.
  for (int y = 0; y < height; ++y) {
    // The blue part starts at width - width / 4 in whole numbers: at 150 for a width of 200, at 23
    // for 30.
    for (int x = width - width / 4; x < width; ++x) image.SetPixel(x, y, Blue);
  }
  return image;
}

struct PictureCase {
  const char* name;
  PictureMode mode;
  int pictureWidth, pictureHeight;
  // In the box's coordinates and before clipping, so it may reach past the box.
  QRect drawnAt;
  double scale = 1.0;
};

// The box is 80 by 60 and pictures start at its top left corner. Fitting takes the smaller of the
// two ratios: 200 by 50 gives 0.4 and so 80 by 20, 30 by 120 gives 0.5 and so 15 by 60, and 8 by 4
// grows tenfold to 80 by 40.
const PictureCase PictureCases[] = {
    {"own size, smaller than the box", PictureMode::ActualSize, 20, 10, QRect(0, 0, 20, 10)},
    {"own size, larger: clipped", PictureMode::ActualSize, 120, 90, QRect(0, 0, 120, 90)},
    {"fit a wide picture", PictureMode::ScaleToFit, 200, 50, QRect(0, 0, 80, 20)},
    {"fit a tall picture", PictureMode::ScaleToFit, 30, 120, QRect(0, 0, 15, 60)},
    {"fit a small picture scales up", PictureMode::ScaleToFit, 8, 4, QRect(0, 0, 80, 40)},
    {"design-pixel picture at the layout scale", PictureMode::ActualSize, 100, 50,
     QRect(0, 0, 70, 35), 0.7},
};

TEST(PictureBox, DrawsThePictureWhereItsModeSays) {
  for (const PictureCase& c : PictureCases) {
    SCOPED_TRACE(c.name);
    ColorPanel background(White);
    background.resize(100, 100);
    PictureBox box(c.mode, &background);
    box.setGeometry(0, 0, 80, 60);
    box.SetPicture(TwoColourImage(c.pictureWidth, c.pictureHeight), c.scale);
    background.show();
    EXPECT_EQ(box.PictureRect(), c.drawnAt);

    const QImage shown = background.grab().toImage();
    // The box sits at the panel's origin, so its coordinates and the panel's are the same and the
    // two rectangles can be intersected directly.
    const QRect visible = c.drawnAt.intersected(box.geometry());
    EXPECT_EQ(shown.pixelColor(visible.topLeft() + QPoint(1, 1)), QColor(Qt::red));
    // Past the picture (or past the box when it is clipped) the panel shows.
    EXPECT_EQ(shown.pixelColor(visible.right() + 2, 1), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(1, visible.bottom() + 2), QColor(Qt::white));
    // A picture 120 wide ends at 119, past the box's last column 79. Its blue part starts at 90,
    // so the box's edge must still be red there, while a picture that fits must end in blue.
    const bool rightEdgeInView = c.drawnAt.right() <= box.geometry().right();
    EXPECT_EQ(shown.pixelColor(visible.right(), visible.top() + 1) == QColor(Qt::blue),
              rightEdgeInView);
  }
}

TEST(PictureBox, EmptyPictureShowsTheParent) {
  ColorPanel background(Blue);
  background.resize(50, 50);
  PictureBox box(PictureMode::ActualSize, &background);
  box.setGeometry(0, 0, 40, 40);
  // A picture is set first so that the empty one has to remove it: the pixel tested below would be
  // red in it, not the parent's blue.
  box.SetPicture(TwoColourImage(10, 10));
  box.SetPicture(Image());
  background.show();
  EXPECT_TRUE(box.PictureRect().isEmpty());
  EXPECT_EQ(background.grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
}

TEST(PictureBox, SourceIsMadeOnceWhenFirstNeeded) {
  // Three separate ways to need the picture, each tried on a new box so that it is the first to
  // ask.
  const struct {
    const char* name;
    std::function<void(PictureBox&)> need;
  } needs[] = {
      {"painted", [](PictureBox& box) { box.window()->grab(); }},
      {"measured", [](PictureBox& box) { box.PictureRect(); }},
      {"asked for", [](PictureBox& box) { box.Picture(); }},
  };
  for (const auto& c : needs) {
    SCOPED_TRACE(c.name);
    ColorPanel background(White);
    background.resize(100, 100);
    PictureBox box(PictureMode::ActualSize, &background);
    box.setGeometry(0, 0, 80, 60);
    int made = 0;
    // The source is just stored here; the counter shows when and how often it is called.
    box.SetPictureSource([&made] {
      ++made;
      return TwoColourImage(20, 10);
    });
    EXPECT_EQ(made, 0) << "not before it is needed";
    c.need(box);
    EXPECT_EQ(made, 1);
    background.show();
    const QImage shown = background.grab().toImage();
    EXPECT_EQ(box.PictureRect(), QRect(0, 0, 20, 10));
    EXPECT_EQ(box.Picture().Width(), 20);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(25, 1), QColor(Qt::white));
    // Painting, measuring and reading have all happened by now, and they share the image made the
    // first time.
    EXPECT_EQ(made, 1) << "made once";
  }
}

TEST(PictureBox, APictureSetLaterReplacesAPendingSource) {
  ColorPanel background(Blue);
  background.resize(50, 50);
  PictureBox box(PictureMode::ActualSize, &background);
  box.setGeometry(0, 0, 40, 40);
  int made = 0;
  box.SetPictureSource([&made] {
    ++made;
    return TwoColourImage(10, 10);
  });
  // Even an empty picture counts as set and drops the waiting source, so neither measuring nor
  // painting may call it afterwards.
  box.SetPicture(Image());
  background.show();
  EXPECT_TRUE(box.PictureRect().isEmpty());
  EXPECT_EQ(background.grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(made, 0);
}

// --- WrapCheckBox and LinkLabel ----------------------------------------------

TEST(WrapCheckBox, CaptionWrapsAndAClickOnItTogglesTheBox) {
  WrapCheckBox box("Show gallons  scaled to nominal total  capacity");
  box.setFont(DesignLayout(1.0).Font(17));
  box.resize(201, 57);
  int clicks = 0;
  bool checkedInCallback = false;
  box.SetOnClick([&] {
    ++clicks;
    // Read in the callback to show that the box has already toggled when it reports the click.
    checkedInCallback = box.Checked();
  });
  box.show();

  QLabel* caption = box.CaptionLabel();
  EXPECT_EQ(caption->text(), box.Caption());
  EXPECT_TRUE(caption->wordWrap());
  const int lineHeight = caption->fontMetrics().height();
  // At this font the caption does not fit the width in one line, so its wrapped height must be at
  // least two.
  EXPECT_GE(caption->heightForWidth(caption->width()), 2 * lineHeight) << "two lines at least";
  EXPECT_LE(caption->geometry().right(), box.width());

  // The click goes to the box itself at a point over the caption, so the area that toggles is more
  // than the square.
  QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, caption->geometry().center());
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(checkedInCallback);

  // Also unchecks the box for the next step, where Space has to check it again and count as the
  // second click.
  box.SetChecked(false);
  EXPECT_EQ(clicks, 1) << "setting the check is no click";
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(clicks, 2);
}

TEST(LinkLabel, LeftClickRunsTheCallback) {
  LinkLabel label("credit");
  label.resize(200, 23);
  int clicks = 0;
  label.SetOnClick([&] { ++clicks; });
  label.show();
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(label.alignment() & Qt::AlignHCenter);

  // The right button comes first, while the count is 0, so a callback it ran by mistake would show
  // at once.
  QTest::mouseClick(&label, Qt::RightButton);
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(DesignLayout, ScalesRectanglesAndFontHeights) {
  const DesignLayout layout(0.8);
  // Position and size are scaled separately: 784 * 0.8 = 627.2, 264 * 0.8 = 211.2, 185 * 0.8 = 148
  // and 49 * 0.8 = 39.2.
  EXPECT_EQ(layout.Rect(784, 264, 185, 49), QRect(627, 211, 148, 39));
  // Font heights drop the fraction where lengths go to the nearest pixel; rounding would give 14
  // here.
  EXPECT_EQ(layout.Font(17).pixelSize(), 13);  // 13.6 truncated
  EXPECT_EQ(layout.Font(20, true).pixelSize(), 16);
  EXPECT_TRUE(layout.Font(20, true).bold());
  EXPECT_EQ(layout.Font(14).family(), "Arial");
  EXPECT_EQ(DesignLayout(1.25).Px(23), 29);  // 28.75 to the nearest
}

}  // namespace
}  // namespace kelvane
