// SPDX-License-Identifier: MIT
#include "ui/U_DefineTank.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegion>

#include "tank/description.h"
#include "text/chars.h"
#include "text/convert.h"
#include "text/error.h"
#include "ui/color_panel.h"
#include "ui/picture_box.h"
#include "ui/pictures.h"
#include "ui/radio_group.h"
#include "ui/scrolled_page.h"
#include "ui/user_dialogs.h"
#include "ui/window_placement.h"

namespace kelvane {

namespace {

// The designed window rectangle: the outer frame's screen position and size.
constexpr int DesignLeft = 812;
constexpr int DesignTop = 249;
constexpr int DesignOuterWidth = 643;
// The options below the fields and the two shapes below the first three make
// the window taller; OK and Cancel stand below the shape group.
constexpr int DesignOuterHeight = 635;
constexpr int ButtonsTop = 528;

// The shape group's designed height for the first three shapes; the further
// shapes lie below them at the same pitch.
constexpr int ShapeGroupHeight = 249;
constexpr int DesignedShapes = 3;

// The ends of a round tank, in the order of HeadsBox: the choice, its head
// kind, and the caption of the number it takes (none for a head whose length
// follows from the diameter).
struct EndsChoice {
  const char* caption;
  HeadKind kind;
  const char* given;
};
constexpr EndsChoice EndsChoices[] = {
    {"Flat ends", HeadKind::Flat, nullptr},
    {"Hemispherical heads", HeadKind::Hemispherical, nullptr},
    {"2:1 ellipsoidal heads", HeadKind::Ellipsoidal, nullptr},
    {"F&D (torispherical) heads", HeadKind::Torispherical, nullptr},
    {"Cone heads", HeadKind::Conical, "Cone length (in)"},
    {"Dished heads", HeadKind::Dished, "Dish depth (in)"},
};
const char* const HeadLengthCaption = "Head length (in)";  // while it takes none
const char* const PitchCaption = "Pitch (in/ft)";
const char* const StickCaption = "Stick (in)";

const EndsChoice& EndsOf(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(EndsChoices))) return EndsChoices[0];
  return EndsChoices[index];
}

std::string Trimmed(const QLineEdit& edit) { return edit.text().trimmed().toStdString(); }

// The number of an option as the parenthesised text writes it: the word at
// `at` of the option whose first word is `first`; empty when it is not there.
std::string WrittenNumber(std::string_view paren, std::string_view first, std::size_t at) {
  const std::vector<std::string_view> words = OptionWords(WrittenOption(paren, first));
  return words.size() > at ? std::string(words[at]) : std::string();
}

