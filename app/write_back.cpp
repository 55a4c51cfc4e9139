#include "app/write_back.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/host_files.h"
#include "screenlib/core/file_header.h"
#include "screenlib/core/library.h"

namespace keb {

namespace {

constexpr char kLineTemplate[] = "KEBColor CGBwYMR\r\n";
constexpr int kLineBytes = 18;
constexpr int kLettersAt = 9;

bool SeekTo(HostFiles& files, int handle, long position) {
  return position >= 0 && files.SeekSet(handle, position) == position;
}

// Rewrites the entries of the second palette table in the overlay file.
int WritePalette(HostFiles& files, const std::string& name, const PaletteTable& table) {
  int handle = OpenOnPath(files, name, OPEN_READ_WRITE);
  if (handle < 0) return -2;
  auto fail = [&](int code) {
    files.Close(handle);
    return code;
  };

  long base = 0;
  int header = CheckFileHeader(files, handle, FILE_TYPE_OVERLAY, 1, 3, &base);
  if (header != 0) return fail(header == -3 ? -1 : -3);

  uint8_t dir[16];
  if (!SeekTo(files, handle, base) || files.Read(handle, dir, 16) != 16) return fail(-1);
  long d0 = static_cast<int16_t>(dir[0] | (dir[1] << 8));
  int8_t n1 = 0;
  if (!SeekTo(files, handle, base + d0) || files.Read(handle, &n1, 1) != 1) return fail(-1);

  int count = std::clamp<int>(table.count, 0, static_cast<int>(table.entries.size()));
  // The file found for writing need not be the one the palette was loaded
  // from; one whose second table has another size would have its following
  // sections overwritten, so it is refused as a wrong overlay.
  if (n1 < 0) return fail(-3);
  int8_t n2 = 0;
  long countAt = base + d0 + 1 + 6L * n1;
  if (!SeekTo(files, handle, countAt) || files.Read(handle, &n2, 1) != 1) return fail(-1);
  if (n2 != table.count) return fail(-3);

  long entries = base + d0 + 6L * n1 + 2;
  if (!SeekTo(files, handle, entries)) return fail(-1);
  std::vector<uint8_t> bytes(6 * static_cast<std::size_t>(count));
  if (count > 0) std::memcpy(bytes.data(), table.entries.data(), bytes.size());
  int size = static_cast<int>(bytes.size());
  if (size > 0 && files.Write(handle, bytes.data(), size) != size) return fail(-1);
  return files.Close(handle) == 0 ? 0 : -1;
}

// The byte at a position, or -1 when it cannot be read.
int ByteAt(HostFiles& files, int handle, long position) {
  uint8_t byte = 0;
  if (!SeekTo(files, handle, position) || files.Read(handle, &byte, 1) != 1) return -1;
  return byte;
}

// Appends the colour line to CONFIG.KEB in the current directory. Two file
// ends would make the save do harm or nothing: a last line without its line
// end would have the colour line glued to it (changing that setting, and the
// colours unread), so it is ended first; a final 1Ah ends the file for every
// text reader, so the line takes its place and the 1Ah follows the line.
int AppendColourLine(HostFiles& files, const char letters[kMessageSlots + 1]) {
  int handle = files.Open("CONFIG.KEB", OPEN_READ_WRITE);
  if (handle < 0) return -2;
  auto fail = [&] {
    files.Close(handle);
    return -1;
  };
  long end = files.SeekEnd(handle, 0);
  if (end < 0) return fail();
  const bool endMark = end > 0 && ByteAt(files, handle, end - 1) == 0x1A;
  if (endMark) --end;
  const int last = end > 0 ? ByteAt(files, handle, end - 1) : '\n';
  if (last < 0 || !SeekTo(files, handle, end)) return fail();

  std::string out;
  if (last != '\n') out += "\r\n";
  out += kLineTemplate;
  std::memcpy(&out[out.size() - kLineBytes + kLettersAt], letters, kMessageSlots);
  if (endMark) out += '\x1A';
  const int size = static_cast<int>(out.size());
  if (files.Write(handle, out.data(), size) != size) return fail();
  return files.Close(handle) == 0 ? 0 : -1;
}

}  // namespace

int WriteBack(Library& lib, const AppState& app) {
  HostFiles& files = lib.files();
  int result = WritePalette(files, lib.config.overlayFile, lib.overlay.second);
  if (result != 0) return result;
  return AppendColourLine(files, app.colourLetters);
}

int SaveChanges(Library& lib, const AppState& app) {
  int result = WriteBack(lib, app);
  if (result >= 0) return result;
  lib.LibraryShutdown();
  switch (result) {
    case -1: lib.console().Write("Unable to Read $KEB.OVL or CONFIG.KEB"); break;
    case -2: lib.console().Write("Can't find $KEB.OVL on 'PATH' or CONFIG.KEB missing"); break;
    default: lib.console().Write("$KEB.OVL - Incorrect overlay version"); break;
  }
  lib.console().Write("\r\n$KEB.OVL Overlay SetUp Failure.\r\n");
  lib.Exit(1);
}

}  // namespace keb
