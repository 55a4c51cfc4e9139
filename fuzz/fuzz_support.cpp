#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <system_error>

#include "app/program_driver.h"

namespace keb::fuzz {

using test::ProgramEnded;
using test::ScriptedInput;
namespace keys = test::keys;

namespace {

constexpr const char* kDataFiles[] = {"KEB$MSG.DAT", "KEB$ERR.DAT", "$KEB.OVL"};
constexpr char kConfig[] =
    "; CONFIG.KEB of the fuzz runs\r\nUserName Fuzz\r\nKEBColor CGBwYMR\r\n";

// Once the script is used up, one wait with a time limit lasts its time (the
// title clock's moves the clock to the next minute, which redraws it), and
// the next gets the fallback key. Each such wait runs the idle work again:
// a thousand of them before each of a thousand fallback keys made a session
// on a damaged file a million clock redraws.
constexpr int kEmptyPollLimit = 1;
// Fallback keys in a row before a run counts as stuck. A run on damaged
// texts may need a key for each of a hundred and more error boxes; one that
// goes on past this is in a loop that only the exit key or a key the damaged
// key table still knows would end (a main menu that cannot be built is
// shown again after its error box, and again).
constexpr int kFallbackLimit = 200;

// A crashing run leaves its directory behind; the name tells whose it is.
// In memory where the host has a file system there: every input rewrites a
// work file and a save syncs two, which on a disk costs more than the run.
std::filesystem::path MakeWorkDir() {
  std::error_code ec;
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path base = std::filesystem::is_directory(memory, ec)
                                         ? memory
                                         : std::filesystem::temp_directory_path();
  std::string name = (base / "kebfuzz.XXXXXX").string();
  return ::mkdtemp(name.data()) ? std::filesystem::path(name) : std::filesystem::path();
}

class WorkDirectory {
 public:
  WorkDirectory() : path_(MakeWorkDir()) {
    if (path_.empty()) {
      std::fprintf(stderr, "fuzz: cannot make a work directory\n");
      std::abort();
    }
    for (const char* name : kDataFiles) {
      std::error_code ec;
      std::filesystem::copy_file(BinDir() / name, path_ / name, ec);
      if (ec) {
        std::fprintf(stderr, "fuzz: cannot copy %s from %s\n", name, BinDir().c_str());
        std::abort();
      }
    }
    WriteFileBytes(path_ / "CONFIG.KEB", kConfig);
  }
  ~WorkDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// File services that serve the reads and seeks of the data files the
// program only reads from a copy in memory: a session on a damaged file
// makes hundreds of lookups, each a seek and a read or two of the host file,
// which cost more than the rest of the session. A handle reads as a host
// handle on a regular file does: any position at or after 0 can be sought,
// and a read there gives what the file holds from it on.
class MemoryReadFiles : public HostFiles {
 public:
  using HostFiles::HostFiles;
  void Serve(const std::string& name, std::string bytes) { served_[name] = std::move(bytes); }

  int Read(int handle, void* buffer, int n) override {
    const std::string* bytes = ServedBytes(handle);
    if (!bytes) return HostFiles::Read(handle, buffer, n);
    SetLastError(0);  // as a host call that succeeds
    if (n < 0 || (n > 0 && !buffer)) return -1;
    long& pos = positions_[handle];
    const long size = static_cast<long>(bytes->size());
    const int got = pos >= size ? 0 : static_cast<int>(std::min<long>(n, size - pos));
    if (got > 0) std::memcpy(buffer, bytes->data() + pos, static_cast<std::size_t>(got));
    pos += got;
    return got;
  }
  long SeekSet(int handle, long position) override {
    if (!ServedBytes(handle) || position < 0) return Track(handle, HostFiles::SeekSet(handle, position));
    SetLastError(0);  // as a host call that succeeds
    return positions_[handle] = position;
  }
  long SeekEnd(int handle, long offset) override {
    return Track(handle, HostFiles::SeekEnd(handle, offset));
  }
  int Close(int handle) override {
    positions_.erase(handle);
    kinds_.erase(handle);
    return HostFiles::Close(handle);
  }

 private:
  // The bytes of a served file open under the handle, else null.
  const std::string* ServedBytes(int handle) {
    auto kind = kinds_.find(handle);
    if (kind == kinds_.end()) {
      const std::string path = PathOf(handle);
      auto it = path.empty() ? served_.end()
                             : served_.find(std::filesystem::path(path).filename().string());
      kind = kinds_.emplace(handle, it == served_.end() ? nullptr : &it->second).first;
    }
    return kind->second;
  }
  // A host seek moves the handle's position as well.
  long Track(int handle, long reached) {
    if (reached >= 0) positions_[handle] = reached;
    return reached;
  }

