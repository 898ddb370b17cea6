// SPDX-License-Identifier: MIT
// The tank list's edit and add commands, which fill the tank definition
// dialog, show it and store what it composes.
#include "ui/U_Kelvane3.h"

#include <QLineEdit>
#include <QString>

#include "tank/description.h"
#include "text/error.h"
#include "text/number_format.h"
#include "ui/U_DefineTank.h"
#include "ui/kept_tank_list.h"
#include "ui/radio_group.h"

namespace kelvane {

namespace {

TDefineTankDlg& DialogOf(TDefineTankDlg* dialog) {
  if (dialog == nullptr) throw Error("The tank definition dialog has not been created");
  return *dialog;
}

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// The description the dialog's fields, shape and options compose, texts as
// typed.
QString EncodedTank(const TDefineTankDlg& dialog) {
  return ToQString(EncodeTank(dialog.Edit1->text().toStdString(),
                              dialog.Edit2->text().toStdString(),
                              dialog.Edit3->text().toStdString(),
                              dialog.Edit4->text().toStdString(), dialog.TankType,
                              dialog.TypedOptionTexts()));
}

}  // namespace

void TForm1::Editthistank1Click(QObject* sender) {
  const std::string description = TankSizeGrp->ItemText(TankSizeGrp->ItemIndex());
  const TankValues tank = DecodeTank(description);
  TDefineTankDlg& dialog = DialogOf(DefineTankDlg);
  if (!MayChangeList()) return;
  dialog.Edit1->setText(ToQString(FloatToStr(tank.height)));
  dialog.Edit2->setText(ToQString(FloatToStr(tank.width)));
  dialog.Edit3->setText(ToQString(FloatToStr(tank.length)));
  dialog.Edit4->setText(ToQString(std::string(NominalCapacityText(tank.paren))));
  dialog.ShowOptions(tank);
  // Moving the choice runs SetLabels; the same shape again runs nothing.
  dialog.RadioGroup1->SetItemIndex(tank.shape - 1);
  if (dialog.ShowModal() != ModalOk) return;
  const int index = TankSizeGrp->ItemIndex();
  const QString edited = EncodedTank(dialog);
  if (!tankList_->Replace(index, edited.toStdString())) {
    ShowKeptList();
    return;
  }
  TankSizeGrp->ReplaceItem(index, edited);
  ChartSelectedTank(sender);
}

void TForm1::Addanewtank1Click(QObject* sender) {
  TDefineTankDlg& dialog = DialogOf(DefineTankDlg);
  if (!MayChangeList()) return;
  // Clearing runs no SetLabels: labels, the width's visibility and TankType
  // stay as the last use left them.
  dialog.RadioGroup1->SetItemIndex(-1);
  if (dialog.ShowModal() != ModalOk) return;
  // The new tank is not selected; the chart shows the one that is.
  const QString added = EncodedTank(dialog);
  if (!tankList_->Add(added.toStdString())) {
    ShowKeptList();
    return;
  }
  TankSizeGrp->AddItem(added);
  ChartSelectedTank(sender);
}

}  // namespace kelvane
