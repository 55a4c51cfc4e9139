/*
 * Gives the program numbered handles over POSIX descriptors, finds file names without regard to
 * case, and holds back ending signals while a write spans several files. Open resolves a name,
 * opens it and enters it as a handle; the other handle calls look up the descriptor in fds_ and
 * record a failing call's errno. HoldEndingSignals, EndingSignalHeld and ReleaseEndingSignals
 * share heldSignals_ and are called in that order.
 */
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace keb {

namespace {

// Signals raised by a fault of the program itself: they are never held.
bool ReportsAFault(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP ||
         sig == SIGSYS || sig == SIGABRT;
}

// Signals that do not end the process: job control and a new terminal size
// stop, continue or repaint it, whether by default or by the program's own
// handler.
bool EndsNothingByDefault(int sig) {
  return sig == SIGCHLD || sig == SIGCONT || sig == SIGURG || sig == SIGWINCH || sig == SIGTSTP ||
         sig == SIGTTIN || sig == SIGTTOU || sig == SIGSTOP;
}

// Those held while a write spans several files: the signals that end the
// program, and that are not the program's own fault.
bool Held(int sig) { return !ReportsAFault(sig) && !EndsNothingByDefault(sig); }

// The held set is a 64-bit mask with signal n at bit n - 1, so 64 is the highest number it can
// record.
constexpr int kHeldSignalLimit = 64;

// stat follows symbolic links, so a dangling link counts as absent.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Splits "dir/name" into "dir/" and "name"; a name without '/' has an empty dir.
void SplitLast(const std::string& path, std::string* dir, std::string* last) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir->clear();
    *last = path;
  } else {
    *dir = path.substr(0, slash + 1);
    *last = path.substr(slash + 1);
  }
}

}  // namespace

HostFiles::HostFiles(const Environment* env) : env_(env) {}

HostFiles::~HostFiles() {
  for (auto& [handle, fd] : fds_) ::close(static_cast<int>(fd));
}

bool HostFiles::IsRooted(const std::string& name) { return !name.empty() && name[0] == '/'; }

bool HostFiles::HasDirectory(const std::string& name) {
  return name.find('/') != std::string::npos;
}

std::string HostFiles::JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + '/' + name;
}

std::string HostFiles::DirectoryPart(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {};
  // The root keeps its slash: "/a" gives "/", while "dir/a" gives "dir".
  return slash == 0 ? "/" : name.substr(0, slash);
}

char HostFiles::SearchPathSeparator() { return ':'; }

// Empty elements are kept: "a::b" gives "a", "" and "b", and an empty path gives one empty
// element.
std::vector<std::string> HostFiles::SplitSearchPath(const std::string& path) {
  std::vector<std::string> elements;
  std::size_t start = 0;
  for (;;) {
    std::size_t sep = path.find(SearchPathSeparator(), start);
    elements.push_back(path.substr(start, sep == std::string::npos ? std::string::npos
                                                                   : sep - start));
    if (sep == std::string::npos) return elements;
    start = sep + 1;
  }
}

// Tries the name as written first, under cwd_ when it is relative, then looks for a case variant
// of its last part only; the directories before it must match exactly. An empty result means
// nothing was found.
std::string HostFiles::Resolve(const std::string& name) const {
  if (name.empty()) return {};
  std::string path = name;
  if (name[0] != '/' && !cwd_.empty()) {
    path = cwd_;
    if (path.back() != '/') path += '/';
    path += name;
  }
  if (Exists(path)) return path;

  std::string dir, last;
  SplitLast(path, &dir, &last);
  if (last.empty() || last == "." || last == "..") return {};
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  // Several case variants may exist; take the smallest so the choice does not
  // depend on directory order.
  std::string best;
  while (struct dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, last.c_str()) != 0) continue;
    // The order is bytewise, so of "readme", "Readme" and "README" the last is taken, as capitals
    // sort first.
    if (best.empty() || best.compare(e->d_name) > 0) best = e->d_name;
  }
  ::closedir(d);
  if (best.empty()) return {};
  return dir + best;
}

int HostFiles::Open(const std::string& name, int mode) {
  lastError_ = 0;
  int flags;
  switch (mode) {
    case OPEN_READ: flags = O_RDONLY; break;
    case 1: flags = O_WRONLY; break;
    case OPEN_READ_WRITE: flags = O_RDWR; break;
    // A mode outside these three fails with lastError_ at 0, since no system call was made.
    default: return -1;
  }
  std::string path = Resolve(name);
  if (path.empty()) {
    lastError_ = ENOENT;
    return -1;
  }
  // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    lastError_ = errno;
    NoteFault(lastError_, path);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    lastError_ = S_ISDIR(st.st_mode) ? EISDIR : 0;
    NoteFault(lastError_, path);
    ::close(fd);
    return -1;
  }
  // O_NONBLOCK only kept the open from hanging on a FIFO; regular files
  // ignore it, but clear it anyway.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return AddHandle(fd, path);
}

int HostFiles::Read(int handle, void* buffer, int n) {
  auto* out = static_cast<uint8_t*>(buffer);
  // The callback makes one read, which may come up short, and puts its bytes after the ones
  // already done.
  return Transfer(handle, buffer, n, [out](std::intptr_t fd, int done, int count, int& error) {
    const ssize_t got = ::read(static_cast<int>(fd), out + done, static_cast<std::size_t>(count));
    if (got < 0) error = errno;
    return static_cast<long>(got);
  });
}

