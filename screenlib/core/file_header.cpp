#include "screenlib/core/file_header.h"

#include <cstring>
#include <limits>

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
  if (head[at + kHeaderMajorAt] != major || head[at + kHeaderMinorAt] != minor) return -2;
  if (base) *base = at + kHeaderTailSize;
  return 0;
}

long PositionAfter(long base, uint32_t offset) {
  constexpr long kMax = std::numeric_limits<long>::max();
  if (base >= 0 && offset > static_cast<unsigned long long>(kMax - base)) return kMax;
  return static_cast<long>(static_cast<long long>(base) + offset);
}

int OpenOnPath(HostFiles& files, const std::string& name, int mode) {
  int handle = files.Open(name, mode);
  if (handle >= 0) return handle;
  if (name.empty() || HostFiles::IsRooted(name)) return -1;
  auto path = files.GetEnv("PATH");
  if (!path) return -1;
  // An empty element is the root, as on DOS.
  for (const std::string& element : HostFiles::SplitSearchPath(*path)) {
    handle = files.Open(HostFiles::JoinPath(element, name), mode);
    if (handle >= 0) return handle;
  }
  return -1;
}

int OpenDataFile(HostFiles& files, const std::string& name,
                 const std::vector<std::string>& dataDirectories, int mode) {
  int handle = OpenOnPath(files, name, mode);
  if (handle >= 0 || name.empty() || HostFiles::HasDirectory(name)) return handle;
  for (const std::string& dir : dataDirectories) {
    if (dir.empty()) continue;
    handle = files.Open(HostFiles::JoinPath(dir, name), mode);
    if (handle >= 0) return handle;
  }
  return -1;
}

}  // namespace keb
