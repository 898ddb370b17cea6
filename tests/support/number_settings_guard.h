// SPDX-License-Identifier: MIT
#pragma once

#include "text/number_settings.h"

namespace kelvane {

// Sets the decimal separator for one test and puts the previous one back.
class DecimalSeparatorGuard {
 public:
  explicit DecimalSeparatorGuard(char separator) : saved_(CurrentNumberSettings()) {
    NumberSettings settings = saved_;
    settings.decimalSeparator = separator;
    SetNumberSettings(settings);
  }
  ~DecimalSeparatorGuard() { SetNumberSettings(saved_); }
  DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
  DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

 private:
  NumberSettings saved_;
};

}  // namespace kelvane
