// The bytes each character set sends for every CP437 glyph, checked on the
// glyph table and, through the writer, on the terminal model.
#include "platform/vt/glyph_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cell_screen.h"
#include "platform/cp437.h"
#include "platform/vt/terminal_output.h"
#include "tests/support/terminal_model.h"

namespace keb {
namespace {

using test::TerminalModel;

// The alternate sets of two common terminfo entries: xterm's (ESC ( 0, no
// board) and one that shifts with SO / SI after enabling G1, with a board.
const AlternateCharacterSet kXtermAcs{"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~",
                                      "\x1b(0", "\x1b(B", ""};
const AlternateCharacterSet kShiftAcs{
    "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f",
    "\x1b(B\x1b)0"};

// The single line each frame glyph B0h-DAh is drawn with, by looking at it
// (the three shades first, as the checkerboard).
constexpr char32_t kSingleLines[] = U"▒▒▒│┤┤┤┐┐┤│┐┘┘┘┐└┴┬├─┼├├└┌┴┬├─┼┴┴┬┬└└┌┌┼┼┘┌";

// The same in frames of ASCII.
constexpr char kAsciiLines[] = "###|++++++|+++++++++-++++++++-+++++++++++++";

struct Sink : OutputSink {
  void Write(std::string_view bytes) override { all.append(bytes); }
  std::string all;
};

// Every byte 00h-FFh on the screen: row r holds bytes 32r .. 32r+31, each
// followed by a blank so a glyph never touches the next one.
struct Rig {
  Rig(CharacterSet set, AlternateCharacterSet acs = {})
      : output(sink, ColourMode::ANSI_16, GlyphEncoding(set, acs)) {
    output.SetTerminalSize(25, 80);
    model.autowrap = false;
    model.cp437Bytes = set == CharacterSet::CP437;
    for (int b = 0; b < 256; ++b) {
      const auto ch = static_cast<uint8_t>(b);
      screen.PutTextAttr(b / 32, (b % 32) * 2, &ch, 0x07, 1);
    }
  }
  void Render() {
    sink.all.clear();
    output.Render(screen.Cells(), screen.rows(), screen.cols(), 0, 0, false);
    model.Feed(sink.all);
  }
  const test::ModelCell& CellOf(int b) const { return model.At(b / 32, (b % 32) * 2); }

