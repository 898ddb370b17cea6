// SPDX-License-Identifier: MIT
#include "text/number_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace kelvane {

namespace {
NumberSettings& Settings() {
  static NumberSettings settings;
  return settings;
}
}  // namespace

const NumberSettings& CurrentNumberSettings() { return Settings(); }

void SetNumberSettings(const NumberSettings& settings) { Settings() = settings; }

NumberSettings NumberSettingsFromLocale() {
  NumberSettings result;
  // A locale object of its own, so that the process's C locale (which Qt
  // changes) plays no part.
  locale_t userLocale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (userLocale == static_cast<locale_t>(nullptr)) return result;
  const char* radix = nl_langinfo_l(RADIXCHAR, userLocale);
  if (radix != nullptr && std::strlen(radix) == 1) result.decimalSeparator = radix[0];
  freelocale(userLocale);
  return result;
}

}  // namespace kelvane
