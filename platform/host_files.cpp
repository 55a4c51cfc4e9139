// The host-neutral part of the file services: handles, the notes of errors
// and faults, the locked open, and DOS text files read through the services.
#include "platform/host_files.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace keb {

// The counter moves on past each number given out, so a handle just closed does not come back at
// once: with 5 and 6 open and 5 closed, the next is 7.
int HostFiles::AddHandle(std::intptr_t host, const std::string& path) {
  while (fds_.count(nextHandle_) || nextHandle_ < 5) {
    nextHandle_ = nextHandle_ >= 0x7FFF ? 5 : nextHandle_ + 1;
  }
  int handle = nextHandle_++;
  fds_[handle] = host;
  paths_[handle] = path;
  return handle;
}

// A bad handle, count or buffer gives -1 with LastError 0, so callers can tell it from a host
// failure.
int HostFiles::Transfer(int handle, const void* buffer, int n, const Chunk& chunk) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end() || n < 0 || (n > 0 && !buffer)) return -1;
  int done = 0;
  while (done < n) {
    int error = 0;
    const long moved = chunk(it->second, done, n - done, error);
    if (moved < 0) {
      // Nothing was moved, so the same offset is tried again.
      if (error == EINTR) continue;
      SetLastError(error, handle);
      // A part moved outranks the error: 600 of 1000 bytes and then a full disk gives 600, with
      // LastError telling why it is short.
      return done > 0 ? done : -1;
    }
    if (moved == 0) break;
    done += static_cast<int>(moved);
  }
  return done;
}

int HostFiles::LockUntil(int handle, Deadline deadline) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return -1;
  for (;;) {
    // Tried before the clock is looked at, so a wait of 0 ms still gets one attempt.
    const int error = TryLock(it->second);
    if (error == 0) return 0;
    if (error == EINTR) continue;
    // Only a lock held elsewhere is worth waiting for; other errors end the wait at once.
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      SetLastError(error, handle);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitHook_) waitHook_();
  }
}

int HostFiles::Lock(int handle, int waitMs) {
  return LockUntil(handle, std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs));
}

int HostFiles::OpenLocked(const std::string& name, int waitMs) {
  // One deadline for all rounds, so reopening does not start the wait afresh.
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const int handle = Open(name, OPEN_READ_WRITE);
    if (handle < 0) return OPEN_LOCKED_NO_FILE;
    if (LockUntil(handle, deadline) != 0) {
      // Kept across Close, which may set an error of its own.
      const int error = lastError_;
      Close(handle);
      lastError_ = error;
      return OPEN_LOCKED_BUSY;
    }
    // Checked only once the lock is held, since the name may change hands during the wait.
    if (StillNamed(handle)) return handle;
    // Locked a file that is no longer there under this name.
    Close(handle);
    if (std::chrono::steady_clock::now() >= deadline) {
      lastError_ = 0;
      return OPEN_LOCKED_NO_FILE;
    }
    if (waitHook_) waitHook_();
  }
}

void HostFiles::SetLastError(int error, int handle) {
  lastError_ = error;
  NoteFault(error, PathOf(handle));
}

void HostFiles::NoteFault(int error, const std::string& path) {
  // Later failures are dropped, as they often just follow from the first.
  if (error != 0 && fault_.error == 0) fault_ = Fault{path, error};
}

std::string HostFiles::PathOf(int handle) const {
  auto it = paths_.find(handle);
  return it == paths_.end() ? std::string() : it->second;
}

std::optional<std::string> HostFiles::GetEnv(const std::string& name) const {
  // A given environment replaces the process's entirely: a name it lacks is not looked up there.
  return env_ ? env_->Get(name) : processEnv_.Get(name);
}

TextFile::~TextFile() { Close(); }

// Keeps a pointer to files, which must outlive the open file.
bool TextFile::Open(HostFiles& files, const std::string& name) {
  Close();
  handle_ = files.Open(name, OPEN_READ);
  if (handle_ < 0) return false;
  files_ = &files;
  eof_ = false;
  error_ = 0;
  len_ = pos_ = 0;
  return true;
}

// The next byte with CRs dropped, or -1 at the end (a 1Ah byte is the end).
int TextFile::ReadByte() {
  for (;;) {
    if (eof_ || handle_ < 0) return -1;
    if (pos_ >= len_) {
      int got = files_->Read(handle_, buf_, static_cast<int>(sizeof buf_));
      if (got <= 0) {
        // A failed read is no end of the file: the caller must not take
        // what it read so far for the whole file.
        if (got < 0) error_ = files_->LastError() != 0 ? files_->LastError() : EIO;
        eof_ = true;
        return -1;
      }
      len_ = got;
      pos_ = 0;
    }
    uint8_t b = buf_[pos_++];
    // Dropped wherever it stands, not just before an LF.
    if (b == '\r') continue;
    if (b == 0x1A) {
      eof_ = true;
      return -1;
    }
    return b;
  }
}

// With limit 5, "ABCDEFG" and an LF come as "ABCDE", then "FG" with the LF.
bool TextFile::Gets(char* buffer, int limit) {
  if (!buffer || limit < 0) return false;
  int n = 0;
  while (n < limit) {
    int c = ReadByte();
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n > 0;
}

// Leaves eof_ and error_ alone, so both can still be asked afterwards; a second call does nothing.
void TextFile::Close() {
  if (handle_ >= 0 && files_) files_->Close(handle_);
  handle_ = -1;
  files_ = nullptr;
}

}  // namespace keb
