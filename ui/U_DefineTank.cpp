// SPDX-License-Identifier: MIT
#include "ui/U_DefineTank.h"

#include <string>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "tank/description.h"
#include "text/convert.h"
#include "ui/color_panel.h"
#include "ui/picture_box.h"
#include "ui/pictures.h"
#include "ui/radio_group.h"
#include "ui/user_dialogs.h"
#include "ui/window_placement.h"

namespace kelvane {

namespace {

// The designed window rectangle: the outer frame's screen position and size.
constexpr int DesignLeft = 812;
constexpr int DesignTop = 249;
constexpr int DesignOuterWidth = 643;
constexpr int DesignOuterHeight = 475;

QLabel* NewAutoSizeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->adjustSize();
  return label;
}

// A dimension passes when its value, as a single-precision number, is above 0.
// A value beyond the single-precision range has no such number and fails.
// A dimension field's number; a text that does not convert counts as 0.
double FieldValue(const QLineEdit& edit) { return TextToFloatDef(edit.text().toStdString(), 0); }

}  // namespace

TDefineTankDlg::TDefineTankDlg(QWidget* parent, double scale)
    : QDialog(parent), layout_(scale) {
  CreateControls();
}

TDefineTankDlg::~TDefineTankDlg() = default;

void TDefineTankDlg::CreateControls() {
  setWindowTitle("Define a tank");
  setSizeGripEnabled(false);
  setFont(layout_.Font(20));
  // The designed colours with dark text on them, under any desktop scheme.
  setPalette(DesignedPalette(ButtonFace));
  setAutoFillBackground(true);

  // The controls lie on a page in a scroll area that fills the window: on a
  // screen too small for the designed size the window shrinks and every
  // field stays within reach. No scroll bar shows while the page fits.
  auto* const scroller = new QScrollArea(this);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidgetResizable(true);
  auto* const page = new QWidget;
  scroller->setWidget(page);
  auto* const fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scroller);

  Label5 = NewAutoSizeLabel("Select a shape, then fill values and click OK", page);
  layout_.Move(*Label5, 96, 40);

  // Created in the tab order: Edit1 to Edit4, the buttons, then the shapes.
  Edit1 = new QLineEdit("43.0", page);
  layout_.Place(*Edit1, 448, 116, 121, 31);
  Edit2 = new QLineEdit("26.0", page);
  layout_.Place(*Edit2, 448, 156, 121, 31);
  Edit3 = new QLineEdit("65.0", page);
  layout_.Place(*Edit3, 448, 204, 121, 31);
  Edit4 = new QLineEdit("275", page);
  layout_.Place(*Edit4, 448, 268, 121, 31);

  OKButton = new QPushButton("OK", page);
  layout_.Place(*OKButton, 128, 368, 75, 25);
  CancelBtn = new QPushButton("Cancel", page);
  layout_.Place(*CancelBtn, 312, 368, 75, 25);
  for (QPushButton* button : {OKButton, CancelBtn}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  connect(OKButton, &QPushButton::clicked, this, [this] {
    SetModalResult(ModalOk);
    OKButtonClick(OKButton);
    CloseOnModalResult();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    SetModalResult(ModalCancel);
    CloseOnModalResult();
  });

  RadioGroup1 = new RadioGroup("Shape", page);
  layout_.Place(*RadioGroup1, 16, 80, 153, 249);
  RadioGroup1->SetItems({"Oval Vertical", "Oval Flat", "Round"});
  RadioGroup1->SetOnChange([this] { SetLabels(RadioGroup1); });

  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);
  setTabOrder(Edit4, OKButton);
  setTabOrder(OKButton, CancelBtn);
  setTabOrder(CancelBtn, RadioGroup1);

  Image1 = new PictureBox(PictureMode::ScaleToFit, page);
  layout_.Place(*Image1, 168, 104, 89, 65);
  Image2 = new PictureBox(PictureMode::ScaleToFit, page);
  layout_.Place(*Image2, 168, 184, 89, 65);
  Image3 = new PictureBox(PictureMode::ScaleToFit, page);
  layout_.Place(*Image3, 168, 264, 81, 57);
  ShowDesignedPictures();

  Label1 = new QLabel("Height", page);
  Label2 = new QLabel("Width", page);
  Label3 = new QLabel("Length", page);
  PlaceDimensionLabels();
  Label4 = new QLabel("Nominal Capacity", page);
  Label4->setWordWrap(true);
  layout_.PlaceWrappedLabel(*Label4, 360, 256, 81, 49);

  // The page holds every control with the designed margin below and to the
  // right of them; a smaller window scrolls it.
  QRect extent;
  for (const QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    extent |= control->geometry();
  }
  page->setMinimumSize(extent.right() + 1 + layout_.Px(16), extent.bottom() + 1 + layout_.Px(16));

  // The design gives the outer size and the frame's corner. Until the window
  // is first shown its frame is unknown, so the client area takes the whole
  // size; the first showing takes the frame off, and moves and shrinks the
  // window onto a screen it does not fit.
  resize(layout_.Size(DesignOuterWidth, DesignOuterHeight));
  move(layout_.Px(DesignLeft), layout_.Px(DesignTop));
  new KeepOnScreen(*this, {layout_.Size(DesignOuterWidth, DesignOuterHeight), true, false, pos()});
}

