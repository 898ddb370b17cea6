// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/current_printer.h"
#include "ui/user_dialogs.h"

namespace kelvane {

// Dialogs for tests: records every box and dialog that would have been shown,
// in order, and answers at once. Print and file dialogs take their answers from
// queues and cancel when their queue is empty. OnShow, when set, runs as each
// one is shown (while the program waits for its answer), for tests that look at
// the windows then.
class ScriptedDialogs : public UserDialogs {
 public:
  enum class Kind { Message, Error, Print, Open, Save };
  struct Shown {
    Kind kind;
    std::string text;  // a box's text, a file dialog's title, "" for printing
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  // The user's answer to a print dialog: OK with a range and copies, the
  // printer chosen (run as the dialog is confirmed: install the printer it
  // stands for; unset keeps the current one).
  struct PrintAnswer {
    PrintRange range = PrintRange::AllPages;
    int from = 0;
    int to = 0;
    int copies = 1;
    std::function<void()> choosePrinter;

    static PrintAnswer AllPages(int copies = 1) {
      PrintAnswer answer;
      answer.copies = copies;
      return answer;
    }
    static PrintAnswer Pages(int from, int to) {
      PrintAnswer answer;
      answer.range = PrintRange::PageNums;
      answer.from = from;
      answer.to = to;
      return answer;
    }
  };

  void ShowMessage(const std::string& text) override { Record(Kind::Message, text); }
  void ShowError(const std::string& text) override { Record(Kind::Error, text); }

  bool ExecutePrintDialog(PrintDialogSettings& settings,
                          const std::function<void()>& onShow) override {
    printSettingsShown.push_back(settings);
    if (onShow) onShow();
    Record(Kind::Print, "");
    if (printAnswers.empty()) return false;
    const std::optional<PrintAnswer> answer = printAnswers.front();
    printAnswers.pop_front();
    if (!answer) return false;
    settings.Range = answer->range;
    if (answer->range == PrintRange::PageNums) {
      settings.FromPage = answer->from;
      settings.ToPage = answer->to;
    }
    settings.Copies = answer->copies;
    if (answer->choosePrinter) answer->choosePrinter();
    CurrentPrinter().SetCopies(answer->copies);
    return true;
  }

  bool ExecuteOpenDialog(FileDialogSettings& settings) override {
    return AnswerFile(Kind::Open, settings);
  }
  bool ExecuteSaveDialog(FileDialogSettings& settings) override {
    return AnswerFile(Kind::Save, settings);
  }

  std::vector<Shown> shown;
  std::function<void(const Shown&)> OnShow;

  // Answers in order; nullopt is Cancel.
  std::deque<std::optional<PrintAnswer>> printAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  // The settings each dialog was shown with.
  std::vector<PrintDialogSettings> printSettingsShown;
  std::vector<FileDialogSettings> fileSettingsShown;

  std::vector<std::string> Messages() const { return TextsOf(Kind::Message); }
  std::vector<std::string> Errors() const { return TextsOf(Kind::Error); }
  void Clear() { shown.clear(); }

 private:
  bool AnswerFile(Kind kind, FileDialogSettings& settings) {
    fileSettingsShown.push_back(settings);
    Record(kind, settings.Title);
    if (fileAnswers.empty()) return false;
    const std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    settings.FileName = *answer;
    return true;
  }
  void Record(Kind kind, const std::string& text) {
    shown.push_back({kind, text});
    if (OnShow) OnShow(shown.back());
  }
  std::vector<std::string> TextsOf(Kind kind) const {
    std::vector<std::string> texts;
    for (const Shown& s : shown) {
      if (s.kind == kind) texts.push_back(s.text);
    }
    return texts;
  }
};

// Installs ScriptedDialogs for the scope of a test and puts back the dialogs
// it replaced.
class ScopedScriptedDialogs {
 public:
  ScopedScriptedDialogs() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs_ = dialogs.get();
    previous_ = SetDialogs(std::move(dialogs));
  }
  ~ScopedScriptedDialogs() { SetDialogs(std::move(previous_)); }
  ScopedScriptedDialogs(const ScopedScriptedDialogs&) = delete;
  ScopedScriptedDialogs& operator=(const ScopedScriptedDialogs&) = delete;

  ScriptedDialogs* operator->() const { return dialogs_; }
  ScriptedDialogs& operator*() const { return *dialogs_; }

 private:
  ScriptedDialogs* dialogs_;
  std::unique_ptr<UserDialogs> previous_;
};

}  // namespace kelvane
