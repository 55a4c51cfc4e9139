// The header shared by every library data file, and the data-file search
// in the current directory, along PATH and in the program's data directories.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_file_layout.h"

namespace keb {

class HostFiles;

// 0 success (base stored), -1 not a data file of this type, -2 wrong version,
// -3 nothing could be read. The handle is at the start of the file.
[[nodiscard]] int CheckFileHeader(HostFiles& files, int handle, int type, int major, int minor,
                                  long* base);

// The name unchanged first; then, unless it begins with '/', each PATH
// element (':'-separated; an empty one means the root). Handle or -1. The
// host's list of places is DataFileCandidates (platform/data_file_search.h).
[[nodiscard]] int OpenOnPath(HostFiles& files, const std::string& name, int mode);

// OpenOnPath, then the name in each of the program's own data directories
// (where an installed program keeps its message library and error file).
// Names with a directory part are not looked for there. Handle or -1.
[[nodiscard]] int OpenDataFile(HostFiles& files, const std::string& name,
                               const std::vector<std::string>& dataDirectories, int mode);

}  // namespace keb
