// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <functional>
#include <vector>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/UPrintPreview3.h"
#include "ui/U_DefineTank.h"
#include "ui/U_Kelvane3.h"
#include "ui/paint_box.h"
#include "ui/radio_group.h"
#include "ui/link_label.h"
#include "ui/string_grid_view.h"
#include <QPlainTextEdit>
#include <QScrollArea>

namespace kelvane {
namespace {

using Kind = ScriptedDialogs::Kind;

// Shortcuts answer only in the active window.
void Activate(QWidget& window) {
  // Key events reach shortcuts only once the window system has made the window active, so the
  // helper shows it, asks for activation and then waits for it to be granted.
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The caption a person reads: the mnemonic's marker is not shown.
QString Shown(const QString& caption) { return QString(caption).remove('&'); }

// Each test starts on page 1 of a four-page document in a preview that is already active. If
// activation fails in SetUp, the fatal failure keeps the test body from running.
struct PreviewKeysTest : ::testing::Test {
  void SetUp() override {
    preview.NewDocument();
    // NewDocument already gives page 1, so the passes for 2, 3 and 4 add three pages and make
    // four.
    for (int n = 2; n <= 4; ++n) preview.NewPage();
    preview.ShowPreview();
    Activate(preview);
  }
  void TearDown() override { preview.hide(); }

  // Members are built in this order and destroyed in reverse, so the printer and the scripted
  // dialogs are in place before the preview exists and outlast it.
  test::FakePrinterInstall printer;
  ScopedScriptedDialogs dialogs;
  TPrintpreview preview{nullptr, 1.0};
};

// The steps form one walk, each starting where the last one ended: 1, 2, 4, 4, 3, 1, 1. Reordering
// or dropping a step changes the pages expected after it.
TEST_F(PreviewKeysTest, PageKeysMoveThroughTheDocument) {
  const struct {
    QKeySequence keys;
    int page;
  } steps[] = {
      {QKeySequence(Qt::Key_PageDown), 2}, {QKeySequence(Qt::Key_End), 4},
      {QKeySequence(Qt::Key_PageDown), 4},  // no page after the last
      {QKeySequence(Qt::Key_PageUp), 3},   {QKeySequence(Qt::Key_Home), 1},
      {QKeySequence(Qt::Key_PageUp), 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.keys.toString().toStdString());
    QTest::keySequence(&preview, step.keys);
    EXPECT_EQ(preview.ShownPage, step.page);
  }
  EXPECT_EQ(preview.Panel2->text(), "Page 1 of 4");
}

TEST_F(PreviewKeysTest, ZoomKeysZoomAsTheMouseButtonsDo) {
  const QSize before = preview.PaintBox1->size();
  QTest::keySequence(&preview, QKeySequence::ZoomIn);
  const QSize larger = preview.PaintBox1->size();
  EXPECT_GT(larger.width(), before.width());
  EXPECT_GT(larger.height(), before.height());
  QTest::keySequence(&preview, QKeySequence::ZoomOut);
  // Zooming out need only shrink the page from its enlarged size; an exact return to the first
  // size is not required.
  EXPECT_LT(preview.PaintBox1->width(), larger.width());
}

TEST_F(PreviewKeysTest, CommandKeysOpenTheirDialogsAndClose) {
  const struct {
    QKeySequence keys;
    Kind dialog;
  } commands[] = {
      {QKeySequence::Print, Kind::Print},
      {QKeySequence::Save, Kind::Save},
      {QKeySequence::Open, Kind::Open},
      {QKeySequence(Qt::ALT | Qt::Key_P), Kind::Print},  // the mnemonics
      {QKeySequence(Qt::ALT | Qt::Key_S), Kind::Save},
      {QKeySequence(Qt::ALT | Qt::Key_L), Kind::Open},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.keys.toString().toStdString());
    // The record is emptied before each chord, so the count of one below belongs to this chord
    // alone.
    dialogs->Clear();
    QTest::keySequence(&preview, c.keys);
    // A mnemonic presses its button as a click animated on screen: shortly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs->shown.empty(); }, 2000));
    // This has to stop the test, because the next line reads the first entry.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, c.dialog);
  }
  // Close comes last since it hides the preview, and the other chords need it active.
  QTest::keySequence(&preview, QKeySequence::Close);
  EXPECT_FALSE(preview.isVisible());
}

// The first Alt+G must turn the caption to Hide Grid and the second must turn it back. The second
// press works only if the new caption still carries its mnemonic on G.
TEST_F(PreviewKeysTest, GridMnemonicSurvivesTheCaptionChange) {
  for (const char* caption : {"Hide Grid", "Show 1\" Grid"}) {
    QTest::keySequence(&preview, QKeySequence(Qt::ALT | Qt::Key_G));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(preview.ShowGridBtn->text()) == caption; }, 2000))
        << caption;
  }
}

TEST_F(PreviewKeysTest, EveryButtonHasANameToBeReadOut) {
  for (QPushButton* button : preview.findChildren<QPushButton*>()) {
    const QString name =
        !button->accessibleName().isEmpty() ? button->accessibleName() : Shown(button->text());
    EXPECT_FALSE(name.isEmpty()) << button->toolTip().toStdString();
  }
  EXPECT_EQ(preview.NextBtn->accessibleName(), "Next page");
  // The page area, which takes the focus, is named too.
  EXPECT_EQ(preview.sb->accessibleName(), "Page");
}

