// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <QString>
#include <QWidget>

#include "gfx/image.h"
#include "tank/chart.h"
#include "ui/design_layout.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;

namespace kelvane {

class ColorPanel;
class LinkLabel;
class PictureBox;
class RadioGroup;
class StringGridView;
class TDefineTankDlg;
class TPrintpreview;
class WrapCheckBox;

// The web page the credit line opens.
inline constexpr const char* CreditAddress = "https://kelvane.example/";

// The picture files looked for beside the program, by shape (the shape
// table's pictureFile).
inline constexpr const char* VerticalPictureFile = "kelvane275V.jpg";
inline constexpr const char* FlatPictureFile = "kelvane275H.jpg";
inline constexpr const char* RoundPictureFile = "kelvaneCyl.jpg";

// The main window: the tank list, the capacity chart with its label, the tank's
// picture, the two column check boxes, the explanatory text, the pop-up menu of
// tank commands and the credit line. It owns the chart model that the grid view
// shows. Event handlers take the sender and let errors escape to the
// application object.
class TForm1 : public QWidget {
 public:
  // Builds the controls, then runs FormCreate. pictureFolder is where the
  // optional picture files are looked for: the executable's folder when empty.
  // scale is the design scale the window is laid out with (the screen's by
  // default).
  explicit TForm1(const QString& pictureFolder = QString(), QWidget* parent = nullptr,
                  double scale = DesignScale());
  ~TForm1() override;

  // The scale the window was laid out with (screen dpi / 120).
  const DesignLayout& Layout() const { return layout_; }

  ChartModel& Chart() { return chart_; }
  const ChartModel& Chart() const { return chart_; }

  QString PictureFolder() const { return pictureFolder_; }
  void SetPictureFolder(const QString& folder) { pictureFolder_ = folder; }

  // The dialog the edit and add commands show; not owned.
  void SetDefineTankDlg(TDefineTankDlg* dialog) { DefineTankDlg = dialog; }
  // The preview window "Print chart" records into and shows; not owned.
  void SetPrintpreview(TPrintpreview* preview) { Printpreview = preview; }

  // Controls, by their design names.
  LinkLabel* StaticText1 = nullptr;
  ColorPanel* Panel1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* Label1 = nullptr;
  RadioGroup* TankSizeGrp = nullptr;
  QLabel* TankLbl = nullptr;
  StringGridView* TankGrid = nullptr;
  PictureBox* Image1 = nullptr;
  WrapCheckBox* ActualBox = nullptr;
  WrapCheckBox* ScaledBox = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Editthistank1 = nullptr;
  QAction* Deletethistank1 = nullptr;
  QAction* Addanewtank1 = nullptr;
  QAction* Printchart1 = nullptr;

  TDefineTankDlg* DefineTankDlg = nullptr;
  TPrintpreview* Printpreview = nullptr;

  // Event handlers.
  void FormCreate(QObject* sender);
  // Draws the chart for the selected tank, then its picture; with both check
  // boxes clear shows "Check one or both capacity type boxes" instead.
  void TankSizeGrpClick(QObject* sender);
  // Either check box: copies both boxes into the chart model and lays out the
  // gallon columns (the chart's CapacityBoxClick); a click then runs
  // TankSizeGrpClick.
  void CapacityBoxClick(QObject* sender);
  void Editthistank1Click(QObject* sender);    // in U_Kelvane3_tank_commands.cpp
  void Deletethistank1Click(QObject* sender);
  void Addanewtank1Click(QObject* sender);     // in U_Kelvane3_tank_commands.cpp
  // Lays out the selected tank's chart on preview pages (the label one inch
  // inside the page, the grid 30 % of the sheet wide below it) and shows the
  // preview modally.
  void Printchart1Click(QObject* sender);
  void StaticText1Click(QObject* sender);

  // Shows the chart model's label and cells in TankLbl and TankGrid.
  void ShowChart();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void PlaceBottomLine();
  void CapacityBoxClicked(QObject* sender);
  // Shows the tank's picture: the picture file of its shape when one lies
  // beside the program, its designed drawing for a shape or heads without a
  // picture file; "No image available" for a text with no shape.
  void ShowTankPicture(const TankValues& tank);
  // The designed drawing of Image1, shown until a picture file is loaded.
  void ShowDesignedPicture();
  // Shows what the rules of the first three shapes show now.
  void ShowOldRulesPicture();

  DesignLayout layout_;
  // Panel1's view above the credit line: it scrolls where the window is
  // smaller than its design.
  QScrollArea* panelView_ = nullptr;
  ChartModel chart_;
  QString pictureFolder_;
  // What the first three shapes' rules show: the designed vertical drawing
  // until a picture file is loaded, then the last file loaded.
  Image oldRulesPicture_;
  double oldRulesScale_ = 1.0;
  // Image1 shows a drawing those rules do not know (a new shape's).
  bool ownDrawingShown_ = false;
};

}  // namespace kelvane
