// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "book/book_entries.h"

namespace kelvane {

// What every book refuses to store, whatever keeps it, each an EntryError
// naming the field: a tank without a name; an entry or a degree day whose
// number is not finite or whose date falls outside the book's years.
void RequireTankName(const std::string& name);
void RequireStorableEntry(const LogEntry& entry);
void RequireStorableDay(const DegreeDay& day);

// The books' words for a name already taken and for a tank they do not hold.
std::string NameTakenMessage(const std::string& name);
std::string NoTankMessage(std::int64_t id);

}  // namespace kelvane
