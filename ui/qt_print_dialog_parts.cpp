// SPDX-License-Identifier: MIT
#include "ui/qt_print_dialog_parts.h"

#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QSpinBox>
#include <QString>
#include <QTabWidget>

#include "text/error.h"

namespace kelvane {

namespace {

// Gathers pointers to widgets inside a print dialog into one struct, most of them looked up by
// object name and the options button by its role. The first lookup that fails throws, so a caller
// gets either a struct with each pointer set or none at all. The widgets remain children of the
// dialog, so the pointers must not outlive it.
template <typename Widget>
Widget* Find(QPrintDialog& dialog, const char* name) {
  // Searches all descendants and matches class as well as name: a widget of another class under
  // this name counts as missing.
  auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
  if (widget == nullptr) {
    throw Error(std::string("The print dialog has no widget named \"") + name + "\"");
  }
  return widget;
}

QAbstractButton* FindOptionsButton(QPrintDialog& dialog) {
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    for (QAbstractButton* button : buttons->buttons()) {
      // Matched by role, so the button's text may change or be translated.
      if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) return button;
    }
  }
  throw Error("The print dialog has no \"Options\" button");
}

}  // namespace

QtPrintDialogParts FindPrintDialogParts(QPrintDialog& dialog) {
  QtPrintDialogParts parts;
  parts.printers = Find<QComboBox>(dialog, "printers");
  parts.fileName = Find<QLineEdit>(dialog, "filename");
  parts.pageRange = Find<QAbstractButton>(dialog, "printRange");
  parts.fromPage = Find<QSpinBox>(dialog, "from");
  parts.toPage = Find<QSpinBox>(dialog, "to");
  parts.optionsButton = FindOptionsButton(dialog);
  // Asked for as a plain QWidget, so a widget of whatever class passes under this name.
  parts.pageList = Find<QWidget>(dialog, "pagesRadioButton");
  parts.pageListText = Find<QWidget>(dialog, "pagesLineEdit");
  parts.reverse = Find<QWidget>(dialog, "reverse");
  parts.collate = Find<QWidget>(dialog, "collate");
  parts.properties = Find<QWidget>(dialog, "properties");
  parts.preview = Find<QWidget>(dialog, "preview");
  parts.pageSet = Find<QComboBox>(dialog, "pageSetCombo");
  parts.tabs = Find<QTabWidget>(dialog, "tabs");
  parts.optionsTab = Find<QWidget>(dialog, "optionsTab");
  return parts;
}

}  // namespace kelvane
