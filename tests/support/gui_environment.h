// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "qt/gui_application.h"

namespace kelvane {

// Text drawn with Qt needs the application's fonts: every test program that
// includes this starts a QGuiApplication (offscreen) before its tests run.
class GuiEnvironment : public testing::Environment {
 public:
  void SetUp() override { EnsureGuiApplication(); }
};

inline testing::Environment* const GuiEnvironmentRegistration =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace kelvane
