#include "platform/too_small_notice.h"

#include "platform/terminal_session.h"

namespace keb {

std::string TooSmallNoticeText(int rows, int cols) {
  return "kebcolor needs " + std::to_string(TerminalSession::kColumns) + "x" +
         std::to_string(TerminalSession::kMinRows) + "; this terminal is " + std::to_string(cols) +
         "x" + std::to_string(rows) + ".";
}

std::string TooSmallNoticeBytes(int rows, int cols) {
  // Default colours, cursor hidden, everything cleared.
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
  if (rows <= 0 || cols <= 0) return out;
  std::string text = TooSmallNoticeText(rows, cols);
  if (static_cast<int>(text.size()) > cols) text.resize(static_cast<std::size_t>(cols));
  const int row = (rows - 1) / 2;
  const int col = (cols - static_cast<int>(text.size())) / 2;
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  out += text;
  return out;
}

}  // namespace keb
