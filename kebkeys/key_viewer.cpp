/*
 * Draws a heading and below it one line per key, reading from a KeyboardSource and writing to a
 * VideoDriver. Run sets up the screen and fetches its size before drawing, since the row writing
 * and scrolling work from rows_ and cols_. Each key is turned into text by KeyLine and placed by
 * AddLine. The encoding last shown is kept in shown_, so a change redraws the heading.
 */
#include "kebkeys/key_viewer.h"

#include <cstdio>

#include "platform/palette.h"
#include "platform/pc_keys.h"

namespace keb {

namespace {

constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kBright = 0x0F;
constexpr KeyPair kEsc{0x1B, 0x01};

const char* EncodingShort(KeyEncoding e) {
  switch (e) {
    case KeyEncoding::Legacy: return "legacy sequences";
    case KeyEncoding::ModifiedKeys: return "xterm modified keys";
    case KeyEncoding::KittyProtocol: return "kitty keyboard protocol";
    case KeyEncoding::Console: return "console key events";
    case KeyEncoding::Unknown: break;
  }
  return "not known yet";
}

}  // namespace

const char* EncodingText(KeyEncoding e) {
  switch (e) {
    case KeyEncoding::Legacy:
      return "legacy sequences (neither the kitty keyboard protocol nor xterm's modified keys)";
    case KeyEncoding::ModifiedKeys: return "xterm's modified keys";
    case KeyEncoding::KittyProtocol: return "the kitty keyboard protocol";
    case KeyEncoding::Console: return "the console's key events";
    case KeyEncoding::Unknown: break;
  }
  return "not known yet (the terminal has not answered)";
}

std::string KeyLine(KeyPair pair, KeyEncoding encoding) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X %02X", pair.ch, pair.scan);
  std::string line = std::string(hex) + "  ";
  std::string name = PcKeyName(pair);
  if (!name.empty()) {
    line += name;
  } else if (pair.ch >= 0x20 && pair.ch != 0x7F) {
    // A character the table's keys do not type (another layout's, or one
    // typed by its code): shown as itself.
    line += "character ";
    line += static_cast<char>(pair.ch);
  } else {
    line += "no key of the PC table";
  }
  // Pads to column 34 so the encoding names line up. A longer text gets a single space instead,
  // because resize would cut it.
  if (line.size() < static_cast<std::size_t>(KeyViewer::kEncodingColumn))
    line.resize(KeyViewer::kEncodingColumn, ' ');
  else
    line += ' ';
  return line + EncodingShort(encoding);
}

void KeyViewer::Put(int row, const std::string& text, uint8_t attr) {
  // Cutting and then padding to exactly cols_ bytes matches the count passed below and wipes what
  // a longer text left on the row.
  std::string cells = text.substr(0, static_cast<std::size_t>(cols_));
  cells.resize(static_cast<std::size_t>(cols_), ' ');
  video_.PutTextAttr(row, 0, reinterpret_cast<const uint8_t*>(cells.data()), attr, cols_);
}

void KeyViewer::DrawHeading() {
  Put(0, "kebkeys: each key as the program receives it (character and scan code).", kBright);
  shown_ = keys_.Encoding();
  Put(1, std::string("Keys come as: ") + EncodingText(shown_), kNormal);
  Put(2, "Press Esc twice in a row to end.", kNormal);
}

void KeyViewer::AddLine(const std::string& line) {
  // With 25 rows, a full screen scrolls the 21 rows from row 4 up by one and writes row 24;
  // nextLine_ is then 25 again, so each later key scrolls too.
  if (nextLine_ >= rows_) {
    video_.ScrollRect(Rect{kFirstLine, 0, rows_ - kFirstLine, cols_}, kNormal, 1, SCROLL_UP);
    nextLine_ = rows_ - 1;
  }
  Put(nextLine_++, line, kNormal);
}

void KeyViewer::Run() {
  PaletteTable first, second;
  PaletteTable* active = nullptr;
  video_.VideoInit(&first, &second, false, &active);
  video_.GetScreenSize(&rows_, &cols_);
  video_.HideCursor();
  video_.FillRect(Rect{0, 0, rows_, cols_}, ' ', kNormal);
  DrawHeading();
  // Kept outside the loop so that two Esc arriving in separate waits still count as a pair.
  bool lastWasEsc = false;
  for (;;) {
    video_.Flush();
    keys_.WaitForInput(KeyboardSource::kNoTimeout);
    if (keys_.Encoding() != shown_) DrawHeading();
    bool done = false;
    while (!done && keys_.KeyWaiting()) {
      const KeyPair k = keys_.ReadKey();
      AddLine(KeyLine(k, keys_.Encoding()));
      const bool esc = k.ch == kEsc.ch && k.scan == kEsc.scan;
      // The second Esc already has its line; keys still waiting behind it stay unread.
      done = esc && lastWasEsc;
      lastWasEsc = esc;
    }
    if (done) break;
  }
  // Leaving the loop skips its Flush, so the last lines are sent here.
  video_.Flush();
  video_.VideoShutdown();
}

}  // namespace keb
