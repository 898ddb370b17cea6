// SPDX-License-Identifier: MIT
#include "text/number_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kelvane {
namespace {

// Sets an environment variable for one test and restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old, hadValue_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (hadValue_) {
      setenv(name_, saved_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string saved_;
  bool hadValue_ = false;
};


TEST(NumberSettingsFromLocale, ReadsThePointOfTheCLocale) {
  ScopedEnv c("LC_ALL", "C");
  EXPECT_EQ(NumberSettingsFromLocale().decimalSeparator, '.');
}

TEST(NumberSettingsFromLocale, FallsBackToThePointForAnUnknownLocale) {
  ScopedEnv unknown("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(NumberSettingsFromLocale().decimalSeparator, '.');
}

// A German locale compiled into a folder of the test's own (the machine's
// installed locales are left alone), found through LOCPATH.
TEST(NumberSettingsFromLocale, ReadsTheCommaOfAGermanLocale) {
  const std::string folder = testing::TempDir() + "kelvane-locales";
  const std::string compile = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" +
                              folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << "localedef (package locales) failed";
  ScopedEnv path("LOCPATH", folder);
  ScopedEnv german("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(NumberSettingsFromLocale().decimalSeparator, ',');
}

}  // namespace
}  // namespace kelvane
