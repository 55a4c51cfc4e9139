// The screen rules' table (tests/support/screen_rules_cases.h) on the Windows
// back end: the console screen and keyboard on the in-memory console.
#include <gtest/gtest.h>

#include "platform/ruled_input.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_screen.h"
#include "tests/platform/windows/fake_console_api.h"
#include "tests/support/screen_rules_cases.h"

namespace keb {
namespace {

using test::FakeConsoleApi;
using test::ModelLook;

// Joins the real screen, keyboard and rule layer to one in-memory console. Tests queue input
// records in `api_.input`, and what the screen draws is read back from `api_.cells`. Members are
// destroyed in reverse order, so `input_` goes before the keyboard and screen it was built on, and
// `api_` goes last.
class ConsoleDouble : public test::RuledDouble {
 public:
  ConsoleDouble(int rows, int cols, bool monochrome) : screen_(api_, monochrome) {
    // The window has its size before `VideoInit` runs.
    api_.windowRows = rows;
    api_.windowCols = cols;
    ConsoleKeyboardHooks hooks;
    hooks.resized = [this] { screen_.SizeChanged(); };
    keyboard_ = std::make_unique<ConsoleKeyboard>(api_, hooks);
    input_ = std::make_unique<RuledInput>(*keyboard_, *keyboard_, screen_);
    PaletteTable* active = nullptr;
    screen_.VideoInit(&first_, &second_, true, &active);
  }

  RuledScreen& screen() override { return screen_; }
  KeyboardSource& keyboard() override { return *input_; }
  MouseSource& mouse() override { return *input_; }

  // Changes the window and queues the matching record, as a real console would, then polls so that
  // the record is taken in. The record takes columns before rows.
  void Resize(int rows, int cols) override {
    api_.windowRows = rows;
    api_.windowCols = cols;
    api_.input.push_back(test::BufferSizeRecord(static_cast<SHORT>(cols), static_cast<SHORT>(rows)));
    Arrive();
  }
  // Called for its effect of looking at the queued input; the answer is not needed.
  void Arrive() override { input_->KeyWaiting(); }
  std::vector<std::string> Rows() override {
    std::vector<std::string> rows;
    for (int r = 0; r < api_.rows; ++r) {
      std::string s;
      for (int c = 0; c < api_.cols; ++c) {
        const WCHAR g = Cell(r, c).Char.UnicodeChar;
        // One character for each cell, so an index into the string is the screen column.
        // Characters beyond ASCII, such as line graphics, show as '?'.
        s += g < 0x80 ? static_cast<char>(g) : '?';
      }
      rows.push_back(s);
    }
    return rows;
  }
  ModelLook LookAt(int row, int col) override {
    // The last value needs all three background colour bits: 0x70 and 0x7F pass, 0x30 does not.
    const WORD a = Cell(row, col).Attributes;
    return ModelLook{(a & FOREGROUND_INTENSITY) != 0, (a & COMMON_LVB_UNDERSCORE) != 0,
                     (a & 0x70) == 0x70};
  }
  bool BlackAt(int row, int col) override { return (Cell(row, col).Attributes & 0xFF) == 0; }
  // Counts the writes since the last call that covered the whole buffer, and marks them as seen.
  // The first call includes those made during construction. The rectangle's edges are inclusive:
  // 25 rows of 80 need right 79 and bottom 24.
  int FullDraws() override {
    int n = 0;
    for (std::size_t i = seenWrites_; i < api_.writes.size(); ++i) {
      const SMALL_RECT& w = api_.writes[i];
      if (w.Left == 0 && w.Top == 0 && w.Right == api_.cols - 1 && w.Bottom == api_.rows - 1) ++n;
    }
    seenWrites_ = api_.writes.size();
    return n;
  }
  void TypeCtrlLsThenZ(int n) override {
    for (int i = 0; i < n; ++i)
      api_.input.push_back(test::KeyRecord('L', 0x26, 0x0C, LEFT_CTRL_PRESSED));
    api_.input.push_back(test::KeyRecord('Z', 0x2C, L'z'));
  }
  void PressAt(int row, int col) override {
    // A press and then a release, which is a record with no button down.
    api_.input.push_back(test::MouseRecord(static_cast<SHORT>(col), static_cast<SHORT>(row),
                                           FROM_LEFT_1ST_BUTTON_PRESSED));
    api_.input.push_back(test::MouseRecord(static_cast<SHORT>(col), static_cast<SHORT>(row), 0));
  }

 private:
  const CHAR_INFO& Cell(int r, int c) const {
    // Cells lie row by row, `api_.cols` to a row, which is the buffer's width and not the
    // window's.
    return api_.cells[static_cast<std::size_t>(r) * api_.cols + c];
  }

  FakeConsoleApi api_;
  PaletteTable first_{};
  PaletteTable second_{};
  ConsoleScreen screen_;
  std::unique_ptr<ConsoleKeyboard> keyboard_;
  std::unique_ptr<RuledInput> input_;
  std::size_t seenWrites_ = 0;
};

TEST(ScreenRules, OnTheConsole) {
  test::RunScreenRuleCases([](int rows, int cols, bool monochrome) {
    return std::unique_ptr<test::RuledDouble>(std::make_unique<ConsoleDouble>(rows, cols, monochrome));
  });
}

}  // namespace
}  // namespace keb
