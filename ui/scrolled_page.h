// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace kelvane {

// Lays a scroll area over the whole of `window` and returns the page inside
// it that the window's controls go on: where the screen is too small for the
// window, the window shrinks and every control stays within reach; no scroll
// bar shows while the page fits. The page is owned by the scroll area.
QWidget* AddScrolledPage(QWidget& window);

}  // namespace kelvane
