// The header shared by every library data file, and the data-file search
// in the current directory and along PATH.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data_file_layout.h"

namespace keb {

class HostFiles;

// 0 success (base stored), -1 not a data file of this type, -2 wrong version,
// -3 nothing could be read. The handle is at the start of the file.
int CheckFileHeader(HostFiles& files, int handle, int type, int major, int minor,
                    long* base);

// The name unchanged first; then, unless it begins with '/', each PATH
// element (':'-separated; an empty one means the root). Handle or -1.
int OpenOnPath(HostFiles& files, const std::string& name, int mode);

}  // namespace keb