int HostFiles::Write(int handle, const void* buffer, int n) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  return Transfer(handle, buffer, n, [in](std::intptr_t fd, int done, int count, int& error) {
    const ssize_t put = ::write(static_cast<int>(fd), in + done, static_cast<std::size_t>(count));
    if (put < 0) error = errno;
    return static_cast<long>(put);
  });
}

long HostFiles::SeekSet(int handle, long position) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end() || position < 0) return -1;
  off_t reached = ::lseek(static_cast<int>(it->second), static_cast<off_t>(position), SEEK_SET);
  if (reached < 0) SetLastError(errno, handle);
  return reached < 0 ? -1 : static_cast<long>(reached);
}

long HostFiles::SeekEnd(int handle, long offset) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return -1;
  // A negative offset counts back from the end: -128 in a file of 1000 bytes reaches 872.
  off_t reached = ::lseek(static_cast<int>(it->second), static_cast<off_t>(offset), SEEK_END);
  if (reached < 0) SetLastError(errno, handle);
  return reached < 0 ? -1 : static_cast<long>(reached);
}

int HostFiles::Close(int handle) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return -1;
  const int fd = static_cast<int>(it->second);
  // The handle is forgotten before the close, and a failed close is not repeated: the descriptor
  // may be free already, and its number could by then belong to another file.
  fds_.erase(it);
  const bool closed = ::close(fd) == 0;
  if (!closed) SetLastError(errno, handle);
  paths_.erase(handle);
  return closed ? 0 : -1;
}

int HostFiles::Truncate(int handle, long length) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end() || length < 0) return -1;
  // An interrupted call is made again; any other failure is final.
  while (::ftruncate(static_cast<int>(it->second), static_cast<off_t>(length)) != 0) {
    if (errno == EINTR) continue;
    SetLastError(errno, handle);
    return -1;
  }
  return 0;
}

int HostFiles::Sync(int handle) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return -1;
  while (::fsync(static_cast<int>(it->second)) != 0) {
    if (errno == EINTR) continue;
    SetLastError(errno, handle);
    return -1;
  }
  return 0;
}

// Never waits: a lock held elsewhere comes back at once as EWOULDBLOCK. The errno is returned and
// lastError_ stays as it was. flock ties the lock to one opening of the file, so a second open in
// this same process conflicts too.
int HostFiles::TryLock(std::intptr_t host) {
  return ::flock(static_cast<int>(host), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

// Tells whether the path recorded for the handle still leads to the open file. Device and inode
// together identify a file, so one replaced by a rename gives false even when the contents are
// equal.
bool HostFiles::StillNamed(int handle) const {
  auto fd = fds_.find(handle);
  auto path = paths_.find(handle);
  if (fd == fds_.end() || path == paths_.end()) return false;
  struct stat open, named;
  return ::fstat(static_cast<int>(fd->second), &open) == 0 &&
         ::stat(path->second.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

void HostFiles::HoldEndingSignals() {
  sigset_t hold, before;
  sigemptyset(&hold);
  for (int sig = 1; sig <= kHeldSignalLimit && sig < NSIG; ++sig)
    if (Held(sig)) sigaddset(&hold, sig);
  // Only signals that this call newly blocks are recorded, so those the caller had blocked before
  // stay blocked after the release. If blocking fails, the mask stays 0 and nothing is released
  // later.
  heldSignals_ = 0;
  if (sigprocmask(SIG_BLOCK, &hold, &before) == 0) {
    for (int sig = 1; sig <= kHeldSignalLimit && sig < NSIG; ++sig)
      if (sigismember(&hold, sig) == 1 && sigismember(&before, sig) == 0)
        heldSignals_ |= std::uint64_t{1} << (sig - 1);
  }
  if (!waitHook_) return;
  try {
    waitHook_();
  } catch (...) {
    // A hook that ends the program by throwing (as tests do) leaves nothing
    // held behind it.
    ReleaseEndingSignals();
    throw;
  }
}

// Tells whether a recorded signal has arrived and is waiting. It is only looked at, not taken, so
// it is still delivered on release.
bool HostFiles::EndingSignalHeld() const {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int sig = 1; sig <= kHeldSignalLimit && sig < NSIG; ++sig) {
    if (!(heldSignals_ & (std::uint64_t{1} << (sig - 1))) || sigismember(&pending, sig) != 1)
      continue;
    // One the program ignores is dropped as it is let through.
    struct sigaction action;
    // SA_SIGINFO decides which handler member is valid, so sa_handler is compared only without it.
    if (sigaction(sig, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO) &&
        action.sa_handler == SIG_IGN)
      continue;
    return true;
  }
  return false;
}

void HostFiles::ReleaseEndingSignals() {
  sigset_t release;
  sigemptyset(&release);
  for (int sig = 1; sig <= kHeldSignalLimit && sig < NSIG; ++sig)
    if (heldSignals_ & (std::uint64_t{1} << (sig - 1))) sigaddset(&release, sig);
  // Cleared before the unblocking, because a pending signal can be delivered inside sigprocmask
  // and run a handler or end the program there.
  heldSignals_ = 0;
  sigprocmask(SIG_UNBLOCK, &release, nullptr);
  if (waitHook_) waitHook_();
}

std::string HostFiles::ErrorText(int error) { return std::strerror(error); }

// Finds the name as Resolve does, then accepts only a regular file whose found name does not begin
// with a dot.
bool HostFiles::FindFirstNormal(const std::string& name) {
  std::string path = Resolve(name);
  if (path.empty()) return false;
  std::string dir, last;
  SplitLast(path, &dir, &last);
  if (last.empty() || last[0] == '.') return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace keb
