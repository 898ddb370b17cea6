// SPDX-License-Identifier: MIT
#include "ui/U_Kelvane3.h"

#include <optional>

#include <QAction>
#include <QKeySequence>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include "image/jpeg.h"
#include "tank/description.h"
#include "tank/presets.h"
#include "preview/chart_pages.h"
#include "ui/chart_settings.h"
#include "ui/color_panel.h"
#include "ui/kept_tank_list.h"
#include "ui/link_label.h"
#include "ui/picture_box.h"
#include "ui/pictures.h"
#include "ui/radio_group.h"
#include "ui/string_grid_view.h"
#include "ui/UPrintPreview3.h"
#include "ui/user_dialogs.h"
#include "ui/window_placement.h"
#include "ui/wrap_check_box.h"

namespace kelvane {

namespace {

const Color PanelColor{205, 245, 214};
const Color MemoColor{255, 255, 221};
constexpr int CreditLineHeight = 23;  // design pixels

const char* const Caption = "Kelvane volume contents based on depth,   Version 2.0";
const char* const CreditText = "Kelvane 3 \u2014 tank charts by the Kelvane project, kelvane.example";

const char* const ExplanationText =
    "Published tables of gallons by liquid depth for the common sizes of oil tank all "
    "seem to share the same anomalies. A 330 gallon tank of 44 x 27 x 72 inches, for "
    "example, holds only 322 gallons when its contents are worked out from those "
    "dimensions.\n\n"
    "This version shows the actual gallons that the given dimensions hold, the nominal "
    "gallons scaled so that a full tank reads as its nominal capacity, or both. Right-click "
    "the list of tank sizes to edit, add or delete a tank, or to print the chart.\n\n"
    "The program was written to check those tables against the tanks' own geometry, and "
    "kept small so that it answers its one question quickly.";

// A chart build can stop with an error after it changed the label and the
// column layout: the window shows whatever the model holds when the step ends.
class ShowChartOnExit {
 public:
  explicit ShowChartOnExit(TForm1& form) : form_(form) {}
  ~ShowChartOnExit() { form_.ShowChart(); }
  ShowChartOnExit(const ShowChartOnExit&) = delete;
  ShowChartOnExit& operator=(const ShowChartOnExit&) = delete;

 private:
  TForm1& form_;
};

// The panel's view: the panel fills it where the window has room for the
// whole design, and keeps the design's size, scrolling, where it has not,
// so that every control stays within reach on a small screen.
class DesignScroller : public QScrollArea {
 public:
  DesignScroller(QWidget* content, const QSize& design, QWidget* parent)
      : QScrollArea(parent), design_(design) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setWidget(content);
  }

 protected:
  bool viewportEvent(QEvent* event) override {
    // A scroll bar coming or going resizes the view, so the panel follows.
    if (event->type() == QEvent::Resize) widget()->resize(viewport()->size().expandedTo(design_));
    return QScrollArea::viewportEvent(event);
  }

 private:
  QSize design_;
};

// The user's own picture of a shape beside the program, as the shape table
// names it; null for a shape that has none.
const char* PictureFileOf(TankShape shape) { return ShapeByCode(shape).pictureFile; }

}  // namespace

