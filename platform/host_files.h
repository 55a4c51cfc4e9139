// File and environment services with DOS semantics on this host.
//
// Handles are small non-negative numbers, -1 means failure. Names are
// resolved against a current directory (the process's own unless set), and
// the last path element is matched case-blind when no exact match exists,
// since the mail reader's files often come from a DOS disk.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace keb {

enum : int { OPEN_READ = 0, OPEN_READ_WRITE = 2 };
enum : int { OPEN_LOCKED_NO_FILE = -1, OPEN_LOCKED_BUSY = -2 };

class HostFiles {
 public:
  explicit HostFiles(const Environment* env = nullptr);
  virtual ~HostFiles();
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // The directory relative names are taken from; empty means the process's.
  void SetCurrentDirectory(std::string dir) { cwd_ = std::move(dir); }

  // Opens a regular file; mode OPEN_READ or OPEN_READ_WRITE. -1 on failure.
  int Open(const std::string& name, int mode);
  // Reads up to n bytes; returns the count read, or -1. Virtual, as Write
  // below, so that tests can make reads fail as a bad sector does.
  virtual int Read(int handle, void* buffer, int n);
  // Writes n bytes; returns the count written, or -1. Virtual so that tests
  // can make writes fail part-way, as a full disk does.
  virtual int Write(int handle, const void* buffer, int n);
  // Seeks from the start / from the end; returns the position reached or -1.
  // Virtual, as Read, so that the fuzz harness can serve the reads of a
  // file from memory.
  virtual long SeekSet(int handle, long position);
  virtual long SeekEnd(int handle, long offset);
  // 0, or -1 when the close failed (the handle is gone either way).
  // Virtual, as Write, so that tests can make it fail as a full quota does.
  virtual int Close(int handle);
  // Makes what was written to the file reach the disk. 0, or -1.
  virtual int Sync(int handle);
  // Cuts the file back (or extends it) to length bytes. 0, or -1.
  int Truncate(int handle, long length);
  // Takes an exclusive advisory lock on the open file, waiting up to waitMs
  // milliseconds while another open file holds one. 0, or -1 (the error is
  // then EWOULDBLOCK). Closing the handle releases it.
  int Lock(int handle, int waitMs);
  // Opens name for reading and writing and takes the lock, waiting up to
  // waitMs in all. Virtual, as Write, so that tests can have a lock held
  // past the wait. A holder may meanwhile rename another file over the name
  // or remove it, leaving the lock on a file the name no longer leads to; the
  // name is then opened again and the wait goes on within the same time.
  // The handle, or OPEN_LOCKED_NO_FILE when the name could not be opened (or
  // still named another file when the time ran out), OPEN_LOCKED_BUSY when
  // the lock stayed held (LastError is then EWOULDBLOCK).
  virtual int OpenLocked(const std::string& name, int waitMs);
  // Runs at every step of a wait above, so that what the host noted meanwhile
  // (a signal that ends the program) is acted on at once.
  void SetWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }

  // A write that spans several files must not be cut part-way. From
  // HoldEndingSignals to ReleaseEndingSignals the signals that end the
  // program wait (those that report a fault of the program itself
  // excepted); HoldEndingSignals then runs the wait hook once, so that one
  // which came before ends the program while nothing is written yet.
  // EndingSignalHeld tells whether one came meanwhile (one the program
  // ignores does not count); the caller then puts back what it wrote.
  // ReleaseEndingSignals lets them through, where they take their course,
  // and runs the wait hook once more. On a host without such signals the
  // three do nothing but run the hook.
  void HoldEndingSignals();
  bool EndingSignalHeld() const;
  void ReleaseEndingSignals();

  // The host error of the last operation above: 0 when it succeeded or
  // failed for no host reason (a short read at the end of the file, a name
  // that resolves to nothing but a directory), else the errno value.
  int LastError() const { return lastError_; }
  // The host's text for an error number ("Permission denied").
  static std::string ErrorText(int error);

  // The first failure with a host reason since ClearFault: a file that
  // exists but could not be opened, or a read, write, seek, truncate or
  // close the host refused. A name found nowhere is no such failure: a
  // search tries names that need not exist.
  struct Fault {
    std::string path;
    int error = 0;
  };
  const Fault& FirstFault() const { return fault_; }
  void ClearFault() { fault_ = Fault{}; }
  // The host path an open handle was opened by; empty for an unknown handle.
  std::string PathOf(int handle) const;

  // DOS find-first with attribute 0: true for a regular file that is not
  // hidden (dot file); directories are never found.
  bool FindFirstNormal(const std::string& name);

  std::optional<std::string> GetEnv(const std::string& name) const;

  // Resolves a name to an existing host path (case-blind on the last
  // element, exact case first); empty when there is none.
  std::string Resolve(const std::string& name) const;

  // The host's path names, for the search of data files along PATH:
  // a name that starts at a root of the file system (never looked for on
  // PATH), a name with a directory part, a directory and a name joined (an
  // empty directory is the root), and PATH's elements in order (an empty
  // element is kept, and is the root).
  static bool IsRooted(const std::string& name);
  static bool HasDirectory(const std::string& name);
  static std::string JoinPath(const std::string& dir, const std::string& name);
  // The directory part of a name that has one ("a/b/c" gives "a/b", "/c"
  // the root itself).
  static std::string DirectoryPart(const std::string& name);
  static std::vector<std::string> SplitSearchPath(const std::string& path);
  // What separates PATH's elements: ':' on POSIX, ';' on Windows.
  static char SearchPathSeparator();

 protected:
  // Notes the host error of an operation on the handle (-1: none).
  void SetLastError(int error, int handle = -1);

 private:
  void NoteFault(int error, const std::string& path);
  // One step of a read or write: moves up to count bytes of the host file
  // at offset done of the caller's buffer; the bytes moved, or -1 with the
  // errno value in error.
  using Chunk = std::function<long(std::intptr_t host, int done, int count, int& error)>;
  // Moves n bytes in steps until all are moved or a step moves none, trying
  // a step again when a signal broke it off. The count moved; -1 when the
  // first step failed (a later failure gives the part moved).
  int Transfer(int handle, const void* buffer, int n, const Chunk& chunk);
  // Gives an opened host file its handle (from 5 up, as DOS does).
  int AddHandle(std::intptr_t host, const std::string& path);
  using Deadline = std::chrono::steady_clock::time_point;
  // Takes the exclusive lock, polling until the deadline so that the wait
  // has an end and the wait hook runs while it lasts.
  int LockUntil(int handle, Deadline deadline);
  // One try at the exclusive lock on the host file, not waiting: 0 when
  // taken, else the errno value (EWOULDBLOCK while another holds it).
  static int TryLock(std::intptr_t host);
  // Whether the handle's path still names the open file (same device and
  // inode).
  bool StillNamed(int handle) const;

  const Environment* env_;
  ProcessEnvironment processEnv_;
  std::string cwd_;
  // handle -> host descriptor (a file descriptor, or a Windows HANDLE)
  std::map<int, std::intptr_t> fds_;
  std::map<int, std::string> paths_;  // handle -> host path
  int nextHandle_ = 5;
  int lastError_ = 0;
  Fault fault_;
  std::function<void()> waitHook_;
  // The signals HoldEndingSignals held that were not held before, one bit
  // per signal number (bit n - 1 for signal n).
  std::uint64_t heldSignals_ = 0;
};

// A file read as DOS text: CR bytes dropped, a 1Ah byte ends the file,
// lines read with the C fgets convention.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool Open(HostFiles& files, const std::string& name);
  // Reads at most limit characters, stopping after an LF, into buffer
  // (which holds limit + 1 bytes) and terminates it. False when nothing
  // could be read (the end-of-file state is then set).
  bool Gets(char* buffer, int limit);
  bool Eof() const { return eof_; }
  // The host error of a read that failed (the end-of-file state is then set
  // too), 0 when every read went through.
  int Error() const { return error_; }
  void Close();

 private:
  int ReadByte();
  HostFiles* files_ = nullptr;
  int handle_ = -1;
  bool eof_ = false;
  int error_ = 0;
  uint8_t buf_[512];
  int len_ = 0;
  int pos_ = 0;
};

}  // namespace keb
