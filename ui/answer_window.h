// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <QDialog>
#include <QStringList>

#include "tank/tank_values.h"
#include "ui/design_layout.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane {

// A tank a window answers questions about: its description as the list shows
// it, decoded and checked as the tool checks a description.
struct GaugedTank {
  std::string description;
  TankValues values;
  int nominal = 0;
};

// Decodes the description as the tool does (CheckedDescription); throws the
// decoding error, or Error naming the description and what is wrong with it.
GaugedTank GaugedTankOf(const std::string& description);

// The frame the gauge and the delivery check share: a modeless window that
// names its tank, offers inches and gallons or centimetres and litres, and
// answers as its fields are typed into. Captions carry mnemonics and are the
// buddies of their fields; each field has its caption as its accessible
// name, and each answer reads as itself with its caption as its description. A problem with what was typed is shown in the window, never
// in a box, and clears the answers it concerns. Escape closes the window;
// Enter does nothing.
class AnswerWindow : public QDialog {
 public:
  ~AnswerWindow() override;

  const DesignLayout& Layout() const { return layout_; }

  // The tank the answers are for; the answers follow at once.
  void SetTank(const std::string& description);
  const GaugedTank& Tank() const { return tank_; }

  // Shows the window for the tank, or brings it forward when it is shown.
  void ShowFor(const std::string& description);

  // Centimetres and litres rather than inches and gallons.
  bool Metric() const;
  void SetMetric(bool metric);

  // Controls every window has.
  QLabel* TankCaption = nullptr;
  QLabel* TankName = nullptr;  // the description of the tank answered for
  QLabel* UnitsLabel = nullptr;
  QComboBox* UnitsBox = nullptr;
  QLabel* Message = nullptr;   // what is wrong with what was typed; empty when nothing is
  QPushButton* CloseButton = nullptr;

 protected:
  // title is the window's caption, designHeight its designed client height,
  // metricKey where its choice of units is remembered (gauge_settings.h).
  AnswerWindow(const QString& title, int designHeight, const char* metricKey, QWidget* parent,
               double scale);

  // Works out every answer from the fields (the model's functions) and shows
  // the problems; run on every change.
  virtual void Recalculate() = 0;
  // The units have just changed to Metric(): before Recalculate.
  virtual void UnitsChanged() {}

  // The page the controls lie on, in design pixels; created in tab order.
  QWidget* Page() const { return page_; }
  // A caption at the left of the row at `top` with a field after it, and a
  // label for the field's unit after the field. Returns the field.
  QLineEdit* AddField(const QString& caption, int top, QLabel** unit = nullptr);
  QComboBox* AddChoice(const QString& caption, int top, const QStringList& choices,
                       QLabel** captionLabel = nullptr);
  // An answer: its caption at the left of the row, its value after it.
  QLabel* AddAnswer(const QString& caption, int top, int height = RowHeight);
  // The message and the Close button, below the rest: the last in tab order.
  void AddMessageAndClose(int top);

  // The problems found: shown one a line, in the order found.
  void ShowProblems(const QStringList& problems);

  static constexpr int RowHeight = 26;  // design pixels of an answer

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  DesignLayout layout_;
  const char* metricKey_;
  QWidget* page_ = nullptr;
  QLineEdit* firstField_ = nullptr;  // where each showing starts
  GaugedTank tank_;
  bool metric_ = false;
};

// The unit symbols of the answers: "in" or "cm", "gal" or "L".
QString LengthUnit(bool metric);
QString VolumeUnit(bool metric);

// A caption without its mnemonic's marker: what is read out.
QString WithoutMnemonic(const QString& caption);

// "17 3/16 or 17.19", with the user's decimal separator: how a number is typed.
QString NumberExamples();

// The problem with a field's text that is not a number: "Stick reading 'abc'
// is not a number: type it as 17 3/16 or 17.19".
QString NotANumber(const QString& field, const QString& text,
                   const QString& examples = NumberExamples());

// An error of the model as a sentence in the window: its first letter capital.
QString Sentence(const std::string& message);

}  // namespace kelvane
