#include "platform/vt/terminal_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/cp437.h"
#include "platform/vt/glyph_encoding.h"
#include "platform/vt/terminal_attr.h"
#include "tests/support/terminal_model.h"

namespace keb {
namespace {

using test::ColourOf;
using test::TerminalModel;

struct CaptureSink : OutputSink {
  void Write(std::string_view bytes) override {
    ++writes;
    last.assign(bytes);
    all.append(bytes);
  }
  int writes = 0;
  std::string last;
  std::string all;  // every write, in order
};

// A screen of cells plus the writer and a model of the terminal it draws on.
struct Rig {
  Rig(int rows, int cols, int termRows, int termCols, ColourMode mode = ColourMode::ANSI_16,
      MarginBlanking way = {})
      : screen(rows, cols), colours(mode), blanking(way), model(termRows, termCols) {
    output.SetTerminalSize(termRows, termCols);
    output.SetMarginBlanking(way);
    model.autowrap = false;  // the session turns it off on entering
    model.backgroundErase = way.backgroundErase;
  }
  std::size_t Render() {
    const std::size_t from = sink.all.size();
    std::size_t n = output.Render(screen.Cells(), screen.rows(), screen.cols(),
                                  screen.cursorRow(), screen.cursorCol(), screen.cursorVisible());
    EXPECT_EQ(n, sink.all.size() - from);
    if (n > 0) model.Feed(std::string_view(sink.all).substr(from));
    return n;
  }
  // Where the screen stands on the model: centred when the terminal is
  // larger, rounded down.
  int top() const { return std::max(model.rows() - screen.rows(), 0) / 2; }
  int left() const { return std::max(model.cols() - screen.cols(), 0) / 2; }
  // The model shows the screen wherever both exist.
  void ExpectModelShowsScreen() const {
    ASSERT_TRUE(model.faults.empty()) << model.faults.front();
    for (int r = 0; r < std::min(screen.rows(), model.rows()); ++r)
      for (int c = 0; c < std::min(screen.cols(), model.cols()); ++c) {
        const auto& cell = model.At(top() + r, left() + c);
        ASSERT_EQ(cell.glyph, Cp437ToUnicode(screen.CharAt(r, c))) << r << "," << c;
        ASSERT_EQ(cell.colour, ColourOf(screen.AttrAt(r, c), colours)) << r << "," << c;
      }
  }
  // Every model cell around the screen is a blank written in black on black
  // (on a terminal that erases in the background: erased in black).
  void ExpectBlackMargin() const {
    for (int r = 0; r < model.rows(); ++r)
      for (int c = 0; c < model.cols(); ++c) {
        if (r >= top() && r < top() + screen.rows() && c >= left() && c < left() + screen.cols())
          continue;
        const auto& cell = model.At(r, c);
        ASSERT_EQ(cell.glyph, U' ') << r << "," << c;
        ASSERT_EQ(cell.look, test::MonoLookOf(0x00)) << r << "," << c;
        if (blanking.backgroundErase) {
          ASSERT_EQ(cell.colour.bg, ColourOf(0x00, colours).bg) << r << "," << c;
          continue;
        }
        ASSERT_TRUE(cell.written) << r << "," << c;
        ASSERT_EQ(cell.colour, ColourOf(0x00, colours)) << r << "," << c;
      }
  }

