// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "qt/gui_application.h"
#include "tests/print/support/cups_fixture.h"

namespace kelvane::test {

// Tests on one private scheduler and queue for the whole program (ctest runs
// it as one test). Where no scheduler can be run, every test is skipped with
// the reason; when one runs but the queue cannot be set up, every test fails
// with it.
class CupsQueueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      queue = std::make_unique<CupsPdfQueue>();
    } catch (const CupsUnavailable& error) {
      unavailable = true;
      setupError = error.what();
    } catch (const std::runtime_error& error) {
      setupError = error.what();
    }
  }
  static void TearDownTestSuite() { queue.reset(); }

  void SetUp() override {
    if (!queue && unavailable) GTEST_SKIP() << "no CUPS scheduler of our own: " << setupError;
    if (!queue) FAIL() << "no CUPS queue to print to: " << setupError;
    EnsureGuiApplication();
  }

  static inline std::unique_ptr<CupsPdfQueue> queue;
  static inline bool unavailable = false;
  static inline std::string setupError;
};

}  // namespace kelvane::test
