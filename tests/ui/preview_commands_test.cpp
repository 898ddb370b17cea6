// SPDX-License-Identifier: MIT
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "print/fake_printer.h"
#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/call_log_canvas.h"
#include "tests/support/qt_app_environment.h"
#include "tests/print/support/pdf_check.h"
#include "tests/support/fault_folder.h"
#include "tests/support/scripted_dialogs.h"
#include "text/error.h"
#include "ui/UPrintPreview3.h"
#include "ui/paint_box.h"
#include "ui/user_dialogs.h"

namespace kelvane {
namespace {

using test::FakePrinterInstall;
using test::PlayPage;
using Answer = ScriptedDialogs::PrintAnswer;

// A missing file gives an empty vector, not an error, so tests check the size before they look at
// the bytes.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The texts a page picture or a sheet draws.
std::vector<std::string> TextsOf(const Metafile& picture) {
  // The picture is replayed onto a canvas that logs its calls, and the texts come out in the order
  // they were drawn.
  std::vector<std::string> texts;
  for (const LoggedCall& call : PlayPage(picture).OfKind("DrawText")) {
    texts.push_back(call.text.text);
  }
  return texts;
}

// The preview at design size over a fake printer, with scripted dialogs.
struct CommandsTest : ::testing::Test {
  // A shown document of `pages` pages, each with the text "page k".
  void Document(int pages) {
    // A new document already has its first page, so NewPage is called from the second on: three
    // pages take two calls. Afterwards page 1 is shown and the document has a print job of its own
    // running, which the commands below abort.
    preview.NewDocument();
    for (int n = 1; n <= pages; ++n) {
      if (n > 1) preview.NewPage();
      preview.TextAt(1000, 1000, "page " + std::to_string(n));
    }
    preview.ShowPreview();
  }

  std::string Status() const { return preview.Panel2->text().toStdString(); }
  // Takes the first text of each sheet, and an empty string for a sheet without text, so the
  // result has as many entries as the job has sheets.
  std::vector<std::string> SheetTexts(const FakeJob& job) {
    std::vector<std::string> texts;
    for (const FakeSheet& sheet : job.sheets) {
      const std::vector<std::string> drawn = TextsOf(sheet.Picture());
      texts.push_back(drawn.empty() ? "" : drawn.front());
    }
    return texts;
  }
  // The answer is queued before the click because the dialog is answered while the click is being
  // handled. An empty optional stands for Cancel. Tests in which printing throws call
  // PrintBtnClick instead, so that the exception does not cross Qt's event delivery.
  void Print(std::optional<Answer> answer) {
    dialogs->printAnswers.push_back(std::move(answer));
    QTest::mouseClick(preview.PrintBtn, Qt::LeftButton);
  }
  std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }

