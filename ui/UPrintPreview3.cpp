// SPDX-License-Identifier: MIT
#include "ui/UPrintPreview3.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "qt/painter_canvas.h"
#include "preview/preview_page.h"
#include "print/current_printer.h"
#include "text/error.h"
#include "ui/paint_box.h"
#include "ui/window_placement.h"

namespace kelvane {
namespace {

bool IsEmptySheet(Size sheet) { return sheet.cx == 0 || sheet.cy == 0; }

// G presses the button (its mnemonic) in both of its states.
const QString ShowGridCaption = QStringLiteral("Show 1\" &Grid");
const QString HideGridCaption = QStringLiteral("Hide &Grid");

// The views' margin around the page, in pixels, used unscaled.
constexpr int ViewMargin = 15;

// The least client area, in design pixels: Close ends 726 from the left.
constexpr int PreviewMinimumWidth = 734;
constexpr int PreviewMinimumHeight = 240;

// a × b div c with the product formed in 32-bit integers (wrapping as the
// machine's 32-bit multiply does) and the division truncating toward zero.
int MulDiv32(int a, int b, int c) {
  const auto product = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
  return product / c;
}

// A zoom step for a side of d pixels: 0.35 × d truncated, then halved.
int ZoomStep(int d) { return MulDiv32(7, d, 40); }

// The screen scales the arrows are drawn for besides 1: each finds a picture
// of its own pixels rather than a small one scaled up.
constexpr qreal ArrowRatios[] = {1.25, 1.5, 1.75, 2, 2.5, 3};

// One or two filled arrowheads pointing left or right, designed on a
// transparent 24 × 24 square and drawn over `pixels` device pixels: dark blue
// for a light button face, light blue for a dark one (a dark desktop scheme),
// so that the arrows stand out either way.
QPixmap ArrowPixmap(int heads, bool pointLeft, bool onDark, QSize pixels, qreal ratio) {
  QPixmap pixmap(pixels);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(pixels.width() / 24.0, pixels.height() / 24.0);
  painter.setPen(QPen(onDark ? QColor(200, 220, 255) : QColor(0, 0, 96), 1));
  painter.setBrush(onDark ? QColor(150, 190, 255) : QColor(0, 64, 160));
  const int headWidth = 9;
  const int total = heads * headWidth;
  int x = (24 - total) / 2;
  for (int i = 0; i < heads; ++i, x += headWidth) {
    QPainterPath head;
    if (pointLeft) {
      head.moveTo(x, 12);
      head.lineTo(x + headWidth, 4);
      head.lineTo(x + headWidth, 20);
    } else {
      head.moveTo(x + headWidth, 12);
      head.lineTo(x, 4);
      head.lineTo(x, 20);
    }
    head.closeSubpath();
    painter.drawPath(head);
  }
  painter.end();
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

// The arrows as the button shows them at `iconSize`: the designed 24-pixel
// picture where a pixel is a pixel, and for each finer screen the picture
// drawn in that screen's pixels.
QIcon ArrowPicture(int heads, bool pointLeft, bool onDark, QSize iconSize) {
  QIcon icon(ArrowPixmap(heads, pointLeft, onDark, QSize(24, 24), 1));
  QList<QSize> drawn = {QSize(24, 24)};
  for (const qreal ratio : ArrowRatios) {
    const QSize pixels = (QSizeF(iconSize) * ratio).toSize();
    if (drawn.contains(pixels)) continue;
    drawn.push_back(pixels);
    icon.addPixmap(ArrowPixmap(heads, pointLeft, onDark, pixels, ratio));
  }
  return icon;
}

}  // namespace

TPrintpreview::TPrintpreview(QWidget* parent, double scale) : QDialog(parent), layout_(scale) {
  CreateControls();
  CreateShortcuts();
  CreateDialogs();
  FormCreate(this);
}

TPrintpreview::~TPrintpreview() = default;

void TPrintpreview::CreateControls() {
  setWindowTitle("Preview");
  setFont(layout_.Font(15));
  setSizeGripEnabled(false);

  Panel1 = new QWidget(this);
  const auto pictureButton = [this](int left, int width, const QString& hint, const QIcon& icon) {
    auto* button = new QPushButton(Panel1);
    button->setIcon(icon);
    button->setIconSize(layout_.Size(24, 24));
    button->setToolTip(hint);
    layout_.Place(*button, left, 9, width, 32);
    return button;
  };
  FirstBtn = pictureButton(5, 41, "First", QIcon());
  PriorBtn = pictureButton(48, 42, "Previous", QIcon());
  NextBtn = pictureButton(91, 42, "Next", QIcon());
  LastBtn = pictureButton(134, 42, "Last", QIcon());
  DrawArrowPictures();
  const auto button = [this](int left, int width, const QString& caption) {
    auto* b = new QPushButton(caption, Panel1);
    b->setAutoDefault(false);
    layout_.Place(*b, left, 9, width, 32);
    return b;
  };
  PageWidthBtn = button(186, 86, "Page Width");
  FullPageBtn = button(272, 84, "Full Page");
  ShowGridBtn = button(356, 111, ShowGridCaption);
  PrintBtn = button(476, 57, "Print");
  SaveBtn = button(530, 55, "Save");
  LoadBtn = button(585, 85, "Load");
  Button6 = button(671, 55, "Close");
  for (QPushButton* b : {FirstBtn, PriorBtn, NextBtn, LastBtn}) b->setAutoDefault(false);
  Label1 = new QLabel("Left or right click image to zoom ", Panel1);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout_.PlaceWrappedLabel(*Label1, 743, 7, 147, 37);

  Panel2 = new QLabel(this);
  Panel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setFrameShadow(QFrame::Raised);
  Panel2->setIndent(layout_.Px(4));

  sb = new QScrollArea(this);
  sb->setWidgetResizable(false);
  sb->horizontalScrollBar()->setSingleStep(16);
  sb->verticalScrollBar()->setSingleStep(16);
  scrolled_ = new QWidget;
  sb->setWidget(scrolled_);
  sb->viewport()->installEventFilter(this);
  PaintBox1 = new PaintBox(scrolled_);
  PaintBox1->setAutoFillBackground(true);
  PaintBox1->OnPaint = [this](QPainter& painter) { Paint(painter); };
  PaintBox1->OnMouseDown = [this](Qt::MouseButton b) { PaintBox1MouseDown(PaintBox1, b); };
  // Tab reaches the scroll box, whose arrow keys move the page: the page shows
  // that it has the keys.
  PaintBox1->ShowFocusOf(*sb);
  sb->setAccessibleName("Page");
  sb->setAccessibleDescription("The page as it prints; a left click enlarges it, a right click "
                               "shrinks it");
  PaintBox1->setAccessibleName("Page picture");

  connect(FirstBtn, &QPushButton::clicked, this, [this] { FirstBtnClick(FirstBtn); });
  connect(PriorBtn, &QPushButton::clicked, this, [this] { PriorBtnClick(PriorBtn); });
  connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(NextBtn); });
  connect(LastBtn, &QPushButton::clicked, this, [this] { LastBtnClick(LastBtn); });
  connect(PageWidthBtn, &QPushButton::clicked, this, [this] { PageWidthBtnClick(PageWidthBtn); });
  connect(FullPageBtn, &QPushButton::clicked, this, [this] { FullPageBtnClick(FullPageBtn); });
  connect(ShowGridBtn, &QPushButton::clicked, this, [this] { ShwGrdBtnClick(ShowGridBtn); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(PrintBtn); });
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(SaveBtn); });
  connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(LoadBtn); });
  // The cancel button: Esc rejects the dialog as this button does.
  connect(Button6, &QPushButton::clicked, this, &QDialog::reject);

  // The design gives the client area and where the frame's corner goes; on a
  // smaller screen the window moves onto it and shrinks, its page area
  // scrolling and its bars kept in view.
  resize(layout_.Size(933, 779));
  move(layout_.Px(875), layout_.Px(133));
  PlaceBars();
  // Never so narrow that the buttons up to Close are cut off, nor so low that
  // no page shows between the bars, where the screen has room for that.
  auto* keep = new KeepOnScreen(*this, {layout_.Size(933, 779), false, false, pos(),
                                        layout_.Size(PreviewMinimumWidth, PreviewMinimumHeight)});
  // The full-page view laid out before the window was placed (as "Print
  // chart" does before showing it) is laid out again for the scroll box the
  // placement left, as a click on Full Page would.
  keep->SetOnPlaced([this] {
    if (!fullPageBox_.isEmpty() && sb->size() != fullPageBox_ && !IsEmptySheet(PhysPageSize())) {
      FullPageBtnClick(this);
    }
  });
}

