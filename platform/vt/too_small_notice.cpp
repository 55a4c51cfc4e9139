#include "platform/vt/too_small_notice.h"

#include "platform/vt/terminal_modes.h"

namespace keb {

namespace {

constexpr int kColumns = 80;
constexpr int kMinRows = 24;

std::string Size(int cols, int rows) { return std::to_string(cols) + "x" + std::to_string(rows); }

std::string Needed() {
  return "kebcolor needs " + Size(kColumns, kMinRows);
}

std::string Present(int rows, int cols) { return "this terminal is " + Size(cols, rows); }

}  // namespace

std::string TooSmallNoticeText(int rows, int cols) {
  return Needed() + "; " + Present(rows, cols) + ".";
}

std::vector<std::string> TooSmallNoticeLines(int rows, int cols) {
  std::vector<std::string> lines;
  const std::string one = TooSmallNoticeText(rows, cols);
  if (static_cast<int>(one.size()) <= cols || rows < 2)
    lines.push_back(one);
  else
    lines = {Needed() + ";", Present(rows, cols) + "."};
  for (std::string& line : lines)
    if (static_cast<int>(line.size()) > cols) line.resize(static_cast<std::size_t>(cols < 0 ? 0 : cols));
  return lines;
}

std::string TooSmallNoticeBytes(int rows, int cols) {
  // Default colours, cursor hidden, everything cleared.
  std::string out(kDefaultAttributes);
  out += kHideCursor;
  out += kClearScreen;
  if (rows <= 0 || cols <= 0) return out;
  const std::vector<std::string> lines = TooSmallNoticeLines(rows, cols);
  const int top = (rows - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + static_cast<int>(i);
    const int col = (cols - static_cast<int>(lines[i].size())) / 2;
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    out += lines[i];
  }
  return out;
}

}  // namespace keb
