// The screen rules (RuledScreen, RuledInput) as one table of behaviours that
// runs against each back end's in-memory double: the POSIX terminal on a
// pseudo-terminal read by a terminal model, and the Windows console on the
// in-memory console. Each back end's tests give a maker of their double and
// call RunScreenRuleCases.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "platform/ruled_screen.h"
#include "platform/too_small_notice.h"
#include "tests/support/terminal_model.h"

namespace keb::test {

// A back end under the rules, on a terminal (or console window) of its own.
class RuledDouble {
 public:
  virtual ~RuledDouble() = default;
  // Started: VideoInit done on the terminal's size at making.
  virtual RuledScreen& screen() = 0;
  // The rules' keyboard and mouse over the back end's.
  virtual KeyboardSource& keyboard() = 0;
  virtual MouseSource& mouse() = 0;
  // The terminal takes this size and the back end is told of it as it
  // would be (a signal, an input record) and acts on it.
  virtual void Resize(int rows, int cols) = 0;
  // Makes what arrived reach the back end (its input read once).
  virtual void Arrive() = 0;
  // What the terminal shows now: its glyphs row by row, and one cell's look
  // and whether it is black on black.
  virtual std::vector<std::string> Rows() = 0;
  virtual ModelLook LookAt(int row, int col) = 0;
  virtual bool BlackAt(int row, int col) = 0;
  // How often the whole terminal was drawn afresh since the last call.
  virtual int FullDraws() = 0;
  // Types these keys: n times Ctrl-L, then the letter z, arriving together.
  virtual void TypeCtrlLsThenZ(int n) = 0;
  // A left-button press at a terminal cell (and its release, where the
  // back end's input needs one before the next press).
  virtual void PressAt(int row, int col) = 0;
};

using MakeRuledDouble =
    std::function<std::unique_ptr<RuledDouble>(int rows, int cols, bool monochrome)>;

namespace screen_rules {

struct Press {
  uint8_t buttons;
  uint16_t x, y;
};
struct Presses {
  std::vector<Press> got;
  static void Note(void* self, uint8_t b, uint16_t x, uint16_t y) {
    static_cast<Presses*>(self)->got.push_back({b, x, y});
  }
};

// Each row of the screen a letter of its own, so a shown row tells which
// screen row it is.
inline void FillRows(RuledScreen& s) {
  for (int r = 0; r < s.rows(); ++r) {
    const std::string row(static_cast<std::size_t>(s.cols()), static_cast<char>('A' + r % 26));
    s.PutTextAttr(r, 0, reinterpret_cast<const uint8_t*>(row.data()), 0x1F,
                  static_cast<int>(row.size()));
  }
  s.Flush();
}

inline std::string ScreenRow(RuledScreen& s, int r) {
  return std::string(static_cast<std::size_t>(s.cols()), static_cast<char>('A' + r % 26));
}

// What a terminal of rows x cols shows of the notice for the screen.
inline std::vector<std::string> NoticeRows(int needRows, int rows, int cols) {
  const std::vector<std::string> lines = TooSmallNoticeLines(needRows, 80, rows, cols);
  std::vector<std::string> shown(static_cast<std::size_t>(rows), std::string(cols, ' '));
  const int top = (rows - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i)
    shown[top + i].replace((cols - lines[i].size()) / 2, lines[i].size(), lines[i]);
  return shown;
}

// The screen is shown at (top, left) as drawn, and black around it.
inline void ExpectScreenAt(RuledDouble& d, int top, int left, int termRows, int termCols) {
  RuledScreen& s = d.screen();
  const std::vector<std::string> rows = d.Rows();
  ASSERT_EQ(static_cast<int>(rows.size()), termRows);
  for (int r = 0; r < termRows; ++r) {
    ASSERT_EQ(static_cast<int>(rows[r].size()), termCols) << r;
    for (int c = 0; c < termCols; ++c) {
      const bool on = r >= top && r < top + s.rows() && c >= left && c < left + s.cols();
      if (on) {
        ASSERT_EQ(rows[r][c], static_cast<char>(s.CharAt(r - top, c - left))) << r << "," << c;
      } else {
        ASSERT_EQ(rows[r][c], ' ') << r << "," << c;
        ASSERT_TRUE(d.BlackAt(r, c)) << r << "," << c;
      }
    }
  }
}

}  // namespace screen_rules

inline void RunScreenRuleCases(const MakeRuledDouble& make) {
  using namespace screen_rules;
  constexpr uint16_t kOff = ScreenPlacement::kOffScreen * 8;

  // A terminal smaller than the screen's own size, in either direction, and
  // not only below 80x24, shows only the notice naming the screen's size;
  // drawing goes on unseen; back at the size, every cell is as drawn.
  const struct {
    int startRows, rows, cols;
  } shrinks[] = {{25, 20, 70}, {40, 30, 80}, {25, 24, 80}, {30, 30, 79}, {50, 10, 40}};
  for (const auto& k : shrinks) {
    SCOPED_TRACE("a " + std::to_string(k.startRows) + "-row screen on " + std::to_string(k.cols) +
                 "x" + std::to_string(k.rows));
    std::unique_ptr<RuledDouble> d = make(k.startRows, 80, false);
    RuledScreen& s = d->screen();
    ASSERT_EQ(s.rows(), k.startRows);
    FillRows(s);
    d->Rows();
    d->Resize(k.rows, k.cols);
    EXPECT_TRUE(s.tooSmall());
    EXPECT_TRUE(d->keyboard().InputHeld());
    EXPECT_EQ(d->Rows(), NoticeRows(k.startRows, k.rows, k.cols));
    // Drawn meanwhile: unseen.
    const uint8_t changed[] = {'C', 'H', 'A', 'N', 'G', 'E', 'D'};
    s.PutTextAttr(3, 5, changed, 0x4E, 7);
    s.Flush();
    EXPECT_EQ(d->Rows(), NoticeRows(k.startRows, k.rows, k.cols));
    d->Resize(k.startRows, 80);
    EXPECT_FALSE(s.tooSmall());
    EXPECT_FALSE(d->keyboard().InputHeld());
    ExpectScreenAt(*d, 0, 0, k.startRows, 80);
    EXPECT_EQ(d->Rows()[3].substr(5, 7), "CHANGED");
  }

  // On a larger terminal the screen stands centred, black around it, and
  // presses land on its cells; one in the margin is on no cell. While the
  // terminal is too small, presses are dropped.
  {
    std::unique_ptr<RuledDouble> d = make(25, 80, false);
    RuledScreen& s = d->screen();
    FillRows(s);
    Presses presses;
    ASSERT_TRUE(d->mouse().Install(&Presses::Note, &presses));
    d->Resize(31, 100);
    ExpectScreenAt(*d, 3, 10, 31, 100);
    const struct {
      int row, col;
      uint16_t x, y;
    } clicks[] = {{3, 10, 0, 0}, {27, 89, 79 * 8, 24 * 8}, {10, 50, 40 * 8, 7 * 8},
                  {2, 10, kOff, kOff}, {3, 9, kOff, kOff}, {28, 89, kOff, kOff}};
    for (const auto& c : clicks) {
      SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
      presses.got.clear();
      d->PressAt(c.row, c.col);
      d->Arrive();
      // The press first (a release may follow it where the back end sends one).
      ASSERT_FALSE(presses.got.empty());
      EXPECT_EQ(presses.got[0].buttons, 1);
      EXPECT_EQ(presses.got[0].x, c.x);
      EXPECT_EQ(presses.got[0].y, c.y);
    }
    d->Resize(20, 70);
    presses.got.clear();
    d->PressAt(5, 5);
    d->Arrive();
    EXPECT_TRUE(presses.got.empty());
    d->mouse().Remove();
  }

  // Ctrl-L is no key: a run of them draws the whole screen once, and the key
  // after the run comes as it is.
  for (int n : {1, 50}) {
    SCOPED_TRACE(std::to_string(n) + " Ctrl-L");
    std::unique_ptr<RuledDouble> d = make(25, 80, false);
    FillRows(d->screen());
    d->Rows();
    d->FullDraws();
    d->TypeCtrlLsThenZ(n);
    d->Arrive();
    ASSERT_TRUE(d->keyboard().KeyWaiting());
    const KeyPair k = d->keyboard().ReadKey();
    EXPECT_EQ(k.ch, 'z');
    EXPECT_FALSE(d->keyboard().KeyWaiting());
    d->Rows();
    EXPECT_EQ(d->FullDraws(), 1);
    ExpectScreenAt(*d, 0, 0, 25, 80);
  }

  // The monochrome mode: the first (monochrome) palette table is the active
  // one, and a cell shows what a monochrome adapter shows of its attribute.
  {
    std::unique_ptr<RuledDouble> d = make(25, 80, true);
    RuledScreen& s = d->screen();
    EXPECT_EQ(s.activeTable, 1);
    const uint8_t attrs[] = {0x1E, 0x70, 0x07, 0x01, 0x7F, 0x4A};
    for (int i = 0; i < 6; ++i) {
      const uint8_t x = 'x';
      s.PutTextAttr(2, i, &x, attrs[i], 1);
    }
    s.Flush();
    d->Rows();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d->LookAt(2, i), MonoLookOf(attrs[i])) << int(attrs[i]);
  }
  {
    std::unique_ptr<RuledDouble> d = make(25, 80, false);
    EXPECT_EQ(d->screen().activeTable, 2);
  }
}

}  // namespace keb::test