TForm1::TForm1(const QString& pictureFolder, QWidget* parent, double scale)
    : QWidget(parent),
      layout_(scale),
      pictureFolder_(pictureFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                             : pictureFolder),
      tankList_(std::make_unique<KeptTankList>()) {
  CreateControls();
  chart_.Choices = LoadChartChoices();
  ShowVolumeUnit();
  // As the toolkit does for a creation handler, an error it raises is shown in
  // the error box and the window lives on with what it had done.
  try {
    FormCreate(this);
  } catch (const std::exception& error) {
    Dialogs().ShowError(error.what());
  }
  // The client area, centred on the screen when shown, and smaller where the
  // screen is; as designed, or wider by a wide chart.
  auto* keep = new KeepOnScreen(*this, {size(), false, true, {}, {}});
  keep->SetOnPlaced([this, keep] { WidenForScrollBar(*keep); });
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  setWindowTitle(QString::fromUtf8(Caption));
  setFont(layout_.Font(14));
  // The designed colours with dark text on them, under any desktop scheme.
  setPalette(DesignedPalette(ButtonFace));
  setAutoFillBackground(true);

  StaticText1 = new LinkLabel(QString::fromUtf8(CreditText), this);
  StaticText1->setFont(layout_.Font(17, true, true));
  QPalette linkPalette = StaticText1->palette();
  linkPalette.setColor(QPalette::WindowText, ToQColor(Blue));
  StaticText1->setPalette(linkPalette);
  StaticText1->SetOnClick([this] { StaticText1Click(StaticText1); });
  StaticText1->setAccessibleDescription(QString::fromUtf8(CreditAddress));

  Panel1 = new ColorPanel(PanelColor);
  const QSize design = layout_.Size(987, 757);
  panelView_ = new DesignScroller(
      Panel1, QSize(design.width(), design.height() - layout_.Px(CreditLineHeight)), this);

  Memo1 = new QPlainTextEdit(Panel1);
  layout_.Place(*Memo1, 17, 6, 432, 315);
  Memo1->setPlainText(QString::fromUtf8(ExplanationText));
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab moves on to the next control; the text takes no tab characters.
  Memo1->setTabChangesFocus(true);
  Memo1->setPalette(DesignedPalette(PanelColor, MemoColor));
  Memo1->setAccessibleName("About this program");

  Label1 = new QLabel("Click to draw chart, right click for more options", Panel1);
  Label1->setFont(layout_.Font(14, true));
  Label1->adjustSize();
  layout_.Move(*Label1, 18, 336);

  TankSizeGrp = new RadioGroup("Tank Size (HxWxL)", Panel1);
  TankSizeGrp->setFont(layout_.Font(17));
  layout_.Place(*TankSizeGrp, 18, 368, 313, 353);
  QStringList presets;
  for (const char* preset : PresetTanks) presets << QString::fromUtf8(preset);
  TankSizeGrp->SetItems(presets);
  TankSizeGrp->SetItemIndex(0);
  TankSizeGrp->SetOnChange([this] { TankSizeGrpClick(TankSizeGrp); });

  TankLbl = new QLabel(QString::fromStdString(chart_.TankLbl), Panel1);
  TankLbl->setFont(layout_.Font(ChartLabelDesignHeight, true));
  TankLbl->adjustSize();
  layout_.Move(*TankLbl, 472, 32);

  TankGrid = new StringGridView(chart_.TankGrid, layout_.Scale(), Panel1);
  TankGrid->setFont(layout_.Font(17));
  layout_.Place(*TankGrid, 456, 64, 313, 633);

  Image1 = new PictureBox(PictureMode::ActualSize, Panel1);
  layout_.Place(*Image1, 792, 64, 209, 161);
  Image1->setAccessibleName("Tank picture");
  Image1->setAccessibleDescription("The shape of the selected tank");
  ShowDesignedPicture();

  ActualBox = new WrapCheckBox("Show actual gallons for given dimensions", Panel1);
  ActualBox->setFont(layout_.Font(17));
  layout_.Place(*ActualBox, 784, 264, 185, 49);
  ActualBox->SetChecked(true);
  ActualBox->SetOnClick([this] { CapacityBoxClicked(ActualBox); });

  ScaledBox = new WrapCheckBox("Show gallons  scaled to nominal total  capacity", Panel1);
  ScaledBox->setFont(layout_.Font(17));
  layout_.Place(*ScaledBox, 784, 328, 201, 57);
  ScaledBox->SetChecked(true);
  ScaledBox->SetOnClick([this] { CapacityBoxClicked(ScaledBox); });

  PopupMenu1 = new QMenu(this);
  // With a mnemonic each; Print also works from anywhere in the window, and
  // Delete from the tank list, without the menu open.
  Editthistank1 = PopupMenu1->addAction("&Edit this tank");
  Deletethistank1 = PopupMenu1->addAction("&Delete this tank");
  Addanewtank1 = PopupMenu1->addAction("&Add a new tank");
  Printchart1 = PopupMenu1->addAction("&Print chart");
  PopupMenu1->addSeparator();
  Gauge1 = PopupMenu1->addAction("&Gauge\u2026");
  Deliverycheck1 = PopupMenu1->addAction("De&livery check\u2026");
  Gauge1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  Deletethistank1->setShortcut(QKeySequence::Delete);
  Printchart1->setShortcut(QKeySequence::Print);
  Deletethistank1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(Printchart1);
  addAction(Gauge1);
  connect(Editthistank1, &QAction::triggered, this, [this] { Editthistank1Click(Editthistank1); });
  connect(Deletethistank1, &QAction::triggered, this,
          [this] { Deletethistank1Click(Deletethistank1); });
  connect(Addanewtank1, &QAction::triggered, this, [this] { Addanewtank1Click(Addanewtank1); });
  connect(Printchart1, &QAction::triggered, this, [this] { Printchart1Click(Printchart1); });
  connect(Gauge1, &QAction::triggered, this, [this] { Gauge1Click(Gauge1); });
  connect(Deliverycheck1, &QAction::triggered, this,
          [this] { Deliverycheck1Click(Deliverycheck1); });
  TankSizeGrp->SetPopupMenu(PopupMenu1);
  TankSizeGrp->addAction(Deletethistank1);
  CreateFitCommand();
  CreateTankBookCommand();
  CreateChartOptionsCommand();

  resize(layout_.Size(987, 757));
  PlaceBottomLine();
}

