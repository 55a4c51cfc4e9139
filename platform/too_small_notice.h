// What the user sees while the terminal (or console window) is smaller than
// the screen: a short notice naming the size the screen needs and the size
// there is. The back ends draw it, cleared and centred.
#pragma once

#include <string>
#include <vector>

namespace keb {

// The notice's text for a screen of needRows x needCols on a terminal of
// rows x cols, on one line.
std::string TooSmallNoticeText(int needRows, int needCols, int rows, int cols);

// The notice as shown: the one line when it fits the width, else the size
// needed and the size there is on two lines; each cut to the width.
std::vector<std::string> TooSmallNoticeLines(int needRows, int needCols, int rows, int cols);

}  // namespace keb
