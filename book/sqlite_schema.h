// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/book.h"

namespace kelvane {

// The application id an SQLite tank book carries in its header ("KV3B"):
// a file without it is another program's and is never written.
inline constexpr std::uint32_t SqliteBookApplicationId = 0x4B563342;

// The SQL that brings a book of version `from` to version `from + 1`: the
// schema's history, one step per version. A book of version 0 is one of ours
// with no tables yet; a new book is made by running every step.
struct SchemaStep {
  int from;
  std::string sql;
};

// The steps of this program, from version 0 to BookSchemaVersion.
const std::vector<SchemaStep>& SqliteBookSchema();

// The book at `path` read and migrated by `steps` (steps[i].from == i): the
// book of OpenSqliteBook is the one of SqliteBookSchema(). A book of a version
// beyond the last step is refused; an older one is brought forward, all the
// steps in one transaction.
std::unique_ptr<Book> OpenSqliteBookWithSchema(const std::string& path,
                                               const std::vector<SchemaStep>& steps);

}  // namespace kelvane