// An option's number for its field: as written, else in its shortest form.
QString NumberText(std::string_view paren, std::string_view first, std::size_t at, double value) {
  std::string text = WrittenNumber(paren, first, at);
  if (text.empty()) text = ToChars(value, std::chars_format::general, 15);
  return QString::fromStdString(text);
}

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

  // The controls lie on a page that scrolls where the screen is too small
  // for the designed size.
  QWidget* const page = AddScrolledPage(*this);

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
  layout_.Place(*OKButton, 128, ButtonsTop, 75, 25);
  CancelBtn = new QPushButton("Cancel", page);
  layout_.Place(*CancelBtn, 312, ButtonsTop, 75, 25);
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

  // One choice for each shape of the table, in code order. The first three
  // keep their designed places; the group grows downward for the others.
  RadioGroup1 = new RadioGroup("Shape", page);
  layout_.Place(*RadioGroup1, 16, 80, 153, ShapeGroupHeight);
  QStringList captions;
  for (const ShapeType& shape : Shapes()) {
    if (shape.caption != nullptr) captions << QString::fromUtf8(shape.caption);
  }
  RadioGroup1->SetItems(captions);
  RadioGroup1->GrowForItems(DesignedShapes);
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
  Image4 = new PictureBox(PictureMode::ScaleToFit, page);
  layout_.Place(*Image4, 168, 328, 89, 65);
  Image5 = new PictureBox(PictureMode::ScaleToFit, page);
  layout_.Place(*Image5, 168, 401, 89, 65);
  // The pictures start on the group's right edge: each leaves out what it
  // shares with the group, so that the frame is drawn whole beside them.
  for (PictureBox* picture : {Image1, Image2, Image3, Image4, Image5}) {
    const QRect shared = RadioGroup1->geometry().translated(-picture->pos());
    picture->setMask(QRegion(picture->rect()).subtracted(QRegion(shared)));
  }
  ShowDesignedPictures();

  Label1 = new QLabel("Height", page);
  Label2 = new QLabel("Width", page);
  Label3 = new QLabel("Length", page);
  PlaceDimensionLabels();
  Label4 = new QLabel("Nominal Capacity", page);
  Label4->setWordWrap(true);
  layout_.PlaceWrappedLabel(*Label4, 360, 256, 81, 49);
  // Each field is named by its label, as the label reads at the time.
  Label1->setBuddy(Edit1);
  Label2->setBuddy(Edit2);
  Label3->setBuddy(Edit3);
  Label4->setBuddy(Edit4);

  // The options, below the fields and after every other control in the tab
  // order: the ends of a round tank with a cone's length or a dish's depth,
  // the pitch and the stick.
  HeadsBox = new QComboBox(page);
  for (const EndsChoice& choice : EndsChoices) HeadsBox->addItem(QString::fromUtf8(choice.caption));
  layout_.Place(*HeadsBox, 312, 320, 257, 31);
  // Wide enough for its longest choice in the font it has: it ends with the
  // fields where that fits, and runs on to the right where it does not.
  HeadsBox->resize(std::max(HeadsBox->width(), HeadsBox->sizeHint().width()), HeadsBox->height());
  HeadLengthEdit = new QLineEdit(page);
  layout_.Place(*HeadLengthEdit, 448, 368, 121, 31);
  PitchEdit = new QLineEdit(page);
  layout_.Place(*PitchEdit, 448, 416, 121, 31);
  PitchEdit->setToolTip("Inches of rise per foot of length, as 1/4 or 0.25; empty for a level tank");
  StickEdit = new QLineEdit(page);
  layout_.Place(*StickEdit, 448, 464, 121, 31);
  StickEdit->setToolTip("Where the stick goes in: inches along the length from the end it is "
                        "measured from");
  HeadsLabel = new QLabel("Ends", page);
  HeadLengthLabel = new QLabel(HeadLengthCaption, page);
  PitchLabel = new QLabel(PitchCaption, page);
  StickLabel = new QLabel(StickCaption, page);
  const std::pair<QLabel*, QWidget*> buddies[] = {{HeadsLabel, HeadsBox},
                                                  {HeadLengthLabel, HeadLengthEdit},
                                                  {PitchLabel, PitchEdit},
                                                  {StickLabel, StickEdit}};
  for (const auto& [label, field] : buddies) {
    label->setBuddy(field);
    field->setAccessibleName(label->text());
  }
  setTabOrder(HeadsBox, HeadLengthEdit);
  setTabOrder(HeadLengthEdit, PitchEdit);
  setTabOrder(PitchEdit, StickEdit);
  // The box shows nothing chosen while the shape takes no ends; the choice it
  // had comes back with a shape that does.
  connect(HeadsBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) headsChoice_ = index;
    ShowOptionStates();
  });
  PlaceOptionLabels();
  ShowOptionStates();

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
  new KeepOnScreen(*this, {layout_.Size(DesignOuterWidth, DesignOuterHeight), true, false, pos(), {}});
}

// Each label at its design place, clear of the field it names.
void TDefineTankDlg::PlaceDimensionLabels() {
  layout_.PlaceLabelBefore(*Label1, 376, 120, *Edit1);
  layout_.PlaceLabelBefore(*Label2, 376, 160, *Edit2);
  layout_.PlaceLabelBefore(*Label3, 376, 208, *Edit3);
}

// The option labels start where the new block of labels does, clear of the
// pictures, and end before their fields.
void TDefineTankDlg::PlaceOptionLabels() {
  layout_.PlaceLabelBefore(*HeadsLabel, 262, 324, *HeadsBox);
  layout_.PlaceLabelBefore(*HeadLengthLabel, 262, 372, *HeadLengthEdit);
  layout_.PlaceLabelBefore(*PitchLabel, 262, 420, *PitchEdit);
  layout_.PlaceLabelBefore(*StickLabel, 262, 468, *StickEdit);
}

// Decoded when the dialog first paints them (or they are asked for), not
// while the hidden dialog is built at start-up. Each shape's drawing, as the
// table names it, beside its choice.
void TDefineTankDlg::ShowDesignedPictures() {
  PictureBox* const boxes[] = {Image1, Image2, Image3, Image4, Image5};
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    const char* name = ShapeByCode(static_cast<TankShape>(i + 1)).picture;
    boxes[i]->SetPictureSource([name] { return DesignedPicture(name); });
    const QString caption = QString::fromUtf8(ShapeByCode(static_cast<TankShape>(i + 1)).caption);
    boxes[i]->setAccessibleName(caption + " drawing");
    boxes[i]->setAccessibleDescription("The shape " + caption);
  }
}

