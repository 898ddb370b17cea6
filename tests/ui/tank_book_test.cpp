// SPDX-License-Identifier: MIT
// The tank list kept in a real SQLite book in a temporary folder, across
// restarts of the main window, and the Tank book window on it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "book/book.h"
#include "book/date.h"
#include "tank/presets.h"
#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/fault_folder.h"
#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/U_DefineTank.h"
#include "ui/UPrintPreview3.h"
#include "ui/U_Kelvane3.h"
#include "ui/kept_tank_list.h"
#include "ui/radio_group.h"
#include "ui/row_table_view.h"
#include "ui/tank_book_window.h"

namespace kelvane {
namespace {

using Texts = std::vector<std::string>;

// SetUp puts this date in KELVANE_TODAY, and the window's date fields and the expected dates are
// checked against it, so the tests do not depend on the day they run.
const char* const TodayText = "2027-01-21";

// A fresh copy on each call, so a test can erase or replace entries to build the list it expects.
// There are nine presets, at indexes 0 to 8, which makes 9 the index of the first tank after them.
Texts Presets() { return Texts(PresetTanks.begin(), PresetTanks.end()); }

Texts Concat(Texts a, const Texts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One run of the windows on the book: the main window with its tank dialog,
// the book opened as start-up opens it.
struct Session {
  // The dialog has to be handed to the form before a test triggers Add or Edit, because AddRound
  // and EditToRound fill in this same dialog through run.dialog. The book is opened last, so a
  // message about a bad book is already recorded when the constructor returns.
  explicit Session(const std::string& book, const QString& pictures) : form(pictures) {
    dialog = new TDefineTankDlg(&form);
    form.SetDefineTankDlg(dialog);
    form.show();
    form.OpenTankBook(book);
  }
  // Captions in the order shown, so a position in the result is also the index that SetItemIndex
  // and Button take.
  Texts Items() const {
    Texts items;
    for (const QString& item : form.TankSizeGrp->Items()) items.push_back(item.toStdString());
    return items;
  }
  TForm1 form;
  // Session does not delete this; the dialog is constructed with the form as its argument.
  TDefineTankDlg* dialog;
};

// Runs command (which opens a modal window) with act queued to run once its
// loop has started; whatever act leaves open is closed.
void WhileModal(const std::function<void()>& command, const std::function<void()>& act) {
  // The timer has to be started before command, which does not return until its modal window
  // closes. Capturing by reference is sound because the timer is a local: it dies when command has
  // returned, so act runs only if command runs an event loop.
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    act();
    // Without this a window that act leaves open would keep command from returning. It also lets
    // calls nest: an inner call closes its own window, and the outer one then finds the window
    // beneath it as the active modal one.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  timer.start(0);
  command();
}

void Click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The tank dialog filled with a round tank and OK pressed.
void FillRound(TDefineTankDlg& dialog, const char* diameter, const char* length,
               const char* nominal) {
  // Item 2 is the round shape. The diameter goes in Edit1, the length in Edit3 and the nominal
  // gallons in Edit4; Edit2 is left as it is.
  dialog.RadioGroup1->SetItemIndex(2);
  dialog.Edit1->setText(diameter);
  dialog.Edit3->setText(length);
  dialog.Edit4->setText(nominal);
  Click(dialog.OKButton);
}

// Returns once the dialog has closed, so the caller can read the changed list, or the refusal in
// dialogs->shown, straight away.
void AddRound(Session& run, const char* diameter, const char* length, const char* nominal) {
  WhileModal([&] { run.form.Addanewtank1->trigger(); },
             [&] { FillRound(*run.dialog, diameter, length, nominal); });
}

void EditToRound(Session& run, int index, const char* diameter, const char* length,
                 const char* nominal) {
  // The menu command acts on the selected tank, so the selection comes first. It stays on index
  // afterwards.
  run.form.TankSizeGrp->SetItemIndex(index);
  WhileModal([&] { run.form.Editthistank1->trigger(); },
             [&] { FillRound(*run.dialog, diameter, length, nominal); });
}

// Needs no WhileModal, since no dialog has to be filled in; a refusal shows up in dialogs->shown.
void Delete(Session& run, int index) {
  run.form.TankSizeGrp->SetItemIndex(index);
  run.form.Deletethistank1->trigger();
}

// Sets only the name and the description. Tests that need a tank's id read it back from the book.
BookTank Tank(const std::string& name, const std::string& description) {
  BookTank tank;
  tank.name = name;
  tank.description = description;
  return tank;
}

// Gives an empty array when the file cannot be opened.
QByteArray FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TankBookTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs on a folder that was
    // not created.
    ASSERT_TRUE(folder.isValid());
    qputenv("KELVANE_TODAY", TodayText);
  }
  // The variable belongs to the whole process, so it is removed before another test can see it.
  void TearDown() override { qunsetenv("KELVANE_TODAY"); }

