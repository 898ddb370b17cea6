// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <QDialog>
#include <QSize>
#include <QString>

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "preview/page_store.h"
#include "preview/preview_page.h"
#include "ui/design_layout.h"
#include "ui/user_dialogs.h"

class QLabel;
class QProgressDialog;
class QPushButton;
class QScrollArea;
class QWidget;

namespace kelvane {

class PaintBox;

// The print preview window: the page store's pages shown one at a time,
// stretched over a white paint box that stands for the whole sheet, with
// paging, a full-page and a page-width view, zooming by mouse button and a
// one-inch grid with the printable-area and printing-box outlines. Created
// hidden, shown only through ShowModal. Event handlers take the sender and let
// errors escape to the application object.
class TPrintpreview : public QDialog, public TPrintpreviewStore {
 public:
  // Builds the controls, then runs FormCreate. scale is the design scale the
  // window is laid out with (the screen's by default).
  explicit TPrintpreview(QWidget* parent = nullptr, double scale = DesignScale());
  ~TPrintpreview() override;

  const DesignLayout& Layout() const { return layout_; }

  // Shows the window and runs its modal loop until it is closed.
  int ShowModal();

  // Closes the pages unless they are closed, applies the full-page view and
  // shows page 1.
  void ShowPreview();
  // The preview opened on a page file's pages, as Load shows them, and run
  // modally until closed. A file Load refuses throws Load's error before the
  // window shows.
  void ShowPageFile(const std::string& name);
  // Page n on the paint box at once, the status line, ShownPage and the
  // navigation buttons; nothing at all unless 1 <= n <= PageCount.
  void ShowPage(int n) override;
  // The same, drawing onto the given canvas in the paint box's pixels.
  void ShowPage(int n, Canvas& canvas);

  // Controls, by their design names.
  QWidget* Panel1 = nullptr;  // the tool bar along the top that holds the buttons
  QPushButton* FirstBtn = nullptr;  // shows page 1
  QPushButton* PriorBtn = nullptr;  // shows the page before
  QPushButton* NextBtn = nullptr;  // shows the page after
  QPushButton* LastBtn = nullptr;  // shows the last page
  QPushButton* PageWidthBtn = nullptr;  // the page-width view
  QPushButton* FullPageBtn = nullptr;  // the whole-page view
  QPushButton* ShowGridBtn = nullptr;  // turns the one-inch grid and the outlines on and off
  QPushButton* PrintBtn = nullptr;  // prints the pages through the print dialog
  QPushButton* SaveBtn = nullptr;  // saves the pages to a page file
  QPushButton* LoadBtn = nullptr;  // loads a page file in place of the pages
  QPushButton* Button6 = nullptr;  // Close: ends the modal preview
  QLabel* Label1 = nullptr;  // the zoom hint beside the buttons
  QLabel* Panel2 = nullptr;  // the status line: the page shown and printing's progress
  QScrollArea* sb = nullptr;  // the scroll box around the sheet
  PaintBox* PaintBox1 = nullptr;  // the sheet: the shown page drawn over white, zoomed by a click

  // Event handlers.
  void FormCreate(QObject* sender);
  void FirstBtnClick(QObject* sender);
  void PriorBtnClick(QObject* sender);
  void NextBtnClick(QObject* sender);
  void LastBtnClick(QObject* sender);
  void FullPageBtnClick(QObject* sender);
  void PageWidthBtnClick(QObject* sender);
  void ShwGrdBtnClick(QObject* sender);
  void PaintBox1Paint(QObject* sender);
  void PaintBox1MouseDown(QObject* sender, Qt::MouseButton button);
  // The Print command: the print dialog, then all pages or the range chosen.
  void PrintBtnClick(QObject* sender);
  // The print dialog coming up: a job left running is aborted.
  void PrintDialog1Show(QObject* sender);
  // The Save and Load commands: a file dialog, then the page file.
  void SaveBtnClick(QObject* sender);
  void LoadBtnClick(QObject* sender);

  // The status line, Panel2; setting it repaints it at once, so that the
  // progress of printing shows while the pages are spooled.
  std::string StatusText() const override;
  void SetStatusText(const std::string& text) override;
  // While the Print command prints: its progress dialog follows the sheets,
  // the window repaints, and the dialog's Cancel is the answer.
  bool PrintingCancelled(int sheet, int sheets) override;

  // How long, in milliseconds, the Print command prints before its progress
  // dialog with Cancel comes up; Qt's customary 4 s, so that a short job
  // shows none. 0 shows it from the first sheet.
  int PrintProgressDelay = 4000;

  // The common dialogs, kept from one use to the next.
  PrintDialogSettings PrintDialog1;
  FileDialogSettings SaveDialog1;
  FileDialogSettings OpenDialog1;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // Shortcuts, mnemonics and accessible names (UPrintPreview3_keys.cpp).
  void CreateShortcuts();
  // The arrow buttons' pictures, in colours that stand out from their face.
  void DrawArrowPictures();
  void CreateDialogs();
  // Tool bar across the top, status line across the bottom, the scroll box
  // in between.
  void PlaceBars();
  // The scrolled area covers the viewport and the paint box.
  void UpdateScrollExtent();
  // The sheet in dots, asked anew; throws Error(ZeroSheetMessage) when a side
  // is 0.
  Size SheetSize() const;
  Size HideForView();
  // ShownPage, the status line and the navigation buttons for page n.
  void NoteShownPage(int n);
  // The paint event's drawing: the page, or only the white sheet while the
  // printer reports a sheet of zero size.
  void Paint(QPainter& painter);

  DesignLayout layout_;
  QWidget* scrolled_ = nullptr;  // the scroll box's content, parent of PaintBox1
  Canvas* paintCanvas_ = nullptr;  // the paint box's canvas during a paint
  bool fullPagePending_ = false;   // the full-page view waits for the first show
  QProgressDialog* printProgress_ = nullptr;  // while the Print command prints
  // The scroll box the full-page view shown was laid out for; empty while
  // another view, or a zoom, is shown.
  QSize fullPageBox_;
};

}  // namespace kelvane