void TDefineTankDlg::ShowOptionStates() {
  const ShapeType& shape = ShapeByCode(TankType);
  const EndsChoice& ends = EndsOf(headsChoice_);
  const bool heads = shape.takesHeads;
  const bool given = heads && ends.given != nullptr;
  HeadsLabel->setEnabled(heads);
  HeadsBox->setEnabled(heads);
  const int shownChoice = heads ? headsChoice_ : -1;
  if (HeadsBox->currentIndex() != shownChoice) HeadsBox->setCurrentIndex(shownChoice);
  const QString caption = QString::fromUtf8(ends.given != nullptr ? ends.given : HeadLengthCaption);
  if (HeadLengthLabel->text() != caption) {
    HeadLengthLabel->setText(caption);
    HeadLengthEdit->setAccessibleName(caption);
    layout_.PlaceLabelBefore(*HeadLengthLabel, 262, 372, *HeadLengthEdit);
  }
  HeadLengthLabel->setEnabled(given);
  HeadLengthEdit->setEnabled(given);
  for (QWidget* control : {static_cast<QWidget*>(PitchLabel), static_cast<QWidget*>(PitchEdit),
                           static_cast<QWidget*>(StickLabel), static_cast<QWidget*>(StickEdit)}) {
    control->setEnabled(shape.lies);
  }
}

std::vector<std::string> TDefineTankDlg::TypedOptionTexts() const {
  std::vector<std::string> texts;
  const ShapeType& shape = ShapeByCode(TankType);
  if (shape.takesHeads) {
    const EndsChoice& ends = EndsOf(headsChoice_);
    if (ends.kind != HeadKind::Flat) {
      std::string text = std::string(HeadsWord(ends.kind)) + " heads";
      if (ends.given != nullptr) text += " " + Trimmed(*HeadLengthEdit);
      texts.push_back(std::move(text));
    }
  }
  if (shape.lies) {
    if (const std::string pitch = Trimmed(*PitchEdit); !pitch.empty()) {
      texts.push_back("pitch " + pitch + " in/ft");
    }
    if (const std::string stick = Trimmed(*StickEdit); !stick.empty()) {
      texts.push_back("stick " + stick);
    }
  }
  return texts;
}

std::string TDefineTankDlg::ComposedDescription() const {
  return EncodeTank(Edit1->text().toStdString(), Edit2->text().toStdString(),
                    Edit3->text().toStdString(), Edit4->text().toStdString(), TankType,
                    TypedOptionTexts());
}

void TDefineTankDlg::ShowOptions(const TankValues& tank) {
  const TankOptions& options = tank.options;
  int index = 0;
  for (std::size_t i = 0; i < std::size(EndsChoices); ++i) {
    if (EndsChoices[i].kind == options.heads) index = static_cast<int>(i);
  }
  headsChoice_ = index;
  HeadLengthEdit->setText(EndsChoices[index].given == nullptr
                              ? QString()
                              : NumberText(tank.paren, HeadsWord(options.heads), 2,
                                           options.headGiven));
  PitchEdit->setText(options.pitch ? NumberText(tank.paren, "pitch", 1, *options.pitch) : QString());
  StickEdit->setText(options.stick ? NumberText(tank.paren, "stick", 1, *options.stick) : QString());
  ShowOptionStates();
}

int TDefineTankDlg::ShowModal() {
  SetModalResult(ModalNone);
  // Each showing starts on the first field, wherever the last one left off.
  Edit1->setFocus(Qt::OtherFocusReason);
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

// A hidden field keeps the name it has without a shape.
void TDefineTankDlg::SetLabels(QObject*) {
  TankType = RadioGroup1->ItemIndex() + 1;
  const ShapeType& shape = ShapeByCode(TankType);
  const ShapeType& plain = ShapeByCode(NoShape);
  QLabel* const labels[] = {Label1, Label2, Label3};
  QLineEdit* const edits[] = {Edit1, Edit2, Edit3};
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    const char* label = shape.fields[i].label;
    labels[i]->setText(QString::fromUtf8(label != nullptr ? label : plain.fields[i].label));
    labels[i]->setVisible(label != nullptr);
    edits[i]->setVisible(label != nullptr);
  }
  PlaceDimensionLabels();
  ShowOptionStates();
}

// The field a refused field word names: a hidden field is the copy of the
// one shown in its place, which is where the number has to be mended.
QWidget* TDefineTankDlg::RefusedField(std::string_view word) const {
  QLineEdit* const edits[] = {Edit1, Edit2, Edit3};
  const char* const words[] = {"Height", "Width", "Length"};
  for (std::size_t i = 0; i < std::size(edits); ++i) {
    if (word != words[i]) continue;
    const DimensionField& field = ShapeByCode(TankType).fields[i];
    if (field.label == nullptr && field.copyOf >= 0) {
      return edits[static_cast<std::size_t>(field.copyOf)];
    }
    return edits[i];
  }
  return Edit4;
}

