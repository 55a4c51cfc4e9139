// A pseudo-terminal for the terminal back end's tests: the test is the
// terminal on the master side (it types and reads what was written), the
// back end or a child program uses the slave side as its tty.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

namespace keb::test {

struct Pty {
  // How long ReadUntil waits for what it looks for.
  static constexpr int kDeadlineMs = 10000;

  explicit Pty(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) master = slave = -1;
    if (master >= 0) ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return master >= 0 && slave >= 0; }
  // The slave in raw mode, as a terminal session leaves it for the keyboard.
  void Raw() const {
    termios t{};
    if (::tcgetattr(slave, &t) != 0) return;
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
  }
  void Resize(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master, TIOCSWINSZ, &ws);
  }
  // Keys typed on the terminal.
  void Type(const std::string& s) const {
    ASSERT_EQ(::write(master, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  // Everything written until the terminal has been quiet for quietMs.
  std::string Read(int quietMs = 100) const {
    std::string out;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, quietMs) <= 0) return out;
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return out;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Reads into out until it holds needle (after position from), or time runs out.
  bool ReadUntil(std::string& out, std::string_view needle, std::size_t from = 0) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (out.find(needle, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      out += Read(20);
    }
    return true;
  }
  termios Settings() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }

  // In a forked child: a session of its own whose controlling terminal
  // this is.
  void BecomeControllingTerminal() const {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
  }
  // In a forked child: the slave as standard input, output and error, the
  // master closed.
  void TakeAsStandardStreams() const {
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::close(master);
  }

  int master = -1;
  int slave = -1;
};

}  // namespace keb::test
