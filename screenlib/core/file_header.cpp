/*
 * Recognises library data files by their header and opens them by name from a list of candidate
 * places. The header begins with text of varying length, so the other fields are found by their
 * distance from its end-of-text byte.
 */
#include "screenlib/core/file_header.h"

#include <cstring>

#include "platform/data_file_search.h"
#include "platform/host_files.h"

namespace keb {

int CheckFileHeader(HostFiles& files, int handle, int type, int major, int minor,
                    long* base) {
  uint8_t head[kMaxHeaderSize];
  int got = files.Read(handle, head, kMaxHeaderSize);
  if (got < 1) return -3;
  const void* eot = std::memchr(head, kHeaderEndOfText, static_cast<std::size_t>(got));
  if (!eot) return -1;
  int at = static_cast<int>(static_cast<const uint8_t*>(eot) - head);
  // Magic, type and both version bytes must all lie inside what was read.
  if (at + kHeaderMinorAt >= got) return -1;
  if (std::memcmp(head + at + 1, kHeaderMagic, sizeof kHeaderMagic) != 0) return -1;
  if (static_cast<int8_t>(head[at + kHeaderTypeAt]) != type) return -1;
  // Compared last, so that -2 is returned just for a file whose magic and type already match.
  if (head[at + kHeaderMajorAt] != major || head[at + kHeaderMinorAt] != minor) return -2;
  if (base) *base = at + kHeaderTailSize;
  return 0;
}

int OpenOnPath(HostFiles& files, const std::string& name, int mode) {
  return OpenDataFile(files, name, {}, mode);
}

int OpenDataFile(HostFiles& files, const std::string& name,
                 const std::vector<std::string>& dataDirectories, int mode) {
  // The first candidate that opens wins; its header is not looked at here.
  for (const std::string& candidate : DataFileCandidates(files, name, dataDirectories)) {
    const int handle = files.Open(candidate, mode);
    if (handle >= 0) return handle;
  }
  return -1;
}

}  // namespace keb