  struct Screen : CellScreen {
    Screen() : CellScreen(25, 80) {}
    const Cell* Cells() const { return cells_.data(); }
  } screen;
  Sink sink;
  TerminalOutput output;
  TerminalModel model{25, 80};
};

bool IsLineGlyph(int b) { return b >= 0xB0 && b <= 0xDA; }

TEST(GlyphEncoding, Utf8IsWhatTheWriterAlwaysSent) {
  GlyphEncoding utf8;
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(utf8.Bytes(static_cast<uint8_t>(b)),
              std::string(Cp437ToUtf8(static_cast<uint8_t>(b))))
        << b;
  EXPECT_FALSE(utf8.usesAlternateSet());
}

TEST(GlyphEncoding, AsciiSendsOnePrintableByteForEveryGlyph) {
  GlyphEncoding ascii(CharacterSet::ASCII, kXtermAcs);
  for (int b = 0; b < 256; ++b) {
    const auto& g = ascii[static_cast<uint8_t>(b)];
    ASSERT_EQ(g.length, 1) << b;
    EXPECT_TRUE(g.bytes[0] >= 0x20 && g.bytes[0] < 0x7F) << b;
    EXPECT_FALSE(g.alternate);
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(g.bytes[0], b);
    }
    if (IsLineGlyph(b)) {
      EXPECT_EQ(g.bytes[0], kAsciiLines[b - 0xB0]) << b;
    }
  }
  EXPECT_FALSE(ascii.usesAlternateSet());
}

TEST(GlyphEncoding, NearestAsciiByKind) {
  struct Case {
    uint8_t ch;
    char ascii;
  } cases[] = {
      {0x00, ' '}, {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x8E, 'A'}, {0x90, 'E'}, {0x99, 'O'},
      {0x9A, 'U'}, {0xA4, 'n'}, {0xA5, 'N'}, {0xA0, 'a'}, {0x98, 'y'}, {0x18, '^'}, {0x19, 'v'},
      {0x1A, '>'}, {0x1B, '<'}, {0x1E, '^'}, {0x1F, 'v'}, {0x10, '>'}, {0x11, '<'}, {0xC4, '-'},
      {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'}, {0xC9, '+'}, {0xDA, '+'}, {0xCE, '+'}, {0xB0, '#'},
      {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0x01, '?'}, {0x0D, '?'}, {0x7F, '?'}, {0xE0, '?'},
      {0x9C, '?'}, {0xFF, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestAscii(c.ch), c.ascii) << int(c.ch);
}

TEST(GlyphEncoding, AcsSendsLinesInTheAlternateSetAndNoByteAbove7F) {
  for (const AlternateCharacterSet* acs : {&kXtermAcs, &kShiftAcs}) {
    SCOPED_TRACE(acs->smacs == "\x0e" ? "shift" : "xterm");
    Rig rig(CharacterSet::ACS, *acs);
    rig.Render();
    ASSERT_TRUE(rig.model.faults.empty()) << rig.model.faults.front();
    EXPECT_EQ(rig.model.highBytes, 0);
    for (unsigned char b : rig.sink.all) ASSERT_LT(b, 0x80);
    // The render leaves the terminal in its normal set.
    EXPECT_FALSE(rig.model.alternateShown());
    for (int b = 0; b < 256; ++b) {
      const test::ModelCell& cell = rig.CellOf(b);
      if (IsLineGlyph(b)) {
        EXPECT_TRUE(cell.alternate) << b;
        char32_t want = kSingleLines[b - 0xB0];
        // The light shade is the board where the set has one.
        if (b == 0xB0 && acs == &kShiftAcs) want = U'░';
        EXPECT_EQ(cell.glyph, want) << b;
      } else {
        EXPECT_FALSE(cell.alternate) << b;
        EXPECT_EQ(cell.glyph, static_cast<char32_t>(NearestAscii(static_cast<uint8_t>(b)))) << b;
      }
    }
  }
}

TEST(GlyphEncoding, AcsEnablesTheSetOnAFullPaintAndLeavesItAfterEveryRender) {
  Rig rig(CharacterSet::ACS, kShiftAcs);
  rig.Render();
  const std::size_t enable = rig.sink.all.find("\x1b(B\x1b)0");
  ASSERT_NE(enable, std::string::npos);
  EXPECT_LT(enable, rig.sink.all.find('\x0e')) << "enabled before the first shift";
  // One frame glyph changed: in, the glyph, out.
  const uint8_t corner = 0xC9;
  rig.screen.PutTextAttr(20, 0, &corner, 0x07, 1);
  rig.Render();
  EXPECT_NE(rig.sink.all.find("\x0el\x0f"), std::string::npos);
  EXPECT_EQ(rig.model.At(20, 0).glyph, U'┌');
  EXPECT_FALSE(rig.model.alternateShown());
  // Text next to it goes out of the set first.
  const uint8_t text[] = {'A', 0xCD, 'B'};
  rig.screen.PutTextAttr(21, 0, text, 0x07, 3);
  rig.Render();
  EXPECT_NE(rig.sink.all.find("A\x0eq\x0f"
                              "B"),
            std::string::npos)
      << rig.sink.all;
  ASSERT_TRUE(rig.model.faults.empty()) << rig.model.faults.front();
}

TEST(GlyphEncoding, AcsWithoutTheTerminalsSetIsAscii) {
  GlyphEncoding noSet(CharacterSet::ACS, {});
  GlyphEncoding ascii(CharacterSet::ASCII, {});
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(noSet.Bytes(static_cast<uint8_t>(b)), ascii.Bytes(static_cast<uint8_t>(b))) << b;
  EXPECT_FALSE(noSet.usesAlternateSet());
  // Without a way back out of the set it is not entered.
  GlyphEncoding noWayOut(CharacterSet::ACS, {kXtermAcs.acsc, "\x1b(0", "", ""});
  EXPECT_FALSE(noWayOut.usesAlternateSet());
  EXPECT_EQ(noWayOut.Bytes(0xC4), "-");
  // A set whose acsc lacks a name draws that glyph in ASCII.
  GlyphEncoding partial(CharacterSet::ACS, {"qqxx", "\x1b(0", "\x1b(B", ""});
  EXPECT_TRUE(partial[0xC4].alternate);
  EXPECT_FALSE(partial[0xC9].alternate);
  EXPECT_EQ(partial.Bytes(0xC9), "+");
  EXPECT_EQ(partial.Bytes(0xB1), "#");
}

TEST(GlyphEncoding, AsciiThroughTheWriterHasNoByteAbove7F) {
  Rig rig(CharacterSet::ASCII, kXtermAcs);
  rig.Render();
  ASSERT_TRUE(rig.model.faults.empty()) << rig.model.faults.front();
  EXPECT_EQ(rig.model.highBytes, 0);
  for (int b = 0; b < 256; ++b) {
    EXPECT_FALSE(rig.CellOf(b).alternate);
    EXPECT_EQ(rig.CellOf(b).glyph, static_cast<char32_t>(NearestAscii(static_cast<uint8_t>(b))));
  }
}

TEST(GlyphEncoding, Cp437SendsTheBytesThemselvesAndNeverAControlByte) {
  GlyphEncoding cp437(CharacterSet::CP437, kXtermAcs);
  for (int b = 0; b < 256; ++b) {
    const auto& g = cp437[static_cast<uint8_t>(b)];
    ASSERT_EQ(g.length, 1) << b;
    const auto sent = static_cast<unsigned char>(g.bytes[0]);
    if (b >= 0x20 && b != 0x7F) {
      EXPECT_EQ(sent, b);
    } else {
      EXPECT_TRUE((sent >= 0x20 && sent < 0x7F) || sent >= 0x80) << b << " -> " << int(sent);
    }
  }
  // Some of the stand-ins: the PC glyph that looks alike, or ASCII.
  EXPECT_EQ(static_cast<unsigned char>(cp437.Bytes(0x07)[0]), 0xF9);  // bullet
  EXPECT_EQ(static_cast<unsigned char>(cp437.Bytes(0x1C)[0]), 0xC0);  // right angle
  EXPECT_EQ(cp437.Bytes(0x18), "^");
  EXPECT_EQ(cp437.Bytes(0x10), ">");
  EXPECT_EQ(cp437.Bytes(0x00), " ");

  Rig rig(CharacterSet::CP437);
  rig.Render();
  ASSERT_TRUE(rig.model.faults.empty()) << rig.model.faults.front();
  for (int b = 0x20; b < 256; ++b) {
    if (b != 0x7F) {
      EXPECT_EQ(rig.CellOf(b).glyph, Cp437ToUnicode(static_cast<uint8_t>(b))) << b;
    }
  }
}

}  // namespace
}  // namespace keb
