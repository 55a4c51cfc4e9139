// The screen rules' table (tests/support/screen_rules_cases.h) on the POSIX
// back end: the terminal screen and keyboard on a pseudo-terminal, what it
// shows read by a terminal model.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_screen.h"
#include "platform/posix/terminal_session.h"
#include "platform/ruled_input.h"
#include "tests/support/screen_rules_cases.h"

namespace keb {
namespace {

using test::ModelLook;
using test::TerminalModel;

// Reached just when something fails, so it can be generous.
constexpr int kDeadlineMs = 10000;

// False on a timeout and on a poll error. A hangup also counts as readable, so the caller must
// still check what read returns.
bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

// Screen output goes to the slave, is collected from the master by reader_ into out_, and reaches
// the model when Rows() feeds it. Keys and mouse reports go the other way: written to the master,
// read from the slave by the keyboard, passed on by input_. LookAt and BlackAt show the model as
// of the last Rows().
class PtyDouble : public test::RuledDouble {
 public:
  PtyDouble(int rows, int cols, bool monochrome)
      : model_(std::make_unique<TerminalModel>(rows, cols)) {
    model_->autowrap = false;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // Attach runs only if openpty succeeded. On failure no thread and no back end is made, and the
    // destructor allows for that.
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0 &&
          session_.Attach(slave_) == TERMINAL_OK;
    if (!ok_) return;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Everything the back end writes is read at once, so no write waits.
    reader_ = std::thread([this] {
      while (!stop_) {
        // The 10 ms limit brings the thread back to look at stop_ even when nothing is written.
        if (!WaitReadable(master_, 10)) continue;
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        out_.append(buf, static_cast<std::size_t>(n));
      }
    });
    screen_ = std::make_unique<TerminalScreen>(
        session_, monochrome ? ColourMode::MONOCHROME : ColourMode::ANSI_16);
    PaletteTable* active = nullptr;
    screen_->VideoInit(&first_, &second_, true, &active);
    TerminalKeyboardHooks hooks;
    // The hooks call screen_ through this object, so the keyboard must not outlive the screen.
    hooks.wake = [this] { screen_->ServiceSignals(); };
    hooks.mouseTracking = [this](bool on) { screen_->SetMouseTracking(on); };
    hooks.mouseCell = [this](int r, int c) { return screen_->ScreenCellAt(r, c); };
    keyboard_ = std::make_unique<TerminalKeyboard>(session_.ttyFd(), session_.wakeFd(), hooks);
    input_ = std::make_unique<RuledInput>(*keyboard_, *keyboard_, *screen_,
                                          RuledInput::MouseCells::kScreen);
  }
  ~PtyDouble() override {
    // Users go before what they use: input_ refers to the keyboard and screen, the keyboard's
    // hooks to the screen, the screen to the session. The reader runs until after Leave, so
    // closing output cannot block, and is joined before the master it reads is closed.
    input_.reset();
    keyboard_.reset();
    screen_.reset();
    session_.Leave();
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool ok() const { return ok_; }

  RuledScreen& screen() override { return *screen_; }
  KeyboardSource& keyboard() override { return *input_; }
  MouseSource& mouse() override { return *input_; }

  void Resize(int rows, int cols) override {
    // Feeds pending output to the model of the old size, and counts its clears, before that model
    // is replaced.
    Rows();
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
    // The pseudo-terminal is not this process's controlling terminal, so the size change sends it
    // no signal by itself.
    raise(SIGWINCH);
    ASSERT_TRUE(WaitReadable(session_.wakeFd(), kDeadlineMs));
    screen_->ServiceSignals();
    // The new model starts blank, so what it shows later must have been drawn after the resize.
    model_ = std::make_unique<TerminalModel>(rows, cols);
    model_->autowrap = false;
  }
  void Arrive() override {
    // Until the slave side has nothing more to read.
    for (int i = 0; i < 100; ++i) {
      int ready = 0;
      input_->KeyWaiting();
      if (ioctl(slave_, FIONREAD, &ready) == 0 && ready == 0) return;
    }
  }
  std::vector<std::string> Rows() override {
    // What was written settles: the reader has been quiet a while.
    std::string got;
    // Five looks 10 ms apart without output count as settled; any output starts the count again.
    // The lock is not held while sleeping, so the reader can append.
    for (int quiet = 0; quiet < 5;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::lock_guard<std::mutex> lock(mutex_);
      if (out_.empty()) {
        ++quiet;
        continue;
      }
      quiet = 0;
      got += out_;
      out_.clear();
    }
    model_->Feed(got);
    EXPECT_TRUE(model_->faults.empty()) << model_->faults.front();
    // Counts whole-screen clears in the joined text, so a sequence split between two reads is
    // still found.
    for (std::size_t at = got.find("\x1b[2J"); at != std::string::npos;
         at = got.find("\x1b[2J", at + 1))
      ++clears_;
    std::vector<std::string> rows;
    for (int r = 0; r < model_->rows(); ++r) {
      std::string s;
      for (int c = 0; c < model_->cols(); ++c) {
        const char32_t g = model_->At(r, c).glyph;
        // One byte per cell, so an index into the string is the column.
        s += g < 0x80 ? static_cast<char>(g) : '?';
      }
      rows.push_back(s);
    }
    return rows;
  }
  ModelLook LookAt(int row, int col) override { return model_->At(row, col).look; }
  bool BlackAt(int row, int col) override {
    return model_->At(row, col).colour == test::ColourOf(0x00);
  }
  // Clears since the last call, as far as Rows() has taken them in.
  int FullDraws() override {
    const int n = clears_;
    clears_ = 0;
    return n;
  }
  void TypeCtrlLsThenZ(int n) override { Type(std::string(static_cast<std::size_t>(n), '\x0c') + "z", n + 1); }
  void PressAt(int row, int col) override {
    // The report counts from 1 and puts the column first: row 4, column 9 gives "\x1b[<0;10;5M".
    const std::string report =
        "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M";
    Type(report, static_cast<int>(report.size()));
  }

 private:
  // Types the bytes and waits until all of them can be read on the slave.
  void Type(const std::string& s, int count) {
    ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    int ready = 0;
    // Waits up to 500 times 10 ms. The keyboard reads only when this same thread calls it, so the
    // count cannot shrink meanwhile.
    for (int i = 0; i < 500 && ready < count; ++i) {
      if (ioctl(slave_, FIONREAD, &ready) != 0) break;
      if (ready < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(ready, count);
  }

  int master_ = -1;
  int slave_ = -1;
  bool ok_ = false;
  // Set by the test's thread and read by the reader, hence atomic; out_ is shared too and is
  // guarded by mutex_.
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string out_;
  int clears_ = 0;
  std::unique_ptr<TerminalModel> model_;
  PaletteTable first_{};
  PaletteTable second_{};
  TerminalSession session_;
  std::unique_ptr<TerminalScreen> screen_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<RuledInput> input_;
};

TEST(ScreenRules, OnTheTerminal) {
  test::RunScreenRuleCases([](int rows, int cols, bool monochrome) {
    auto d = std::make_unique<PtyDouble>(rows, cols, monochrome);
    EXPECT_TRUE(d->ok());
    return std::unique_ptr<test::RuledDouble>(std::move(d));
  });
}

}  // namespace
}  // namespace keb
