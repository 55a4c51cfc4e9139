#include "screenlib/core/overlay.h"

#include <cstring>

#include "platform/host_files.h"
#include "screenlib/core/file_header.h"
#include "screenlib/core/library_config.h"
#include "screenlib/core/host_services.h"

namespace keb {

namespace {

constexpr std::size_t kMaxPrefix = 5;

static_assert(sizeof(PaletteEntry) == kPaletteEntrySize, "palette entries are read as raw bytes");

int16_t Word(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

bool SeekTo(HostFiles& files, int handle, long position) {
  return position >= 0 && files.SeekSet(handle, position) == position;
}

// Checked seek and exact read in one: the position reached must be the one
// asked for and every byte asked for must arrive.
bool ReadAt(HostFiles& files, int handle, long position, void* out, int n) {
  return SeekTo(files, handle, position) && files.Read(handle, out, n) == n;
}

bool ReadTable(HostFiles& files, int handle, PaletteTable* table) {
  int8_t count = 0;
  if (files.Read(handle, &count, 1) != 1) return false;
  // The count byte is signed; 128 and up would be a negative table size.
  if (count < 0) return false;
  table->count = count;
  table->entries.assign(static_cast<std::size_t>(count), PaletteEntry{});
  int bytes = kPaletteEntrySize * count;
  return bytes == 0 || files.Read(handle, table->entries.data(), bytes) == bytes;
}

// Splits the string block into its labels. The block must hold its closing
// empty string inside its own bytes and at most kMaxKeyLabels strings;
// anything else is a damaged file.
bool SplitLabels(const std::vector<uint8_t>& block, std::vector<std::string>* labels) {
  std::size_t pos = 0;
  for (;;) {
    if (pos >= block.size()) return false;
    if (block[pos] == 0) return true;
    const void* end = std::memchr(block.data() + pos, 0, block.size() - pos);
    if (!end) return false;
    if (labels->size() == kMaxKeyLabels) return false;
    std::size_t len = static_cast<std::size_t>(static_cast<const uint8_t*>(end) -
                                               (block.data() + pos));
    labels->emplace_back(reinterpret_cast<const char*>(block.data() + pos), len);
    pos += len + 1;
  }
}

}  // namespace

int Overlay::LoadOverlay(std::string* prefix) {
  if (loaded) return 0;

  std::string shortName;
  GetWorkstationNames(nullptr, nullptr, nullptr, &shortName);
  if (shortName.size() > kMaxPrefix) shortName.resize(kMaxPrefix);
  if (prefix) *prefix = shortName;

  HostFiles& files = *platform_.files;
  int handle = OpenOnPath(files, shortName + config_.overlayFile, OPEN_READ);
  if (handle < 0) return -2;

  long base = 0;
  int header =
      CheckFileHeader(files, handle, FILE_TYPE_OVERLAY, kOverlayMajor, kOverlayMinor, &base);
  if (header != 0) {
    files.Close(handle);
    return header == -3 ? -1 : -3;
  }

  // Everything is read into locals first, so a failed load leaves the
  // resources as they were.
  uint8_t dirBytes[kOverlayDirectorySize];
  long d[kOverlayDirectoryWords] = {};
  PaletteTable firstTable, secondTable;
  uint8_t keys[kKeyTableSize];
  uint8_t chars[kDisplayCharCount];
  std::vector<uint8_t> block;
  std::vector<std::string> labels;
  uint8_t records[kDriverEntriesSize];
  std::vector<uint8_t> code;
  std::string path = files.PathOf(handle);

  bool ok = ReadAt(files, handle, base, dirBytes, sizeof dirBytes);
  if (ok) {
    for (int i = 0; i < kOverlayDirectoryWords; ++i) d[i] = Word(dirBytes + 2 * i);
    // D4 and D7 are sizes and unsigned; the others are signed offsets.
    d[4] &= 0xFFFF;
    d[7] &= 0xFFFF;
    ok = SeekTo(files, handle, base + d[0]) && ReadTable(files, handle, &firstTable) &&
         ReadTable(files, handle, &secondTable);
  }
  ok = ok && ReadAt(files, handle, base + d[1], keys, kKeyTableSize);
  ok = ok && ReadAt(files, handle, base + d[2], chars, kDisplayCharCount);
  if (ok) {
    block.resize(static_cast<std::size_t>(d[4]));
    ok = SeekTo(files, handle, base + d[3]) &&
         (d[4] == 0 || files.Read(handle, block.data(), static_cast<int>(d[4])) == d[4]) &&
         SplitLabels(block, &labels);
  }
  ok = ok && ReadAt(files, handle, base + d[5], records, kDriverEntriesSize);
  if (ok) {
    code.resize(static_cast<std::size_t>(d[7]));
    ok = SeekTo(files, handle, base + d[6]) &&
         (d[7] == 0 || files.Read(handle, code.data(), static_cast<int>(d[7])) == d[7]);
  }
  if (files.Close(handle) != 0) ok = false;
  if (!ok) return -1;

  first = std::move(firstTable);
  second = std::move(secondTable);
  std::memcpy(keyTable, keys, sizeof keyTable);
  std::memcpy(displayChars, chars, sizeof displayChars);
  keyLabels = std::move(labels);
  // The code image has a buffer of its own starting at index 0, so each entry
  // keeps its offset into the image and its segment word is 0 ("paragraph 0
  // of the image"); there is no far address to patch on this host.
  for (int i = 0; i < kDriverEntryCount; ++i) {
    driverEntries[i].offset = static_cast<uint16_t>(Word(records + kDriverEntrySize * i));
    driverEntries[i].segment = 0;
  }
  codeImage = std::move(code);
  loadedFrom = std::move(path);
  loaded = true;
  return 0;
}

void Overlay::FreeOverlay() {
  // The loaded flag stays set: the resources are given up once, at shut-down.
  first = PaletteTable{};
  second = PaletteTable{};
  keyLabels.clear();
  keyLabels.shrink_to_fit();
  codeImage.clear();
  codeImage.shrink_to_fit();
}

void Overlay::GetWorkstationNames(std::string* osName, std::string* osVersion,
                                  std::string* longName, std::string* shortName) {
  // No network shell exists on this host: every name is empty.
  for (std::string* s : {osName, osVersion, longName, shortName})
    if (s) s->clear();
}

const char* Overlay::KeyLabel(int n) const {
  if (n < 0 || n >= static_cast<int>(keyLabels.size())) return "";
  return keyLabels[static_cast<std::size_t>(n)].c_str();
}

}  // namespace keb
