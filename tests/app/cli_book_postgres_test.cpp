// SPDX-License-Identifier: MIT
// kelvane3-cli book on a shared book: a private PostgreSQL server of the
// test's own, the tool run as processes against it, several at once.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/book_tool_run.h"
#include "tests/book/support/postgres_server.h"

namespace kelvane {
namespace {

using test::Folder;
using test::LogReadingsAtOnce;
using test::ReadAll;
using test::Tool;
using test::ToolRun;

// Four writers at once, 100 readings each, into one shared book: all there
// after; the book then carried into an SQLite file and out again unchanged.
TEST(CliBookPostgres, WritersAtOnceAndTheBookCarriedToAFile) {
  std::string why;
  test::PostgresServer* server = test::SharedPostgresServer(why);
  if (server == nullptr) GTEST_SKIP() << "no PostgreSQL server of the test's own: " << why;
  const std::string url = server->CreateDatabase("cli_book");
  ASSERT_EQ(Tool({"book", "--book", url, "add", "14 Elm St", "30x40x72 (375 gal Box)"}).status, 0);
  const ToolRun taken = Tool({"book", "--book", url, "add", "14 Elm St", "30x40x72 (375 gal Box)"});
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.err.find("14 Elm St"), std::string::npos) << taken.err;

  constexpr int Writers = 4, Each = 100;
  const std::vector<int> failures = LogReadingsAtOnce(url, "14 Elm St", Writers, Each);
  for (int w = 0; w < Writers; ++w) EXPECT_EQ(failures[w], 0) << "writer " << w;
  const ToolRun history = Tool({"book", "--book", url, "history", "14 Elm St", "--csv"});
  ASSERT_EQ(history.status, 0) << history.err;
  std::set<std::string> rows;
  std::istringstream lines(history.out);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) rows.insert(line);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(Writers * Each));

  Folder dir;
  const ToolRun exported = Tool({"book", "--book", url, "export", dir / "shared.json"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  ASSERT_EQ(Tool({"book", "--book", dir / "copy.sqlite", "import", dir / "shared.json"}).status, 0);
  const ToolRun again = Tool({"book", "--book", dir / "copy.sqlite", "export", "-"});
  EXPECT_EQ(again.out, ReadAll(dir / "shared.json"));
}

}  // namespace
}  // namespace kelvane
