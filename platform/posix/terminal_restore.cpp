#include "platform/posix/terminal_restore.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/posix/write_all.h"

namespace keb {

namespace {

// The armed record. This is the one piece of process-wide state: the
// handlers have no other way to find it.
std::atomic<TerminalRestore*> armedRecord{nullptr};
std::atomic<bool> exitHookInstalled{false};

static_assert(std::atomic<TerminalRestore*>::is_always_lock_free);

}  // namespace

TerminalRestore::~TerminalRestore() { Disarm(); }

int TerminalRestore::NotedIndex(int sig) {
  for (int i = 0; i < kNotedCount; ++i)
    if (kNoted[i] == sig) return i;
  return -1;
}

int TerminalRestore::CrashIndex(int sig) {
  for (int i = 0; i < kCrashCount; ++i)
    if (kCrash[i] == sig) return i;
  return -1;
}

bool TerminalRestore::EndsByDefault(int sig) {
  switch (sig) {
    case SIGUSR1: case SIGUSR2: case SIGALRM: case SIGVTALRM: case SIGPROF: case SIGXCPU:
    case SIGPIPE: case SIGSYS: case SIGTRAP: case SIGIO:
#ifdef SIGPWR
    case SIGPWR:
#endif
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
      return true;
    default:
      return sig >= SIGRTMIN && sig <= SIGRTMAX;
  }
}

bool TerminalRestore::Arm(int ttyFd, const termios& saved, std::string_view restoreBytes,
                          int wakeFd) {
  TerminalRestore* expected = nullptr;
  if (!armedRecord.compare_exchange_strong(expected, this)) return expected == this;

  bytes_.assign(restoreBytes);
  fd_ = ttyFd;
  wakeFd_ = wakeFd;
  saved_ = saved;
  for (auto& p : pending_) p = 0;

  struct sigaction noted {};
  noted.sa_handler = &TerminalRestore::OnNoted;
  sigemptyset(&noted.sa_mask);
  noted.sa_flags = SA_RESTART;
  for (int i = 0; i < kNotedCount; ++i) {
    struct sigaction old {};
    if (sigaction(kNoted[i], nullptr, &old) != 0) continue;
    bool mayIgnore = i < kTerminations || kNoted[i] == SIGTSTP;
    if (mayIgnore && old.sa_handler == SIG_IGN) continue;
    installedNoted_[i] = sigaction(kNoted[i], &noted, &previousNoted_[i]) == 0;
  }

  struct sigaction crash {};
  crash.sa_handler = &TerminalRestore::OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = 0;
  for (int i = 0; i < kCrashCount; ++i)
    installedCrash_[i] = sigaction(kCrash[i], &crash, &previousCrash_[i]) == 0;

  // Only signals left at their default action: a handler someone installed
  // keeps its behaviour, an ignored signal stays ignored.
  struct sigaction fatal {};
  fatal.sa_handler = &TerminalRestore::OnFatal;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = 0;
  for (int sig = 1; sig < NSIG; ++sig) {
    installedFatal_[sig] = false;
    if (!EndsByDefault(sig)) continue;
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) ||
        old.sa_handler != SIG_DFL)
      continue;
    installedFatal_[sig] = sigaction(sig, &fatal, &previousFatal_[sig]) == 0;
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ignoredFileSize_ = sigaction(SIGXFSZ, &ignore, &previousFileSize_) == 0;

  if (!exitHookInstalled.exchange(true)) std::atexit(&TerminalRestore::OnExit);
  return true;
}

void TerminalRestore::SetBytes(std::string_view restoreBytes) {
  // The new bytes are made first; the swap allocates nothing, and with the
  // signals held no handler sees the record half replaced.
  std::string next(restoreBytes);
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  bytes_.swap(next);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalRestore::Disarm() {
  if (armedRecord.load() != this) return;
  for (int i = 0; i < kNotedCount; ++i)
    if (installedNoted_[i]) sigaction(kNoted[i], &previousNoted_[i], nullptr);
  for (int i = 0; i < kCrashCount; ++i)
    if (installedCrash_[i]) sigaction(kCrash[i], &previousCrash_[i], nullptr);
  // These are put back only while still ours, so a handler installed since
  // stays.
  struct sigaction now {};
  for (int sig = 1; sig < NSIG; ++sig) {
    if (installedFatal_[sig] && sigaction(sig, nullptr, &now) == 0 &&
        now.sa_handler == &TerminalRestore::OnFatal)
      sigaction(sig, &previousFatal_[sig], nullptr);
  }
  if (ignoredFileSize_ && sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
    sigaction(SIGXFSZ, &previousFileSize_, nullptr);
  for (auto& b : installedNoted_) b = false;
  for (auto& b : installedCrash_) b = false;
  for (auto& b : installedFatal_) b = false;
  ignoredFileSize_ = false;
  armedRecord.store(nullptr);
}

bool TerminalRestore::armed() const { return armedRecord.load() == this; }

void TerminalRestore::Restore() {
  if (!fullScreen_ || fd_ < 0) return;
  WriteAll(fd_, bytes_.data(), bytes_.size());
  tcsetattr(fd_, TCSANOW, &saved_);
  // Cleared last: a crash in the middle of a restore restores again, which
  // does no harm.
  fullScreen_ = 0;
}

int TerminalRestore::TakePendingSignal() {
  for (int i = 0; i < kNotedCount; ++i) {
    if (pending_[i]) {
      pending_[i] = 0;
      return kNoted[i];
    }
  }
  return 0;
}

void TerminalRestore::ReraiseDefault(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void TerminalRestore::OnCrash(int sig) {
  int savedErrno = errno;
  TerminalRestore* r = armedRecord.load();
  int i = CrashIndex(sig);
  if (r) r->Restore();
  // Hand the signal on to whoever had it before (the default action, or a
  // diagnostic handler); it is delivered as soon as this handler returns.
  if (r && i >= 0 && r->installedCrash_[i]) {
    sigaction(sig, &r->previousCrash_[i], nullptr);
  } else {
    signal(sig, SIG_DFL);
  }
  raise(sig);
  errno = savedErrno;
}

void TerminalRestore::OnNoted(int sig) {
  int savedErrno = errno;
  TerminalRestore* r = armedRecord.load();
  int i = NotedIndex(sig);
  if (!r || i < 0) {
    errno = savedErrno;
    return;
  }
  if (i < kTerminations) {
    for (int k = 0; k < kTerminations; ++k) {
      if (r->pending_[k]) {
        r->Restore();
        ReraiseDefault(sig);
      }
    }
  }
  r->pending_[i] = 1;
  if (r->wakeFd_ >= 0) {
    char b = static_cast<char>(sig);
    // A full pipe already wakes the loop; the byte may be dropped.
    [[maybe_unused]] ssize_t n = ::write(r->wakeFd_, &b, 1);
  }
  errno = savedErrno;
}

void TerminalRestore::OnFatal(int sig) {
  if (TerminalRestore* r = armedRecord.load()) r->Restore();
  ReraiseDefault(sig);
}

void TerminalRestore::OnExit() {
  if (TerminalRestore* r = armedRecord.load()) r->Restore();
}

}  // namespace keb
