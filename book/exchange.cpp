// SPDX-License-Identifier: MIT
#include "book/exchange.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

#include "book/book.h"
#include "book/date.h"

namespace kelvane {

namespace {

using Json = nlohmann::ordered_json;

// Writes a whole book as JSON text and reads such text back. Reading parses the text, then walks
// the object from the top down through small typed accessors, which are given the path of the
// place they look at. What they find wrong is thrown as a Fault with that path, and the public
// reader turns it into a BookError naming the file. Tanks and their logs are held in two lists
// matched by index, in both directions.
constexpr const char* FormatName = "kelvane tank book";
// The reader takes this number alone, so raising it makes books written with the old number
// unreadable unless the check in ContentsFrom changes too.
constexpr int FormatVersion = 1;

// What is wrong at a place of the object ("tanks[1].log[0].stick").
struct Fault {
  // Empty when the fault is in the book object as a whole; the message then leaves out the place.
  std::string where;
  std::string what;
};

std::string At(const std::string& where, const std::string& key) {
  return where.empty() ? key : where + "." + key;
}

std::string At(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

// Refuses unknown fields, so a misspelt optional field is reported instead of being read as
// absent. Missing fields are left to the accessors. A field added to the form must be added to the
// caller's list as well.
void RequireObject(const Json& value, const std::string& where, std::initializer_list<const char*> keys) {
  if (!value.is_object()) throw Fault{where, "an object is expected"};
  for (const auto& [key, item] : value.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) throw Fault{At(where, key), "no such field"};
  }
}

// The pointer leads into `object` and lasts only as long as it does. A field written as null is
// present, not absent, so it gets a pointer and then fails the caller's type check.
const Json* Field(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() ? &*found : nullptr;
}

// `required` asks only that the field be there: an empty text passes. An optional field that is
// absent also reads as empty, so the caller cannot tell the two apart.
std::string Text(const Json& object, const std::string& where, const char* key, bool required = false) {
  const Json* value = Field(object, key);
  if (value == nullptr) {
    if (required) throw Fault{At(where, key), "a text is missing"};
    return {};
  }
  if (!value->is_string()) throw Fault{At(where, key), "a text is expected"};
  return value->get<std::string>();
}

std::optional<double> Number(const Json& object, const std::string& where, const char* key) {
  const Json* value = Field(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_number()) throw Fault{At(where, key), "a number is expected"};
  const double number = value->get<double>();
  if (!std::isfinite(number)) throw Fault{At(where, key), "the number is out of range"};
  return number;
}

double RequiredNumber(const Json& object, const std::string& where, const char* key) {
  const std::optional<double> number = Number(object, where, key);
  // Tests for presence, not value, so a given 0 is accepted.
  if (!number) throw Fault{At(where, key), "a number is missing"};
  return *number;
}

Date DateField(const Json& object, const std::string& where) {
  const std::string text = Text(object, where, "date", true);
  Date date;
  if (!ReadDate(text, date)) throw Fault{At(where, "date"), "'" + text + "' is not a date (YYYY-MM-DD)"};
  return date;
}

const Json& List(const Json& object, const std::string& where, const char* key) {
  // Static because the function returns a reference: the empty list for an absent field must
  // outlive the call.
  static const Json None = Json::array();
  const Json* value = Field(object, key);
  if (value == nullptr) return None;
  if (!value->is_array()) throw Fault{At(where, key), "a list is expected"};
  return *value;
}

LogEntry EntryFrom(const Json& item, const std::string& where) {
  // Which fields are allowed depends on the kind, so only the object's type can be tested before
  // the kind is read.
  if (!item.is_object()) throw Fault{where, "an object is expected"};
  const std::string kind = Text(item, where, "kind", true);
  LogEntry entry;
  if (kind == "reading") {
    RequireObject(item, where, {"date", "kind", "stick", "water", "temperature"});
    entry.kind = EntryKind::Reading;
    entry.stick = RequiredNumber(item, where, "stick");
    // An absent number stays empty, which keeps "not measured" apart from a reading of 0.
    entry.water = Number(item, where, "water");
    entry.temperature = Number(item, where, "temperature");
  } else if (kind == "delivery") {
    RequireObject(item, where, {"date", "kind", "gallons", "before", "after", "ticket"});
    entry.kind = EntryKind::Delivery;
    entry.gallons = RequiredNumber(item, where, "gallons");
    entry.before = Number(item, where, "before");
    entry.after = Number(item, where, "after");
    entry.ticket = Text(item, where, "ticket");
  } else {
    throw Fault{At(where, "kind"), "'" + kind + "' is neither 'reading' nor 'delivery'"};
  }
  // The entry's id keeps its default, since the form carries none.
  entry.date = DateField(item, where);
  return entry;
}

BookContents ContentsFrom(const Json& book) {
  RequireObject(book, "", {"format", "version", "list_kept", "tanks", "degree_days"});
  if (Text(book, "", "format", true) != FormatName) throw Fault{"format", "this is not \"" + std::string(FormatName) + "\""};
  const Json* version = Field(book, "version");
  // A number written as 1.0 is a floating-point value to the JSON library and is refused here.
  if (version == nullptr || !version->is_number_integer()) throw Fault{"version", "a whole number is expected"};
  if (version->get<long long>() != FormatVersion)
    throw Fault{"version", "version " + version->dump() + " is not one this Kelvane 3 reads (it reads " +
                               std::to_string(FormatVersion) + ")"};
  BookContents contents;
  if (const Json* kept = Field(book, "list_kept"); kept != nullptr) {
    if (!kept->is_boolean()) throw Fault{"list_kept", "true or false is expected"};
    contents.listKept = kept->get<bool>();
  }
  const Json& tanks = List(book, "", "tanks");
  for (std::size_t i = 0; i < tanks.size(); ++i) {
    const std::string where = At("tanks", i);
    const Json& item = tanks[i];
    RequireObject(item, where, {"name", "description", "table", "fill_limit", "reorder", "note", "log"});
    BookTank tank;
    tank.name = Text(item, where, "name", true);
    // Text has only made sure that the name is present, so an empty one is caught here.
    if (tank.name.empty()) throw Fault{At(where, "name"), "a tank needs a name"};
    // The description, table and limits are taken over as text; nothing here works out whether
    // they can be read as a tank.
    tank.description = Text(item, where, "description");
    tank.table = Text(item, where, "table");
    tank.fillLimit = Text(item, where, "fill_limit");
    tank.reorder = Text(item, where, "reorder");
    tank.note = Text(item, where, "note");
    std::vector<LogEntry> log;
    const Json& entries = List(item, where, "log");
    // Entries keep the order of the text. The nested At calls build places such as
    // tanks[1].log[0].
    for (std::size_t j = 0; j < entries.size(); ++j) log.push_back(EntryFrom(entries[j], At(At(where, "log"), j)));
    // Both lists grow together, even for an empty log, so that logs[i] belongs to tanks[i].
    contents.tanks.push_back(std::move(tank));
    contents.logs.push_back(std::move(log));
  }
  const Json& days = List(book, "", "degree_days");
  for (std::size_t i = 0; i < days.size(); ++i) {
    const std::string where = At("degree_days", i);
    RequireObject(days[i], where, {"date", "hdd"});
    // Braces evaluate from left to right, so a bad date is reported before a bad hdd.
    contents.degreeDays.push_back({DateField(days[i], where), RequiredNumber(days[i], where, "hdd")});
  }
  return contents;
}

// The field names must match those EntryFrom allows for the same kind. The JSON type keeps
// insertion order, so the fields come out in the order set here.
Json EntryJson(const LogEntry& entry) {
  Json item = {{"date", FormatDate(entry.date)}};
  if (entry.kind == EntryKind::Reading) {
    item["kind"] = "reading";
    item["stick"] = entry.stick;
    // Tests whether a value is present, so a water reading of 0 is still written.
    if (entry.water) item["water"] = *entry.water;
    if (entry.temperature) item["temperature"] = *entry.temperature;
  } else {
    item["kind"] = "delivery";
    item["gallons"] = entry.gallons;
    if (entry.before) item["before"] = *entry.before;
    if (entry.after) item["after"] = *entry.after;
    // An empty ticket is left out and reads back as empty, so nothing is lost.
    if (!entry.ticket.empty()) item["ticket"] = entry.ticket;
  }
  return item;
}

}  // namespace

std::string BookToJson(const BookContents& contents) {
  Json tanks = Json::array();
  for (std::size_t i = 0; i < contents.tanks.size(); ++i) {
    const BookTank& tank = contents.tanks[i];
    Json log = Json::array();
    // A tank without a matching entry in `logs` is written with an empty log.
    if (i < contents.logs.size())
      for (const LogEntry& entry : contents.logs[i]) log.push_back(EntryJson(entry));
    // The library makes an object of a list of pairs that each start with a text. The tank's texts
    // are written even when empty.
    tanks.push_back({{"name", tank.name},
                     {"description", tank.description},
                     {"table", tank.table},
                     {"fill_limit", tank.fillLimit},
                     {"reorder", tank.reorder},
                     {"note", tank.note},
                     {"log", std::move(log)}});
  }
  Json days = Json::array();
  for (const DegreeDay& day : contents.degreeDays) days.push_back({{"date", FormatDate(day.date)}, {"hdd", day.hdd}});
  const Json book = {{"format", FormatName},
                     {"version", FormatVersion},
                     {"list_kept", contents.listKept},
                     {"tanks", std::move(tanks)},
                     {"degree_days", std::move(days)}};
  // Invalid UTF-8 in a text is written as U+FFFD rather than refused.
  return book.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

BookContents BookFromJson(std::string_view text, const std::string& name) {
  const std::string refused = "\"" + name + "\" is not a tank book export: ";
  Json book;
  try {
    book = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // The library's text opens with a bracketed tag; cutting it off lets the message begin with
    // "parse error at".
    std::string message = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    if (const auto end = message.find("] "); message.starts_with("[json.exception.") && end != std::string::npos)
      message.erase(0, end + 2);
    throw BookError(refused + message);
  }
  try {
    return ContentsFrom(book);
  } catch (const Fault& fault) {
    throw BookError(refused + (fault.where.empty() ? fault.what : fault.where + ": " + fault.what));
  }
}

}  // namespace kelvane
