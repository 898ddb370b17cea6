// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "book/book.h"

namespace kelvane {

// The book in the PostgreSQL database that the libpq URL `url` names
// (postgresql://host/db; the PG* variables fill in what it leaves out).
std::unique_ptr<Book> OpenPostgresBook(const std::string& url);

}  // namespace kelvane