  // Members are destroyed in reverse order, so the preview goes first, while the fake printer and
  // the scripted dialogs it uses are still installed. Keep it last.
  ScopedScriptedDialogs dialogs;
  FakePrinterInstall printer;
  QTemporaryDir folder;
  TPrintpreview preview{nullptr, 1.0};
};

TEST_F(CommandsTest, PrintDialogOffersTheDocumentsPagesAndKeepsTheRangeChoice) {
  Document(5);
  Print(Answer::Pages(2, 3));
  Document(4);
  // Cancelling is enough here, since the settings are recorded as the dialog comes up, before its
  // answer counts.
  Print(std::nullopt);
  ASSERT_EQ(dialogs->printSettingsShown.size(), 2u);
  const PrintDialogSettings& first = dialogs->printSettingsShown[0];
  EXPECT_EQ(first.Range, PrintRange::AllPages);
  EXPECT_EQ(std::vector<int>({first.MinPage, first.MaxPage, first.FromPage, first.ToPage}),
            std::vector<int>({1, 5, 1, 5}));
  // The second time: the range choice of the first, the pages of the new
  // document.
  const PrintDialogSettings& second = dialogs->printSettingsShown[1];
  // The kind of range is remembered but not its numbers: after 2 to 3 of five pages, the new
  // document offers 1 to 4.
  EXPECT_EQ(second.Range, PrintRange::PageNums);
  EXPECT_EQ(std::vector<int>({second.MinPage, second.MaxPage, second.FromPage, second.ToPage}),
            std::vector<int>({1, 4, 1, 4}));
}

TEST_F(CommandsTest, CancelAbortsTheDocumentsJobAndPrintsNothing) {
  Document(2);
  // The job running here was begun by the document, not by the Print command. Cancel has to end it
  // and must not begin another, so one aborted job is left, with the single sheet a job starts
  // with.
  ASSERT_TRUE(printer->Printing());
  Print(std::nullopt);
  EXPECT_FALSE(printer->Printing());
  ASSERT_EQ(printer->Jobs().size(), 1u);
  EXPECT_EQ(printer->Jobs()[0].state, FakeJobState::Aborted);
  EXPECT_EQ(printer->Jobs()[0].sheets.size(), 1u);
  EXPECT_EQ(Status(), "Page 1 of 2");
}

TEST_F(CommandsTest, AllPagesAndRangesGiveOneJobEach) {
  struct Case {
    const char* name;
    int pages;
    Answer answer;
    std::vector<std::string> sheets;
    std::string status;  // afterwards
    int shown;
  };
  // Printing all pages goes back to page 1, while a range leaves its last page on show: 2 to 3 of
  // five ends on page 3.
  const std::vector<Case> cases = {
      {"all of three", 3, Answer::AllPages(), {"page 1", "page 2", "page 3"}, "Page 1 of 3", 1},
      {"2 to 3 of 5", 5, Answer::Pages(2, 3), {"page 2", "page 3"}, "Page 3 of 5", 3},
      {"4 to 4 of 5", 5, Answer::Pages(4, 4), {"page 4"}, "Page 4 of 5", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document(c.pages);
    // Counted after Document(), so it includes the document's own job, which is number before - 1
    // in the list. Rounds share one printer and its list of jobs grows, so absolute positions
    // would not do.
    const std::size_t before = printer->Jobs().size();
    Print(c.answer);
    // The document's empty job aborted, then one job of the printing's own.
    ASSERT_EQ(printer->Jobs().size(), before + 1);
    EXPECT_EQ(printer->Jobs()[before - 1].state, FakeJobState::Aborted);
    const FakeJob& job = printer->Jobs().back();
    EXPECT_EQ(job.state, FakeJobState::Ended);
    EXPECT_EQ(job.title, "");
    EXPECT_EQ(SheetTexts(job), c.sheets);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(preview.ShownPage, c.shown);
    EXPECT_FALSE(printer->Printing());
  }
}

// Qt's dialog refuses such a range itself; any other dialog may hand it back.
TEST_F(CommandsTest, RangeEndingBeforeItBeginsIsRefusedWithAMessageAndPrintsNothing) {
  Document(5);
  // Page 2 is neither the page shown at first nor one that printing would end on, so a preview
  // that moved would be noticed.
  preview.ShowPage(2);
  const std::size_t jobsBefore = printer->Jobs().size();
  Print(Answer::Pages(3, 2));
  EXPECT_EQ(dialogs->Messages(), std::vector<std::string>({ReversedRangeMessage(3, 2)}));
  EXPECT_EQ(ReversedRangeMessage(3, 2),
            "Pages 3 to 2 cannot be printed: the first page comes after the last.");
  EXPECT_EQ(printer->Jobs().size(), jobsBefore) << "no job begun";
  EXPECT_FALSE(printer->Printing()) << "the document's job went as the dialog came up";
  EXPECT_EQ(preview.ShownPage, 2);
  EXPECT_EQ(Status(), "Page 2 of 5");
}

// The Print command's progress dialog on screen, or null.
QProgressDialog* ShownProgress() {
  // A hidden progress dialog may still be among the top-level windows, so visibility is tested as
  // well as the type.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* progress = qobject_cast<QProgressDialog*>(window);
    if (progress != nullptr && progress->isVisible()) return progress;
  }
  return nullptr;
}

// A fake printer that clicks the Print command's Cancel once page `page` is
// on its sheet, when the window next handles its events; or, given a window,
// presses Escape there, as where a window manager left the keys with it.
class CancellingPrinter : public FakePrinter {
 public:
  explicit CancellingPrinter(int page, QWidget* escapeIn = nullptr)
      : page_(page), escapeIn_(escapeIn) {}

