// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

namespace kelvane {

// The caption as it is read out: without the mnemonic's marker.
inline QString Shown(const QString& caption) { return QString(caption).remove('&'); }

// A new control with its caption, which is also its accessible name.
template <typename Control>
Control* Captioned(const QString& caption, QWidget* parent) {
  auto* const control = new Control(caption, parent);
  control->setAccessibleName(Shown(caption));
  return control;
}

}  // namespace kelvane
