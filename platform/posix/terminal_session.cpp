#include "platform/posix/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/vt/terminal_modes.h"
#include "platform/posix/write_all.h"

namespace keb {

namespace {

termios MakeRaw(const termios& t) {
  termios raw = t;
  raw.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
  raw.c_oflag &= ~OCRNL;
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

TerminalSession::~TerminalSession() {
  Leave();
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (wakeWrite_ >= 0) ::close(wakeWrite_);
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

std::string_view TerminalSession::RestoreBytes(bool kittyKeys) {
  return FullScreenRestoreBytes(kittyKeys);
}

std::string TerminalSession::RecordBytes() const {
  return leaveBytes_ + std::string(RestoreBytes(kittyKeys_));
}

const char* TerminalSession::FailureText(int code) {
  if (code == TERMINAL_TOO_SMALL)
    return "kebcolor: needs a terminal of at least 80 columns and 24 rows.\n";
  return "kebcolor: needs a terminal to run in.\n";
}

int TerminalSession::Open(const char* path) {
  if (fd_ >= 0 || !path) return TERMINAL_NONE;
  int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return TERMINAL_NONE;
  return Setup(fd, true);
}

int TerminalSession::Attach(int fd) {
  if (fd_ >= 0 || fd < 0) return TERMINAL_NONE;
  return Setup(fd, false);
}

int TerminalSession::Setup(int fd, bool owned) {
  auto fail = [&](int code) {
    if (owned) ::close(fd);
    return code;
  };
  if (!::isatty(fd)) return fail(TERMINAL_NONE);
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col < kColumns || ws.ws_row < kMinRows)
    return fail(TERMINAL_TOO_SMALL);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return fail(TERMINAL_NONE);
  fd_ = fd;
  ownsFd_ = owned;
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  gridRows_ = std::clamp<int>(ws.ws_row, kMinRows, kMaxRows);
  return TERMINAL_OK;
}

bool TerminalSession::QuerySize(int* rows, int* cols) const {
  winsize ws{};
  if (fd_ < 0 || ::ioctl(fd_, TIOCGWINSZ, &ws) != 0) return false;
  if (rows) *rows = ws.ws_row;
  if (cols) *cols = ws.ws_col;
  return true;
}

bool TerminalSession::Enter() {
  if (fd_ < 0) return false;
  if (fullScreen()) return true;
  if (::tcgetattr(fd_, &saved_) != 0) return false;
  raw_ = MakeRaw(saved_);
  // Armed but not in full-screen mode only after a crash handler restored;
  // arm afresh so the record holds these settings.
  if (restore_.armed()) restore_.Disarm();
  if (!restore_.Arm(fd_, saved_, RecordBytes(), wakeWrite_)) return false;
  // Marked before the first byte goes out, so a signal from here on finds
  // something to undo.
  restore_.SetFullScreen(true);
  ::tcsetattr(fd_, TCSANOW, &raw_);
  std::string bytes = FullScreenEnterBytes(mouse_);
  if (kittyKeys_) bytes += KittyKeysBytes(true);
  if (!queried_) bytes += kKeyboardQueries;
  queried_ = true;
  Write(bytes);
  return true;
}

void TerminalSession::Reassert() {
  if (!fullScreen()) return;
  ::tcsetattr(fd_, TCSANOW, &raw_);
  std::string bytes = FullScreenEnterBytes(mouse_);
  // Pop and push: one entry of ours on the stack, whether or not a shell
  // reset the terminal while the program was stopped.
  if (kittyKeys_) bytes += std::string(KittyKeysBytes(false)) + std::string(KittyKeysBytes(true));
  Write(bytes);
}

void TerminalSession::SetKittyKeys() {
  if (kittyKeys_) return;
  kittyKeys_ = true;
  if (!fullScreen()) return;
  // The pop is in the record before the push goes out: a signal in between
  // pops only the alternate screen's stack, which is the program's own.
  restore_.SetBytes(RecordBytes());
  Write(KittyKeysBytes(true));
}

void TerminalSession::Leave() {
  if (!restore_.armed()) return;
  restore_.Restore();
  restore_.Disarm();
}

void TerminalSession::SetMouseTracking(bool on) {
  if (on == mouse_) return;
  mouse_ = on;
  if (fullScreen()) Write(MouseTrackingBytes(on));
}

void TerminalSession::Write(std::string_view bytes) {
  if (fd_ >= 0) WriteAll(fd_, bytes);
}

void TerminalSession::DrainWake() {
  if (wakeRead_ < 0) return;
  char buf[64];
  while (::read(wakeRead_, buf, sizeof buf) > 0) {
  }
}

}  // namespace keb