  Canvas& SheetCanvas() override {
    // Counts the sheets' canvases, one for each page drawn, so page_ is the place in the print run
    // and not the page's number in the document. The pointer escapeIn_ is not owned and may be
    // null.
    if (++drawn_ == page_) {
      // A timer of zero waits for the event loop, so the cancelling happens after this page is
      // drawn and when the window next handles events. The dialog is looked up only then; if none
      // is showing, sawProgress stays empty and the test's comparison fails.
      QTimer::singleShot(0, [this] {
        QProgressDialog* progress = ShownProgress();
        if (progress == nullptr || !progress->isVisible()) return;
        sawProgress = progress->labelText().toStdString();
        if (escapeIn_ != nullptr) {
          // Straight to that window, as X delivers to the one with the focus.
          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QApplication::sendEvent(escapeIn_, &escape);
        } else if (auto* cancel = progress->findChild<QPushButton*>()) {
          QTest::mouseClick(cancel, Qt::LeftButton);
        }
      });
    }
    return FakePrinter::SheetCanvas();
  }

  std::string sawProgress;  // the progress dialog's text as Cancel was clicked

 private:
  int page_;
  QWidget* escapeIn_;
  int drawn_ = 0;
};

TEST_F(CommandsTest, CancelDuringPrintingAbortsTheJob) {
  struct Case {
    const char* name;
    Answer answer;
    int cancelAfter;  // pages drawn
    std::vector<std::string> sheets;
    std::string progress;
    bool escapeInPreview = false;
  };
  // The sheets drawn before the cancelling stay in the aborted job. In the range 2 to 4 the second
  // page drawn is page 3, and the progress text counts it among the document's four pages, not the
  // three of the range. Cancelling after the last page still aborts the job.
  const std::vector<Case> cases = {
      {"all pages, after page 1", Answer::AllPages(), 1, {"page 1"}, "Printing page 1 of 4"},
      {"all pages, after the last", Answer::AllPages(), 4,
       {"page 1", "page 2", "page 3", "page 4"}, "Printing page 4 of 4"},
      {"a range, after its second page", Answer::Pages(2, 4), 2, {"page 2", "page 3"},
       "Printing page 3 of 4"},
      {"Escape with the keys in the preview, after page 2", Answer::AllPages(), 2,
       {"page 1", "page 2"}, "Printing page 2 of 4", true},
  };
  // Without a delay the progress dialog is up from the first page; otherwise so short a job could
  // be over before it appeared.
  preview.PrintProgressDelay = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned =
        std::make_unique<CancellingPrinter>(c.cancelAfter, c.escapeInPreview ? &preview : nullptr);
    // The installed printer takes ownership in the next step, but the object does not move, so
    // this reference holds until the following round installs another. The printer has to be in
    // place before Document() begins its job on it.
    CancellingPrinter& cancelling = *owned;
    SetCurrentPrinter(std::move(owned));
    Document(4);
    preview.ShowPage(1);
    if (c.escapeInPreview) preview.show();
    Print(c.answer);
    EXPECT_EQ(cancelling.sawProgress, c.progress);
    // Escape cancelled the job, not the preview.
    EXPECT_EQ(preview.isVisible(), c.escapeInPreview);
    preview.hide();
    const FakeJob& job = cancelling.Jobs().back();
    EXPECT_EQ(job.state, FakeJobState::Aborted) << "nothing of it reaches the printer";
    EXPECT_EQ(SheetTexts(job), c.sheets);
    EXPECT_FALSE(cancelling.Printing());
    EXPECT_EQ(Status(), "Page 1 of 4");
    EXPECT_EQ(preview.ShownPage, 1);
    EXPECT_EQ(ShownProgress(), nullptr) << "the progress dialog is gone";
    EXPECT_TRUE(dialogs->Messages().empty());
  }
}

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
 public:
  // The filter sits in front of the widget and lets each event through by returning false, so
  // counting changes nothing. Qt drops the filter when this object is destroyed, so it may go
  // before the widget.
  EventCounter(QWidget* widget, QEvent::Type type) : type_(type) {
    widget->installEventFilter(this);
  }
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }

 private:
  QEvent::Type type_;
};

// A fake printer that notes, as each sheet after the first begins, how many
// of the counted events had arrived by then.
class EventWatchingPrinter : public FakePrinter {
 public:
  explicit EventWatchingPrinter(const EventCounter& counter) : counter_(counter) {}
  void NewPage() override {
    // The count is noted before the new sheet begins. The first sheet comes without a call of
    // NewPage, so three pages give two entries.
    eventsAtSheet.push_back(counter_.count);
    FakePrinter::NewPage();
  }
  std::vector<int> eventsAtSheet;

 private:
  const EventCounter& counter_;
};