  struct Screen : CellScreen {
    using CellScreen::CellScreen;
    const Cell* Cells() const { return cells_.data(); }
  } screen;
  CaptureSink sink;
  ColourMode colours;
  MarginBlanking blanking;
  TerminalOutput output{sink, colours};
  TerminalModel model;
};

void Fill(CellScreen& s, Rect r, uint8_t ch, uint8_t attr) { s.FillRect(r, ch, attr); }

void Text(CellScreen& s, int row, int col, const std::string& text, uint8_t attr) {
  s.PutTextAttr(row, col, reinterpret_cast<const uint8_t*>(text.data()), attr,
                static_cast<int>(text.size()));
}

TEST(TerminalGlyphs, EveryByteIsAPrintableCharacter) {
  for (int b = 0; b < 256; ++b) {
    std::string_view utf8 = Cp437ToUtf8(static_cast<uint8_t>(b));
    std::size_t pos = 0;
    long cp = DecodeUtf8(utf8, &pos);
    EXPECT_EQ(pos, utf8.size()) << b;
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) << b << " -> " << cp;
  }
}

TEST(TerminalOutput, FirstPaintCentresTheScreenInABlackMarginWrittenOnce) {
  // A wider and taller terminal than the grid: the screen stands centred and
  // each cell around it is written once, as a black blank, in one write.
  Rig rig(25, 80, 30, 101);
  std::mt19937 rng(7);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      uint8_t cell[1] = {static_cast<uint8_t>(rng())};
      rig.screen.PutTextAttr(r, c, cell, static_cast<uint8_t>(rng()), 1);
    }
  ASSERT_GT(rig.Render(), 0u);
  EXPECT_EQ(rig.sink.writes, 1);
  EXPECT_EQ(rig.model.clears, 1);
  EXPECT_EQ(rig.top(), 2);
  EXPECT_EQ(rig.left(), 10);
  rig.ExpectModelShowsScreen();
  rig.ExpectBlackMargin();
  EXPECT_EQ(rig.model.printed, 30 * 101);
  EXPECT_EQ(rig.output.placement().top, 2);
  EXPECT_EQ(rig.output.placement().left, 10);

  // A change later sends only the changed cells: the margin stays as it is.
  rig.model.printed = 0;
  Text(rig.screen, 0, 0, "A", 0x1E);
  Text(rig.screen, 24, 79, "Z", 0x1E);
  rig.Render();
  rig.ExpectModelShowsScreen();
  rig.ExpectBlackMargin();
  EXPECT_EQ(rig.model.printed, 2);
  EXPECT_EQ(rig.model.clears, 1);
}

TEST(TerminalOutput, TheMarginIsBlackInEveryColourMode) {
  // Monochrome names no colour: its black is plain text, as for attribute 0
  // on the screen.
  for (ColourMode mode : {ColourMode::ANSI_16, ColourMode::XTERM_256, ColourMode::TRUE_COLOUR,
                          ColourMode::MONOCHROME}) {
    SCOPED_TRACE(ColourModeName(mode));
    Rig rig(50, 80, 60, 200, mode);
    Fill(rig.screen, {0, 0, 50, 80}, 0xB1, 0x1F);
    rig.Render();
    EXPECT_EQ(rig.top(), 5);
    EXPECT_EQ(rig.left(), 60);
    rig.ExpectModelShowsScreen();
    rig.ExpectBlackMargin();
    EXPECT_EQ(rig.model.printed, 60 * 200);
  }
}

TEST(TerminalOutput, TheMarginIsSentInTheNormalCharacterSet) {
  // A screen of double lines, drawn from a terminal's alternate set, framed
  // by the margin on a wider terminal.
  const AlternateCharacterSet acs{"qqxx", "\x1b(0", "\x1b(B", ""};
  CaptureSink sink;
  TerminalOutput output(sink, ColourMode::ANSI_16, GlyphEncoding(CharacterSet::ACS, acs));
  output.SetTerminalSize(27, 101);
  CellScreen screen(25, 80);
  screen.FillRect({0, 0, 25, 80}, 0xCD, 0x1F);
  struct Cells : CellScreen {
    static const Cell* Of(const CellScreen& s) { return static_cast<const Cells&>(s).cells_.data(); }
  };
  output.Render(Cells::Of(screen), 25, 80, 0, 0, false);
  TerminalModel model(27, 101);
  model.autowrap = false;
  model.Feed(sink.last);
  ASSERT_TRUE(model.faults.empty()) << model.faults.front();
  EXPECT_FALSE(model.alternateShown());
  for (int r = 0; r < 27; ++r)
    for (int c = 0; c < 101; ++c) {
      const bool onScreen = r >= 1 && r < 26 && c >= 10 && c < 90;
      EXPECT_EQ(model.At(r, c).alternate, onScreen) << r << "," << c;
      EXPECT_EQ(model.At(r, c).glyph, onScreen ? U'─' : U' ') << r << "," << c;
      EXPECT_EQ(model.At(r, c).colour, ColourOf(onScreen ? 0x1F : 0x00)) << r << "," << c;
    }
  // No blank goes out while the terminal is shifted.
  for (std::size_t in = sink.last.find("\x1b(0"); in != std::string::npos;
       in = sink.last.find("\x1b(0", in + 1)) {
    const std::size_t out = sink.last.find("\x1b(B", in);
    ASSERT_NE(out, std::string::npos);
    EXPECT_EQ(sink.last.substr(in, out - in).find(' '), std::string::npos);
  }
}

