// SPDX-License-Identifier: MIT
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/number_settings_guard.h"
#include "tests/support/qt_app_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/U_Kelvane3.h"

namespace kelvane {
namespace {

// The explanatory text is editable, but Tab and Shift+Tab move the focus on
// and back as in every other control; no tab character is typed.
TEST(ExplanationText, TabMovesTheFocusOnInsteadOfTyping) {
  DecimalSeparatorGuard point{'.'};
  ScopedScriptedDialogs dialogs;
  QTemporaryDir pictures;
  TForm1 form(pictures.path());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QPlainTextEdit* memo = form.Memo1;
  const QString text = memo->toPlainText();

  struct Step {
    const char* name;
    Qt::KeyboardModifiers modifiers;
  };
  const Step steps[] = {{"Tab", Qt::NoModifier}, {"Shift+Tab", Qt::ShiftModifier}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClick(memo, step.modifiers == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab,
                    step.modifiers);
    EXPECT_FALSE(memo->hasFocus());
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(memo->toPlainText(), text);
  }
  // Typing still types.
  memo->setFocus();
  QTest::keyClicks(memo, "x");
  EXPECT_NE(memo->toPlainText(), text);
}

}  // namespace
}  // namespace kelvane