// What the closed print dialog covered is painted again when the window
// system's events for the window are handled, which happens between the
// pages, not only once they are all printed. An event posted as the dialog
// comes up stands for them.
TEST_F(CommandsTest, WindowHandlesItsEventsWhilePagesGoOut) {
  // Event types from QEvent::User on are free for applications, so Qt itself sends none of this
  // type that could disturb the count.
  const auto standIn = static_cast<QEvent::Type>(QEvent::User + 1);
  EventCounter counter(preview.PaintBox1, standIn);
  auto owned = std::make_unique<EventWatchingPrinter>(counter);
  EventWatchingPrinter& watching = *owned;
  SetCurrentPrinter(std::move(owned));
  Document(3);
  dialogs->OnShow = [this, standIn](const ScriptedDialogs::Shown&) {
    // A posted event waits in the queue until events are handled, and the queue then deletes it.
    // It is posted while the dialog is up, before the first page is printed.
    QCoreApplication::postEvent(preview.PaintBox1, new QEvent(standIn));
  };
  Print(Answer::AllPages());
  EXPECT_EQ(watching.Jobs().back().state, FakeJobState::Ended);
  // One event had arrived before sheet 2, and still one before sheet 3. If events waited for the
  // end of the printing, both entries would be 0.
  EXPECT_EQ(watching.eventsAtSheet, std::vector<int>({1, 1})) << "handled after page 1";
}

TEST_F(CommandsTest, PrintingTwiceGivesTwoJobsThenTheChosenPrinterPrintsWithItsCopies) {
  Document(2);
  Print(Answer::AllPages());
  // No document was made in between, so no empty job is running for this second printing to abort,
  // and the list grows by just one.
  Print(Answer::AllPages());
  ASSERT_EQ(printer->Jobs().size(), 3u);  // the document's, then two printed
  EXPECT_EQ(printer->Jobs()[1].state, FakeJobState::Ended);
  EXPECT_EQ(printer->Jobs()[2].state, FakeJobState::Ended);
  EXPECT_EQ(SheetTexts(printer->Jobs()[2]), std::vector<std::string>({"page 1", "page 2"}));

  // Choosing another printer replaces (and so ends) the fixture's.
  FakePrinter* chosen = nullptr;
  // The 3 is the number of copies. It is handed to the printer with the job, so the job still has
  // two sheets and not six.
  Answer other = Answer::AllPages(3);
  // Runs as the dialog is answered. From then on the fixture's printer is gone, so the rest of the
  // test looks only at the chosen one, which has the printed job alone; the document's job was
  // begun on the old printer.
  other.choosePrinter = [&chosen] {
    auto replacement = std::make_unique<FakePrinter>(PageGeometry(), "Other");
    chosen = replacement.get();
    SetCurrentPrinter(std::move(replacement));
  };
  Print(other);
  ASSERT_NE(chosen, nullptr);
  ASSERT_EQ(chosen->Jobs().size(), 1u);
  EXPECT_EQ(chosen->Jobs()[0].copies, 3);
  EXPECT_EQ(SheetTexts(chosen->Jobs()[0]), std::vector<std::string>({"page 1", "page 2"}));
}

TEST_F(CommandsTest, RangeErrorRestoresTheStatusAndLeavesItsJobForTheNextDialogToAbort) {
  Document(5);
  // The second sheet fails, so page 2 is out and page 3 is not. After an error in a range the job
  // is still open, and it takes the next Print command, even a cancelled one, to abort it.
  printer->FailWhenSheetBegins(2);
  dialogs->printAnswers.push_back(Answer::Pages(2, 4));
  EXPECT_THROW(preview.PrintBtnClick(preview.PrintBtn), Error);
  EXPECT_TRUE(printer->Printing());
  EXPECT_EQ(Status(), "Page 1 of 5") << "the status line it had before printing";
  // Sheets count from 1, so with 0 no sheet fails any more.
  printer->FailWhenSheetBegins(0);
  Print(std::nullopt);
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(printer->Jobs().back().state, FakeJobState::Aborted);
}

TEST_F(CommandsTest, AllPagesErrorEndsTheJobAndRestoresTheStatusLine) {
  Document(3);
  printer->FailWhenSheetBegins(3);
  dialogs->printAnswers.push_back(Answer::AllPages());
  EXPECT_THROW(preview.PrintBtnClick(preview.PrintBtn), Error);
  // Here printing all pages differs from a range: the job is closed when the error leaves the
  // command. In both cases the status line goes back to the page shown before.
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(Status(), "Page 1 of 3");
}

