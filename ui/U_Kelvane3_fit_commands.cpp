// SPDX-License-Identifier: MIT
// The tank list's "Fit to a chart…" command: a file of points chosen, the
// selected tank fitted to it, the fit shown and, on OK, added to the list.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScopeGuard>

#include "io/input_file.h"
#include "tank/fit.h"
#include "text/error.h"
#include "ui/U_FitChart.h"
#include "ui/U_Kelvane3.h"
#include "ui/kept_tank_list.h"
#include "ui/modal_result.h"
#include "ui/radio_group.h"
#include "ui/user_dialogs.h"

namespace kelvane {

void TForm1::CreateFitCommand() {
  Fittoachart1 = PopupMenu1->addAction("&Fit to a chart\u2026");
  connect(Fittoachart1, &QAction::triggered, this, [this] { Fittoachart1Click(Fittoachart1); });
  FitOpenDialog.Title = "Fit the tank to a chart";
  FitOpenDialog.Filter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*";
  FitOpenDialog.DefaultExt = "csv";
}

void TForm1::Fittoachart1Click(QObject*) {
  const int selected = TankSizeGrp->ItemIndex();
  if (selected < 0) {
    Dialogs().ShowMessage("Select the tank to fit in the list first.");
    return;
  }
  const std::string description = TankSizeGrp->ItemText(selected);
  if (!MayChangeList()) return;
  if (!Dialogs().ExecuteOpenDialog(FitOpenDialog)) return;
  const std::string file = FitOpenDialog.FileName;
  // The file's header says its units; the first fit varies the shape's
  // default dimensions, as the tool's does.
  PointFileFit fitted;
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const std::vector<std::uint8_t> bytes = ReadInputFile(file, MaxPointFileBytes);
    fitted = FitPointFile(description, std::string(bytes.begin(), bytes.end()));
  } catch (const Error& error) {
    // Nothing in the list changes. A file that cannot be opened is named by
    // its own message; one that does not read or fit is named here.
    const std::string what = error.what();
    Dialogs().ShowMessage(what.find(file) != std::string::npos ? what : file + ": " + what);
    return;
  }
  if (FitChartDlg == nullptr) FitChartDlg = new TFitChartDlg(this, layout_.Scale());
  FitChartDlg->ShowFit(file, description, std::move(fitted.points), fitted.metric, fitted.fit);
  if (FitChartDlg->ShowModal() != ModalOk) return;
  const std::string fittedDescription = FitChartDlg->FittedDescription();
  if (!tankList_->Add(fittedDescription)) {
    ShowKeptList();
    return;
  }
  TankSizeGrp->AddItem(QString::fromStdString(fittedDescription));
}

}  // namespace kelvane
