// SPDX-License-Identifier: MIT
#include "ui/radio_group.h"

#include <algorithm>

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QFontMetrics>
#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "text/error.h"

namespace kelvane {

namespace {

[[noreturn]] void ThrowListIndex(int index) {
  throw Error("List index out of bounds (" + std::to_string(index) + ")");
}

// A radio button that answers a click anywhere on its strip of the group, not
// only on its indicator and text.
class GroupButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), buttonGroup_(new QButtonGroup(this)) {
  buttonGroup_->setExclusive(true);
  connect(buttonGroup_, &QButtonGroup::idToggled, this,
          [this](int id, bool checked) { ButtonToggled(id, checked); });
}

RadioGroup::~RadioGroup() = default;

void RadioGroup::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) ThrowListIndex(index);
}

QString RadioGroup::Item(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)];
}

QStringList RadioGroup::Items() const { return QStringList(items_.begin(), items_.end()); }

QRadioButton* RadioGroup::Button(int index) const {
  CheckIndex(index);
  return buttons_[static_cast<std::size_t>(index)];
}

void RadioGroup::SetItems(const QStringList& items) {
  items_.assign(items.begin(), items.end());
  RebuildButtons();
}

void RadioGroup::AddItem(const QString& text) {
  items_.push_back(text);
  RebuildButtons();
}

void RadioGroup::DeleteItem(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
  RebuildButtons();
}

void RadioGroup::ReplaceItem(int index, const QString& text) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)] = text;
  RebuildButtons();
}

void RadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, Count() - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  ShowSelection();
  if (itemIndex_ >= 0 && onChange_) onChange_();
}

// Item changes never count as a selection change: the index stays the same
// number, cut back to the last item when it now lies beyond it.
void RadioGroup::RebuildButtons() {
  updating_ = true;
  while (buttons_.size() > items_.size()) {
    QRadioButton* button = buttons_.back();
    buttons_.pop_back();
    buttonGroup_->removeButton(button);
    delete button;
  }
  while (buttons_.size() < items_.size()) {
    auto* button = new GroupButton(this);
    button->installEventFilter(this);
    buttonGroup_->addButton(button, static_cast<int>(buttons_.size()));
    buttons_.push_back(button);
    button->show();
  }
  for (std::size_t i = 0; i < items_.size(); ++i) buttons_[i]->setText(items_[i]);
  updating_ = false;
  itemIndex_ = std::min(itemIndex_, Count() - 1);
  ShowSelection();
  ArrangeButtons();
}

void RadioGroup::ShowSelection() {
  updating_ = true;
  if (itemIndex_ < 0) {
    // An exclusive group keeps one button checked; let go of it to clear.
    buttonGroup_->setExclusive(false);
    for (QRadioButton* button : buttons_) button->setChecked(false);
    buttonGroup_->setExclusive(true);
  } else {
    buttons_[static_cast<std::size_t>(itemIndex_)]->setChecked(true);
    ScrollToButton(buttons_[static_cast<std::size_t>(itemIndex_)]);
  }
  updating_ = false;
  UpdateTabStop();
}

// The group is one stop of the tab order: its selected button, or its first
// when nothing is selected. The arrow keys move among the buttons.
void RadioGroup::UpdateTabStop() {
  // An empty group is its own stop, so that its menu stays in reach.
  setFocusPolicy(buttons_.empty() && popupMenu_ != nullptr ? Qt::StrongFocus : Qt::NoFocus);
  const std::size_t stop = itemIndex_ >= 0 ? static_cast<std::size_t>(itemIndex_) : 0;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

// The arrow keys choose the item before or after the focused one, and move the
// focus with the choice, whether or not an item was chosen before: Up and
// Left the one above, Down and Right the one below, stopping at the ends.
bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
    ScrollToButton(static_cast<QWidget*>(watched));
  }
  if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  int step = 0;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Down:
    case Qt::Key_Right: step = 1; break;
    default: return false;
  }
  const auto at = std::find(buttons_.begin(), buttons_.end(), watched);
  if (at == buttons_.end()) return false;
  const int from = static_cast<int>(at - buttons_.begin());
  const int to = std::clamp(from + step, 0, Count() - 1);
  QRadioButton* target = buttons_[static_cast<std::size_t>(to)];
  if (!target->isEnabled()) return true;
  if (!target->isChecked()) target->click();
  target->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  return true;
}

void RadioGroup::ButtonToggled(int index, bool checked) {
  if (updating_ || !checked || index == itemIndex_) return;
  itemIndex_ = index;
  UpdateTabStop();
  if (onChange_) onChange_();
}

namespace {

// The height below the caption that the buttons share.
int AvailableHeight(int groupHeight, int textHeight) {
  return std::max(0, groupHeight - textHeight - 5);
}

}  // namespace

int RadioGroup::GrownHeight(int height, int fewer) const {
  if (fewer <= 0 || Count() <= fewer) return height;
  const int textHeight = QFontMetrics(font()).height();
  const int available = AvailableHeight(height, textHeight);
  // The pitch stays available / fewer and the remainder, which sets the top
  // margin, stays available % fewer (below fewer, so below Count() as well).
  return height + (Count() - fewer) * (available / fewer);
}

