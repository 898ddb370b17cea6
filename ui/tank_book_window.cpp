// SPDX-License-Identifier: MIT
#include "ui/tank_book_window.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "book/date.h"
#include "qt/painter_canvas.h"
#include "text/error.h"
#include "text/mixed_number.h"
#include "text/number_format.h"
#include "text/number_settings.h"
#include "ui/UPrintPreview3.h"
#include "ui/answer_window.h"
#include "ui/row_table_view.h"
#include "ui/scrolled_page.h"
#include "ui/window_placement.h"

namespace kelvane {

namespace {

// Shows one tank's log in a dialog and lets the user add readings and deliveries to it. ShowTank
// comes first: it sets the book, the tank and the model that the rest works from. Enter or a
// button then parses the fields into a LogEntry, and AddEntry checks it, writes it to the book and
// calls Refresh. Refresh reads the log back and derives the figures, the picture and the table
// from it. Without a model the log is still listed, but there are no figures and no entry is
// accepted. Refusals and warnings share the one Message label.
const char* const RefusalStyle = "color: rgb(190, 0, 0);";
const char* const WarningStyle = "color: rgb(150, 80, 0);";

// A value with a fixed number of decimals, in the user's separator.
QString Fixed(double value, int decimals) {
  char text[64];
  // snprintf cuts off what does not fit in the buffer, so a huge value is shortened and cannot
  // overrun it.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  QString result = QString::fromLatin1(text);
  // With no decimals, -0.3 prints as "-0"; it is shown as plain 0.
  if (result == QLatin1String("-0")) result = QStringLiteral("0");
  return result.replace('.', QChar::fromLatin1(CurrentNumberSettings().decimalSeparator));
}

QString Shown(double value) { return QString::fromStdString(FloatToStr(value)); }

QString DateText(Date date) { return QString::fromStdString(FormatDate(date)); }

// A field's text: nothing when it is blank.
QString FieldText(const QLineEdit& field) { return field.text().trimmed(); }

// Why a field's text cannot be taken, as the window says it.
class FieldRefused : public Error {
 public:
  using Error::Error;
};

// Gives a finite number or throws FieldRefused naming the caption, so callers need no check of
// their own. The emptiness test has to come before the dereference.
double NumberOf(const QLineEdit& field, const QString& caption) {
  const std::optional<double> value = MixedNumber(field.text().toStdString());
  if (!value || !std::isfinite(*value)) {
    throw FieldRefused(NotANumber(caption, FieldText(field)).toStdString());
  }
  return *value;
}

// Only a blank field, or one holding nothing but spaces, counts as not given. Any other text must
// be a number, so a typing mistake in an optional field still refuses the entry.
std::optional<double> OptionalNumberOf(const QLineEdit& field, const QString& caption) {
  if (FieldText(field).isEmpty()) return std::nullopt;
  return NumberOf(field, caption);
}

Date DateOf(const QLineEdit& field) {
  try {
    return ParseDate(FieldText(field).toStdString(), Today());
  } catch (const Error& error) {
    // Rethrown as FieldRefused because the click handlers catch that type alone around their
    // parsing.
    throw FieldRefused("Date: " + std::string(error.what()));
  }
}

QLineEdit* NewField(const QString& caption, QFormLayout& form, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  auto* label = new QLabel(caption, parent);
  // The buddy makes the caption's marked letter move the focus to the field.
  label->setBuddy(field);
  field->setAccessibleName(WithoutMnemonic(caption));
  form.addRow(label, field);
  return field;
}

// A push button in a QDialog is auto-default unless told otherwise. Enter in a field would then
// click a button as well as emit the field's own returnPressed.
QPushButton* NewButton(const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  // Enter adds from the fields, never through a default button.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// The id alone does not settle the match; the flag must agree too. The result points into
// figures.points, so it is valid only while those figures stay unchanged, and it is null when no
// point matches.
const LevelPoint* PointOf(const TankFigures& figures, std::int64_t entryId, bool afterDelivery) {
  for (const LevelPoint& point : figures.points) {
    if (point.entryId == entryId && point.afterDelivery == afterDelivery) return &point;
  }
  return nullptr;
}

}  // namespace

HistoryView::HistoryView(QWidget* parent) : QWidget(parent) {
  setAccessibleName("History picture");
  setMinimumSize(320, 220);
}

void HistoryView::SetPicture(std::optional<HistoryPicture> picture) {
  picture_ = std::move(picture);
  // Only schedules the repaint; paintEvent draws the new picture later, or a blank area for
  // nullopt.
  update();
}

void HistoryView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Filled before the test for a picture, so that a view without one is plain white.
  painter.fillRect(rect(), Qt::white);
  if (!picture_) return;
  PainterCanvas canvas(painter);
  // Drawn to the widget's present size, so the picture follows the window when it is resized.
  DrawHistory(canvas, Rect{0, 0, width(), height()}, *picture_);
}

// Builds the controls only. Until ShowTank supplies a tank, model_ is empty and AddEntry turns
// every entry away.
TankBookWindow::TankBookWindow(QWidget* parent, double scale) : QDialog(parent), layout_(scale) {
  setWindowTitle("Tank book");
  setFont(layout_.Font(14));
  // The controls lie on a page that scrolls where the screen is too small.
  auto* whole = new QVBoxLayout(AddScrolledPage(*this));

  logModel_ = new QStandardItemModel(0, 8, this);
  // ShowLog appends its cells by position, so these headings and its order of cells must change
  // together.
  logModel_->setHorizontalHeaderLabels({"Date", "Kind", "Stick (in)", "Gallons", "Delivered (gal)",
                                        "Water (in)", QString::fromUtf8("Temperature (\u00b0F)"),
                                        "Ticket"});
  LogTable = new RowTableView(this);
  LogTable->setModel(logModel_);
  LogTable->setAccessibleName("Log");
  LogTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LogTable->horizontalHeader()->setStretchLastSection(true);
  // The log and the results row below share the height by their stretch factors, 2 to 3; the forms
  // and the message have none.
  whole->addWidget(LogTable, 2);

  auto* entries = new QHBoxLayout;
  auto* readingBox = new QGroupBox("Reading", this);
  auto* readingForm = new QFormLayout(readingBox);
  // The marked letters are distinct across both forms and the buttons, since they all work in one
  // window: "Dat&e" here, "D&ate" for the delivery. A new caption needs a letter still free.
  ReadingDate = NewField("Dat&e", *readingForm, readingBox);
  Stick = NewField("&Stick (in)", *readingForm, readingBox);
  Water = NewField("&Water (in)", *readingForm, readingBox);
  Temperature = NewField(QString::fromUtf8("&Temperature (\u00b0F)"), *readingForm, readingBox);
  AddReadingButton = NewButton("Add &reading", readingBox);
  readingForm->addRow(AddReadingButton);
  entries->addWidget(readingBox);

  auto* deliveryBox = new QGroupBox("Delivery", this);
  auto* deliveryForm = new QFormLayout(deliveryBox);
  DeliveryDate = NewField("D&ate", *deliveryForm, deliveryBox);
  Gallons = NewField("&Gallons", *deliveryForm, deliveryBox);
  Before = NewField("Stick &before (in)", *deliveryForm, deliveryBox);
  After = NewField("Stick a&fter (in)", *deliveryForm, deliveryBox);
  Ticket = NewField("Tic&ket", *deliveryForm, deliveryBox);
  AddDeliveryButton = NewButton("Add &delivery", deliveryBox);
  deliveryForm->addRow(AddDeliveryButton);
  entries->addWidget(deliveryBox);
  whole->addLayout(entries);

  Message = new QLabel(this);
  Message->setWordWrap(true);
  Message->setAccessibleDescription("What was wrong with the entry, or its warnings");
  whole->addWidget(Message);

  auto* results = new QHBoxLayout;
  FiguresLabel = new QLabel(this);
  FiguresLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FiguresLabel->setAccessibleDescription("The figures of the log");
  FiguresLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  results->addWidget(FiguresLabel, 1);
  Picture = new HistoryView(this);
  results->addWidget(Picture, 2);
  whole->addLayout(results, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  PrintButton = NewButton("&Print", this);
  CloseButton = NewButton("Close", this);
  buttons->addWidget(PrintButton);
  buttons->addWidget(CloseButton);
  whole->addLayout(buttons);

  for (QLineEdit* field : {ReadingDate, Stick, Water, Temperature}) {
    connect(field, &QLineEdit::returnPressed, this, [this] { addReadingClick(); });
  }
  for (QLineEdit* field : {DeliveryDate, Gallons, Before, After, Ticket}) {
    connect(field, &QLineEdit::returnPressed, this, [this] { addDeliveryClick(); });
  }
  // The lambdas drop the handlers' bool result, which serves direct callers.
  connect(AddReadingButton, &QPushButton::clicked, this, [this] { addReadingClick(); });
  connect(AddDeliveryButton, &QPushButton::clicked, this, [this] { addDeliveryClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { printClick(); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  resize(layout_.Size(1000, 860));
  // Centred on the screen at its first showing, and smaller where the screen is.
  new KeepOnScreen(*this, {layout_.Size(1000, 860), false, true, {}, {}});
}

TankBookWindow::~TankBookWindow() = default;

// Keeps the book's address, not a copy, so the book must outlive the window's use of it. The tank
// is copied. The window can be given another tank later, so everything left from the previous one
// is cleared here.
void TankBookWindow::ShowTank(Book& book, const BookTank& tank, std::function<BookTank()> store) {
  book_ = &book;
  tank_ = tank;
  store_ = std::move(store);
  setWindowTitle(QString::fromUtf8("Tank book \u2014 ") +
                 QString::fromStdString(tank.name.empty() ? tank.description : tank.name));
  const QString today = DateText(Today());
  ReadingDate->setText(today);
  DeliveryDate->setText(today);
  for (QLineEdit* field : {Stick, Water, Temperature, Gallons, Before, After, Ticket}) field->clear();
  // Cleared before the model is built, or a refusal from ModelOfBookTank would be wiped out again.
  Message->clear();
  // Reset first, so that a throw leaves no model instead of the previous tank's.
  model_.reset();
  try {
    model_ = ModelOfBookTank(tank_);
  } catch (const Error& error) {
    ShowRefusal(Sentence(error.what()));
  }
  // Runs after a failed model too: the entries are then listed without figures or picture.
  Refresh();
  Stick->setFocus();
}

void TankBookWindow::Refresh() {
  log_.clear();
  figures_.reset();
  // An id of 0 marks a tank the book does not hold yet; its log stays empty.
  if (tank_.id != 0) log_ = book_->Log(tank_.id);
  if (model_) {
    // Taken once, so that the figures, the picture and the text speak of the same day even around
    // midnight.
    const Date today = Today();
    figures_ = ComputeFigures(model_->model, log_, book_->DegreeDays(), model_->reorderGallons, today);
    const std::string name = tank_.name.empty() ? tank_.description : tank_.name;
    Picture->SetPicture(MakeHistoryPicture(name, tank_.description, log_, *figures_, today));
    FiguresLabel->setText(FiguresText(*figures_, today));
  } else {
    Picture->SetPicture(std::nullopt);
    FiguresLabel->clear();
  }
  // Comes last because the table takes its gallons from figures_.
  ShowLog();
}

void TankBookWindow::ShowLog() {
  // Removes the rows but keeps the headings, which clear() would drop as well.
  logModel_->setRowCount(0);
  for (const LogEntry& entry : log_) {
    QList<QStandardItem*> row;
    // The items belong to the model once appendRow has taken the row.
    const auto cell = [&row](const QString& text) { row.push_back(new QStandardItem(text)); };
    const auto optional = [&cell](const std::optional<double>& value) {
      cell(value ? Shown(*value) : QString());
    };
    cell(DateText(entry.date));
    const bool reading = entry.kind == EntryKind::Reading;
    cell(reading ? "reading" : "delivery");
    // The stick column holds one value for a reading and both for a delivery, such as "20 → 60". A
    // delivery with only one of the two measured shows none.
    if (reading) {
      cell(Shown(entry.stick));
    } else if (entry.before && entry.after) {
      cell(Shown(*entry.before) + QString::fromUtf8(" \u2192 ") + Shown(*entry.after));
    } else {
      cell(QString());
    }
    // For a delivery this picks the point after it, so the gallons column shows the level with the
    // delivery included.
    const LevelPoint* point = figures_ ? PointOf(*figures_, entry.id, !reading) : nullptr;
    cell(point != nullptr ? Fixed(point->gallons, 1) : QString());
    cell(reading ? QString() : Shown(entry.gallons));
    optional(entry.water);
    optional(entry.temperature);
    cell(QString::fromStdString(entry.ticket));
    logModel_->appendRow(row);
  }
  // Each column as wide as its heading or its widest entry.
  LogTable->resizeColumnsToContents();
  if (!log_.empty()) LogTable->scrollToBottom();
}

QString TankBookWindow::FiguresText(const TankFigures& figures, Date asOf) {
  QStringList lines;
  const QString perDay = QStringLiteral(" gal a day");
  // One rate is enough for both lines, the missing one reading "none". Only when both are missing
  // does the hint about readings replace them.
  if (figures.recentRate || figures.seasonRate) {
    lines << "Burn rate, last 30 days: " +
                 (figures.recentRate ? Fixed(*figures.recentRate, 2) + perDay : QString("none"));
    lines << "Burn rate, this season: " +
                 (figures.seasonRate ? Fixed(*figures.seasonRate, 2) + perDay : QString("none"));
  } else {
    lines << "Burn rate: two readings at least are needed";
  }
  lines << (figures.kFactor ? "K-factor: " + Fixed(*figures.kFactor, 2) + " degree days a gallon"
                            : QString("K-factor: no degree days for the season"));
  if (figures.gallonsNow) {
    lines << "On " + DateText(asOf) + ": about " + Fixed(*figures.gallonsNow, 0) + " gal of " +
                 Fixed(figures.fullGallons, 0) + " gal";
  }
  // Zero or negative days mean the date has been reached: -3 gives "now (since ...)", while 12.4
  // gives "in 12 days, on ...". Either value missing gives "no forecast".
  const auto when = [](const std::optional<double>& days, const std::optional<Date>& date) {
    if (!days || !date) return QString("no forecast");
    if (*days <= 0) return "now (since " + DateText(*date) + ")";
    return "in " + Fixed(*days, 0) + " days, on " + DateText(*date);
  };
  lines << "Reorder at " + Fixed(figures.reorderGallons, 0) + " gal: " +
               when(figures.daysToReorder, figures.reorderDate);
  lines << "Empty: " + when(figures.daysToEmpty, figures.emptyDate);
  if (figures.basis == ForecastBasis::KFactor) {
    lines << "Forecast from the K-factor and last year's degree days";
  }
  if (!figures.note.empty()) lines << Sentence(figures.note);
  return lines.join('\n');
}

void TankBookWindow::ShowRefusal(const QString& text) {
  // Set each time, since ShowWarnings leaves its own colour on the same label.
  Message->setStyleSheet(QString::fromLatin1(RefusalStyle));
  Message->setText(text);
}

// An empty list blanks the label, which removes an earlier refusal once an entry has gone in.
void TankBookWindow::ShowWarnings(const std::vector<std::string>& warnings) {
  QStringList lines;
  for (const std::string& warning : warnings) lines << Sentence(warning);
  Message->setStyleSheet(QString::fromLatin1(WarningStyle));
  Message->setText(lines.join('\n'));
}

// Warnings do not stop an entry; only a thrown Error does, and it is shown as a refusal. The
// caller clears its fields only on true.
bool TankBookWindow::AddEntry(const LogEntry& given) {
  if (!model_) return false;
  LogEntry entry = given;
  std::vector<std::string> warnings;
  try {
    // Checked before store_ runs, so that a refused entry does not cause the tank to be written to
    // the book.
    warnings = CheckEntry(*model_, log_, entry);
    // The stored tank replaces tank_ because the entry needs its id, and Refresh reads the log by
    // it. Once the id is set, later entries skip this step.
    if (tank_.id == 0) tank_ = store_();
    entry.tankId = tank_.id;
    book_->AddEntry(entry);
  } catch (const Error& error) {
    ShowRefusal(Sentence(error.what()));
    return false;
  }
  ShowWarnings(warnings);
  Refresh();
  return true;
}

// Every field is parsed before AddEntry is called, and the first bad one ends the attempt. On
// failure the fields keep their text for the user to correct.
bool TankBookWindow::addReadingClick() {
  LogEntry entry;
  entry.kind = EntryKind::Reading;
  try {
    entry.date = DateOf(*ReadingDate);
    entry.stick = NumberOf(*Stick, "Stick");
    entry.water = OptionalNumberOf(*Water, "Water");
    entry.temperature = OptionalNumberOf(*Temperature, "Temperature");
  } catch (const FieldRefused& refused) {
    ShowRefusal(QString::fromStdString(refused.what()));
    return false;
  }
  if (!AddEntry(entry)) return false;
  // The date stays, so that further readings for the same day need only their values.
  for (QLineEdit* field : {Stick, Water, Temperature}) field->clear();
  Stick->setFocus();
  return true;
}

bool TankBookWindow::addDeliveryClick() {
  LogEntry entry;
  entry.kind = EntryKind::Delivery;
  try {
    entry.date = DateOf(*DeliveryDate);
    entry.gallons = NumberOf(*Gallons, "Gallons");
    // Each stick value is optional by itself, so a delivery can carry both, one or neither.
    entry.before = OptionalNumberOf(*Before, "Stick before");
    entry.after = OptionalNumberOf(*After, "Stick after");
    // Free text that is only trimmed; a blank field gives an empty ticket, not a refusal.
    entry.ticket = FieldText(*Ticket).toStdString();
  } catch (const FieldRefused& refused) {
    ShowRefusal(QString::fromStdString(refused.what()));
    return false;
  }
  if (!AddEntry(entry)) return false;
  for (QLineEdit* field : {Gallons, Before, After, Ticket}) field->clear();
  Gallons->setFocus();
  return true;
}

void TankBookWindow::printClick() {
  // Does nothing without a preview, or for a tank whose model failed, since Refresh then leaves
  // the view without a picture.
  if (preview_ == nullptr || !Picture->Picture()) return;
  // Records the very picture the view shows, before the preview is opened on it.
  RecordHistoryPage(*preview_, *Picture->Picture());
  preview_->ShowPreview();
  preview_->ShowModal();
}

}  // namespace kelvane
