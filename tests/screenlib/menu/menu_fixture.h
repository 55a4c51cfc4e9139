// A started library on the in-memory screen with a fresh list of the test's
// own items pushed over the library's list, for menu, list and prompt tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/test_library.h"

namespace keb {

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() : lib(t.lib()) {
    t.Start();
    // A menu left waiting on a used-up script gets the fallback key soon.
    t.input.emptyPollLimit = 200;
    EXPECT_EQ(lib.lists.PushList(), 1);
    lib.lists.BeginList();
    startDepth = lib.lists.StackDepth();
  }

  // Menu items from texts (a '~' marks the hot letter); values 0, 1, 2, ...
  std::vector<ListEntry*> Items(std::initializer_list<const char*> texts) {
    std::vector<ListEntry*> out;
    for (const char* s : texts) {
      lib.messages.SetUserMessage(-2, s);
      out.push_back(lib.lists.AddMenuItem(-2, static_cast<int>(out.size()), -1));
    }
    return out;
  }
  // Pick-list entries from texts; values 100, 101, 102, ...
  std::vector<ListEntry*> Values(std::initializer_list<const char*> texts) {
    std::vector<ListEntry*> out;
    for (const char* s : texts) {
      lib.messages.SetUserMessage(-2, s);
      out.push_back(lib.lists.AddValueEntry(-2, 100 + static_cast<int>(out.size())));
    }
    return out;
  }

  // The byte that attribute index i of the current palette entry stands for.
  uint8_t Attr(int paletteEntry, int i) const {
    return lib.windows.ActiveTable()->entries[paletteEntry].attr[i];
  }
  int Beeps() const {
    int n = 0;
    for (char c : t.console.text) n += c == '\x07';
    return n;
  }
  // Runs a modal loop that waits once the script is used up: there a copy
  // of the screen (shown) and of the window it waits in (Waiting()) is
  // taken, and the fallback key ends the loop. What the loop returned.
  template <typename Loop>
  int RunUntilWaiting(Loop loop) {
    waiting_.reset();
    t.input.Stage([this] { NoteWaiting(); });
    return loop();
  }
  // The same, with the copies taken at every wait: the last ones show the
  // loop as it was when the fallback key came.
  template <typename Loop>
  int RunUntilFallback(Loop loop) {
    waiting_.reset();
    t.input.onWait = [this] { NoteWaiting(); };
    const int result = loop();
    t.input.onWait = nullptr;
    return result;
  }
  // The window the loop waited in, as it was then; null when it never waited.
  Window* Waiting() { return waiting_ ? &*waiting_ : nullptr; }
  // The library's current window now; null when there is none.
  Window* CurrentWindowNow() {
    Window* w = nullptr;
    lib.windows.CurrentWindow(&w);
    return w;
  }
  std::string InnerRow(Window* w, int row) {
    return t.screen.Text(w->innerTop + row, w->innerLeft, w->innerWidth);
  }
  // The same on the screen as it was while the loop waited.
  std::string WaitedRow(Window* w, int row) {
    return shown.Text(w->innerTop + row, w->innerLeft, w->innerWidth);
  }
  // An interior row's colours as attribute indices of the window's palette
  // entry, one digit a cell from '0' to '5' ('?' for any other byte). The
  // lowest index wins where two stand for the same byte.
  std::string AttrIndices(Window* w, int row) {
    std::string out;
    for (int c = 0; c < w->innerWidth; ++c) {
      const uint8_t a = t.screen.AttrAt(w->innerTop + row, w->innerLeft + c);
      char k = '?';
      for (int i = 5; i >= 0; --i) {
        if (a == Attr(w->palette, i)) k = static_cast<char>('0' + i);
      }
      out += k;
    }
    return out;
  }
  // One step of a loop driven by the test: the event, and the interior row
  // the bar stands on after it.
  struct BarStep {
    const char* what;
    Event event;
    int barRow;
  };
  // Interior rows 0 to rows - 1 show the bar's attributes on barRow and
  // plain text (index 0 throughout) on every other row.
  void ExpectBarOn(Window* w, int rows, int barRow, const std::string& bar, const char* what) {
    const std::string plain(bar.size(), '0');
    for (int r = 0; r < rows; ++r) {
      EXPECT_EQ(AttrIndices(w, r), r == barRow ? bar : plain) << what << ", row " << r;
    }
  }
  // Events as ReadEvent gives them, for tests that drive a loop's steps.
  static Event CommandEvent(int key) {
    Event e;
    e.kind = EV_COMMAND;
    e.code = static_cast<uint16_t>(key);
    return e;
  }
  static Event CharEvent(char c) {
    Event e;
    e.kind = EV_CHAR;
    e.code = static_cast<uint8_t>(c);
    e.length = 1;
    e.key[0] = static_cast<uint8_t>(c);
    return e;
  }
  static Event LeftPressEvent(int x, int y) {
    Event e;
    e.kind = EV_MOUSE;
    e.buttons = 1;
    e.changed = 1;
    e.x = static_cast<uint16_t>(x);
    e.y = static_cast<uint16_t>(y);
    return e;
  }
  // A display character as the screen's text shows it.
  std::string Glyph(int displayIndex) const {
    return Cp437ToUtf8(lib.overlay.displayChars[displayIndex]);
  }
  std::string Repeat(const std::string& s, int n) const {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }
  std::vector<uint8_t> CommandKeys() {
    uint8_t keys[kKeyCount + 1];
    lib.input.SaveCommandKeys(keys);
    std::vector<uint8_t> out;
    for (int i = 0; keys[i] != 0xFF; ++i) out.push_back(keys[i]);
    return out;
  }

  TestLibrary t;
  Library& lib;
  int startDepth = 0;
  CellScreen shown;  // the screen while the loop waited

 private:
  void NoteWaiting() {
    shown = t.screen;
    Window* w = nullptr;
    lib.windows.CurrentWindow(&w);
    if (w)
      waiting_ = *w;
    else
      waiting_.reset();
  }
  std::optional<Window> waiting_;
};

}  // namespace keb