void TPrintpreview::PlaceBars() {
  const int top = layout_.Px(46);
  const int bottom = layout_.Px(27);
  Panel1->setGeometry(0, 0, width(), top);
  Panel2->setGeometry(0, height() - bottom, width(), bottom);
  sb->setGeometry(0, top, width(), std::max(0, height() - top - bottom));
  UpdateScrollExtent();
}

void TPrintpreview::UpdateScrollExtent() {
  const QSize view = sb->viewport()->size();
  const QRect box = PaintBox1->geometry();
  scrolled_->resize(std::max(view.width(), box.x() + box.width()),
                    std::max(view.height(), box.y() + box.height()));
}

void TPrintpreview::DrawArrowPictures() {
  const bool onDark = palette().color(QPalette::Button).lightness() < 128;
  const QSize size = FirstBtn->iconSize();
  FirstBtn->setIcon(ArrowPicture(2, true, onDark, size));
  PriorBtn->setIcon(ArrowPicture(1, true, onDark, size));
  NextBtn->setIcon(ArrowPicture(1, false, onDark, size));
  LastBtn->setIcon(ArrowPicture(2, false, onDark, size));
}

void TPrintpreview::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The desktop's colour scheme changed while the window exists.
  const bool schemeChanged = event->type() == QEvent::PaletteChange ||
                             event->type() == QEvent::ApplicationPaletteChange;
  if (schemeChanged && FirstBtn != nullptr) DrawArrowPictures();
}

void TPrintpreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceBars();
}

bool TPrintpreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sb->viewport() && event->type() == QEvent::Resize) UpdateScrollExtent();
  return QDialog::eventFilter(watched, event);
}

int TPrintpreview::ShowModal() { return exec(); }

Size TPrintpreview::SheetSize() const {
  const Size sheet = PhysPageSize();
  if (IsEmptySheet(sheet)) throw Error(ZeroSheetMessage);
  return sheet;
}

// The first steps of both views: the paint box hidden, then the sheet asked
// anew. A sheet of zero size shows the box again before the error, so that the
// window stays usable.
Size TPrintpreview::HideForView() {
  fullPagePending_ = false;
  fullPageBox_ = QSize();
  PaintBox1->hide();
  const Size sheet = PhysPageSize();
  if (IsEmptySheet(sheet)) {
    PaintBox1->show();
    throw Error(ZeroSheetMessage);
  }
  return sheet;
}

void TPrintpreview::FormCreate(QObject*) {
  // The file dialogs start in the program's own folder, unless the user may
  // not write there (an installed program's /usr/bin): then in their
  // documents folder, where a saved page file can go.
  const std::string programFolder = WritableStartFolder(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/");
  SaveDialog1.InitialDir = programFolder;
  OpenDialog1.InitialDir = programFolder;
  ShownPage = 1;
  // The full-page view is laid out when the window is first shown: the sheet
  // comes from the current printer, and looking that up (the print system, a
  // round trip to its scheduler) is not paid while the program starts.
  fullPagePending_ = true;
}

void TPrintpreview::showEvent(QShowEvent* event) {
  // A printer without a sheet leaves the paint box where it is; the views
  // say why when asked.
  if (fullPagePending_ && !IsEmptySheet(PhysPageSize())) FullPageBtnClick(this);
  fullPagePending_ = false;
  QDialog::showEvent(event);
}

void TPrintpreview::ShowPreview() {
  if (!PagesClosed) ClosePages();
  FullPageBtnClick(this);
  ShowPage(1);
}

void TPrintpreview::ShowPageFile(const std::string& name) {
  LoadPages(name);
  ShowPreview();
  ShowModal();
}

void TPrintpreview::FirstBtnClick(QObject*) { ShowPage(1); }
void TPrintpreview::PriorBtnClick(QObject*) { ShowPage(ShownPage - 1); }
void TPrintpreview::NextBtnClick(QObject*) { ShowPage(ShownPage + 1); }
void TPrintpreview::LastBtnClick(QObject*) { ShowPage(PageCount()); }

void TPrintpreview::FullPageBtnClick(QObject*) {
  const Size sheet = HideForView();
  int left = ViewMargin;
  const int top = ViewMargin;
  int height = sb->height() - 2 * ViewMargin;
  int width = MulDiv32(sheet.cx, height, sheet.cy);
  if (sb->width() < width) {
    width = sb->width() - 2 * ViewMargin;
    height = MulDiv32(sheet.cy, width, sheet.cx);
  } else {
    left = (sb->width() - width) / 2;
  }
  PaintBox1->setGeometry(left, top, width, height);
  UpdateScrollExtent();
  PaintBox1->show();
  fullPageBox_ = sb->size();
}

void TPrintpreview::PageWidthBtnClick(QObject*) {
  const Size sheet = HideForView();
  const int top = Panel1->height() + ViewMargin;
  const int left = ViewMargin;
  const int width = this->width() - 3 * ViewMargin;
  const int height = MulDiv32(sheet.cy, width, sheet.cx);
  PaintBox1->setGeometry(left, top, width, height);
  UpdateScrollExtent();
  PaintBox1->show();
}

void TPrintpreview::PaintBox1MouseDown(QObject*, Qt::MouseButton button) {
  QRect box = PaintBox1->geometry();
  if (button == Qt::LeftButton) {
    PaintBox1->hide();
    const int sw = ZoomStep(box.width());
    int left = box.x() - sw / 2;
    if (left < 0) left = 1;
    const int sh = ZoomStep(box.height());
    int top = box.y() - sh / 2;
    if (top < 0) top = 1;
    box = QRect(left, top, box.width() + sw, box.height() + sh);
  } else if (button == Qt::RightButton) {
    PaintBox1->hide();
    box.setSize(QSize(box.width() - ZoomStep(box.width()), box.height() - ZoomStep(box.height())));
  } else {
    return;
  }
  fullPageBox_ = QSize();
  PaintBox1->setGeometry(box);
  UpdateScrollExtent();
  PaintBox1->show();
}

void TPrintpreview::ShwGrdBtnClick(QObject*) {
  ShowGridBtn->setText(ShowGridBtn->text().startsWith('H') ? ShowGridCaption : HideGridCaption);
  PaintBox1->repaint();
}

void TPrintpreview::PaintBox1Paint(QObject*) { ShowPage(ShownPage); }

void TPrintpreview::Paint(QPainter& painter) {
  PainterCanvas canvas(painter);
  if (IsEmptySheet(PhysPageSize())) {
    // Nothing to scale to: the white sheet alone, so that the window stays
    // usable; the views and the page commands report the printer's sheet.
    canvas.Rectangle({0, 0, PaintBox1->width(), PaintBox1->height()});
    return;
  }
  struct Reset {
    Canvas*& target;
    ~Reset() { target = nullptr; }
  } reset{paintCanvas_};
  paintCanvas_ = &canvas;
  PaintBox1Paint(PaintBox1);
}

void TPrintpreview::ShowPage(int n) {
  if (paintCanvas_ != nullptr) {
    ShowPage(n, *paintCanvas_);
    return;
  }
  if (n < 1 || n > PageCount()) return;
  SheetSize();  // refuses a sheet of zero size before anything changes
  // The paint box draws the page now through its paint event, which shows the
  // page that ShownPage names.
  NoteShownPage(n);
  PaintBox1->repaint();
}

void TPrintpreview::ShowPage(int n, Canvas& canvas) {
  if (n < 1 || n > PageCount()) return;
  DrawPreviewPage(*this, n, canvas, {PaintBox1->width(), PaintBox1->height()},
                  ShowGridBtn->text().startsWith('H'));
  NoteShownPage(n);
}

void TPrintpreview::NoteShownPage(int n) {
  ShownPage = n;
  Panel2->setText(QString::asprintf("Page %d of %d", n, PageCount()));
  FirstBtn->setEnabled(n != 1);
  PriorBtn->setEnabled(n != 1);
  NextBtn->setEnabled(n < PageCount());
  LastBtn->setEnabled(n < PageCount());
}

}  // namespace kelvane
