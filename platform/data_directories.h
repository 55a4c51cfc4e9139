// Where an installed program finds its own data: a directory relative to the
// running executable, so that a moved install tree or a package unpacked
// anywhere still works, then the directory chosen when the build was
// configured. On Windows it is the executable's own directory alone.
#pragma once

#include <string>
#include <vector>

namespace keb {

// The data directories for an executable at the given path: the relative
// directory taken from the executable's own directory, then the configured
// one. An empty executable path or relative directory leaves that one out;
// a directory that would be named twice is named once.
std::vector<std::string> DataDirectories(const std::string& executable,
                                         const std::string& relativeToExecutable,
                                         const std::string& configured);

// The running program's data directories, from the directories this build
// was configured with.
std::vector<std::string> ProgramDataDirectories();

// The data directory this build was configured with (absolute; empty when
// the build names none).
const char* ConfiguredDataDirectory();

// The program's data directories in words, for the usage text: what follows
// "then in the program's data directories:" (lines broken with `newline`).
std::string DataDirectoriesText(const std::string& newline);

// The running executable's absolute path; empty when the host cannot say.
std::string RunningExecutable();

}  // namespace keb
