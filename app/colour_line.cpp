#include "app/colour_line.h"

#include <cerrno>
#include <cstring>

#include "app/app_state.h"
#include "platform/ascii.h"
#include "platform/host_files.h"

namespace keb {

namespace {

struct LetterColour {
  char letter;
  uint8_t colour;
};

constexpr LetterColour kLetters[] = {
    {'b', 1}, {'g', 2},  {'c', 3},  {'r', 4},  {'n', 5},  {'y', 6},  {'w', 7},
    {'B', 9}, {'G', 10}, {'C', 11}, {'R', 12}, {'M', 13}, {'Y', 14}, {'W', 15},
};

constexpr char kKeyword[] = "KEBColor";
constexpr int kKeywordLength = 8;
// Longest piece of a line taken at once; a longer line goes on in the next piece.
constexpr int kLineLimit = 79;
constexpr char kWordSeparators[] = " \t\n";

}  // namespace

int LetterToAttribute(int ch) {
  auto c = static_cast<signed char>(ch & 0xFF);
  for (const LetterColour& lc : kLetters)
    if (lc.letter == c) return lc.colour;
  return 0;
}

uint8_t AttributeToLetter(int colour) {
  for (const LetterColour& lc : kLetters)
    if (lc.colour == colour) return static_cast<uint8_t>(lc.letter);
  return 0;
}

bool ReadColourLine(HostFiles& files, uint16_t colours[7], std::string* reason) {
  char letters[80] = "CGBwYMR";
  TextFile file;
  // Fails with the host's reason; the colours stay as they were.
  auto unreadable = [reason](int error) {
    if (reason)
      *reason = error != 0 ? HostFiles::ErrorText(error) : std::string("not a regular file");
    return false;
  };
  if (!file.Open(files, "CONFIG.KEB")) {
    const int error = files.LastError();
    return error == ENOENT ? true : unreadable(error);
  }

  char line[kLineLimit + 1];
  file.Gets(line, kLineLimit);
  // A read that meets the end of the file ends the loop before its line is
  // looked at, so a last line without a line end is never examined.
  while (!file.Eof()) {
    if (AsciiCaseEqualN(line, kKeyword, kKeywordLength)) {
      char* save = nullptr;
      char* first = ::strtok_r(line, kWordSeparators, &save);
      char* second = first ? ::strtok_r(nullptr, kWordSeparators, &save) : nullptr;
      // The word and its zero byte overwrite only the start of the buffer;
      // letters of an earlier line beyond it stay.
      if (second) std::memcpy(letters, second, std::strlen(second) + 1);
    }
    file.Gets(line, kLineLimit);
  }
  const int error = file.Error();
  file.Close();
  // The lines read before the failure need not hold the last colour line.
  if (error != 0) return unreadable(error);

  for (int slot = 0; slot < kMessageSlots; ++slot) {
    int colour = LetterToAttribute(letters[slot]);
    colours[slot] = colour ? static_cast<uint16_t>(colour) : kDefaultColours[slot];
  }
  return true;
}

}  // namespace keb
