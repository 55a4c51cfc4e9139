/*
 * Breaks a text to the current window's width and writes it row by row, and remembers a window
 * that ran out of room so that later texts of the sequence are refused.
 */
#include "screenlib/video/wrapped_text.h"

#include <cstring>

#include "data/error_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/video/window_manager.h"

namespace keb {

int WrappedText::WriteWrapped(int row, int col, const char* text, int attrIndex) {
  if (!text || !*text) return row;
  Window* w = nullptr;
  const int current = windows_.CurrentWindow(&w);
  if (current < 0 || !w) {
    errors_.ReportError(ERR_NO_CURRENT_WINDOW, current, KIND_ERROR);
    return -2;
  }
  // A text sequence starts at row 0; a window that filled up in the current
  // sequence takes nothing more.
  if (row == 0 || current != fullWindow_) full_ = false;
  if (full_ || row < 0) return -1;

  const bool direct = w->params.direct != 0;
  // A direct window is bounded by its interior, a buffered one by its whole buffer.
  const int width = (direct ? w->innerWidth : w->params.bufferCols) - col;
  const int lastRow = (direct ? w->innerHeight : w->params.bufferRows) - 1;
  if (width <= 0 || col < 0) return MarkFull(current);

  const int length = static_cast<int>(std::strlen(text));
  int p = 0;
  for (;;) {
    if (row > lastRow) return MarkFull(current);
    int b;
    if (length - p <= width) {
      b = length;
    } else {
      b = p + width;
      // Looks backwards for a break; a word without one is cut, so "abcdefgh" at width 5 becomes
      // "abcde" and "fgh".
      for (int i = p + width - 1; i > p; --i) {
        if (text[i] == ' ' || text[i] == '\n') {
          b = i;
          break;
        }
      }
    }
    int end = p;
    while (end < b && text[end] != '\n') ++end;
    windows_.WinPutTextAttr(row, col, text + p, attrIndex, end - p);
    ++row;
    p = end;
    while (p < length && text[p] == ' ') ++p;
    // Takes one line feed only, so a second one in a row yields an empty row.
    if (p < length && text[p] == '\n') ++p;
    if (p >= length) return row;
  }
}

int WrappedText::MarkFull(int window) {
  full_ = true;
  fullWindow_ = window;
  return -1;
}

}  // namespace keb
