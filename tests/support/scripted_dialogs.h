#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/user_dialogs.h"

namespace kelvane {

// Dialogs for tests: records every box that would have been shown, in order,
// and answers at once. OnShow, when set, runs as each box is shown (while the
// program waits for its answer), for tests that look at the windows then.
class ScriptedDialogs : public UserDialogs {
 public:
  enum class Kind { Message, Error };
  struct Shown {
    Kind kind;
    std::string text;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  void ShowMessage(const std::string& text) override { Record(Kind::Message, text); }
  void ShowError(const std::string& text) override { Record(Kind::Error, text); }

  std::vector<Shown> shown;
  std::function<void(const Shown&)> OnShow;

  std::vector<std::string> Messages() const { return TextsOf(Kind::Message); }
  std::vector<std::string> Errors() const { return TextsOf(Kind::Error); }
  void Clear() { shown.clear(); }

 private:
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
