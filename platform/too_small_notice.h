// What the terminal shows while it is too small for the screen: a cleared
// terminal with one centred line naming the size needed and the size it has.
#pragma once

#include <string>

namespace keb {

// The notice's text for a terminal of rows x cols.
std::string TooSmallNoticeText(int rows, int cols);

// The bytes that clear such a terminal and draw the notice on it, cut to
// its width; nothing is written past its last column.
std::string TooSmallNoticeBytes(int rows, int cols);

}  // namespace keb
