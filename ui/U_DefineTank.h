// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

#include "ui/design_layout.h"
#include "ui/modal_result.h"

class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane {

class PictureBox;
class RadioGroup;
struct TankValues;

// The tank definition dialog: a shape (one choice for each shape of the shape
// table), three inside dimensions in inches, the nominal capacity in gallons,
// and the options a description may carry after its shape word: the ends of a
// round tank, the pitch of a tank lying along its length and where its stick
// goes in. It is created once, hidden, and shown only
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
  QLabel* Label5 = nullptr;  // the instruction line at the top: select a shape, fill values, OK
  RadioGroup* RadioGroup1 = nullptr;  // the shape choice
  PictureBox* Image1 = nullptr;  // the drawing beside the first shape, Vertical oval
  PictureBox* Image2 = nullptr;  // the drawing beside the second shape, Flat oval
  PictureBox* Image3 = nullptr;  // the drawing beside the third shape, Round
  PictureBox* Image4 = nullptr;  // beside the fourth shape, Upright
  PictureBox* Image5 = nullptr;  // beside the fifth, Box
  QLabel* Label1 = nullptr;  // the first dimension's caption (Height, or Diameter)
  QLabel* Label2 = nullptr;  // the second dimension's caption (Width, Diameter), hidden if unused
  QLabel* Label3 = nullptr;  // the third dimension's caption (Length), hidden if unused
  QLabel* Label4 = nullptr;  // "Nominal Capacity"
  QLineEdit* Edit1 = nullptr;  // the first dimension, inches
  QLineEdit* Edit2 = nullptr;  // the second dimension, inches
  QLineEdit* Edit3 = nullptr;  // the third dimension, inches
  QLineEdit* Edit4 = nullptr;  // the nominal capacity, gallons
  QPushButton* OKButton = nullptr;  // accepts the tank once its values check
  QPushButton* CancelBtn = nullptr;  // closes the dialog without a tank
  // The options, below the fields: each label is its field's buddy.
  QLabel* HeadsLabel = nullptr;  // "Ends", the caption of HeadsBox
  QComboBox* HeadsBox = nullptr;  // the ends of a round tank, EndsChoices order
  QLabel* HeadLengthLabel = nullptr;  // the caption of HeadLengthEdit
  QLineEdit* HeadLengthEdit = nullptr;  // a cone's length or a dish's depth
  QLabel* PitchLabel = nullptr;  // the caption of PitchEdit
  QLineEdit* PitchEdit = nullptr;  // inches per foot; empty: level
  QLabel* StickLabel = nullptr;  // the caption of StickEdit
  QLineEdit* StickEdit = nullptr;  // inches from the end the length is measured from

  // The option texts the option controls state for the recorded shape, in the
  // order heads, pitch, stick, numbers trimmed but as typed ("pitch 1/4
  // in/ft"); a control the shape does not take adds nothing.
  std::vector<std::string> TypedOptionTexts() const;
  // The description the texts, TankType and the options compose (EncodeTank).
  std::string ComposedDescription() const;
  // Sets the option controls to the tank's options, numbers as its
  // description writes them; a tank without options clears them.
  void ShowOptions(const TankValues& tank);

  // The chosen shape as a TankShape code (item index + 1); 0 until a shape is
  // first chosen. Clearing the choice leaves it as it is.
  int TankType = 0;

  // Event handlers.
  // The shape choice moved: TankType and the labels follow it as the shape
  // table's fields say (Round hides the width, Upright the length), and the
  // options the shape takes are enabled.
  void SetLabels(QObject* sender);
  // OKButton has set the result OK: checks the shape and the fields, then the
  // option numbers and the composed description (DecodeTank), and puts the
  // result back to none when one fails.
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
  // The option labels at their places, before their fields.
  void PlaceOptionLabels();
  // Enables the option controls the recorded shape and the ends take.
  void ShowOptionStates();
  // The option numbers, then the composed description; shows the first
  // failure.
  bool OptionsValid();
  // The control a message names, to take the focus once it is read.
  QWidget* RefusedField(std::string_view word) const;
  QWidget* QuotedOption(std::string_view message) const;
  void FocusAfterMessage(QWidget* field);

  DesignLayout layout_;
  ModalResult modalResult_ = ModalNone;
  // The ends chosen in HeadsBox (EndsChoices order), kept while the box shows
  // no choice for a shape without ends.
  int headsChoice_ = 0;
};

}  // namespace kelvane