TEST(MainWindowKeys, PrintAndDeleteWorkWithoutTheMenu) {
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  TForm1 form(pictures.path());
  Activate(form);
  const int tanks = form.TankSizeGrp->Items().size();
  QSignalSpy printed(form.Printchart1, &QAction::triggered);
  QTest::keySequence(&form, QKeySequence::Print);
  EXPECT_EQ(printed.count(), 1);
  // Delete belongs to the list: in the chart grid it deletes nothing.
  form.TankGrid->setFocus();
  // The key goes to whichever widget holds the focus, which is what decides whether Delete reaches
  // the list.
  QTest::keySequence(QApplication::focusWidget(), QKeySequence::Delete);
  EXPECT_EQ(form.TankSizeGrp->Items().size(), tanks);
  form.TankSizeGrp->findChildren<QWidget*>().front()->setFocus();
  QTest::keySequence(QApplication::focusWidget(), QKeySequence::Delete);
  EXPECT_EQ(form.TankSizeGrp->Items().size(), tanks - 1);
  // The menu's captions read as before, each with a mnemonic.
  for (QAction* action : form.PopupMenu1->actions()) {
    // Separators carry no caption, so they are passed over.
    if (action->isSeparator()) continue;
    EXPECT_TRUE(action->text().contains('&')) << action->text().toStdString();
  }
}

// Shift+F10 opens the tank list's menu as the Menu key does, and an empty
// list still takes the focus, so Add a new tank stays in reach of the keys.
TEST(MainWindowKeys, ShiftF10OpensTheListsMenuEvenWhenTheListIsEmpty) {
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  TForm1 form(pictures.path());
  Activate(form);
  // The full list goes first because emptying it is not undone.
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty list" : "full list");
    if (empty) {
      while (form.TankSizeGrp->Count() > 0) form.TankSizeGrp->DeleteItem(0);
      form.TankGrid->setFocus();
      // Shift+Tab steps backwards from the grid. With no items left to take the focus, the group
      // itself must receive it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return form.TankSizeGrp->hasFocus(); }, 1000));
    } else {
      form.TankSizeGrp->findChildren<QWidget*>().front()->setFocus();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.PopupMenu1->isVisible(); }, 1000));
    // The menu is hidden again so that the next pass sees a fresh opening, not the one left from
    // this pass.
    form.PopupMenu1->hide();
  }
}

// Opened from the keyboard, by Shift+F10 or the Menu key, the list's menu
// starts on its first entry (the active entry is what the menu tells a
// screen reader has the focus); opened by the mouse it starts on none.
TEST(MainWindowKeys, TheMenuOpenedFromTheKeyboardStartsOnItsFirstEntry) {
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  TForm1 form(pictures.path());
  Activate(form);
  RadioGroup& list = *form.TankSizeGrp;
  const struct {
    const char* name;
    std::function<void()> open;
    QAction* active;
  } cases[] = {
      {"Shift+F10",
       [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier); },
       form.Editthistank1},
      {"the Menu key",
       [&] {
         QWidget* at = QApplication::focusWidget();
         QContextMenuEvent event(QContextMenuEvent::Keyboard, at->rect().center(),
                                 at->mapToGlobal(at->rect().center()));
         QApplication::sendEvent(at, &event);
       },
       form.Editthistank1},
      {"the mouse",
       [&] {
         QWidget* at = list.Button(2);
         QContextMenuEvent event(QContextMenuEvent::Mouse, at->rect().center(),
                                 at->mapToGlobal(at->rect().center()));
         QApplication::sendEvent(at, &event);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list.Button(0)->setFocus();
    c.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.PopupMenu1->isVisible(); }, 1000));
    EXPECT_EQ(form.PopupMenu1->activeAction(), c.active);
    form.PopupMenu1->hide();
  }
}

// The credit line is a stop of the tab order, and Enter or Space on it opens
// it as a click does.
TEST(MainWindowKeys, TabReachesTheLinkAndEnterOpensIt) {
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  TForm1 form(pictures.path());
  Activate(form);
  int clicks = 0;
  form.StaticText1->SetOnClick([&] { ++clicks; });
  form.Memo1->setFocus();
  bool reached = false;
  for (int i = 0; i < 20 && !reached; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached = QApplication::focusWidget() == form.StaticText1;
  }
  ASSERT_TRUE(reached);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QTest::keyClick(form.StaticText1, key);
  }
  EXPECT_EQ(clicks, 3);
}

// Every showing of the tank dialog starts on its first field, wherever the
// focus was when it last closed.
TEST(DefineTankKeys, EachShowingStartsOnTheFirstField) {
  ScopedScriptedDialogs dialogs;
  TDefineTankDlg dialog(nullptr, 1.0);
  // The first pass shows a new dialog; the second shows the same one after it closed with the
  // focus in Edit3.
  for (QLineEdit* left : {dialog.Edit3, dialog.Edit4}) {
    QWidget* focused = nullptr;
    // ShowModal returns only once the dialog closes, so the work is queued beforehand and runs
    // inside its event loop. The locals captured by reference are still alive then.
    QTimer::singleShot(0, &dialog, [&] {
      (void)QTest::qWaitFor([&] { return dialog.isActiveWindow(); }, 1000);
      // The focus is noted before it is moved to the other field, and the click on Cancel then
      // ends ShowModal.
      focused = QApplication::focusWidget();
      left->setFocus();
      dialog.CancelBtn->click();
    });
    dialog.ShowModal();
    EXPECT_EQ(focused, dialog.Edit1);
  }
}

}  // namespace
}  // namespace kelvane
