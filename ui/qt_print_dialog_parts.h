// SPDX-License-Identifier: MIT
#pragma once

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPrintDialog;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace kelvane {

// The widgets inside Qt's print dialog that the program adjusts or reads. Qt
// has no API for them: they are found by the object names Qt's own dialog
// gives them, which is why they are found in this one place.
struct QtPrintDialogParts {
  QComboBox* printers = nullptr;         // the printer list, "Print to File (PDF)" last
  QLineEdit* fileName = nullptr;         // the file printed to
  QAbstractButton* pageRange = nullptr;  // "Pages from"
  QSpinBox* fromPage = nullptr;
  QSpinBox* toPage = nullptr;
  QAbstractButton* optionsButton = nullptr;  // "Options >>", the button box's reset role
  // Choices the program does not print through.
  QWidget* pageList = nullptr;  // the "Pages" radio button
  QWidget* pageListText = nullptr;
  QWidget* reverse = nullptr;
  QWidget* collate = nullptr;
  QWidget* properties = nullptr;
  QWidget* preview = nullptr;
  QComboBox* pageSet = nullptr;  // all, odd or even pages
  QTabWidget* tabs = nullptr;
  QWidget* optionsTab = nullptr;  // colour, both sides
};

// Finds the parts of a constructed dialog. Throws Error naming the first part
// missing, so that a Qt whose dialog names them otherwise is noticed at once.
QtPrintDialogParts FindPrintDialogParts(QPrintDialog& dialog);

}  // namespace kelvane