  // The same path on every call within one test, so a Session and a direct OpenBook work on one
  // file. gtest makes a new fixture, and with it a new folder, for each test.
  std::string BookPath() const { return folder.filePath("book.sqlite").toStdString(); }

  // The expected texts, such as "20.5" and "310.0", are written with a decimal point.
  DecimalSeparatorGuard point{'.'};
  // Records the message boxes in shown. The count builds up over a test, so tests that look at
  // several steps clear it in between.
  ScopedScriptedDialogs dialogs;
  QTemporaryDir folder;
  // No test puts a picture in this folder.
  QTemporaryDir pictures;
};

// What the user does in one run, what the list shows then, and that the next
// run on the same book shows exactly that.
TEST_F(TankBookTest, TheListIsKeptAcrossARestart) {
  struct Case {
    const char* name;
    std::function<void(Session&)> act;
    std::function<Texts(const Session&)> expected;  // from the run, before the restart
  };
  const Case cases[] = {
      {"a new user's book: the presets, nothing written", [](Session&) {},
       [](const Session&) { return Presets(); }},
      {"a tank added goes last",
       [](Session& run) { AddRound(run, "30", "60", "180"); },
       [](const Session& run) {
         Texts expected = Presets();
         // The new caption is taken from the run itself, so this case fixes its place and its "180
         // gal" but not its full wording. The presets before it must be unchanged.
         expected.push_back(run.Items().back());
         EXPECT_NE(run.Items().back().find("180 gal"), std::string::npos);
         return expected;
       }},
      {"a preset deleted and one edited",
       [](Session& run) {
         // Deleting index 2 leaves index 0 where it was, so the edit that follows still reaches
         // the first preset.
         Delete(run, 2);
         EditToRound(run, 0, "40", "70", "380");
       },
       [](const Session& run) {
         Texts expected = Presets();
         expected.erase(expected.begin() + 2);
         expected[0] = run.Items()[0];
         EXPECT_NE(expected[0].find("380 gal"), std::string::npos);
         return expected;
       }},
      {"two tanks added, the first preset deleted",
       [](Session& run) {
         AddRound(run, "30", "60", "180");
         AddRound(run, "30", "60", "180");
         Delete(run, 0);
       },
       [](const Session& run) {
         Texts expected = Presets();
         expected.erase(expected.begin());
         // Nine presets less one leave indexes 0 to 7, so the added tanks are items 8 and 9. Item
         // 8 is expected twice because equal input must give equal captions; the " (2)" that tells
         // them apart goes in the name, which the list does not show.
         expected.push_back(run.Items()[8]);
         expected.push_back(run.Items()[8]);
         return expected;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new user's book, untouched by the case before it.
    QTemporaryDir caseFolder;
    const std::string book = caseFolder.filePath("book.sqlite").toStdString();
    Texts before;
    {
      // This run ends with its scope, before the next Session opens the book, so what the second
      // run shows can only have come from the file.
      Session run(book, pictures.path());
      c.act(run);
      before = run.Items();
      EXPECT_EQ(before, c.expected(run));
    }
    Session again(book, pictures.path());
    EXPECT_EQ(again.Items(), before);
    EXPECT_TRUE(dialogs->shown.empty());
    // EXPECT does not stop the loop, so a box from this case would otherwise be counted against
    // the next one too.
    dialogs->shown.clear();
  }
}

TEST_F(TankBookTest, ANewUsersBookIsNotWrittenAtStart) {
  { Session run(BookPath(), pictures.path()); }
  // Looks at what the book holds, not at whether a file exists: the presets on screen must not
  // have been stored merely by being shown.
  const std::unique_ptr<Book> book = OpenBook(BookPath());
  EXPECT_FALSE(book->ListKept());
  EXPECT_TRUE(book->Tanks().empty());
}

// The first change writes the presets in as tanks named by their descriptions;
// two tanks alike get " (2)".
TEST_F(TankBookTest, TheFirstChangeWritesEveryTankNamed) {
  {
    Session run(BookPath(), pictures.path());
    AddRound(run, "30", "60", "180");
    AddRound(run, "30", "60", "180");
  }
  const std::unique_ptr<Book> book = OpenBook(BookPath());
  EXPECT_TRUE(book->ListKept());
  const std::vector<BookTank> tanks = book->Tanks();
  // Nine presets and two added tanks: adding one tank stores the whole list, not just the
  // newcomer.
  ASSERT_EQ(tanks.size(), 11u);
  EXPECT_EQ(tanks[0].name, PresetTanks[0]);
  EXPECT_EQ(tanks[8].name, PresetTanks[8]);
  // The two tanks share a description, so the second one's name is that description with the
  // suffix.
  EXPECT_EQ(tanks[10].name, tanks[9].description + " (2)");
}

// The book's own tanks follow the presets until the list is kept.
TEST_F(TankBookTest, TheBooksTanksFollowThePresets) {
  {
    const std::unique_ptr<Book> book = OpenBook(BookPath());
    // Adding a tank directly through the book does not mark the list as kept, so the window still
    // puts the nine presets in front of it.
    book->AddTank(Tank("Basement", "42x26x60 (260 gal Vertical)"));
  }
  Session run(BookPath(), pictures.path());
  EXPECT_EQ(run.Items(), Concat(Presets(), {"42x26x60 (260 gal Vertical)"}));
  // Edited, the book's tank keeps the name the user gave it.
  EditToRound(run, 9, "40", "70", "380");
  const std::vector<BookTank> tanks = OpenBook(BookPath())->Tanks();
  // The edit made the list a kept one: nine presets now stored, and the book's own tank still last
  // at index 9.
  ASSERT_EQ(tanks.size(), 10u);
  EXPECT_EQ(tanks[9].name, "Basement");
  EXPECT_EQ(tanks[9].description, run.Items()[9]);
}

TEST_F(TankBookTest, ManyTanksScrollALineHighEach) {
  const std::string longDescription =
      "44x27x72 (330 gal Vertical, pitch 0.5 in/ft, stick 20)";
  {
    const std::unique_ptr<Book> book = OpenBook(BookPath());
    for (int i = 0; i < 30; ++i) {
      book->AddTank(Tank("Tank " + std::to_string(i), std::to_string(40 + i) + "x26x60 (250 gal Vertical)"));
    }
    book->AddTank(Tank("Elm St", longDescription));
  }
  Session run(BookPath(), pictures.path());
  RadioGroup& list = *run.form.TankSizeGrp;
  // Nine presets, thirty numbered tanks and "Elm St", which is therefore item 39.
  ASSERT_EQ(list.Count(), 40);
  ASSERT_TRUE(list.Scrolls());
  const QRect box = list.ItemView()->geometry();
  EXPECT_TRUE(list.rect().contains(box)) << "the view lies inside the group's designed box";
  // The group keeps its designed size and scrolls its items instead of growing with them.
  EXPECT_EQ(list.size(), run.form.Layout().Size(313, 353));
  const int line = QFontMetrics(list.font()).height();
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(i);
    const QRadioButton* button = list.Button(i);
    EXPECT_GE(button->height(), line);
    if (i > 0) {
      // QRect::bottom() is the last row inside the rectangle, so the next button may start one
      // further down. A button at y 0 with height 20 has bottom 19, and the next must start at 20
      // or below.
      EXPECT_GE(button->y(), list.Button(i - 1)->geometry().bottom() + 1);
    }
  }
  // Choosing the last brings it into view.
  list.SetItemIndex(39);
  const QWidget* viewport = list.ItemView()->viewport();
  // The button's own position is relative to the scrolled content, so it is mapped to the viewport
  // before asking whether the whole button is visible.
  const QRect shown(list.Button(39)->mapTo(viewport, QPoint(0, 0)), list.Button(39)->size());
  EXPECT_TRUE(viewport->rect().contains(shown));

  // The long description shows whole in its tooltip and to a screen reader;
  // the button is still named by its caption. A short one needs neither.
  QRadioButton* longButton = list.Button(39);
  EXPECT_EQ(longButton->toolTip().toStdString(), longDescription);
  QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(longButton);
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(reading->text(QAccessible::Name).toStdString(), longDescription);
  EXPECT_EQ(reading->text(QAccessible::Description).toStdString(), longDescription);
  EXPECT_TRUE(list.Button(0)->toolTip().isEmpty());
  EXPECT_TRUE(list.Button(0)->accessibleDescription().isEmpty());
}

TEST_F(TankBookTest, NinePresetsDoNotScroll) {
  Session run(BookPath(), pictures.path());
  EXPECT_FALSE(run.form.TankSizeGrp->Scrolls());
  // Without scrolling the buttons are direct children of the group, with no view in between.
  EXPECT_EQ(run.form.TankSizeGrp->Button(0)->parentWidget(), run.form.TankSizeGrp);
}

// A file that is no book: one message naming it, the presets, the file left
// as it was even after a change.
TEST_F(TankBookTest, ADamagedBookLeavesThePresets) {
  // Does not begin with the header of an SQLite file. The same bytes are compared with the file at
  // the end.
  QByteArray garbage(4096, 'x');
  garbage.prepend("not a tank book at all\n");
  {
    QFile file(QString::fromStdString(BookPath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
  }
  Session run(BookPath(), pictures.path());
  ASSERT_EQ(dialogs->shown.size(), 1u);
  EXPECT_NE(dialogs->shown[0].text.find(BookPath()), std::string::npos) << dialogs->shown[0].text;
  EXPECT_EQ(run.Items(), Presets());
  AddRound(run, "30", "60", "180");
  // Nine presets and the added tank. The change works for this run although it cannot be stored,
  // and it brings no second message.
  EXPECT_EQ(run.Items().size(), 10u) << "kept in memory";
  EXPECT_EQ(dialogs->shown.size(), 1u);
  EXPECT_EQ(FileBytes(BookPath()), garbage);
}

TEST_F(TankBookTest, AReadOnlyBookShowsItsTanksAndRefusesAChange) {
  {
    const std::unique_ptr<Book> book = OpenBook(BookPath());
    book->AddTank(Tank("Basement", "42x26x60 (260 gal Vertical)"));
  }
  // The tank has to be stored and its book closed before write permission is taken away.
  ASSERT_EQ(chmod(BookPath().c_str(), 0444), 0);
  Session run(BookPath(), pictures.path());
  const Texts shown = Concat(Presets(), {"42x26x60 (260 gal Vertical)"});
  EXPECT_EQ(run.Items(), shown);
  EXPECT_TRUE(dialogs->shown.empty());
  struct Change {
    const char* name;
    std::function<void()> act;
  };
  // Add and edit are triggered without WhileModal because the refusal must come before the dialog
  // opens. Edit acts on tank 1, which the delete case selected and failed to remove.
  const Change changes[] = {
      {"delete", [&] { Delete(run, 1); }},
      {"add", [&] { run.form.Addanewtank1->trigger(); }},
      {"edit", [&] { run.form.Editthistank1->trigger(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Cleared for each change, so that exactly one message has to come from this change alone.
    dialogs->shown.clear();
    change.act();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_NE(dialogs->shown[0].text.find("can only be read"), std::string::npos)
        << dialogs->shown[0].text;
    EXPECT_FALSE(run.dialog->isVisible());
    EXPECT_EQ(run.Items(), shown);
  }
  chmod(BookPath().c_str(), 0644);
}

// A write the book cannot make (a full disk): the book's message, and the
// list as the book has it.
TEST_F(TankBookTest, AFullDiskRefusesAChangeAndTheListStaysAsTheBookHasIt) {
  test::FaultFolder disk("tank_list_full");
  // 1 << 20 is 1 MiB, small enough to fill quickly. Where it cannot be mounted the test is
  // skipped, not failed.
  if (!disk.Mount(1 << 20)) GTEST_SKIP() << "a small file system of the test's own needs root";
  const std::string path = disk.File("book.sqlite");
  Session run(path, pictures.path());
  // Made while there is room, so the list is already kept in the book before the disk fills.
  AddRound(run, "30", "60", "180");
  ASSERT_TRUE(dialogs->shown.empty());
  disk.Fill();
  // A write may still find room in pages the book already has: changes go on
  // until one is refused.
  for (int i = 0; i < 200 && dialogs->shown.empty(); ++i) AddRound(run, "30", "60", "180");
  // The loop ends at the first refusal or after 200 tries, so the test cannot run on for ever;
  // with no refusal it fails here.
  ASSERT_EQ(dialogs->shown.size(), 1u) << "no change was refused";
  EXPECT_NE(dialogs->shown[0].text.find(path), std::string::npos) << dialogs->shown[0].text;
  Texts kept;
  // Reads the stored list afresh from the file. Each add that was accepted must be in it, and the
  // refused one in neither the file nor the window.
  for (const BookTank& tank : OpenBook(path)->Tanks()) kept.push_back(tank.description);
  EXPECT_EQ(run.Items(), kept);
}

// The Tank book window on a preset of a new user's book, opened from the menu.
class TankBookWindowTest : public TankBookTest {
 protected:
  // Selects the tank, opens its window from the menu and runs act on it; WhileModal closes the
  // window if act has not. A failed ASSERT in the inner function returns from that function only,
  // so act is then skipped but the test goes on.
  void InWindow(Session& run, int index, const std::function<void(TankBookWindow&)>& act) {
    run.form.TankSizeGrp->SetItemIndex(index);
    WhileModal([&] { run.form.Tankbook1->trigger(); },
               [&] {
                 ASSERT_NE(run.form.TankBookWindow1, nullptr);
                 ASSERT_TRUE(run.form.TankBookWindow1->isVisible());
                 act(*run.form.TankBookWindow1);
               });
  }
  // Replaces the field's text and presses Enter, which submits the whole entry. The other fields
  // of an entry therefore have to be set with setText before this is called on the last one.
  static void Type(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
  }
};

TEST_F(TankBookWindowTest, AReadingWithTodaysDateWritesThePresetFirst) {
  Session run(BookPath(), pictures.path());
  InWindow(run, 3, [](TankBookWindow& window) {
    EXPECT_EQ(window.ReadingDate->text().toStdString(), TodayText);
    EXPECT_EQ(window.DeliveryDate->text().toStdString(), TodayText);
    // A stick may be typed as a whole number and a fraction: 20 1/2 is shown, and stored, as 20.5.
    Type(window.Stick, "20 1/2");
    EXPECT_TRUE(window.Message->text().isEmpty()) << window.Message->text().toStdString();
    ASSERT_EQ(window.LogTable->model()->rowCount(), 1);
    EXPECT_EQ(window.LogTable->model()->index(0, 0).data().toString().toStdString(), TodayText);
    EXPECT_EQ(window.LogTable->model()->index(0, 2).data().toString().toStdString(), "20.5");
    EXPECT_TRUE(window.Stick->text().isEmpty());
  });
  const std::unique_ptr<Book> book = OpenBook(BookPath());
  EXPECT_TRUE(book->ListKept());
  const std::vector<BookTank> tanks = book->Tanks();
  // A reading belongs to a stored tank, so entering one for a preset first stores the whole list.
  // The reading must then be found under the id of the tank at the same index, 3.
  ASSERT_EQ(tanks.size(), 9u);
  EXPECT_EQ(tanks[3].description, PresetTanks[3]);
  const std::vector<LogEntry> log = book->Log(tanks[3].id);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(FormatDate(log[0].date), TodayText);
  // An exact comparison is fine here, because 20.5 has an exact binary form.
  EXPECT_EQ(log[0].stick, 20.5);
}

// Refused entries: in red, naming the field, nothing written.
TEST_F(TankBookWindowTest, ABadEntryIsRefusedNamingTheField) {
  struct Case {
    const char* name;
    std::function<void(TankBookWindow&)> type;
    const char* field;  // what the message names
  };
  // The cases share one book, and none may add a row to its log, so the count of 0 holds for each
  // in turn.
  const Case cases[] = {
      {"a stick that is no number", [](TankBookWindow& w) { Type(w.Stick, "abc"); }, "Stick"},
      {"a date that is not one",
       [](TankBookWindow& w) {
         // Well formed, but February 2027 has 28 days. The stick typed after it is a good one, so
         // only the date can be refused.
         w.ReadingDate->setText("2027-02-30");
         Type(w.Stick, "10");
       },
       "Date"},
      {"a stick beyond the tank", [](TankBookWindow& w) { Type(w.Stick, "99"); }, "stick"},
      {"a delivery of no gallons", [](TankBookWindow& w) { Type(w.Gallons, "0"); }, "delivery"},
      {"a temperature that is no number",
       [](TankBookWindow& w) {
         // The stick is good here too, which leaves the temperature as the only reason to refuse.
         w.Temperature->setText("warm");
         Type(w.Stick, "10");
       },
       "Temperature"},
  };
  Session run(BookPath(), pictures.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InWindow(run, 0, [&](TankBookWindow& window) {
      c.type(window);
      const std::string message = window.Message->text().toStdString();
      // Both sides are put in lower case, so the field may be named at the start of the message or
      // in the middle.
      EXPECT_NE(QString::fromStdString(message).toLower().indexOf(QString(c.field).toLower()), -1)
          << message;
      EXPECT_NE(window.Message->styleSheet().indexOf("190, 0, 0"), -1) << "in red";
      EXPECT_EQ(window.LogTable->model()->rowCount(), 0);
    });
  }
}

// A box tank of 33 x 70 in holds 10 gal an inch; read 40 in and, 20 days
// later, 31 in: 90 gal burned, 4.5 gal a day. The reorder point is 25 % of
// 50 in's 500 gal.
TEST_F(TankBookWindowTest, TheFiguresOfAKnownLog) {
  // An inch of depth is 33 x 70 = 2310 cubic inches; divided by 231 to the gallon, that is 10 gal.
  const double perInch = 33.0 * 70.0 / 231.0;
  const double full = 50 * perInch;
  const double rate = (40 - 31) * perInch / 20;
  const double reorder = full / 4;
  const double now = 31 * perInch;
  // (310 - 125) / 4.5 is about 41.1 days.
  const double toReorder = (now - reorder) / rate;
  // 310 / 4.5 is about 68.9 days.
  const double toEmpty = now / rate;
  const Date today = DateFromCivil(2027, 1, 21);
  {
    const std::unique_ptr<Book> book = OpenBook(BookPath());
    book->AddTank(Tank("Barn", "50x33x70 (500 gal Box)"));
  }
  Session run(BookPath(), pictures.path());
  // The book's own tank follows the nine presets, so "Barn" is item 9.
  InWindow(run, 9, [&](TankBookWindow& window) {
    window.ReadingDate->setText("2027-01-01");
    Type(window.Stick, "40");
    window.ReadingDate->setText(TodayText);
    Type(window.Stick, "31");
    ASSERT_EQ(window.LogTable->model()->rowCount(), 2);
    // Row 1 is the later reading: 31 in at 10 gal an inch.
    EXPECT_EQ(window.LogTable->model()->index(1, 3).data().toString().toStdString(), "310.0");
    const std::string text = window.FiguresLabel->text().toStdString();
    char expected[200];
    std::snprintf(expected, sizeof expected, "Burn rate, last 30 days: %.2f gal a day", rate);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // The number of days is rounded and the date is taken from whole days passed. Here both give
    // 41, so the text reads "in 41 days, on 2027-03-03".
    std::snprintf(expected, sizeof expected, "Reorder at %.0f gal: in %.0f days, on %s", reorder,
                  toReorder, FormatDate(Date{today.days + static_cast<int>(std::floor(toReorder))}).c_str());
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // Here rounding and flooring differ: 68.9 is printed as 69 days, while the date is 68 days on,
    // 2027-03-30.
    std::snprintf(expected, sizeof expected, "Empty: in %.0f days, on %s", toEmpty,
                  FormatDate(Date{today.days + static_cast<int>(std::floor(toEmpty))}).c_str());
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_TRUE(window.Picture->Picture().has_value());
  });
}

// A book that can only be read shows the log and refuses an entry in red,
// saying so.
TEST_F(TankBookWindowTest, AReadOnlyBookRefusesAnEntry) {
  {
    const std::unique_ptr<Book> book = OpenBook(BookPath());
    book->AddTank(Tank("Basement", "42x26x60 (260 gal Vertical)"));
  }
  ASSERT_EQ(chmod(BookPath().c_str(), 0444), 0);
  const QByteArray before = FileBytes(BookPath());
  Session run(BookPath(), pictures.path());
  for (const int index : {0, 9}) {  // a preset the book lacks, and the book's own tank
    SCOPED_TRACE(index);
    InWindow(run, index, [](TankBookWindow& window) {
      Type(window.Stick, "20");
      EXPECT_NE(window.Message->text().indexOf("read-only"), -1) << window.Message->text().toStdString();
      EXPECT_NE(window.Message->styleSheet().indexOf("190, 0, 0"), -1) << "in red";
      EXPECT_EQ(window.LogTable->model()->rowCount(), 0);
    });
  }
  // Entering a reading on preset 0 would have meant storing the list as well; neither that nor the
  // reading may change a byte.
  EXPECT_EQ(FileBytes(BookPath()), before);
  chmod(BookPath().c_str(), 0644);
}

// Print records the picture as one page and shows it in the preview.
TEST_F(TankBookWindowTest, PrintShowsThePictureInThePreview) {
  test::FakePrinterInstall printer;
  // Declared before the Session, so it is destroyed after it: the form is given a pointer to this
  // preview.
  TPrintpreview preview{nullptr, 1.0};
  Session run(BookPath(), pictures.path());
  run.form.SetPrintpreview(&preview);
  bool previewShown = false;
  InWindow(run, 0, [&](TankBookWindow& window) {
    Type(window.Stick, "12");
    // Print opens the preview modally on top of the Tank book window, hence the second WhileModal.
    // It closes the preview, after which the outer one closes the Tank book window.
    WhileModal([&] { Click(window.PrintButton); },
               [&] { previewShown = QApplication::activeModalWidget() == &preview; });
  });
  EXPECT_TRUE(previewShown);
  EXPECT_EQ(preview.PageCount(), 1);
}

// Escape closes the window; Enter in a delivery's field adds the delivery.
TEST_F(TankBookWindowTest, EnterAddsADeliveryAndEscapeCloses) {
  Session run(BookPath(), pictures.path());
  bool closed = false;
  InWindow(run, 0, [&](TankBookWindow& window) {
    Type(window.Stick, "10");
    // These fields are only filled in; the Enter typed in Gallons afterwards submits them together
    // as one delivery.
    window.Before->setText("10");
    window.After->setText("20");
    window.Ticket->setText("A-17");
    Type(window.Gallons, "80");
    ASSERT_EQ(window.LogTable->model()->rowCount(), 2);
    EXPECT_EQ(window.LogTable->model()->index(1, 1).data().toString().toStdString(), "delivery");
    EXPECT_EQ(window.LogTable->model()->index(1, 4).data().toString().toStdString(), "80");
    EXPECT_EQ(window.LogTable->model()->index(1, 7).data().toString().toStdString(), "A-17");
    QTest::keyClick(window.Ticket, Qt::Key_Escape);
    // Has to be read inside the callback: WhileModal closes a window left open, so afterwards it
    // would be closed whether or not Escape worked.
    closed = !window.isVisible();
  });
  EXPECT_TRUE(closed);
}

// The log reads to a screen reader as a table with its column headings.
TEST_F(TankBookWindowTest, TheLogIsATableWithHeadings) {
  Session run(BookPath(), pictures.path());
  InWindow(run, 0, [](TankBookWindow& window) {
    Type(window.Stick, "12");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.LogTable);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 1);
    // Columns 0 to 7, with the kind in column 1 and the delivery's ticket in the last.
    EXPECT_EQ(cells->columnCount(), 8);
    // The Kind cell of the one reading; its single column heading must be the one a screen reader
    // announces with it.
    QAccessibleInterface* cell = cells->cellAt(0, 1);
    ASSERT_NE(cell, nullptr);
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name).toStdString(), "Kind");
    EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), "reading");
    // The figures and a refusal read as what they say.
    Type(window.Stick, "abc");
    // The refused "abc" has just filled Message, and the earlier reading gives FiguresLabel
    // something to say, so neither label passes by being empty.
    for (QLabel* label : {window.FiguresLabel, window.Message}) {
      QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(label);
      ASSERT_NE(reading, nullptr);
      EXPECT_FALSE(label->text().isEmpty());
      EXPECT_EQ(reading->text(QAccessible::Name).toStdString(), label->text().toStdString());
    }
  });
}

}  // namespace
}  // namespace kelvane

