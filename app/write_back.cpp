#include "app/write_back.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "platform/data_file_layout.h"
#include "platform/host_files.h"
#include "screenlib/core/file_header.h"
#include "screenlib/library/library.h"

namespace keb {

namespace {

constexpr char kLineTemplate[] = "KEBColor CGBwYMR\r\n";
constexpr int kLineBytes = 18;
constexpr int kLettersAt = 9;
constexpr char kConfigName[] = "CONFIG.KEB";
// Another program (a second instance, the mail reader) may hold a file for
// a moment; longer than this and the save gives up rather than hang.
constexpr int kLockWaitMs = 5000;

bool SeekTo(HostFiles& files, int handle, long position) {
  return position >= 0 && files.SeekSet(handle, position) == position;
}

// An open file of the write-back: closes itself on every way out, and notes
// the file and the host's reason of the first failure.
class SaveFile {
 public:
  SaveFile(HostFiles& files, std::string name, WriteBackFault* fault)
      : files_(files), name_(std::move(name)), fault_(fault) {}
  ~SaveFile() {
    if (handle_ >= 0) files_.Close(handle_);
  }
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Opens for reading and writing and takes the lock on the file the name
  // names once the lock is had; 0, -2 or -1.
  int Open() {
    // No overlay was loaded: there is no file to write into.
    if (name_.empty()) return -2;
    handle_ = files_.OpenLocked(name_, kLockWaitMs);
    if (handle_ == OPEN_LOCKED_BUSY) return Fail(-1);
    if (handle_ < 0) return Fail(-2);
    return 0;
  }
  // Notes the failure of the operation just made, once, and gives code.
  int Fail(int code) {
    if (fault_ && fault_->file.empty()) {
      fault_->file = name_;
      const int error = files_.LastError();
      fault_->reason = error != 0 ? HostFiles::ErrorText(error) : std::string();
    }
    return code;
  }
  bool ReadAt(long position, void* buffer, int n) {
    return SeekTo(files_, handle_, position) && files_.Read(handle_, buffer, n) == n;
  }
  bool WriteAt(long position, const void* buffer, int n) {
    return SeekTo(files_, handle_, position) && (n == 0 || files_.Write(handle_, buffer, n) == n);
  }
  // Puts the file's old bytes back when it still holds what was written
  // (true then); given the file's handle.
  using PutBack = std::function<bool(int handle)>;

  // Ends a write that went through: syncs and closes the file, and only then
  // does the write count. 0, or -1 with the failure noted and, where the file
  // still holds what was written, the old bytes put back by putBack (on a
  // failed close the file is opened again for that).
  int Finish(const PutBack& putBack) {
    if (files_.Sync(handle_) != 0) {
      const int failed = Fail(-1);
      if (putBack(handle_)) files_.Sync(handle_);
      return failed;
    }
    const int closed = files_.Close(handle_);
    handle_ = -1;
    if (closed == 0) return 0;
    const int failed = Fail(-1);
    handle_ = files_.OpenLocked(name_, kLockWaitMs);
    if (handle_ >= 0 && putBack(handle_)) files_.Sync(handle_);
    return failed;
  }
  HostFiles& files() { return files_; }
  int handle() const { return handle_; }

