// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

// The user's number conventions, read once at start-up. Conversions to and
// from text use nothing else.
struct NumberSettings {
  char decimalSeparator = '.';
};

const NumberSettings& CurrentNumberSettings();

// Replaces the process's settings (start-up, and tests).
void SetNumberSettings(const NumberSettings& settings);

// The settings of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG). A locale
// that is not installed, or whose separator is not a single byte, gives '.'.
NumberSettings NumberSettingsFromLocale();

}  // namespace kelvane