  std::map<std::string, std::string> served_;
  std::map<int, const std::string*> kinds_;  // per open handle: its served bytes or null
  std::map<int, long> positions_;
};

}  // namespace

const std::filesystem::path& WorkDir() {
  static const WorkDirectory dir;
  return dir.path();
}

void WriteWorkFile(const std::string& name, const std::string& bytes) {
  WriteFileBytes(WorkDir() / name, bytes);
}

uint32_t FileU32(const std::string& file, std::size_t at) {
  if (at > file.size() || file.size() - at < 4) return 0;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(file[at + i]);
  return v;
}

int16_t FileI16(const std::string& file, std::size_t at) {
  if (at > file.size() || file.size() - at < 2) return 0;
  return static_cast<int16_t>(static_cast<uint8_t>(file[at]) |
                              static_cast<uint8_t>(file[at + 1]) << 8);
}

std::size_t FileBase(const std::string& file) {
  const std::size_t end = file.find(char(kHeaderEndOfText));
  return end == std::string::npos || end >= kMaxHeaderSize ? 0 : end + kHeaderTailSize;
}

FuzzLibrary::FuzzLibrary() {
  files.SetCurrentDirectory(WorkDir().string());
  input.emptyPollLimit = kEmptyPollLimit;
  input.fallbackLimit = kFallbackLimit;
}

bool FuzzLibrary::Start() {
  try {
    TestLibrary::Start();
    return true;
  } catch (const ProgramEnded&) {
    return false;
  }
}

KeyPair KeyFromByte(uint8_t b) {
  static const KeyPair kKeys[] = {
      keys::Esc,  keys::Enter, keys::Tab,  keys::ShiftTab, keys::Up,   keys::Down,
      keys::Left, keys::Right, keys::Home, keys::End,      keys::PgUp, keys::PgDn,
      keys::F1,   keys::Backspace, keys::Char('y'), keys::Char('n'),
  };
  return kKeys[b % (sizeof kKeys / sizeof kKeys[0])];
}

void CheckConsoleText(const std::string& text) {
  for (unsigned char c : text) {
    // The bell is the one control byte the library writes on purpose.
    if (c == '\a' || c == '\r' || c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F)) continue;
    std::fprintf(stderr, "control byte %02Xh on the console:", c);
    for (unsigned char d : text) std::fprintf(stderr, d >= 0x20 && d < 0x7F ? "%c" : "\\x%02X", d);
    std::fprintf(stderr, "\n");
    std::abort();
  }
}

namespace {

// Where a save may write: the entries of the second palette table, found the
// way the file layout places them. Empty when the file does not say.
struct Span {
  std::size_t start = 0;
  std::size_t length = 0;
};

Span SecondTableEntries(const std::string& overlay) {
  const std::size_t base = FileBase(overlay);
  if (base == 0) return {};
  const long palettes = static_cast<long>(base) + FileI16(overlay, base);
  if (palettes < 0 || static_cast<std::size_t>(palettes) >= overlay.size()) return {};
  const long n1 = static_cast<int8_t>(overlay[static_cast<std::size_t>(palettes)]);
  const long countAt = palettes + 1 + 6 * n1;
  if (n1 < 0 || countAt >= static_cast<long>(overlay.size())) return {};
  const long n2 = static_cast<int8_t>(overlay[static_cast<std::size_t>(countAt)]);
  if (n2 < 0) return {};
  return Span{static_cast<std::size_t>(countAt + 1), static_cast<std::size_t>(6 * n2)};
}

}  // namespace

void RunProgramSession() {
  const std::filesystem::path overlayPath = WorkDir() / "$KEB.OVL";
  const std::string overlay = ReadFileBytes(overlayPath);

  FuzzLibrary t;
  // Palette entry 1: normal foreground, the next colour; then the message
  // colours, the help key, a few clicks, and leaving with the save
  // question's default.
  using namespace keys;
  t.input.Keys({Down, Enter, Enter, Down, Enter, Esc, Down, Enter, Up, Enter, Esc, Esc,
                End, Enter, Enter, Down, Enter, Esc, Esc, F1, Esc, F1, Esc});
  t.input.Click(12, 8);
  t.input.Click(40, 12);
  t.input.Click(40, 12, 2);
  t.input.Keys({Esc, Enter, Esc, Esc, Esc, AltX});
  MemoryReadFiles files(&t.env);
  files.SetCurrentDirectory(WorkDir().string());
  for (const char* name : {"KEB$MSG.DAT", "KEB$ERR.DAT"})
    files.Serve(name, ReadFileBytes(WorkDir() / name));
  HostServices p;
  p.files = &files;
  p.clock = &t.clock;
  p.keyboard = &t.input;
  p.mouse = &t.input;
  p.video = &t.screen;
  p.console = &t.console;
  p.exit = &t.exit;
  try {
    RunProgram(p);
  } catch (const ProgramEnded&) {
  } catch (const ScriptedInput::LoopIgnoresFallback&) {
  }
  CheckConsoleText(t.console.text);

  // A save rewrites the second table's entries in place and nothing else.
  const std::string saved = ReadFileBytes(overlayPath);
  FUZZ_CHECK(saved.size() == overlay.size());
  if (saved != overlay) {
    const Span table = SecondTableEntries(overlay);
    for (std::size_t i = 0; i < saved.size(); ++i)
      if (saved[i] != overlay[i]) FUZZ_CHECK(i >= table.start && i - table.start < table.length);
  }

  // The next input must find the files as they were; only a save changed
  // them.
  if (saved != overlay) WriteFileBytes(overlayPath, overlay);
  if (ReadFileBytes(WorkDir() / "CONFIG.KEB") != kConfig) WriteWorkFile("CONFIG.KEB", kConfig);
}

}  // namespace keb::fuzz
