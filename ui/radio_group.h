// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QGroupBox>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QMenu;
class QRadioButton;
class QScrollArea;
class QShortcut;

namespace kelvane {

// A captioned box of radio buttons in one column, holding a list of item texts
// and the index of the selected item (-1 for none).
//
// The change callback runs exactly when the selection moves to another item,
// whether by the user (mouse or keyboard) or by SetItemIndex. It does not run
// when the index is cleared to -1, when the selected item is clicked again, or
// when items are added, deleted or replaced. Item changes keep the index as a
// number: deleting the selected item selects the one that followed it,
// deleting the last item while it is selected selects the new last one, and an
// emptied list has nothing selected.
class RadioGroup : public QGroupBox {
 public:
  explicit RadioGroup(const QString& caption, QWidget* parent = nullptr);
  ~RadioGroup() override;

  int Count() const { return static_cast<int>(items_.size()); }
  // The text of an item; an index out of range throws Error
  // "List index out of bounds (<index>)".
  QString Item(int index) const;
  std::string ItemText(int index) const { return Item(index).toStdString(); }
  QStringList Items() const;

  void SetItems(const QStringList& items);
  void AddItem(const QString& text);
  // Out-of-range indices throw Error "List index out of bounds (<index>)".
  void DeleteItem(int index);
  void ReplaceItem(int index, const QString& text);

  int ItemIndex() const { return itemIndex_; }
  // -1 clears the selection; a value below -1 counts as -1 and one beyond the
  // last item as the last item.
  void SetItemIndex(int index);

  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // A right-click anywhere over the group opens the menu at the pointer; it
  // never changes the selection. The menu is not owned. From the keyboard the
  // Menu key and Shift+F10 open it beside the button with the focus (or the
  // group's caption while it has no items, when the group itself takes the
  // focus).
  void SetPopupMenu(QMenu* menu);
  QMenu* PopupMenu() const { return popupMenu_; }

  // The height at which the group's Count() items lie exactly where its first
  // `fewer` items lie in a group `height` pixels high: the same height each
  // and the same top margin, the further items below them. Depends on the
  // font, so ask once it is set.
  int GrownHeight(int height, int fewer) const;
  // Grows the group downward to that height from its present one, its buttons
  // arranged at once (a hidden group gets its resize event only when shown).
  void GrowForItems(int fewer);

  // The button of an item, for tests that click it.
  QRadioButton* Button(int index) const;

  // Whether the items scroll: once they are more than the group's height
  // holds at one text line (or one indicator) each, they lie in a scrolled
  // view inside the group's box, that high each. Null until then.
  QScrollArea* ItemView() const { return itemView_; }
  bool Scrolls() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RebuildButtons();
  void ArrangeButtons();
  void ArrangeScrolledButtons(int top, int rowHeight);
  // The least height an item's button takes: a text line, or the indicator.
  int RowHeight() const;
  // A text wider than its button shows whole in a tooltip and to a screen reader.
  void DescribeClippedTexts();
  void ScrollToButton(QWidget* button);
  void ShowSelection();
  void UpdateTabStop();
  void PopUpFromKeyboard();
  void PopUpAtFirstEntry(const QPoint& at);
  void ButtonToggled(int index, bool checked);
  void CheckIndex(int index) const;

  std::vector<QString> items_;
  std::vector<QRadioButton*> buttons_;
  QButtonGroup* buttonGroup_;
  int itemIndex_ = -1;
  bool updating_ = false;  // the program is setting the buttons itself
  std::function<void()> onChange_;
  QMenu* popupMenu_ = nullptr;
  QShortcut* popupShortcut_ = nullptr;
  QScrollArea* itemView_ = nullptr;  // made when the items first need it
  QWidget* itemRows_ = nullptr;      // the buttons' parent inside itemView_
};

}  // namespace kelvane
