#include "app/write_back.h"

#include <algorithm>
#include <cstring>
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

// What a save puts into one file: out at position at, where old stood; the
// file was length bytes long, and is cut back to that when old goes back.
struct Change {
  long at = 0;
  std::string old;
  std::string out;
  long length = 0;
};

// An open, locked file of the write-back: closes itself on every way out,
// notes the file and the host's reason of the first failure, and puts its
// old bytes back when the save does not go through.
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

  // Writes the change; false with the failure noted.
  bool Write(Change change) {
    change_ = std::move(change);
    written_ = true;
    if (WriteAt(change_.at, change_.out.data(), static_cast<int>(change_.out.size()))) return true;
    Fail(-1);
    return false;
  }
  // Makes what was written reach the disk; false with the failure noted.
  bool Sync() {
    if (files_.Sync(handle_) == 0) return true;
    Fail(-1);
    return false;
  }
  // Closes the file, which lets its lock go: only now has the write gone
  // through. False with the failure noted (the handle is gone either way).
  bool Close() {
    const int closed = files_.Close(handle_);
    handle_ = -1;
    if (closed == 0) return true;
    Fail(-1);
    return false;
  }
  // Puts the old bytes back, if this save wrote any. Through the open file,
  // which is still locked, whatever a failed write left in it; once closed,
  // the file is opened again, and only a file exactly as this save left it
  // gets its old bytes (another instance may have saved since the lock went).
  void Undo() {
    if (!written_) return;
    written_ = false;
    const long length = std::max(change_.length, change_.at + static_cast<long>(change_.out.size()));
    if (handle_ < 0) {
      handle_ = files_.OpenLocked(name_, kLockWaitMs);
      if (handle_ < 0) return;
      std::string now(change_.out.size(), '\0');
      if (files_.SeekEnd(handle_, 0) != length ||
          !ReadAt(change_.at, now.data(), static_cast<int>(now.size())) || now != change_.out)
        return;
    }
    WriteAt(change_.at, change_.old.data(), static_cast<int>(change_.old.size()));
    if (length != change_.length) files_.Truncate(handle_, change_.length);
    files_.Sync(handle_);
  }
  HostFiles& files() { return files_; }
  int handle() const { return handle_; }

 private:
  HostFiles& files_;
  std::string name_;
  WriteBackFault* fault_;
  int handle_ = -1;
  Change change_;
  bool written_ = false;
};

// Opens the overlay file the palette was loaded from and finds where the
// entries of its second palette table go: the change that puts the edited
// entries there.
int PreparePalette(SaveFile& file, const PaletteTable& table, Change* change) {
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

  change->at = base + d0 + long{kPaletteEntrySize} * n1 + 2;
  const int size = kPaletteEntrySize * count;
  change->out.assign(static_cast<std::size_t>(size), '\0');
  change->old.assign(static_cast<std::size_t>(size), '\0');
  if (size > 0) std::memcpy(change->out.data(), table.entries.data(), change->out.size());
  if (!file.ReadAt(change->at, change->old.data(), size)) return file.Fail(-1);
  change->length = files.SeekEnd(file.handle(), 0);
  if (change->length < 0) return file.Fail(-1);
  return 0;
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

// Opens CONFIG.KEB in the current directory and makes the change that puts
// the colour line where the text reader will see it: in front of the first
// 1Ah byte (which ends the file for every text reader), or at the end when
// there is none. A last line without its line end is ended first, so the
// colour line is not glued to it. Everything from the 1Ah on follows the
// line unchanged.
int PrepareColourLine(SaveFile& file, const char letters[kMessageSlots + 1], Change* change) {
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
  std::string& tail = change->old;
  try {
    tail.resize(static_cast<std::size_t>(end - at));
  } catch (const std::bad_alloc&) {
    return file.Fail(-1);
  }
  if (!tail.empty() && !file.ReadAt(at, tail.data(), static_cast<int>(tail.size())))
    return file.Fail(-1);

  std::string& out = change->out;
  if (before != '\n') out += "\r\n";
  out += kLineTemplate;
  std::memcpy(&out[out.size() - kLineBytes + kLettersAt], letters, kMessageSlots);
  out += tail;
  change->at = at;
  change->length = end;
  return 0;
}

// Writes both changes, each file synced, and closes both: the save has gone
// through only when all of that has. On any failure, and when a signal that
// ends the program came meanwhile, both files get their old bytes back.
// 0, -1, or 1 for a save undone for such a signal.
int WriteBoth(SaveFile& first, Change firstChange, SaveFile& second, Change secondChange) {
  HostFiles& files = first.files();
  auto undo = [&](int result) {
    second.Undo();
    first.Undo();
    return result;
  };
  if (!first.Write(std::move(firstChange)) || !first.Sync()) return undo(-1);
  if (!second.Write(std::move(secondChange)) || !second.Sync()) return undo(-1);
  if (files.EndingSignalHeld()) return undo(1);
  // The second goes first, so that the first stays locked until both have
  // gone through.
  if (!second.Close()) return undo(-1);
  if (!first.Close()) return undo(-1);
  return 0;
}

}  // namespace

int WriteBack(Library& lib, const AppState& app, WriteBackFault* fault) {
  HostFiles& files = lib.files();
  // Both files are opened and locked, and all that is needed read, before
  // either is written: a save goes into both files or into neither.
  SaveFile overlay(files, lib.overlay.loadedFrom, fault);
  Change palette;
  if (int result = PreparePalette(overlay, lib.overlay.second, &palette); result != 0)
    return result;
  SaveFile config(files, kConfigName, fault);
  Change line;
  if (int result = PrepareColourLine(config, app.colourLetters, &line); result != 0)
    return result;
  // From here on a signal that ends the program is held back until both
  // files are written or both put back; one that came during the lock waits
  // has ended it already, with nothing written.
  files.HoldEndingSignals();
  const int result = WriteBoth(overlay, std::move(palette), config, std::move(line));
  // A held signal that ends the program ends it here, with both files as
  // they were (or, when it came after they went through, as saved).
  files.ReleaseEndingSignals();
  // Undone for a signal that did not end the program after all.
  return result == 1 ? -1 : result;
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
