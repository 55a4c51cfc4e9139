// The header shared by every library data file, and the data-file search
// in the current directory and along PATH.
#pragma once

#include <cstdint>
#include <string>

namespace keb {

class HostFiles;

enum : int8_t {
  FILE_TYPE_OVERLAY = 1,
  FILE_TYPE_MESSAGES = 2,
  FILE_TYPE_ERRORS = 3,
  FILE_TYPE_HELP = 4,
};

constexpr int kMaxHeaderSize = 410;
constexpr uint8_t kHeaderMagic[3] = {0x01, 0x23, 0xFA};

// 0 success (base stored), -1 not a data file of this type, -2 wrong version,
// -3 nothing could be read. The handle is at the start of the file.
int CheckFileHeader(HostFiles& files, int handle, int type, int major, int minor,
                    long* base);

// The name unchanged first; then, unless it begins with '/', each PATH
// element (':'-separated; an empty one means the root). Handle or -1.
int OpenOnPath(HostFiles& files, const std::string& name, int mode);

}  // namespace keb
