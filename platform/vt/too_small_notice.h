// What the terminal shows while it is too small for the screen: a cleared
// terminal with a short centred notice naming the size needed and the size
// it has.
#pragma once

#include <string>
#include <vector>

namespace keb {

// The notice's text for a terminal of rows x cols, on one line.
std::string TooSmallNoticeText(int rows, int cols);

// The notice as shown: the one line when it fits the width, else the size
// needed and the size there is on two lines; each cut to the width.
std::vector<std::string> TooSmallNoticeLines(int rows, int cols);

// The bytes that clear such a terminal and draw the notice centred on it;
// nothing is written outside it.
std::string TooSmallNoticeBytes(int rows, int cols);

}  // namespace keb
