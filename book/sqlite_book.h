// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "book/book.h"

namespace kelvane {

// The book in the SQLite file at `path` (OpenBook's rules).
std::unique_ptr<Book> OpenSqliteBook(const std::string& path);

}  // namespace kelvane
