// SPDX-License-Identifier: MIT
// kelvane3-cli's --table: a maker's chart read from a CSV file stands for the
// tank's geometry.
#include <unistd.h>

#include <string>
#include <vector>

#include "app/cli_support.h"
#include "io/input_file.h"
#include "tank/table_tank.h"

namespace kelvane {

TankModel ModelFor(const CheckedTank& tank, const std::string& table, bool metric) {
  if (table.empty()) return ModelOf(tank.values);
  const bool standard = table == StandardStream;
  const std::string name = standard ? StandardInputName : table;
  const std::vector<std::uint8_t> bytes =
      standard ? ReadInputStream(STDIN_FILENO, StandardInputName, MaxTableFileBytes)
               : ReadInputFile(table, MaxTableFileBytes);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return TableModel(TableTank::FromCsv(text, name, metric), tank.values, name);
}

}  // namespace kelvane