TEST(TerminalOutput, ATerminalOfTheScreensSizeGetsNoMargin) {
  // 80 columns and the screen's rows: the screen fills the terminal, every
  // cell is sent once and black is never named unless the screen has it.
  for (int rows : {24, 25, 50}) {
    SCOPED_TRACE(rows);
    Rig rig(rows, 80, rows, 80);
    Fill(rig.screen, {0, 0, rows, 80}, ' ', 0x17);
    rig.Render();
    rig.ExpectModelShowsScreen();
    EXPECT_EQ(rig.model.printed, rows * 80);
    EXPECT_EQ(rig.model.sgrs, 2);  // the reset before the clear, then the screen's colour
    EXPECT_EQ(rig.sink.last.find("40m"), std::string::npos) << rig.sink.last;
    EXPECT_EQ(rig.sink.last.rfind("\x1b[0m\x1b[2J\x1b[H\x1b[0;37;44m", 0), 0u) << rig.sink.last;
  }
}

// The ways a terminal may let the margin be blanked, named for traces.
struct Blanking {
  const char* name;
  MarginBlanking way;
};
constexpr Blanking kBlankings[] = {
    {"blanks", {}},
    {"erase in the background", {true, false}},
    {"repeat", {false, true}},
    {"both", {true, true}},
};

void FillRandomly(CellScreen& s, unsigned seed) {
  std::mt19937 rng(seed);
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c) {
      uint8_t cell[1] = {static_cast<uint8_t>(rng())};
      s.PutTextAttr(r, c, cell, static_cast<uint8_t>(rng()), 1);
    }
}

TEST(TerminalOutput, TheMarginIsBlackHoweverTheTerminalBlanksIt) {
  for (const Blanking& b : kBlankings)
    for (ColourMode mode : {ColourMode::ANSI_16, ColourMode::XTERM_256, ColourMode::TRUE_COLOUR,
                            ColourMode::MONOCHROME}) {
      SCOPED_TRACE(std::string(b.name) + ", " + ColourModeName(mode));
      Rig rig(25, 80, 30, 101, mode, b.way);
      FillRandomly(rig.screen, 7);
      const std::size_t bytes = rig.Render();
      EXPECT_EQ(rig.sink.writes, 1);
      EXPECT_EQ(rig.model.clears, 1);
      rig.ExpectModelShowsScreen();
      rig.ExpectBlackMargin();
      if (b.way.backgroundErase) {
        // The clear blanks the margin in black: only the screen is written.
        EXPECT_EQ(rig.model.printed, 25 * 80);
        EXPECT_EQ(rig.sink.last.rfind(SgrFor(0x00, mode) + "\x1b[2J", 0), 0u) << rig.sink.last;
      } else {
        EXPECT_EQ(rig.model.printed, 30 * 101);
      }
      Rig plain(25, 80, 30, 101, mode);
      FillRandomly(plain.screen, 7);
      if (b.way.backgroundErase || b.way.repeat) {
        EXPECT_LT(bytes, plain.Render());
      }

      // A change later sends only the changed cells: the margin stays.
      rig.model.printed = 0;
      Text(rig.screen, 0, 0, "A", 0x1E);
      Text(rig.screen, 24, 79, "Z", 0x1E);
      rig.Render();
      rig.ExpectModelShowsScreen();
      rig.ExpectBlackMargin();
      EXPECT_EQ(rig.model.printed, 2);
      // And a full repaint blanks it the same way again.
      rig.output.Invalidate();
      rig.Render();
      EXPECT_EQ(rig.model.clears, 2);
      rig.ExpectModelShowsScreen();
      rig.ExpectBlackMargin();
    }
}

