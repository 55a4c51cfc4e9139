// kebkeys' screen on the in-memory screen with a scripted keyboard.
#include "kebkeys/key_viewer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/cell_screen.h"

namespace keb {
namespace {

// Keys handed out one wait at a time, each with the encoding the keyboard
// reports from then on. A wait with nothing left gives Esc, so a viewer that
// did not end on two Esc keys still ends (and the test sees the extra ones).
class ScriptedKeys : public KeyboardSource {
 public:
  explicit ScriptedKeys(std::vector<std::pair<KeyPair, KeyEncoding>> script)
      : script_(script.begin(), script.end()) {}
  // A key is ready only between a wait and the read that follows it, so the viewer has to wait
  // once for each key.
  bool KeyWaiting() override { return ready_; }
  KeyPair ReadKey() override {
    ready_ = false;
    return key_;
  }
  // The timeout is ignored, since the script answers at once. Each call delivers one key and
  // switches the encoding in the same step, so the viewer sees both change together.
  void WaitForInput(int) override {
    ++waits;
    if (script_.empty()) {
      // Tests expect this to stay 0; a higher value means the viewer went on waiting after the
      // script had run out.
      ++fallbacks;
      key_ = KeyPair{0x1B, 0x01};
    } else {
      key_ = script_.front().first;
      encoding_ = script_.front().second;
      script_.pop_front();
    }
    ready_ = true;
  }
  KeyEncoding Encoding() const override { return encoding_; }
  int waits = 0;
  int fallbacks = 0;

 private:
  std::deque<std::pair<KeyPair, KeyEncoding>> script_;
  KeyPair key_;
  bool ready_ = false;
  // Until the first wait the encoding is unknown, as with a keyboard that has not reported
  // anything yet.
  KeyEncoding encoding_ = KeyEncoding::Unknown;
};

// Trailing blanks are dropped, so expected rows need no padding to 80 columns and an unused row
// compares equal to "".
std::string Row(const CellScreen& s, int row) {
  std::string out;
  for (int c = 0; c < s.cols(); ++c) out += static_cast<char>(s.CharAt(row, c));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

constexpr KeyPair kEsc{0x1B, 0x01};

// The name is padded to 27 characters, which puts the encoding at column 34. The cases also cover
// the fallbacks: 82 00 has no scan code and is named by its character, while 00 F0 has neither a
// character nor a known key.
TEST(KeyViewer, LinesStartWithThePairThenNameTheKeyAndTheEncoding) {
  const struct {
    KeyPair pair;
    KeyEncoding encoding;
    const char* line;
  } cases[] = {
      {{0x0A, 0x1C}, KeyEncoding::KittyProtocol,
       "0A 1C  Ctrl-Enter                 kitty keyboard protocol"},
      {{0x00, 0x0F}, KeyEncoding::ModifiedKeys,
       "00 0F  Shift-Tab                  xterm modified keys"},
      {{0x61, 0x1E}, KeyEncoding::Legacy, "61 1E  A                          legacy sequences"},
      {{0x00, 0x8D}, KeyEncoding::Console,
       "00 8D  Ctrl-Up                    console key events"},
      {{0x82, 0x00}, KeyEncoding::Unknown,
       "82 00  character \x82                not known yet"},
      {{0x00, 0xF0}, KeyEncoding::Legacy, "00 F0  no key of the PC table     legacy sequences"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyLine(c.pair, c.encoding), c.line);
}

TEST(KeyViewer, ShowsEachKeyOnALineAndEndsOnTwoEscInARow) {
  // The first Esc is followed by Alt-X and so must not count towards the end. The two Esc keys
  // after it end the run, and the last scripted key must never be read.
  CellScreen screen(25, 80);
  ScriptedKeys keys({{{0x1B, 0x01}, KeyEncoding::Unknown},
                     {{0x00, 0x2D}, KeyEncoding::KittyProtocol},
                     {kEsc, KeyEncoding::KittyProtocol},
                     {kEsc, KeyEncoding::KittyProtocol},
                     {{0x61, 0x1E}, KeyEncoding::KittyProtocol}});
  KeyViewer(screen, keys).Run();
  EXPECT_EQ(keys.fallbacks, 0);
  // The heading follows the latest encoding, while the line of the first key below keeps the one
  // that was valid when it arrived.
  EXPECT_EQ(Row(screen, 1), "Keys come as: the kitty keyboard protocol");
  const int first = KeyViewer::kFirstLine;
  EXPECT_EQ(Row(screen, first), "1B 01  Esc                        not known yet");
  EXPECT_EQ(Row(screen, first + 1), "00 2D  Alt-X                      kitty keyboard protocol");
  EXPECT_EQ(Row(screen, first + 2), "1B 01  Esc                        kitty keyboard protocol");
  EXPECT_EQ(Row(screen, first + 3), "1B 01  Esc                        kitty keyboard protocol");
  // An empty row here shows that the fifth key was left unread.
  EXPECT_EQ(Row(screen, first + 4), "");
}

TEST(KeyViewer, ScrollsWhenTheScreenIsFull) {
  CellScreen screen(25, 80);
  std::vector<std::pair<KeyPair, KeyEncoding>> script;
  // The letters wrap after 'z', so the 27th key is 'a' again and the 30th, with i = 29, is 'd'.
  for (int i = 0; i < 30; ++i)
    script.push_back({KeyPair{static_cast<uint8_t>('a' + i % 26), 0}, KeyEncoding::Legacy});
  script.push_back({kEsc, KeyEncoding::Legacy});
  script.push_back({kEsc, KeyEncoding::Legacy});
  ScriptedKeys keys(script);
  KeyViewer(screen, keys).Run();
  EXPECT_EQ(keys.fallbacks, 0);
  // 32 lines on 21 rows: the last 21 show, the heading stays.
  EXPECT_EQ(Row(screen, 0).substr(0, 8), "kebkeys:");
  EXPECT_EQ(Row(screen, 24).substr(0, 10), "1B 01  Esc");
  EXPECT_EQ(Row(screen, 23).substr(0, 10), "1B 01  Esc");
  EXPECT_EQ(Row(screen, 22).substr(0, 5), "64 00");  // the 30th key, 'd'
  EXPECT_EQ(Row(screen, KeyViewer::kFirstLine).substr(0, 5), "6C 00");  // the 12th, 'l'
}

}  // namespace
}  // namespace keb
