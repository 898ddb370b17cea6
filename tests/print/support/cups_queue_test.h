#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "gfx/qt/gui_application.h"
#include "tests/print/support/cups_fixture.h"

namespace kelvane::test {

// Tests on one scheduler and cups-pdf queue for the whole program (ctest runs
// it as one test). Starting a scheduler and adding a queue take root, as CI
// runs; a developer's own account is told so and skips. When they cannot be
// set up as root, every test fails with the reason.
class CupsQueueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      queue = std::make_unique<CupsPdfQueue>();
    } catch (const std::runtime_error& error) {
      setupError = error.what();
    }
  }
  static void TearDownTestSuite() { queue.reset(); }

  void SetUp() override {
    if (!queue && geteuid() != 0) GTEST_SKIP() << "needs root to run cupsd: " << setupError;
    if (!queue) FAIL() << "no CUPS queue to print to: " << setupError;
    EnsureGuiApplication();
  }

  static inline std::unique_ptr<CupsPdfQueue> queue;
  static inline std::string setupError;
};

}  // namespace kelvane::test
