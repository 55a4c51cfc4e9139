// The too-small notice on a VT terminal: the bytes that clear it and draw
// the notice's lines (too_small_notice.h) centred on it.
#pragma once

#include <string>
#include <vector>

namespace keb {

// For a terminal of rows x cols: default colours, cursor hidden, everything
// cleared, then each line centred; nothing is written outside it.
std::string TooSmallNoticeBytes(const std::vector<std::string>& lines, int rows, int cols);

}  // namespace keb