TEST(TerminalOutput, WithoutAMarginTheBytesAreTheSameHoweverTheTerminalBlanks) {
  for (int rows : {24, 25, 50}) {
    Rig plain(rows, 80, rows, 80);
    FillRandomly(plain.screen, 3);
    plain.Render();
    for (const Blanking& b : kBlankings) {
      SCOPED_TRACE(std::string(b.name) + ", " + std::to_string(rows));
      Rig rig(rows, 80, rows, 80, ColourMode::ANSI_16, b.way);
      FillRandomly(rig.screen, 3);
      rig.Render();
      EXPECT_EQ(rig.sink.all, plain.sink.all);
    }
  }
}

// Counts what a render writes, and its largest single write.
struct CountingSink : OutputSink {
  void Write(std::string_view bytes) override {
    total += bytes.size();
    largest = std::max(largest, bytes.size());
    ++writes;
  }
  std::size_t total = 0;
  std::size_t largest = 0;
  int writes = 0;
};

TEST(TerminalOutput, AHugeTerminalCostsWhatTheScreenCosts) {
  // The first paint and every full repaint of a terminal up to 10000x10000
  // stay within a megabyte (beyond it a repeated margin costs a few bytes a
  // row), and no write is larger than a part of kSpillBytes and one row: a
  // terminal row of blanks or a screen row of glyphs in colours.
  CellScreen screen(25, 80);
  FillRandomly(screen, 11);
  struct Cells : CellScreen {
    static const Cell* Of(const CellScreen& s) {
      return static_cast<const Cells&>(s).cells_.data();
    }
  };
  for (const Blanking& b : kBlankings)
    for (auto [rows, cols] : {std::pair{10000, 10000}, std::pair{65535, 65535},
                              std::pair{30, 65535}, std::pair{65535, 100}}) {
      SCOPED_TRACE(std::string(b.name) + ", " + std::to_string(cols) + "x" + std::to_string(rows));
      CountingSink sink;
      TerminalOutput output(sink);
      output.SetMarginBlanking(b.way);
      output.SetTerminalSize(rows, cols);
      for (int paint = 0; paint < 2; ++paint) {
        sink.total = 0;
        output.Invalidate();
        EXPECT_EQ(output.Render(Cells::Of(screen), 25, 80, 0, 0, false), sink.total);
        if (static_cast<long long>(rows) * cols <= 10000LL * 10000) {
          EXPECT_LE(sink.total, 1000u * 1000u);
        }
        EXPECT_LE(sink.total, 64u * 1024u + 24u * static_cast<std::size_t>(rows));
        EXPECT_LE(sink.largest,
                  TerminalOutput::kSpillBytes + static_cast<std::size_t>(cols) + 80 * 32);
      }
    }
}

TEST(TerminalOutput, BlanksBeyondTheBudgetAreLeftToTheClear) {
  // Without an erase in the background or a repeat, a margin of more blanks
  // than the budget stays as the clear made it, in the terminal's colours;
  // one within it is written, in parts of about kSpillBytes.
  static_assert(700 * 700 <= TerminalOutput::kMarginBlankBudget);
  static_assert(800 * 800 - 25 * 80 > TerminalOutput::kMarginBlankBudget);
  Rig within(25, 80, 700, 700);
  FillRandomly(within.screen, 5);
  within.Render();
  within.ExpectModelShowsScreen();
  within.ExpectBlackMargin();
  EXPECT_GT(within.sink.writes, 1);
  Rig beyond(25, 80, 800, 800);
  FillRandomly(beyond.screen, 5);
  EXPECT_LT(beyond.Render(), 64u * 1024u);
  beyond.ExpectModelShowsScreen();
  for (int r : {0, 399, 799})
    for (int c : {0, 399, 799}) {
      if (r == 399 && c == 399) continue;
      EXPECT_FALSE(beyond.model.At(r, c).written) << r << "," << c;
      EXPECT_EQ(beyond.model.At(r, c).colour, test::ModelColour{}) << r << "," << c;
    }
}