// The option control an error from the composed description is about: the
// option it quotes last, which is the one to mend ("Tank option 'pitch 1/4
// in/ft' needs a stick: add 'stick X'").
QWidget* TDefineTankDlg::QuotedOption(std::string_view message) const {
  const EndsChoice& ends = EndsOf(headsChoice_);
  const std::pair<std::string, QWidget*> quotes[] = {
      {"'pitch ", PitchEdit},
      {"'stick ", StickEdit},
      {"'" + std::string(HeadsWord(ends.kind)) + " heads",
       ends.given != nullptr ? static_cast<QWidget*>(HeadLengthEdit) : HeadsBox},
  };
  QWidget* control = nullptr;
  std::size_t last = 0;
  for (const auto& [quote, quoted] : quotes) {
    const std::size_t at = message.rfind(quote);
    if (at != std::string_view::npos && (control == nullptr || at > last)) {
      control = quoted;
      last = at;
    }
  }
  return control;
}

// Once the message is read, the focus is on what it is about, its text
// selected to be typed over.
void TDefineTankDlg::FocusAfterMessage(QWidget* field) {
  if (field == nullptr || !field->isVisible() || !field->isEnabled()) return;
  field->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

bool TDefineTankDlg::OptionsValid() {
  const auto isNumber = [](const QLineEdit& edit) {
    return edit.text().trimmed().isEmpty() || ParseOptionNumber(Trimmed(edit)).has_value();
  };
  const ShapeType& shape = ShapeByCode(TankType);
  const EndsChoice& ends = EndsOf(headsChoice_);
  if (shape.takesHeads && ends.given != nullptr &&
      (Trimmed(*HeadLengthEdit).empty() || !isNumber(*HeadLengthEdit))) {
    Dialogs().ShowMessage(std::string("Invalid number for ") + ends.given +
                          ": write the inches with a point or as a fraction, such as 12 or 7.5");
    FocusAfterMessage(HeadLengthEdit);
    return false;
  }
  if (shape.lies && !isNumber(*PitchEdit)) {
    Dialogs().ShowMessage(std::string("Invalid number for ") + PitchCaption +
                          ": write the inches per foot with a point or as a fraction, such as "
                          "0.25 or 1/4, or leave it empty for a level tank");
    FocusAfterMessage(PitchEdit);
    return false;
  }
  if (shape.lies && !isNumber(*StickEdit)) {
    Dialogs().ShowMessage(std::string("Invalid number for ") + StickCaption +
                          ": write the inches along the length with a point or as a fraction, "
                          "such as 6 or 12.5");
    FocusAfterMessage(StickEdit);
    return false;
  }
  try {
    DecodeTank(ComposedDescription());
  } catch (const Error& error) {
    Dialogs().ShowMessage(error.what());
    FocusAfterMessage(QuotedOption(error.what()));
    return false;
  }
  return true;
}

void TDefineTankDlg::OKButtonClick(QObject*) {
  // Stops at the first field that fails and names it.
  const auto FieldsValid = [this]() -> bool {
    const char* word = RefusedTankField(FieldValue(*Edit1), FieldValue(*Edit2),
                                        FieldValue(*Edit3),
                                        StrToIntDef(Edit4->text().toStdString(), 0));
    if (word == nullptr) return true;
    Dialogs().ShowMessage(RefusedFieldMessage(word));
    FocusAfterMessage(RefusedField(word));
    return false;
  };

  bool passed = true;
  if (RadioGroup1->ItemIndex() < 0) {
    Dialogs().ShowMessage("Please select a tank type first");
    passed = false;
  } else {
    TankType = RadioGroup1->ItemIndex() + 1;
  }
  // The recorded shape decides, so a round tank's diameter is copied into its
  // hidden width (an upright tank's into its hidden length) even after the
  // message above.
  QLineEdit* const edits[] = {Edit1, Edit2, Edit3};
  for (std::size_t i = 0; i < std::size(edits); ++i) {
    const DimensionField& field = ShapeByCode(TankType).fields[i];
    if (field.label == nullptr && field.copyOf >= 0) {
      edits[i]->setText(edits[static_cast<std::size_t>(field.copyOf)]->text());
    }
  }
  if (passed) passed = FieldsValid();
  if (passed) passed = OptionsValid();
  if (!passed) SetModalResult(ModalNone);
}

}  // namespace kelvane