// A printer whose print system holds its jobs rather than printing them.
class HoldingPrinter : public FakePrinter {
 public:
  explicit HoldingPrinter(std::string notice) : notice_(std::move(notice)) {}
  // An empty notice means there is nothing to tell, and the Print command then shows no message.
  std::string JobNotice() const override { return notice_; }

 private:
  std::string notice_;
};

TEST_F(CommandsTest, PrintTellsWhatThePrintSystemSaidOfAHeldJob) {
  const std::string held = "The job waits in the queue Office, which is paused.";
  struct Case {
    const char* name;
    std::string notice;
    Answer answer;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"all pages on a paused queue", held, Answer::AllPages(), {held}},
      {"a range on a paused queue", held, Answer::Pages(1, 2), {held}},
      {"printed at once", "", Answer::AllPages(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round installs its own printer before Document() begins a job, so no job or notice is
    // carried over from the round before.
    SetCurrentPrinter(std::make_unique<HoldingPrinter>(c.notice));
    Document(2);
    dialogs->Clear();
    Print(c.answer);
    EXPECT_EQ(dialogs->Messages(), c.messages);
  }
}

TEST_F(CommandsTest, FileDialogsAreSetUpForPageFiles) {
  const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
  // No file names are queued for these two clicks; what counts is the settings each dialog was
  // opened with, recorded in the order of the clicks.
  QTest::mouseClick(preview.SaveBtn, Qt::LeftButton);
  QTest::mouseClick(preview.LoadBtn, Qt::LeftButton);
  ASSERT_EQ(dialogs->fileSettingsShown.size(), 2u);
  const FileDialogSettings& save = dialogs->fileSettingsShown[0];
  const FileDialogSettings& open = dialogs->fileSettingsShown[1];
  EXPECT_EQ(dialogs->shown[0].kind, ScriptedDialogs::Kind::Save);
  EXPECT_EQ(save.Title, "Save Preview images as file  ");
  EXPECT_EQ(open.Title, "Select Preview file to load");
  for (const FileDialogSettings* d : {&save, &open}) {
    EXPECT_EQ(d->Filter, "Stream (*.stm)|*.stm|All files (*.*)|*.*");
    EXPECT_EQ(d->InitialDir, programFolder);
    EXPECT_FALSE(d->OverwritePrompt);
  }
  // A name typed without an extension becomes a page file.
  EXPECT_EQ(save.DefaultExt, ".stm");
  EXPECT_EQ(open.DefaultExt, "stm");
}

// An installed program's folder is /usr/bin, where a save fails: the dialogs
// start in the documents folder (or home) instead.
TEST(WritableStartFolder, FallsBackWhereTheUserMayNotWrite) {
  test::FaultFolder home("home");
  test::FaultFolder program("program");
  // Qt finds the documents folder through these two variables. With no settings in the redirected
  // configuration folder it takes Documents under HOME, so the test does not depend on the account
  // it runs under.
  const test::EnvGuard homeVar("HOME", home.Path().c_str());
  const test::EnvGuard xdg("XDG_CONFIG_HOME", (home.Path() + "/.config").c_str());
  const std::string programFolder = program.Path() + "/";
  EXPECT_EQ(WritableStartFolder(programFolder), programFolder);

  // Permission bits do not stop root from writing, so for root the folder becomes a file system
  // mounted read-only, and the test is skipped where that cannot be done. For other users taking
  // away the write permission is enough.
  if (test::FaultFolder::Root()) {
    if (!program.Mount(4096) || !program.RemountReadOnly()) GTEST_SKIP() << "no tmpfs of our own";
  } else {
    ::chmod(program.Path().c_str(), 0555);
  }
  // There is no Documents folder yet, so the home folder is the answer; once it has been created
  // below, it comes first. The result ends in a slash in each case.
  EXPECT_EQ(WritableStartFolder(programFolder), home.Path() + "/");
  std::filesystem::create_directory(home.File("Documents"));
  EXPECT_EQ(WritableStartFolder(programFolder), home.File("Documents") + "/");
}

TEST_F(CommandsTest, SaveThenLoadShowsTheSavedPagesInTheSameView) {
  Document(2);
  const std::string file = Path("pages.stm");
  WriteBytes(file, {1, 2, 3});  // replaced without a question
  dialogs->fileAnswers.push_back(file);
  QTest::mouseClick(preview.SaveBtn, Qt::LeftButton);
  const std::vector<std::uint8_t> bytes = FileBytes(file);
  // Has to stop the test for a short file, because the next check reads four bytes. The three
  // bytes written above are too few to pass, so an untouched file is caught here.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
            std::vector<std::uint8_t>({2, 0, 0, 0}));

  // A document of another length, shown on a page the file does not have. Loading must therefore
  // replace the pages and go back to page 1, while the page width view chosen here stays.
  Document(3);
  preview.ShowPage(3);
  preview.PageWidthBtnClick(preview.PageWidthBtn);
  const QRect view = preview.PaintBox1->geometry();
  dialogs->fileAnswers.push_back(file);
  QTest::mouseClick(preview.LoadBtn, Qt::LeftButton);
  EXPECT_EQ(preview.PageCount(), 2);
  EXPECT_EQ(Status(), "Page 1 of 2");
  // On the first page there is nothing before it, so the two buttons leading back are off, and the
  // one leading on is enabled because a second page follows.
  EXPECT_FALSE(preview.FirstBtn->isEnabled());
  EXPECT_FALSE(preview.PriorBtn->isEnabled());
  EXPECT_TRUE(preview.NextBtn->isEnabled());
  EXPECT_EQ(preview.PaintBox1->geometry(), view);
  EXPECT_EQ(TextsOf(*preview.PageImage(2)), std::vector<std::string>({"page 2"}));
  // Loading begins the new document's empty job, as recording a chart does.
  EXPECT_TRUE(printer->Printing());
}