// The designed drawing is made in design pixels, so it scales with the layout;
// picture files beside the program are shown at their own size.
void TForm1::ShowDesignedPicture() {
  oldRulesPicture_ = DesignedPicture(VerticalOval);
  oldRulesScale_ = layout_.Scale();
  ShowOldRulesPicture();
}

void TForm1::ShowOldRulesPicture() {
  Image1->SetPicture(oldRulesPicture_, oldRulesScale_);
  ownDrawingShown_ = false;
}

// The credit line runs along the bottom edge at full width; the panel takes
// the rest.
void TForm1::PlaceBottomLine() {
  const int lineHeight = layout_.Px(CreditLineHeight);
  StaticText1->setGeometry(0, height() - lineHeight, width(), lineHeight);
  panelView_->setGeometry(0, 0, width(), std::max(0, height() - lineHeight));
}

void TForm1::WidenForScrollBar(KeepOnScreen& keep) {
  if (isMaximized() || isFullScreen()) return;
  const int lineHeight = layout_.Px(CreditLineHeight);
  const QSize design = layout_.Size(987, 757);
  // The controls right of the chart move along with a chart wider than
  // designed (FitChartArea), and the panel is as much wider.
  const int needed = design.width() + std::max(0, ScaledBox->x() - layout_.Px(784));
  const int bar = panelView_->verticalScrollBar()->sizeHint().width();
  const QSize view = panelView_->size();
  // Too low for the panel, wide enough but for the scroll bar: a window
  // narrowed further (by the screen or its user) is left as it is.
  if (view.height() >= design.height() - lineHeight) return;
  if (view.width() < needed || view.width() >= needed + bar) return;
  keep.Widen(needed + bar - view.width());
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceBottomLine();
}

void TForm1::ShowChart() {
  TankLbl->setText(QString::fromStdString(chart_.TankLbl));
  TankLbl->adjustSize();
  // The label above the grid is the table's caption.
  TankGrid->setAccessibleName(TankLbl->text());
  TankGrid->Refresh();
  FitChartArea();
}

void TForm1::FormCreate(QObject* sender) {
  WriteDepthHeadings(chart_.TankGrid, chart_.Choices.metric);
  CapacityBoxClick(sender);
  TankSizeGrpClick(sender);
}

