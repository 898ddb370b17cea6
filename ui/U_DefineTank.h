// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "ui/design_layout.h"
#include "ui/modal_result.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane {

class PictureBox;
class RadioGroup;

// The tank definition dialog: a shape, three inside dimensions in inches and
// the nominal capacity in gallons. It is created once, hidden, and shown only
// through ShowModal; between uses it keeps its texts, its shape choice, its
// labels and TankType. Neither button is a default or cancel button, so Enter
// and Esc do nothing.
class TDefineTankDlg : public QDialog {
 public:
  // scale is the design scale the dialog is laid out with (the screen's by
  // default).
  explicit TDefineTankDlg(QWidget* parent = nullptr, double scale = DesignScale());
  ~TDefineTankDlg() override;

  // The scale the dialog was laid out with (screen dpi / 120).
  const DesignLayout& Layout() const { return layout_; }

  // Shows the dialog and runs its modal loop until the modal result is OK or
  // Cancel and FormCloseQuery lets it close; returns that result.
  int ShowModal();

  ModalResult GetModalResult() const { return modalResult_; }
  void SetModalResult(ModalResult result) { modalResult_ = result; }

  // Controls, by their design names.
  QLabel* Label5 = nullptr;
  RadioGroup* RadioGroup1 = nullptr;
  PictureBox* Image1 = nullptr;
  PictureBox* Image2 = nullptr;
  PictureBox* Image3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelBtn = nullptr;

  // The chosen shape as a TankShape code (item index + 1); 0 until a shape is
  // first chosen. Clearing the choice leaves it as it is.
  int TankType = 0;

  // Event handlers.
  // The shape choice moved: TankType and the labels follow it; Round hides
  // the width.
  void SetLabels(QObject* sender);
  // OKButton has set the result OK: checks the shape and the fields, and puts
  // the result back to none when one fails.
  void OKButtonClick(QObject* sender);
  // The dialog may close only while its result is OK or Cancel.
  void FormCloseQuery(QObject* sender, bool& canClose);

 protected:
  // The close box sets the result Cancel, as CancelBtn does.
  void closeEvent(QCloseEvent* event) override;
  // Enter and Esc are not passed to QDialog, which would press a default
  // button or reject.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  // The designed drawings beside the three shapes.
  void ShowDesignedPictures();
  // Ends the modal loop when the result is set and FormCloseQuery agrees.
  void CloseOnModalResult();
  // Label1 to Label3 at their design places, clear of their fields; run again
  // when their texts change.
  void PlaceDimensionLabels();

  DesignLayout layout_;
  ModalResult modalResult_ = ModalNone;
};

}  // namespace kelvane
