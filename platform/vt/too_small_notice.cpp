/*
 * Composes the notice as one string for the caller to send, placing each line by an absolute
 * cursor move.
 */
#include "platform/vt/too_small_notice.h"

#include "platform/vt/terminal_modes.h"

namespace keb {

std::string TooSmallNoticeBytes(const std::vector<std::string>& lines, int rows, int cols) {
  // Default colours, cursor hidden, everything cleared.
  std::string out(kDefaultAttributes);
  out += kHideCursor;
  out += kClearScreen;
  if (rows <= 0 || cols <= 0) return out;
  // Negative when there are more lines than rows: 5 lines on 3 rows give -1, so the first and last
  // are skipped.
  const int top = (rows - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + static_cast<int>(i);
    if (row < 0 || row >= rows) continue;
    // Cutting to cols keeps col from going negative.
    const std::string text = lines[i].substr(0, static_cast<std::size_t>(cols));
    const int col = (cols - static_cast<int>(text.size())) / 2;
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    out += text;
  }
  return out;
}

}  // namespace keb
