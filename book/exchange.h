// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "book/book_entries.h"

namespace kelvane {

// A whole book as one JSON object, the form `book export` writes and
// `book import` reads:
//
//   {
//     "format": "kelvane tank book",
//     "version": 1,
//     "list_kept": false,
//     "tanks": [
//       {"name": "Basement", "description": "...", "table": "", "fill_limit": "90%",
//        "reorder": "", "note": "",
//        "log": [
//          {"date": "2027-01-04", "kind": "reading", "stick": 22.5, "water": 0.25,
//           "temperature": 55},
//          {"date": "2027-01-09", "kind": "delivery", "gallons": 150.2,
//           "before": 8, "after": 38.5, "ticket": "A-1702"}]}],
//     "degree_days": [{"date": "2027-01-01", "hdd": 31.5}]
//   }
//
// Tanks in list order, each log by date; a reading's stick and a delivery's
// gallons are always written, the optional numbers only when present. A
// reader may leave out the tank's texts, "ticket", "log", "degree_days" and
// "list_kept" (empty, none, false). The book's own ids are not written.
std::string BookToJson(const BookContents& contents);

// The book that BookToJson wrote. Text that is not that form throws BookError
// naming `name` (the file) and what is wrong, with the place in the object:
// "\"old.json\" is not a tank book export: tanks[1].log[0].stick: a number is missing".
BookContents BookFromJson(std::string_view text, const std::string& name);

}  // namespace kelvane
