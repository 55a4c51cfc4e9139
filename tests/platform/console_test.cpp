/*
 * Checks how console output is followed to tell whether its last line still lacks a line end. Each
 * case passes its writes to LeavesLineOpen in order and hands every result on as the state for the
 * next.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keb {
namespace {

TEST(ConsoleLines, ALineLeftWithoutItsLineEndStaysOpenUntilOneFollows) {
  // The writes of a run, in order, and whether the last line is then open.
  const struct {
    const char* what;
    std::vector<std::string> writes;
    bool open;
  } cases[] = {
      {"nothing written", {}, false},
      {"the refusal", {"There is no CONFIG.KEB file to update!"}, true},
      {"a start-up failure", {"The file could not be opened.", "\r\nFailure.\r\n"}, false},
      {"a line ended by LF alone", {"text\n"}, false},
      {"a CR is no line end", {"text\r"}, true},
      {"bells only", {"\x07", "\x07"}, false},
      {"a bell after an open line", {"text", "\x07"}, true},
      {"a bell after an ended line", {"text\r\n", "\x07"}, false},
      {"a bell inside the bytes", {"text\r\n\x07"}, false},
      {"an empty write", {"text", ""}, true},
  };
  for (const auto& c : cases) {
    bool open = false;
    // The earlier state counts when the bytes do not settle the matter: a bell after "text" leaves
    // true, after "text\r\n" false.
    for (const std::string& bytes : c.writes) open = LeavesLineOpen(open, bytes);
    EXPECT_EQ(open, c.open) << c.what;
  }
}

}  // namespace
}  // namespace keb
