// SPDX-License-Identifier: MIT
#include "book/book.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "book/postgres_book.h"
#include "book/sqlite_book.h"

namespace kelvane {

namespace {

bool IsPostgresUrl(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

// Unset and empty variables both come back as an empty string, so callers need only test empty().
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = Variable("HOME");
  if (!home.empty()) return home;
  // The returned string copies pw_dir, whose storage a later getpwuid call may overwrite.
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
    return user->pw_dir;
  throw BookError("No place for the tank book: neither KELVANE_BOOK, XDG_DATA_HOME nor HOME is set");
}

}  // namespace

std::string DefaultBookLocation() {
  // Taken unchecked, so a relative path or a PostgreSQL URL works here too.
  if (std::string book = Variable("KELVANE_BOOK"); !book.empty()) return book;
  // XDG_DATA_HOME must be an absolute path to count; a
  // relative one is ignored as if unset.
  if (std::string data = Variable("XDG_DATA_HOME"); !data.empty() && data.front() == '/')
    return data + "/kelvane/book.sqlite";
  return HomeFolder() + "/.local/share/kelvane/book.sqlite";
}

std::unique_ptr<Book> OpenBook(const std::string& location) {
  const std::string where = location.empty() ? DefaultBookLocation() : location;
  // Tested after the default is filled in, so a URL from KELVANE_BOOK also reaches PostgreSQL.
  if (IsPostgresUrl(where)) return OpenPostgresBook(where);
  return OpenSqliteBook(where);
}

}  // namespace kelvane
