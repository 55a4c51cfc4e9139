// kebkeys' screen: each key as the program receives it, one per line, with
// its character/scan-code pair in hexadecimal first ("0A 1C"), then the
// key's name and how the terminal tells its keys. Two Esc in a row end it.
#pragma once

#include <string>

#include "platform/keyboard_source.h"
#include "platform/video_driver.h"

namespace keb {

// The line for a key: "0A 1C  Ctrl-Enter" with the encoding's short name
// from column kEncodingColumn; CP437 bytes (a character with no key of the
// table is named by itself).
std::string KeyLine(KeyPair pair, KeyEncoding encoding);
// How the keys come in, in words.
const char* EncodingText(KeyEncoding encoding);

class KeyViewer {
 public:
  static constexpr int kEncodingColumn = 34;
  // The first row of the key lines; the rows above are the heading.
  static constexpr int kFirstLine = 4;

  KeyViewer(VideoDriver& video, KeyboardSource& keys) : video_(video), keys_(keys) {}

  // Takes the screen, shows keys until Esc comes twice in a row, hands the
  // screen back.
  void Run();

 private:
  void DrawHeading();
  void AddLine(const std::string& line);
  void Put(int row, const std::string& text, uint8_t attr);

  VideoDriver& video_;
  KeyboardSource& keys_;
  int rows_ = 25;
  int cols_ = 80;
  int nextLine_ = kFirstLine;
  KeyEncoding shown_ = KeyEncoding::Unknown;
};

}  // namespace keb