void TForm1::TankSizeGrpClick(QObject*) {
  const std::string description = TankSizeGrp->ItemText(TankSizeGrp->ItemIndex());
  std::optional<TankValues> tank;
  {
    ShowChartOnExit show(*this);
    tank = ChartTank(chart_, description);
  }
  if (!tank) {
    Dialogs().ShowMessage("Check one or both capacity type boxes");
    return;
  }
  ShowTankPicture(*tank);
}

// The three first shapes keep their rules: a picture file beside the program
// replaces what is shown, and without one the picture stays. A tank whose
// drawing those rules do not know (a shape without a picture file, a round
// tank with heads) shows its designed drawing; the next tank the old rules
// apply to gets back what they would be showing.
void TForm1::ShowTankPicture(const TankValues& tank) {
  if (tank.shape == NoShape) {
    if (ownDrawingShown_) ShowOldRulesPicture();
    Dialogs().ShowMessage("No image available for " + tank.paren);
    return;
  }
  const ShapeType& shape = ShapeByCode(tank.shape);
  const char* drawing = PictureOf(tank);
  if (shape.pictureFile == nullptr || drawing != shape.picture) {
    Image1->SetPicture(DesignedPicture(drawing), layout_.Scale());
    ownDrawingShown_ = true;
    return;
  }
  const QString path = QDir(pictureFolder_).filePath(QString::fromUtf8(PictureFileOf(tank.shape)));
  if (QFileInfo(path).isFile()) {
    Image picture;
    try {
      picture = LoadJpegFile(path.toStdString());
    } catch (...) {
      // The old rules leave the picture as it was when the file fails.
      if (ownDrawingShown_) ShowOldRulesPicture();
      throw;
    }
    oldRulesPicture_ = std::move(picture);
    oldRulesScale_ = 1.0;
    ShowOldRulesPicture();
  } else if (ownDrawingShown_) {
    ShowOldRulesPicture();
  }
}

void TForm1::CapacityBoxClick(QObject*) {
  chart_.ActualBox = ActualBox->Checked();
  chart_.ScaledBox = ScaledBox->Checked();
  kelvane::CapacityBoxClick(chart_);
  ShowChart();
}

void TForm1::CapacityBoxClicked(QObject* sender) {
  CapacityBoxClick(sender);
  TankSizeGrpClick(sender);
}

void TForm1::Deletethistank1Click(QObject* sender) {
  const int index = TankSizeGrp->ItemIndex();
  TankSizeGrp->Item(index);  // an emptied list: the index error, nothing changed
  if (!MayChangeList()) return;
  if (!tankList_->Remove(index)) {
    ShowKeptList();
    return;
  }
  TankSizeGrp->DeleteItem(index);
  ChartSelectedTank(sender);
}

// After the list changed: the chart (grid, label, picture) shows the tank now
// selected, as Print chart and the gauge use it. An emptied list has none to
// show, and the chart stays as it was.
void TForm1::ChartSelectedTank(QObject* sender) {
  if (TankSizeGrp->ItemIndex() >= 0) TankSizeGrpClick(sender);
}

void TForm1::Printchart1Click(QObject* sender) {
  // The grid and the label show the tank selected now.
  TankSizeGrpClick(sender);
  // A main window without its preview window (as some tests build it) has
  // nowhere to lay the chart out.
  if (Printpreview == nullptr) return;
  TPrintpreview& preview = *Printpreview;
  // The label's font keeps its size in points on the printer.
  RecordChartPages(preview, TankLbl->text().toStdString(),
                   PageFontOf(TankLbl->font(), layout_.Scale()), chart_.TankGrid);
  preview.ShowPreview();
  preview.ShowModal();
}

void TForm1::StaticText1Click(QObject*) {
  QDesktopServices::openUrl(QUrl(QString::fromUtf8(CreditAddress)));
}

}  // namespace kelvane
