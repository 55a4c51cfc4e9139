// Bytes the terminal back end writes: a full first paint of a typical 80x25
// screen (title line, desktop, a framed menu) and the highlight bar of a
// 20-column menu moving down one item, split into the glyphs any writer must
// send and the cost of getting there; then the same on a larger terminal,
// where the screen stands centred in a black margin; then the first screen
// and a full repaint on terminals up to 10000x10000, in bytes and time, for
// each way a terminal lets the margin be blanked (erase in the background,
// repeat, neither), with the largest single write, which bounds the memory a
// frame takes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/cell_screen.h"
#include "platform/cp437.h"
#include "platform/vt/terminal_output.h"

namespace {

using namespace keb;

struct CountingSink : OutputSink {
  void Write(std::string_view bytes) override {
    total += bytes.size();
    largest = std::max(largest, bytes.size());
  }
  std::size_t total = 0;
  std::size_t largest = 0;
};

struct Screen : CellScreen {
  Screen() : CellScreen(25, 80) {}
  const Cell* Cells() const { return cells_.data(); }
};

void Put(Screen& s, int row, int col, const std::string& text, uint8_t attr) {
  s.PutTextAttr(row, col, reinterpret_cast<const uint8_t*>(text.data()), attr,
                static_cast<int>(text.size()));
}

constexpr int kTop = 6, kLeft = 30, kWidth = 20;
const char* const kItems[] = {"Normal", "Intense", "Reverse", "Normal blink", "Intense blink",
                              "Reverse blink", "Message colours"};
constexpr int kItemCount = 7;

void DrawMenu(Screen& s, int highlight) {
  std::string top = "\xC9" + std::string(kWidth - 2, '\xCD') + "\xBB";
  std::string bottom = "\xC8" + std::string(kWidth - 2, '\xCD') + "\xBC";
  Put(s, kTop, kLeft, top, 0x1F);
  for (int i = 0; i < kItemCount; ++i) {
    std::string line = std::string(" ") + kItems[i];
    line.resize(kWidth - 2, ' ');
    Put(s, kTop + 1 + i, kLeft, "\xBA", 0x1F);
    Put(s, kTop + 1 + i, kLeft + 1, line, i == highlight ? 0x70 : 0x1E);
    Put(s, kTop + 1 + i, kLeft + kWidth - 1, "\xBA", 0x1F);
  }
  Put(s, kTop + 1 + kItemCount, kLeft, bottom, 0x1F);
}

void DrawScreen(Screen& s) {
  s.FillRect({0, 0, 25, 80}, 0xB0, 0x17);
  std::string title = " KEBColor Palette Adjuster v0.50";
  title.resize(74, ' ');
  Put(s, 0, 0, title + "12:34 ", 0x70);
  DrawMenu(s, 0);
}

std::size_t Render(TerminalOutput& out, const Screen& s) {
  return out.Render(s.Cells(), s.rows(), s.cols(), s.cursorRow(), s.cursorCol(),
                    s.cursorVisible());
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// The first screen and a full repaint of the 80x25 screen on a larger terminal.
void LargeTerminal(const Screen& screen, int rows, int cols, const char* how,
                   MarginBlanking blanking) {
  CountingSink sink;
  TerminalOutput output(sink);
  output.SetMarginBlanking(blanking);
  output.SetTerminalSize(rows, cols);
  auto start = std::chrono::steady_clock::now();
  std::size_t first = Render(output, screen);
  double firstMs = Milliseconds(start);
  output.Invalidate();
  start = std::chrono::steady_clock::now();
  std::size_t repaint = Render(output, screen);
  double repaintMs = Milliseconds(start);
  std::printf("%5dx%-5d %-24s first screen %9zu bytes %8.2f ms, full repaint %9zu bytes %8.2f ms,"
              " largest write %zu bytes\n",
              cols, rows, how, first, firstMs, repaint, repaintMs, sink.largest);
}

}  // namespace

int main() {
  Screen screen;
  CountingSink sink;
  TerminalOutput output(sink);
  output.SetTerminalSize(25, 80);
  DrawScreen(screen);
  std::size_t first = Render(output, screen);

  DrawMenu(screen, 1);
  std::size_t move = Render(output, screen);

  // What any writer must send for the move: the glyphs of the two bars. The
  // rest goes on one cursor move and one colour change per bar.
  std::size_t glyphs = 0;
  for (int row : {kTop + 1, kTop + 2})
    for (int c = kLeft + 1; c < kLeft + kWidth - 1; ++c)
      glyphs += std::strlen(Cp437ToUtf8(screen.CharAt(row, c)));

  // Time per render, for the record.
  constexpr int kRounds = 2000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    DrawMenu(screen, i % kItemCount);
    Render(output, screen);
  }
  double moveUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                      .count() / kRounds;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    output.Invalidate();
    Render(output, screen);
  }
  double paintUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                       .count() / kRounds;

  // The same screen centred on a 100x30 terminal: the margin goes out with
  // the first paint only.
  Screen centred;
  CountingSink wideSink;
  TerminalOutput wide(wideSink);
  wide.SetTerminalSize(30, 100);
  DrawScreen(centred);
  std::size_t wideFirst = Render(wide, centred);
  DrawMenu(centred, 1);
  std::size_t wideMove = Render(wide, centred);

  std::printf("first paint, 80x25 with title line and menu: %zu bytes (%.1f us)\n", first, paintUs);
  std::printf("highlight moved one item in a 20-column menu: %zu bytes (%.1f us): "
              "%zu of glyphs, %zu for two cursor moves and two colour changes\n",
              move, moveUs, glyphs, move - glyphs);
  std::printf("the same centred on a 100x30 terminal: first paint %zu bytes (%zu for the "
              "%d margin cells), highlight move %zu bytes\n",
              wideFirst, wideFirst - first, 30 * 100 - 25 * 80, wideMove);

  struct Way {
    const char* how;
    MarginBlanking blanking;
  } ways[] = {{"erase in the background", {true, false}},
              {"repeat (no bce)", {false, true}},
              {"blanks (no bce, no rep)", {}}};
  for (auto [rows, cols] : {std::pair{30, 100}, std::pair{1000, 1000}, std::pair{10000, 10000}})
    for (const Way& w : ways) LargeTerminal(centred, rows, cols, w.how, w.blanking);
  return 0;
}
