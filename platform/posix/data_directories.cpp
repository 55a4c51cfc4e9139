/*
 * Gathers what the search for data directories starts from: the path of the running executable and
 * two strings fixed at build time.
 */
#include "platform/data_directories.h"

#include <filesystem>
#include <system_error>

// The build defines both; a build that does not simply has no data directory.
#ifndef KEB_DATADIR
#define KEB_DATADIR ""
#endif
#ifndef KEB_DATADIR_FROM_BINDIR
#define KEB_DATADIR_FROM_BINDIR ""
#endif

namespace keb {

const char* ConfiguredDataDirectory() { return KEB_DATADIR; }

std::vector<std::string> ProgramDataDirectories() {
  return DataDirectories(RunningExecutable(), KEB_DATADIR_FROM_BINDIR, KEB_DATADIR);
}

std::string DataDirectoriesText(const std::string& newline) {
  return "../share/kebcolor from the directory kebcolor runs from," + newline +
         "then the one it was built for";
}

std::string RunningExecutable() {
  std::error_code ec;
  // The kernel's link names the executable itself, whether it was started through PATH, a relative
  // name or a symlink.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An empty result means the path could not be found out.
  if (ec || !exe.is_absolute()) return {};
  return exe.string();
}

}  // namespace keb