// Each label at its design place, clear of the field it names.
void TDefineTankDlg::PlaceDimensionLabels() {
  layout_.PlaceLabelBefore(*Label1, 376, 120, *Edit1);
  layout_.PlaceLabelBefore(*Label2, 376, 160, *Edit2);
  layout_.PlaceLabelBefore(*Label3, 376, 208, *Edit3);
}

// Decoded when the dialog first paints them (or they are asked for), not
// while the hidden dialog is built at start-up.
void TDefineTankDlg::ShowDesignedPictures() {
  Image1->SetPictureSource([] { return DesignedPicture(VerticalOval); });
  Image2->SetPictureSource([] { return DesignedPicture(FlatOval); });
  Image3->SetPictureSource([] { return DesignedPicture(RoundTank); });
}

int TDefineTankDlg::ShowModal() {
  SetModalResult(ModalNone);
  exec();
  return GetModalResult();
}

void TDefineTankDlg::CloseOnModalResult() {
  if (GetModalResult() == ModalNone) return;
  bool canClose = true;
  FormCloseQuery(this, canClose);
  if (canClose) done(GetModalResult());
}

void TDefineTankDlg::FormCloseQuery(QObject*, bool& canClose) {
  canClose = GetModalResult() == ModalOk || GetModalResult() == ModalCancel;
}

void TDefineTankDlg::closeEvent(QCloseEvent* event) {
  SetModalResult(ModalCancel);
  bool canClose = true;
  FormCloseQuery(this, canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  done(GetModalResult());
  event->accept();
}

void TDefineTankDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->ignore();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TDefineTankDlg::SetLabels(QObject*) {
  TankType = RadioGroup1->ItemIndex() + 1;
  const bool round = TankType == RoundTank;
  Label1->setText(round ? "Diameter" : "Height");
  Label2->setText("Width");
  Label2->setVisible(!round);
  Edit2->setVisible(!round);
  Label3->setText("Length");
  PlaceDimensionLabels();
}

void TDefineTankDlg::OKButtonClick(QObject*) {
  // Stops at the first field that fails and names it.
  const auto FieldsValid = [this]() -> bool {
    const char* word = RefusedTankField(FieldValue(*Edit1), FieldValue(*Edit2),
                                        FieldValue(*Edit3),
                                        StrToIntDef(Edit4->text().toStdString(), 0));
    if (word == nullptr) return true;
    Dialogs().ShowMessage(RefusedFieldMessage(word));
    return false;
  };

  bool passed = true;
  if (RadioGroup1->ItemIndex() < 0) {
    Dialogs().ShowMessage("Please select a tank type first");
    passed = false;
  } else {
    TankType = RadioGroup1->ItemIndex() + 1;
  }
  // The recorded shape decides, so a round tank's diameter is copied even
  // after the message above.
  if (TankType == RoundTank) Edit2->setText(Edit1->text());
  if (passed) passed = FieldsValid();
  if (!passed) SetModalResult(ModalNone);
}

}  // namespace kelvane