 private:
  HostFiles& files_;
  std::string name_;
  WriteBackFault* fault_;
  int handle_ = -1;
};

// Rewrites the entries of the second palette table in the overlay file the
// palette was loaded from. A failed write puts the table's old bytes back.
int WritePalette(SaveFile& file, const PaletteTable& table) {
  if (int opened = file.Open(); opened != 0) return opened;
  HostFiles& files = file.files();

  long base = 0;
  int header = CheckFileHeader(files, file.handle(), FILE_TYPE_OVERLAY, kOverlayMajor,
                               kOverlayMinor, &base);
  if (header != 0) return file.Fail(header == -3 ? -1 : -3);

  uint8_t dir[kOverlayDirectorySize];
  if (!file.ReadAt(base, dir, kOverlayDirectorySize)) return file.Fail(-1);
  long d0 = static_cast<int16_t>(dir[0] | (dir[1] << 8));
  int8_t n1 = 0;
  if (!file.ReadAt(base + d0, &n1, 1)) return file.Fail(-1);

  int count = std::clamp<int>(table.count, 0, static_cast<int>(table.entries.size()));
  // The file may have been replaced since it was loaded; one whose second
  // table has another size would have its following sections overwritten,
  // so it is refused as a wrong overlay.
  if (n1 < 0) return file.Fail(-3);
  int8_t n2 = 0;
  long countAt = base + d0 + 1 + long{kPaletteEntrySize} * n1;
  if (!file.ReadAt(countAt, &n2, 1)) return file.Fail(-1);
  if (n2 != table.count) return file.Fail(-3);

  const long entries = base + d0 + long{kPaletteEntrySize} * n1 + 2;
  const int size = kPaletteEntrySize * count;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  std::vector<uint8_t> old(static_cast<std::size_t>(size));
  if (size > 0) std::memcpy(bytes.data(), table.entries.data(), bytes.size());
  if (!file.ReadAt(entries, old.data(), size)) return file.Fail(-1);
  if (!file.WriteAt(entries, bytes.data(), size)) {
    const int failed = file.Fail(-1);
    file.WriteAt(entries, old.data(), size);
    return failed;
  }
  return file.Finish([&](int handle) {
    std::vector<uint8_t> now(bytes.size());
    return SeekTo(files, handle, entries) && files.Read(handle, now.data(), size) == size &&
           now == bytes && SeekTo(files, handle, entries) &&
           (size == 0 || files.Write(handle, old.data(), size) == size);
  });
}

// Position of the first 1Ah byte of the file, or its end; -1 on a read
// failure.
long FirstEndMark(HostFiles& files, int handle, long end) {
  if (!SeekTo(files, handle, 0)) return -1;
  uint8_t chunk[4096];
  for (long at = 0; at < end;) {
    const int want = static_cast<int>(std::min<long>(sizeof chunk, end - at));
    if (files.Read(handle, chunk, want) != want) return -1;
    if (const void* mark = std::memchr(chunk, 0x1A, static_cast<std::size_t>(want)))
      return at + (static_cast<const uint8_t*>(mark) - chunk);
    at += want;
  }
  return end;
}

// Puts the colour line into CONFIG.KEB in the current directory, where the
// text reader will see it: in front of the first 1Ah byte (which ends the
// file for every text reader), or at the end when there is none. A last line
// without its line end is ended first, so the colour line is not glued to
// it. Everything from the 1Ah on follows the line unchanged. A failed write
// leaves the file as it was.
int WriteColourLine(SaveFile& file, const char letters[kMessageSlots + 1]) {
  if (int opened = file.Open(); opened != 0) return opened;
  HostFiles& files = file.files();
  const int handle = file.handle();

  // Under the lock, so that a line another instance appended meanwhile is
  // kept.
  const long end = files.SeekEnd(handle, 0);
  if (end < 0) return file.Fail(-1);
  const long at = FirstEndMark(files, handle, end);
  if (at < 0) return file.Fail(-1);
  uint8_t before = '\n';
  if (at > 0 && !file.ReadAt(at - 1, &before, 1)) return file.Fail(-1);

  // The line, its line end and what follows it must fit one write.
  if (end - at > (1L << 30)) return file.Fail(-1);
  std::string tail;
  try {
    tail.resize(static_cast<std::size_t>(end - at));
  } catch (const std::bad_alloc&) {
    return file.Fail(-1);
  }
  if (!tail.empty() && !file.ReadAt(at, tail.data(), static_cast<int>(tail.size())))
    return file.Fail(-1);

  std::string out;
  if (before != '\n') out += "\r\n";
  out += kLineTemplate;
  std::memcpy(&out[out.size() - kLineBytes + kLettersAt], letters, kMessageSlots);
  out += tail;
  if (!file.WriteAt(at, out.data(), static_cast<int>(out.size()))) {
    const int failed = file.Fail(-1);
    // What was moved goes back to its place, and the file back to its length.
    file.WriteAt(at, tail.data(), static_cast<int>(tail.size()));
    files.Truncate(handle, end);
    return failed;
  }
  // Put back only over the file exactly as this save left it: another
  // instance may have added its line since a failed close let the lock go.
  return file.Finish([&](int h) {
    const long length = at + static_cast<long>(out.size());
    std::string now(out.size(), '\0');
    return files.SeekEnd(h, 0) == length && SeekTo(files, h, at) &&
           files.Read(h, now.data(), static_cast<int>(now.size())) ==
               static_cast<int>(now.size()) &&
           now == out && SeekTo(files, h, at) &&
           (tail.empty() ||
            files.Write(h, tail.data(), static_cast<int>(tail.size())) ==
                static_cast<int>(tail.size())) &&
           files.Truncate(h, end) == 0;
  });
}

}  // namespace

int WriteBack(Library& lib, const AppState& app, WriteBackFault* fault) {
  HostFiles& files = lib.files();
  {
    SaveFile overlay(files, lib.overlay.loadedFrom, fault);
    int result = WritePalette(overlay, lib.overlay.second);
    if (result != 0) return result;
  }
  SaveFile config(files, kConfigName, fault);
  return WriteColourLine(config, app.colourLetters);
}

int SaveChanges(Library& lib, const AppState& app) {
  WriteBackFault fault;
  int result = WriteBack(lib, app, &fault);
  if (result >= 0) return result;
  ProgramEnd end;
  switch (result) {
    case -1: end.consoleLines = {"Unable to Read $KEB.OVL or CONFIG.KEB"}; break;
    case -2: end.consoleLines = {"Can't find $KEB.OVL on 'PATH' or CONFIG.KEB missing"}; break;
    default: end.consoleLines = {"$KEB.OVL - Incorrect overlay version"}; break;
  }
  end.consoleLines.emplace_back("\r\n$KEB.OVL Overlay SetUp Failure.\r\n");
  // The exit hook hears of the library's own ways out; this one is the
  // program's.
  end.hook = ProgramEnd::Hook::kNone;
  end.reasonFile = fault.file;
  end.reason = fault.reason;
  lib.EndProgram(end);
}

}  // namespace keb
