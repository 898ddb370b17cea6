// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

// Creates the process's QGuiApplication if there is none yet; text needs one
// for its fonts, pictures drawn on images need nothing else. It runs on the
// offscreen platform unless QT_QPA_PLATFORM names another, and lives until the
// process ends.
void EnsureGuiApplication();

}  // namespace kelvane