TEST(TerminalOutput, AResizeCentresAgainWithAFullRepaint) {
  Rig rig(25, 80, 25, 80);
  Fill(rig.screen, {0, 0, 25, 80}, 0xB1, 0x19);
  rig.screen.SetCursorPosition(3, 4);
  rig.screen.ShowCursor();
  rig.Render();

  for (auto [rows, cols] : {std::pair{40, 133}, std::pair{25, 81}, std::pair{27, 80}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    rig.output.SetTerminalSize(rows, cols);
    rig.model = TerminalModel(rows, cols);
    rig.model.autowrap = false;
    rig.Render();
    EXPECT_EQ(rig.model.clears, 1);
    rig.ExpectModelShowsScreen();
    rig.ExpectBlackMargin();
    EXPECT_EQ(rig.model.row(), rig.top() + 3);
    EXPECT_EQ(rig.model.col(), rig.left() + 4);
    EXPECT_TRUE(rig.model.cursorVisible);
  }
}

TEST(TerminalOutput, NothingChangedWritesNothing) {
  Rig rig(25, 80, 25, 80);
  Text(rig.screen, 3, 4, "Palette", 0x1E);
  rig.Render();
  int writes = rig.sink.writes;
  EXPECT_EQ(rig.Render(), 0u);
  // Drawing the same thing again is no change either.
  Text(rig.screen, 3, 4, "Palette", 0x1E);
  EXPECT_EQ(rig.Render(), 0u);
  EXPECT_EQ(rig.sink.writes, writes);
}

TEST(TerminalOutput, ChangedRunsCostOneMoveAndOneColourEach) {
  Rig rig(25, 80, 25, 80);
  Fill(rig.screen, {0, 0, 25, 80}, ' ', 0x17);
  Text(rig.screen, 10, 5, "Normal colour   ", 0x17);
  rig.Render();
  rig.model.moves = rig.model.sgrs = rig.model.printed = 0;

  // Two runs on one row, far apart: a highlight and a changed word.
  rig.screen.FillAttr({10, 5, 1, 16}, 0x70);
  Text(rig.screen, 10, 50, "Yellow", 0x1E);
  std::size_t bytes = rig.Render();
  EXPECT_EQ(rig.sink.writes, 2);
  rig.ExpectModelShowsScreen();
  EXPECT_EQ(rig.model.printed, 16 + 6);
  EXPECT_EQ(rig.model.moves, 2);
  EXPECT_EQ(rig.model.sgrs, 2);
  // Nothing but those: the glyphs, two moves and two colour changes, each
  // colour change naming only what differs.
  EXPECT_EQ(rig.sink.last.find("\x1b[0"), std::string::npos) << rig.sink.last;
  EXPECT_LE(bytes, 16u + 6u + 2 * 8u + 2 * 8u);
}

TEST(TerminalOutput, ShortGapOfSameColourIsWrittenOverInsteadOfMoved) {
  Rig rig(25, 80, 25, 80);
  Text(rig.screen, 2, 0, "abcdef", 0x07);
  rig.Render();
  rig.model.moves = rig.model.printed = 0;
  Text(rig.screen, 2, 1, "B", 0x07);
  Text(rig.screen, 2, 3, "D", 0x07);
  rig.Render();
  rig.ExpectModelShowsScreen();
  EXPECT_EQ(rig.model.moves, 1);
  EXPECT_EQ(rig.model.printed, 3);  // B, the unchanged c, D
}

TEST(TerminalOutput, CursorFollowsTheScreen) {
  Rig rig(25, 80, 25, 80);
  rig.Render();
  EXPECT_FALSE(rig.model.cursorVisible);

  rig.screen.SetCursorPosition(5, 10);
  rig.screen.ShowCursor();
  rig.Render();
  EXPECT_TRUE(rig.model.cursorVisible);
  EXPECT_EQ(rig.model.row(), 5);
  EXPECT_EQ(rig.model.col(), 10);

  // Drawing elsewhere brings the cursor back where the screen has it.
  Text(rig.screen, 20, 70, "x", 0x07);
  rig.Render();
  EXPECT_EQ(rig.model.row(), 5);
  EXPECT_EQ(rig.model.col(), 10);

  // A move alone is only a move; visibility is not sent again.
  rig.screen.SetCursorPosition(6, 0);
  rig.Render();
  EXPECT_EQ(rig.sink.last.find("?25"), std::string::npos);
  EXPECT_EQ(rig.model.row(), 6);
  EXPECT_EQ(rig.model.col(), 0);

  rig.screen.HideCursor();
  rig.Render();
  EXPECT_EQ(rig.sink.last, "\x1b[?25l");
  rig.ExpectModelShowsScreen();
}

TEST(TerminalOutput, SmallerTerminalGetsWhatFitsAndAFullRepaintWhenItGrows) {
  Rig rig(25, 80, 25, 80);
  Fill(rig.screen, {0, 0, 25, 80}, 0xB1, 0x19);
  rig.screen.SetCursorPosition(24, 79);
  rig.screen.ShowCursor();
  rig.Render();

  rig.output.SetTerminalSize(20, 60);
  rig.model = TerminalModel(20, 60);
  rig.model.autowrap = false;
  Text(rig.screen, 19, 55, "beyond the edge", 0x4F);
  rig.Render();
  rig.ExpectModelShowsScreen();
  EXPECT_FALSE(rig.model.cursorVisible);  // its cell is off the terminal

  rig.output.SetTerminalSize(25, 80);
  TerminalModel grown(25, 80);
  grown.autowrap = false;
  rig.model = grown;
  rig.Render();
  EXPECT_EQ(rig.model.clears, 1);
  rig.ExpectModelShowsScreen();
  EXPECT_TRUE(rig.model.cursorVisible);
}

TEST(TerminalOutput, EveryPcColourInEveryModeReachesTheTerminal) {
  for (ColourMode mode : {ColourMode::ANSI_16, ColourMode::XTERM_256, ColourMode::TRUE_COLOUR}) {
    SCOPED_TRACE(ColourModeName(mode));
    // Row: foreground 0-15; column: background 0-7, then the same blinking.
    Rig rig(16, 16, 25, 80, mode);
    for (int fg = 0; fg < 16; ++fg)
      for (int c = 0; c < 16; ++c)
        Text(rig.screen, fg, c, "x", static_cast<uint8_t>((c >= 8 ? 0x80 : 0) | (c & 7) << 4 | fg));
    rig.Render();
    rig.ExpectModelShowsScreen();
  }
}

TEST(TerminalOutput, MonochromeSendsNoColourAndShowsEachAttributesLook) {
  // Every attribute once: row = high nibble, column = low nibble.
  Rig rig(16, 16, 25, 80, ColourMode::MONOCHROME);
  for (int a = 0; a < 256; ++a) Text(rig.screen, a >> 4, a & 15, "x", static_cast<uint8_t>(a));
  rig.Render();
  rig.ExpectModelShowsScreen();  // the terminal's own colours everywhere
  for (int a = 0; a < 256; ++a)
    EXPECT_EQ(rig.model.At(rig.top() + (a >> 4), rig.left() + (a & 15)).look,
              test::MonoLookOf(static_cast<uint8_t>(a)))
        << a;
  // Every SGR sent holds only 0, 1, 4, 5 and 7: no colour at all.
  const std::string& sent = rig.sink.last;
  int sgrs = 0;
  for (std::size_t at = sent.find("\x1b["); at != std::string::npos;
       at = sent.find("\x1b[", at + 1)) {
    std::size_t end = sent.find_first_not_of("0123456789;", at + 2);
    ASSERT_NE(end, std::string::npos);
    if (sent[end] != 'm') continue;
    ++sgrs;
    std::string params = sent.substr(at + 2, end - at - 2);
    for (std::size_t p = 0; p <= params.size();) {
      std::size_t q = std::min(params.find(';', p), params.size());
      std::string param = params.substr(p, q - p);
      EXPECT_TRUE(param == "0" || param == "1" || param == "4" || param == "5" || param == "7")
          << "SGR parameter " << param;
      p = q + 1;
    }
  }
  EXPECT_GT(sgrs, 10);
}

TEST(TerminalOutput, TrueColourChangeSendsOnlyTheColourThatChanged) {
  // The terminal's colour is what was written last, so the whole screen is
  // in the run's colour first.
  Rig rig(25, 80, 25, 80, ColourMode::TRUE_COLOUR);
  Fill(rig.screen, {0, 0, 25, 80}, ' ', 0x1F);
  Text(rig.screen, 10, 5, "Normal colour", 0x1F);
  rig.Render();

  // Recolours the run; one SGR that sets only the changed half is sent.
  auto recolour = [&](uint8_t attr, const std::string& sent, const std::string& unsent) {
    rig.model.sgrs = 0;
    rig.screen.FillAttr({10, 5, 1, 13}, attr);
    rig.Render();
    rig.ExpectModelShowsScreen();
    EXPECT_EQ(rig.model.sgrs, 1);
    EXPECT_NE(rig.sink.last.find(sent), std::string::npos) << rig.sink.last;
    EXPECT_EQ(rig.sink.last.find(unsent), std::string::npos) << rig.sink.last;
  };
  // The background alone: the run becomes white on red.
  recolour(0x4F, "\x1b[48;2;170;0;0m", "38;2");
  // The foreground alone: light grey on red.
  recolour(0x47, "\x1b[38;2;170;170;170m", "48;2");
}

TEST(TerminalOutput, RandomEditsAlwaysLeaveTheTerminalShowingTheScreen) {
  // On a terminal of the screen's size and on a larger one, where the
  // screen stands centred.
  for (auto [termRows, termCols, mode] : {std::tuple{25, 80, ColourMode::ANSI_16},
                                          std::tuple{25, 80, ColourMode::XTERM_256},
                                          std::tuple{25, 80, ColourMode::TRUE_COLOUR},
                                          std::tuple{31, 97, ColourMode::ANSI_16}}) {
    SCOPED_TRACE(std::string(ColourModeName(mode)) + " " + std::to_string(termCols) + "x" +
                 std::to_string(termRows));
    Rig rig(25, 80, termRows, termCols, mode);
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
      int edits = pick(1, 4);
      for (int e = 0; e < edits; ++e) {
        Rect r{pick(-2, 24), pick(-2, 79), pick(0, 6), pick(0, 30)};
        uint8_t attr = static_cast<uint8_t>(pick(0, 255));
        switch (pick(0, 3)) {
          case 0: Fill(rig.screen, r, static_cast<uint8_t>(pick(0, 255)), attr); break;
          case 1: rig.screen.FillAttr(r, attr); break;
          case 2: Text(rig.screen, r.top, r.left, "ab\x01\x1b\x7f\x9b\xff", attr); break;
          default: rig.screen.SetCursorPosition(pick(0, 24), pick(0, 79));
        }
      }
      if (pick(0, 4) == 0) pick(0, 1) ? rig.screen.ShowCursor() : rig.screen.HideCursor();
      rig.Render();
      ASSERT_NO_FATAL_FAILURE(rig.ExpectModelShowsScreen()) << "round " << round;
      ASSERT_EQ(rig.model.cursorVisible, rig.screen.cursorVisible());
      if (rig.screen.cursorVisible()) {
        ASSERT_EQ(rig.model.row(), rig.top() + rig.screen.cursorRow());
        ASSERT_EQ(rig.model.col(), rig.left() + rig.screen.cursorCol());
      }
    }
  }
}

}  // namespace
}  // namespace keb
