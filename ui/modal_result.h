// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

// How a modal window closed, as its ShowModal returns it: none while it is
// open, then OK or Cancel.
enum ModalResult : int {
  ModalNone = 0,
  ModalOk = 1,
  ModalCancel = 2,
};

}  // namespace kelvane