void RadioGroup::GrowForItems(int fewer) {
  resize(width(), GrownHeight(height(), fewer));
  ArrangeButtons();
}

int RadioGroup::RowHeight() const {
  const int textHeight = QFontMetrics(font()).height();
  const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
  return std::max(textHeight, indicator + 2);
}

bool RadioGroup::Scrolls() const {
  return itemView_ != nullptr && itemView_->isVisibleTo(this);
}

// The buttons share the height below the caption evenly, one column across
// the group's width; items too many for that at one line each scroll.
void RadioGroup::ArrangeButtons() {
  if (buttons_.empty()) {
    if (itemView_ != nullptr) itemView_->hide();
    return;
  }
  const int count = Count();
  const int textHeight = QFontMetrics(font()).height();
  const int available = AvailableHeight(height(), textHeight);
  const int buttonHeight = available / count;
  if (buttonHeight < RowHeight()) {
    ArrangeScrolledButtons(textHeight + 1, RowHeight());
    DescribeClippedTexts();
    return;
  }
  if (itemView_ != nullptr && itemView_->isVisibleTo(this)) {
    itemView_->hide();
    for (QRadioButton* button : buttons_) {
      button->setParent(this);
      button->show();
    }
  }
  const int topMargin = textHeight + 1 + (available % count) / 2;
  const int buttonWidth = std::max(0, width() - 10);
  for (int i = 0; i < count; ++i) {
    buttons_[static_cast<std::size_t>(i)]->setGeometry(8, topMargin + i * buttonHeight,
                                                       buttonWidth, buttonHeight);
  }
  DescribeClippedTexts();
}

// The view fills the group's box below the caption; its rows are a line high
// each, the buttons as wide as the view leaves beside its scroll bar.
void RadioGroup::ArrangeScrolledButtons(int top, int rowHeight) {
  if (itemView_ == nullptr) {
    itemView_ = new QScrollArea(this);
    itemView_->setFrameShape(QFrame::NoFrame);
    itemView_->setFocusPolicy(Qt::NoFocus);
    itemView_->setWidgetResizable(false);
    itemView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    itemView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    itemView_->viewport()->setAutoFillBackground(false);
    itemRows_ = new QWidget;
    itemRows_->setAutoFillBackground(false);
    itemView_->setWidget(itemRows_);
  }
  itemView_->setGeometry(2, top, std::max(0, width() - 4), std::max(0, height() - top - 3));
  itemView_->show();
  const int rowsWidth =
      std::max(0, itemView_->width() - itemView_->verticalScrollBar()->sizeHint().width());
  itemRows_->resize(rowsWidth, Count() * rowHeight);
  for (int i = 0; i < Count(); ++i) {
    QRadioButton* button = buttons_[static_cast<std::size_t>(i)];
    if (button->parentWidget() != itemRows_) {
      button->setParent(itemRows_);
      button->show();
    }
    button->setGeometry(6, i * rowHeight, std::max(0, rowsWidth - 6), rowHeight);
  }
}

void RadioGroup::DescribeClippedTexts() {
  for (QRadioButton* button : buttons_) {
    const bool clipped = button->sizeHint().width() > button->width();
    const QString whole = clipped ? button->text() : QString();
    if (button->toolTip() != whole) button->setToolTip(whole);
    if (button->accessibleDescription() != whole) button->setAccessibleDescription(whole);
  }
}

void RadioGroup::ScrollToButton(QWidget* button) {
  if (Scrolls() && button->parentWidget() == itemRows_) itemView_->ensureWidgetVisible(button, 0, 0);
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

void RadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) ArrangeButtons();
}

void RadioGroup::SetPopupMenu(QMenu* menu) {
  popupMenu_ = menu;
  if (menu != nullptr && popupShortcut_ == nullptr) {
    popupShortcut_ = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    popupShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(popupShortcut_, &QShortcut::activated, this, [this] { PopUpFromKeyboard(); });
  }
  UpdateTabStop();
}

void RadioGroup::PopUpFromKeyboard() {
  if (popupMenu_ == nullptr) return;
  QWidget* focused = focusWidget();
  const QWidget* at = focused != nullptr && isAncestorOf(focused) ? focused : this;
  PopUpAtFirstEntry(at->mapToGlobal(QPoint(at->width() / 2, at->height() / 2)));
}

// Opened from the keyboard, the menu starts on its first entry, so that a
// screen reader says it at once and Enter takes it.
void RadioGroup::PopUpAtFirstEntry(const QPoint& at) {
  popupMenu_->popup(at);
  for (QAction* action : popupMenu_->actions()) {
    if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
    popupMenu_->setActiveAction(action);
    break;
  }
}

void RadioGroup::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_ == nullptr) {
    QGroupBox::contextMenuEvent(event);
    return;
  }
  // The Menu key opens it as Shift+F10 does.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    PopUpAtFirstEntry(event->globalPos());
  } else {
    popupMenu_->popup(event->globalPos());
  }
  event->accept();
}

}  // namespace kelvane
