/*
 * Builds the notice from two halves, joined on one line or put on two.
 */
#include "platform/too_small_notice.h"

namespace keb {

namespace {

// Columns come first in the text, though the callers take rows first.
std::string Size(int cols, int rows) { return std::to_string(cols) + "x" + std::to_string(rows); }

std::string Needed(int rows, int cols) { return "kebcolor needs " + Size(cols, rows); }

std::string Present(int rows, int cols) { return "this terminal is " + Size(cols, rows); }

}  // namespace

std::string TooSmallNoticeText(int needRows, int needCols, int rows, int cols) {
  return Needed(needRows, needCols) + "; " + Present(rows, cols) + ".";
}

std::vector<std::string> TooSmallNoticeLines(int needRows, int needCols, int rows, int cols) {
  std::vector<std::string> lines;
  const std::string one = TooSmallNoticeText(needRows, needCols, rows, cols);
  // For 25 rows of 80, "kebcolor needs 80x25; this terminal is 40x20." has 45 characters, so at 40
  // columns it splits into 21 and 23. A single row keeps one line, cut below.
  if (static_cast<int>(one.size()) <= cols || rows < 2)
    lines.push_back(one);
  else
    lines = {Needed(needRows, needCols) + ";", Present(rows, cols) + "."};
  for (std::string& line : lines)
    if (static_cast<int>(line.size()) > cols) line.resize(static_cast<std::size_t>(cols < 0 ? 0 : cols));
  return lines;
}

}  // namespace keb
