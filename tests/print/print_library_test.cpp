// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "print/cups_library.h"
#include "text/error.h"

namespace kelvane {
namespace {

// The message of the Error that loading `soname` throws; empty if it loads.
std::string LoadFailure(const std::string& soname) {
  try {
    LoadCupsLibrary(soname);
  } catch (const Error& error) {
    return error.what();
  }
  return {};
}

TEST(CupsLibrary, RefusalsNameTheLibraryAndWhy) {
  struct Case {
    const char* name;
    const char* soname;
    const char* reason;  // the part after "cannot be loaded: "
  };
  const Case cases[] = {
      {"no such library", "libkelvane3-no-such-library.so.1",
       "libkelvane3-no-such-library.so.1: cannot open shared object file"},
      // A library that loads but is not libcups: the first missing function.
      {"another library", "libz.so.1", "it has no function cupsAddDestMediaOptions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = LoadFailure(c.soname);
    const std::string start =
        std::string("The print system library ") + c.soname + " cannot be loaded: " + c.reason;
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
  }
}

TEST(CupsLibrary, TheInstalledOneHasEveryFunction) {
  const CupsLibrary& cups = Cups();
  EXPECT_EQ(CupsIfPresent(), &cups) << "loaded once";
#define KELVANE_CUPS_FUNCTION(name) EXPECT_NE(cups.name, nullptr) << #name;
#include "print/cups_functions.inc"
#undef KELVANE_CUPS_FUNCTION
  // The functions are libcups's own: its default port answers.
  EXPECT_GT(cups.ippPort(), 0);
}

}  // namespace
}  // namespace kelvane
