// SPDX-License-Identifier: MIT
#include "ui/answer_window.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tank/checked_description.h"
#include "text/error.h"
#include "text/number_settings.h"
#include "ui/color_panel.h"
#include "ui/gauge_settings.h"
#include "ui/scrolled_page.h"
#include "ui/window_placement.h"

namespace kelvane {

namespace {

// The columns of every row, design pixels: captions, fields, their units.
constexpr int CaptionLeft = 16;
constexpr int FieldLeft = 200;
constexpr int FieldWidth = 140;
constexpr int FieldHeight = 28;
constexpr int UnitLeft = FieldLeft + FieldWidth + 8;
constexpr int WindowWidth = 560;
constexpr int ValueWidth = WindowWidth - 16 - FieldLeft;
constexpr int ChoiceWidth = 240;
constexpr int MessageHeight = 48;
constexpr int ButtonWidth = 88;

constexpr int FontHeight = 17;

}  // namespace

GaugedTank GaugedTankOf(const std::string& description) {
  DescribedTank checked = CheckedDescription(description);
  return {description, std::move(checked.values), checked.nominal};
}

QString LengthUnit(bool metric) { return metric ? "cm" : "in"; }
QString VolumeUnit(bool metric) { return metric ? "L" : "gal"; }

QString WithoutMnemonic(const QString& caption) {
  QString shown = caption;
  // "&&" is a shown ampersand; a single one marks the mnemonic.
  for (int i = 0; i < shown.size(); ++i) {
    if (shown[i] == '&') shown.remove(i, 1);
  }
  return shown;
}

QString NumberExamples() {
  return QString("17 3/16 or 17") + QChar(CurrentNumberSettings().decimalSeparator) + "19";
}

QString NotANumber(const QString& field, const QString& text, const QString& examples) {
  return field + " '" + text.trimmed() + "' is not a number: type it as " + examples;
}

QString Sentence(const std::string& message) {
  QString text = QString::fromStdString(message);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

AnswerWindow::AnswerWindow(const QString& title, int designHeight, const char* metricKey,
                           QWidget* parent, double scale)
    : QDialog(parent), layout_(scale), metricKey_(metricKey) {
  setWindowTitle(title);
  setSizeGripEnabled(false);
  setFont(layout_.Font(FontHeight));
  // The designed colours with dark text on them, under any desktop scheme.
  setPalette(DesignedPalette(ButtonFace));
  setAutoFillBackground(true);

  // The controls lie on a page that scrolls where the screen is too small.
  page_ = AddScrolledPage(*this);

  TankCaption = new QLabel("Tank", page_);
  layout_.Move(*TankCaption, CaptionLeft, 12);
  TankCaption->adjustSize();
  TankName = new QLabel(page_);
  TankName->setWordWrap(true);
  TankName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TankName->setAccessibleDescription("Tank");
  layout_.Place(*TankName, FieldLeft, 12, ValueWidth, 44);

  metric_ = LoadMetric(metricKey_);
  UnitsBox = AddChoice("&Units", 60, {"inches and gallons", "centimetres and litres"}, &UnitsLabel);
  UnitsBox->setCurrentIndex(metric_ ? 1 : 0);
  connect(UnitsBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    metric_ = index == 1;
    SaveMetric(metricKey_, metric_);
    UnitsChanged();
    Recalculate();
  });

  resize(layout_.Size(WindowWidth, designHeight));
  // Centred on the screen at its first showing, and smaller where the screen is.
  new KeepOnScreen(*this, {layout_.Size(WindowWidth, designHeight), false, true, {}, {}});
}

AnswerWindow::~AnswerWindow() = default;

bool AnswerWindow::Metric() const { return metric_; }

void AnswerWindow::SetMetric(bool metric) { UnitsBox->setCurrentIndex(metric ? 1 : 0); }

void AnswerWindow::SetTank(const std::string& description) {
  tank_ = GaugedTankOf(description);
  TankName->setText(QString::fromStdString(description));
  Recalculate();
}

void AnswerWindow::ShowFor(const std::string& description) {
  SetTank(description);
  const bool shown = isVisible();
  show();
  // Each showing starts on the first field, wherever the focus was left.
  if (!shown && firstField_ != nullptr) firstField_->setFocus();
  raise();
  activateWindow();
}

namespace {

// The caption of a field: its buddy, with the field's accessible name.
QLabel* CaptionOf(const QString& caption, QWidget& field, QWidget* page) {
  auto* const label = new QLabel(caption, page);
  label->setBuddy(&field);
  field.setAccessibleName(WithoutMnemonic(caption));
  return label;
}

}  // namespace

QLineEdit* AnswerWindow::AddField(const QString& caption, int top, QLabel** unit) {
  auto* const field = new QLineEdit(page_);
  layout_.Place(*field, FieldLeft, top, FieldWidth, FieldHeight);
  layout_.PlaceLabelBefore(*CaptionOf(caption, *field, page_), CaptionLeft, top + 4, *field);
  auto* const unitLabel = new QLabel(page_);
  unitLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout_.Place(*unitLabel, UnitLeft, top, 60, FieldHeight);
  if (unit != nullptr) *unit = unitLabel;
  connect(field, &QLineEdit::textChanged, this, [this] { Recalculate(); });
  if (firstField_ == nullptr) firstField_ = field;
  return field;
}

QComboBox* AnswerWindow::AddChoice(const QString& caption, int top, const QStringList& choices,
                                   QLabel** captionLabel) {
  auto* const box = new QComboBox(page_);
  box->addItems(choices);
  layout_.Place(*box, FieldLeft, top, ChoiceWidth, FieldHeight);
  QLabel* const label = CaptionOf(caption, *box, page_);
  layout_.PlaceLabelBefore(*label, CaptionLeft, top + 4, *box);
  if (captionLabel != nullptr) *captionLabel = label;
  return box;
}

QLabel* AnswerWindow::AddAnswer(const QString& caption, int top, int height) {
  auto* const label = new QLabel(caption, page_);
  layout_.Move(*label, CaptionLeft, top);
  label->adjustSize();
  // A screen reader reads a label's name: it stays the answer itself, and the
  // caption it answers is its description.
  auto* const value = new QLabel(page_);
  value->setAccessibleDescription(caption);
  value->setWordWrap(height > RowHeight);
  value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout_.Place(*value, FieldLeft, top, ValueWidth, height);
  return value;
}

void AnswerWindow::AddMessageAndClose(int top) {
  Message = new QLabel(page_);
  Message->setAccessibleDescription("Message");
  Message->setWordWrap(true);
  Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette problem = Message->palette();
  problem.setColor(QPalette::WindowText, ToQColor(ProblemColor));
  Message->setPalette(problem);
  layout_.Place(*Message, CaptionLeft, top, WindowWidth - 2 * CaptionLeft, MessageHeight);

  CloseButton = new QPushButton("&Close", page_);
  CloseButton->setAccessibleName("Close");
  CloseButton->setAutoDefault(false);
  CloseButton->setDefault(false);
  layout_.Place(*CloseButton, WindowWidth - 16 - ButtonWidth, top + MessageHeight + 8,
                ButtonWidth, FieldHeight);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

  // The page holds every control with the designed margin below and to the
  // right of them; a smaller window scrolls it.
  QRect extent;
  for (const QWidget* control : page_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    extent |= control->geometry();
  }
  page_->setMinimumSize(extent.right() + 1 + layout_.Px(16), extent.bottom() + 1 + layout_.Px(12));
}

void AnswerWindow::ShowProblems(const QStringList& problems) {
  Message->setText(problems.join('\n'));
}

void AnswerWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // No default button: Enter in a field answers nothing more than typing did.
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace kelvane
