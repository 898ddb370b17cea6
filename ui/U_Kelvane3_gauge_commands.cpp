// SPDX-License-Identifier: MIT
// The tank list's gauge and delivery check commands: each opens its window
// for the tank selected now, made at its first use and kept, hidden, after.
#include "ui/U_Kelvane3.h"

#include "ui/U_DeliveryCheck.h"
#include "ui/U_Gauge.h"
#include "ui/radio_group.h"

namespace kelvane {

void TForm1::Gauge1Click(QObject*) {
  const std::string description = TankSizeGrp->ItemText(TankSizeGrp->ItemIndex());
  if (GaugeDlg == nullptr) GaugeDlg = new TGaugeDlg(this, layout_.Scale());
  GaugeDlg->ShowFor(description);
}

void TForm1::Deliverycheck1Click(QObject*) {
  const std::string description = TankSizeGrp->ItemText(TankSizeGrp->ItemIndex());
  if (DeliveryCheckDlg == nullptr) DeliveryCheckDlg = new TDeliveryCheckDlg(this, layout_.Scale());
  DeliveryCheckDlg->ShowFor(description);
}

}  // namespace kelvane