TEST_F(CommandsTest, CancelledFileDialogsDoNothing) {
  Document(2);
  dialogs->fileAnswers = {std::nullopt, std::nullopt};
  QTest::mouseClick(preview.SaveBtn, Qt::LeftButton);
  QTest::mouseClick(preview.LoadBtn, Qt::LeftButton);
  // A save that was cancelled must not leave even an empty file behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path().toStdString()));
  EXPECT_EQ(preview.PageCount(), 2);
  // Cancelling the open dialog leaves the document's job running.
  EXPECT_TRUE(printer->Printing());
}

TEST_F(CommandsTest, DamagedFileLeavesTheDocumentOnScreen) {
  Document(3);
  preview.ShowPage(2);
  const std::string file = Path("damaged.stm");
  dialogs->fileAnswers.push_back(file);
  QTest::mouseClick(preview.SaveBtn, Qt::LeftButton);
  std::vector<std::uint8_t> bytes = FileBytes(file);
  // The beginning of the file is still good, so the damage shows only near the end of reading. The
  // three pages checked below prove that the old document is kept until the whole file has been
  // read.
  bytes.resize(bytes.size() - 10);  // the last record cut short
  WriteBytes(file, bytes);

  dialogs->fileAnswers.push_back(file);
  try {
    preview.LoadBtnClick(preview.LoadBtn);
    ADD_FAILURE() << "a truncated file loaded";
  } catch (const Error& e) {
    // The message must name the file; the rest of its wording is left open.
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.ShownPage, 2);
  EXPECT_EQ(Status(), "Page 2 of 3");
  EXPECT_EQ(TextsOf(*preview.PageImage(3)), std::vector<std::string>({"page 3"}));
  // The Load command aborts the document's job before it reads.
  EXPECT_FALSE(printer->Printing());
}

TEST(QtNameFilters, TurnsPairsIntoFilters) {
  struct Case {
    const char* name;
    const char* filter;
    std::vector<std::string> filters;
  };
  // Texts and patterns alternate between the bars. Each pair becomes the text with its patterns in
  // brackets, which is where Qt looks for them, so "Stream (*.stm)" ends up with two brackets.
  // Semicolons turn into blanks, and *.* turns into *, as names without a dot would not match it
  // on Unix. A text without patterns accepts all files, and an empty string gives no filters.
  const std::vector<Case> cases = {
      {"page files", "Stream (*.stm)|*.stm|All files (*.*)|*.*",
       {"Stream (*.stm) (*.stm)", "All files (*.*) (*)"}},
      {"several patterns", "Pictures|*.emf;*.wmf", {"Pictures (*.emf *.wmf)"}},
      {"text without patterns", "Anything", {"Anything (*)"}},
      {"none", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QtNameFilters(c.filter), c.filters);
  }
}

}  // namespace
}  // namespace kelvane
