// SPDX-License-Identifier: MIT
// The preview window's keyboard: the standard shortcuts of a document viewer,
// mnemonics on the captioned buttons and names for the picture buttons.
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "ui/UPrintPreview3.h"
#include "ui/paint_box.h"

namespace kelvane {

namespace {

// Marks the first `letter` of the button's caption as its mnemonic (Alt+letter
// presses it); the caption reads as before, with that letter underlined.
void AddMnemonic(QPushButton& button, QChar letter) {
  QString caption = button.text();
  const qsizetype at = caption.indexOf(letter);
  if (at < 0 || caption.contains('&')) return;
  caption.insert(at, '&');
  button.setText(caption);
}

}  // namespace

void TPrintpreview::CreateShortcuts() {
  // Through the buttons, so that a disabled one (the first page shown, no
  // page before it) does nothing, and each command runs as its click does.
  const auto press = [this](const QKeySequence& keys, QPushButton* button) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
  };
  press(QKeySequence::Print, PrintBtn);
  press(QKeySequence::Save, SaveBtn);
  press(QKeySequence::Open, LoadBtn);
  press(QKeySequence::Close, Button6);
  press(QKeySequence(Qt::Key_PageDown), NextBtn);
  press(QKeySequence(Qt::Key_PageUp), PriorBtn);
  press(QKeySequence(Qt::Key_Home), FirstBtn);
  press(QKeySequence(Qt::Key_End), LastBtn);
  // Zoom as a left click enlarges and a right click shrinks.
  const auto zoom = [this](const QKeySequence& keys, Qt::MouseButton button) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this,
            [this, button] { PaintBox1MouseDown(PaintBox1, button); });
  };
  zoom(QKeySequence::ZoomIn, Qt::LeftButton);
  zoom(QKeySequence::ZoomOut, Qt::RightButton);

  AddMnemonic(*PageWidthBtn, 'W');
  AddMnemonic(*FullPageBtn, 'F');
  AddMnemonic(*PrintBtn, 'P');
  AddMnemonic(*SaveBtn, 'S');
  AddMnemonic(*LoadBtn, 'L');
  AddMnemonic(*Button6, 'C');
  // The grid button's two captions carry their mnemonic themselves.

  FirstBtn->setAccessibleName("First page");
  PriorBtn->setAccessibleName("Previous page");
  NextBtn->setAccessibleName("Next page");
  LastBtn->setAccessibleName("Last page");
  PaintBox1->setAccessibleName("Page");
  PaintBox1->setAccessibleDescription("The page shown, as it prints");
}

}  // namespace kelvane
