// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include <QString>
#include <QWidget>

#include "gfx/image.h"
#include "tank/chart.h"
#include "ui/design_layout.h"
#include "ui/user_dialogs.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;

namespace kelvane {

class Book;
class ColorPanel;
class KeptTankList;
class TankBookWindow;
class KeepOnScreen;
class LinkLabel;
class PictureBox;
class RadioGroup;
class StringGridView;
class TChartOptionsDlg;
class TFitChartDlg;
class TDefineTankDlg;
class TDeliveryCheckDlg;
class TGaugeDlg;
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
  LinkLabel* StaticText1 = nullptr;  // the credit line at the bottom, a link to the web page
  ColorPanel* Panel1 = nullptr;  // the coloured panel that holds everything above the credit line
  QPlainTextEdit* Memo1 = nullptr;  // the explanation text, read-only, scrolled
  QLabel* Label1 = nullptr;  // the hint above the tank list: click to draw, right click for more
  RadioGroup* TankSizeGrp = nullptr;  // the list of tanks, one item per tank description
  QLabel* TankLbl = nullptr;  // the chart's title: the selected tank's description line
  StringGridView* TankGrid = nullptr;  // the chart: depth in inches against gallons
  PictureBox* Image1 = nullptr;  // the picture of the selected tank's shape
  WrapCheckBox* ActualBox = nullptr;  // whether the chart shows the actual gallons column
  WrapCheckBox* ScaledBox = nullptr;  // whether the chart shows the nominal (scaled) gallons column
  QMenu* PopupMenu1 = nullptr;  // the right-click menu of the tank list
  QAction* Editthistank1 = nullptr;  // "&Edit this tank"
  QAction* Deletethistank1 = nullptr;  // "&Delete this tank"
  QAction* Addanewtank1 = nullptr;  // "&Add a new tank"
  QAction* Printchart1 = nullptr;  // "&Print chart"
  QAction* Gauge1 = nullptr;          // "&Gauge…", Ctrl+G
  QAction* Deliverycheck1 = nullptr;  // "De&livery check…"
  QAction* Fittoachart1 = nullptr;   // "&Fit to a chart…"
  QAction* Tankbook1 = nullptr;      // "&Tank book…"
  QAction* Chartoptions1 = nullptr;  // "Chart options…", the menu's last item

  TDefineTankDlg* DefineTankDlg = nullptr;
  TPrintpreview* Printpreview = nullptr;
  // Made at their first use, owned by the window; null until then.
  TGaugeDlg* GaugeDlg = nullptr;
  TFitChartDlg* FitChartDlg = nullptr;  // made on first use
  // The open dialog "Fit to a chart…" shows; it keeps the last file's folder.
  FileDialogSettings FitOpenDialog;
  TDeliveryCheckDlg* DeliveryCheckDlg = nullptr;
  TankBookWindow* TankBookWindow1 = nullptr;  // made on first use

  // The tank book at `location` ("" for the default one): its list shown,
  // and every change of the list kept in it from then on. A book that cannot
  // be opened or read gives one message naming it and why; the list is then
  // the presets, and changes live in memory only.
  void OpenTankBook(const std::string& location);
  // The same with a book already open (null for none).
  void SetTankBook(std::unique_ptr<Book> book);
  // The list as the book keeps it.
  KeptTankList& TankList() { return *tankList_; }

  // Event handlers.
  void FormCreate(QObject* sender);
  // Draws the chart for the selected tank, then its picture; with both check
  // boxes clear shows "Check one or both capacity type boxes" instead.
  void TankSizeGrpClick(QObject* sender);
  // Either check box: copies both boxes into the chart model and lays out the
  // gallon columns (the chart's CapacityBoxClick); a click then runs
  // TankSizeGrpClick.
  void CapacityBoxClick(QObject* sender);
  // The three list commands end by charting the tank then selected (the
  // edited one, the one after the deleted one; adding moves no selection).
  void Editthistank1Click(QObject* sender);    // in U_Kelvane3_tank_commands.cpp
  void Deletethistank1Click(QObject* sender);
  void Addanewtank1Click(QObject* sender);     // in U_Kelvane3_tank_commands.cpp
  // Lays out the selected tank's chart on preview pages (the label one inch
  // inside the page, the grid 30 % of the sheet wide below it) and shows the
  // preview modally.
  void Printchart1Click(QObject* sender);
  void StaticText1Click(QObject* sender);
  // Show the gauge and the delivery check for the selected tank (in
  // U_Kelvane3_gauge_commands.cpp).
  void Gauge1Click(QObject* sender);
  void Deliverycheck1Click(QObject* sender);
  // In U_Kelvane3_chart_options.cpp: shows the chart options dialog; on OK
  // keeps its choices in the settings and rebuilds the chart with them.
  void Chartoptions1Click(QObject* sender);
  // In U_Kelvane3_fit_commands.cpp: asks for a file of points, fits the
  // selected tank to it, shows the fit and on OK adds it to the list; a file
  // that cannot be read or fitted gives a message naming it and its line.
  void Fittoachart1Click(QObject* sender);
  // In U_Kelvane3_book_commands.cpp: the selected tank's log in the book, its
  // figures and picture, where readings and deliveries are added.
  void Tankbook1Click(QObject* sender);

  // The dialog Chartoptions1Click shows, made on first use.
  TChartOptionsDlg& ChartOptionsDlg();
  // Shows the chart with these choices: the depth headings, the column layout,
  // then the tank-selection step.
  void SetChartChoices(const ChartChoices& choices);

  // Shows the chart model's label and cells in TankLbl and TankGrid.
  void ShowChart();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void CreateChartOptionsCommand();
  void CreateFitCommand();
  void CreateTankBookCommand();
  // Shows the list as the book has it, the selection kept as a number.
  void ShowKeptList();
  // Whether the list may be changed (a read-only book says it may not), the
  // kept list following what the window shows first.
  bool MayChangeList();
  void FollowShownList();
  // Widens the grid view for a chart wider than the designed three columns,
  // so that every column shows beside the scroll bar, moving the controls to
  // its right along and the window's edge with them; back to the designed
  // width for a chart that fits it.
  void FitChartArea();
  void PlaceBottomLine();
  // The check boxes' captions in the chart's volume unit.
  void ShowVolumeUnit();
  // Where the window, as placed, is too low for the panel, the panel's
  // vertical scroll bar would take width the panel needs and bring a
  // horizontal one too: the window is widened by the scroll bar first, as far
  // as the screen has room.
  void WidenForScrollBar(KeepOnScreen& keep);
  void CapacityBoxClicked(QObject* sender);
  // Runs the tank-selection step for the selected tank, when there is one.
  void ChartSelectedTank(QObject* sender);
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
  TChartOptionsDlg* chartOptionsDlg_ = nullptr;  // a child window, made on first use
  std::unique_ptr<KeptTankList> tankList_;
};

}  // namespace kelvane
