// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

// Creates the process's QGuiApplication if there is none yet; text needs one
// for its fonts, pictures drawn on images need nothing else. It always runs on
// the offscreen platform, whatever QT_QPA_PLATFORM says, and lives until the
// process ends. A signal that arrives while it is made throws Interrupted
// once it is made (io/interrupt.h).
void EnsureGuiApplication();

// Every message of Qt's own (its warnings, fontconfig's complaints) goes to
// standard error as "<program>: <message>", in one write. `program` must live
// as long as the process.
void PrefixQtMessages(const char* program);

}  // namespace kelvane
