// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>

namespace kelvane {

// The program's settings file in the user's configuration folder
// (~/.config/kelvane/kelvane3.conf), where the windows keep their choices
// between runs, each in a group of its own.
inline QSettings ProgramSettings() {
  return QSettings(QSettings::UserScope, QStringLiteral("kelvane"), QStringLiteral("kelvane3"));
}

}  // namespace kelvane
