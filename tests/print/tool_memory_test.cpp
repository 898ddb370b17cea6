// SPDX-License-Identifier: MIT
// The tool run out of memory while a document's print job is open: it ends
// with its error status and message, never an abort, and leaves no print
// spool in its temporary folder.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/print/support/tool_process.h"
#include "tests/support/fault_folder.h"

namespace kelvane::test {
namespace {

// About 2273 pages: a page file of some 42 MB, whose pages all stay in memory.
constexpr const char* TallTank = "100000x48x48 (3000000 gal Round)";
constexpr rlim_t MB = 1024 * 1024;

struct MemoryCase {
  const char* name;
  // "{tall}" stands for the tall tank's page file, "{out}" for a file in the
  // test's folder.
  std::vector<std::string> args;
  rlim_t megabytes;
};

// Each of these ran out of memory at these limits and aborted while the
// store's destructor ended the print job ("terminate called after throwing
// an instance of 'std::bad_alloc'"), or crashed on pages left out of step.
const MemoryCase MemoryCases[] = {
    {"recording the tall tank's pages, 100 MB", {"pages", TallTank, "-o", "{out}"}, 100},
    {"recording the tall tank's pages, 125 MB", {"pages", TallTank, "-o", "{out}"}, 125},
    {"recording the tall tank's pages, 150 MB", {"pages", TallTank, "-o", "{out}"}, 150},
    {"loading to render its last page, 125 MB",
     {"render", "{tall}", "--page", "2273", "--png", "{out}"}, 125},
    {"loading to render its last page, 150 MB",
     {"render", "{tall}", "--page", "2273", "--png", "{out}"}, 150},
    {"printing it to a PDF file, 125 MB", {"print", "{tall}", "--pdf", "{out}"}, 125},
    {"printing it to a PDF file, 150 MB", {"print", "{tall}", "--pdf", "{out}"}, 150},
};

std::vector<std::string> Filled(std::vector<std::string> args, const std::string& tall,
                                const std::string& out) {
  for (std::string& a : args) {
    if (a == "{tall}") a = tall;
    if (a == "{out}") a = out;
  }
  return args;
}

TEST(ToolOutOfMemory, EndsWithItsErrorAndLeavesNoSpool) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
  FaultFolder files("memory_files");
  const std::string tall = files.File("tall.stm");
  {
    FaultFolder tmp("memory_make_tmp");
    ToolProcess make({"pages", TallTank, "-o", tall},
                     {tmp.Path(), files.File("make.err"), files.File("make.out")});
    const int status = make.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << make.Errors();
  }

  int outOfMemory = 0;
  for (const MemoryCase& c : MemoryCases) {
    SCOPED_TRACE(c.name);
    FaultFolder tmp("memory_tmp");
    ToolProcess::Options options{tmp.Path(), files.File("run.err"), files.File("run.out")};
    options.addressSpaceBytes = c.megabytes * MB;
    ToolProcess run(Filled(c.args, tall, files.File("result")), options);
    const int status = run.Wait();
    const std::string errors = run.Errors();
    // Enough memory is fine too: the limit only has to be the tool's problem.
    ASSERT_TRUE(WIFEXITED(status)) << Ending(status) << "\n" << errors;
    if (WEXITSTATUS(status) != 0) {
      EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
      EXPECT_NE(errors.find("memory"), std::string::npos) << errors;
      ++outOfMemory;
    }
    EXPECT_TRUE(tmp.Names().empty()) << "left in TMPDIR: " << *tmp.Names().begin();
  }
  // The limits are low enough to bite: this is a test of running out.
  EXPECT_GT(outOfMemory, 0);
}

}  // namespace
}  // namespace kelvane::test
