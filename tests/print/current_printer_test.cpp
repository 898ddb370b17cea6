// SPDX-License-Identifier: MIT
#include "print/current_printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "print/fake_printer.h"
#include "text/error.h"

namespace kelvane {
namespace {

// This program talks to no scheduler: libcups reads CUPS_SERVER once, before
// its first request, and finds nothing there.
class NoScheduler : public ::testing::Environment {
 public:
  void SetUp() override { setenv("CUPS_SERVER", "/nonexistent/kelvane3-cups.sock", 1); }
};
const auto* const noScheduler = ::testing::AddGlobalTestEnvironment(new NoScheduler);

TEST(CurrentPrinter, WithoutPrintersIsTheEmbeddedPdfPrinter) {
  // The C locale, on A4, is on every machine.
  setenv("LC_ALL", "C", 1);
  SetCurrentPrinter(nullptr);
  EXPECT_TRUE(InstalledPrinters().empty());
  Printer& printer = CurrentPrinter();
  EXPECT_EQ(printer.Name(), "PDF file");
  EXPECT_EQ(printer.PhysPageSize(), (Size{4961, 7016}));
  EXPECT_EQ(printer.PrintOffset(), (Point{100, 100}));
  EXPECT_EQ(&CurrentPrinter(), &printer) << "chosen once";
}

TEST(CurrentPrinter, IsTheOneInstalled) {
  auto fake = std::make_unique<FakePrinter>(PageGeometry{}, "Test queue");
  FakePrinter* installed = fake.get();
  SetCurrentPrinter(std::move(fake));
  EXPECT_EQ(&CurrentPrinter(), installed);
  CurrentPrinter().BeginDoc();
  CurrentPrinter().EndDoc();
  EXPECT_EQ(installed->Jobs().size(), 1u);
  SetCurrentPrinter(nullptr);
  EXPECT_EQ(CurrentPrinter().Name(), "PDF file") << "null puts the default back";
}

TEST(CurrentPrinter, UnknownNameIsAnErrorNamingIt) {
  try {
    MakePrinter("No Such Queue");
    ADD_FAILURE() << "a printer that does not exist";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("No Such Queue"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace kelvane
