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

namespace {

// "/usr/bin/../share/x/" becomes "/usr/share/x".
std::string Normal(const std::filesystem::path& dir) {
  std::string s = dir.lexically_normal().string();
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::vector<std::string> DataDirectories(const std::string& executable,
                                         const std::string& relativeToExecutable,
                                         const std::string& configured) {
  std::vector<std::string> dirs;
  if (!executable.empty() && !relativeToExecutable.empty())
    dirs.push_back(Normal(std::filesystem::path(executable).parent_path() / relativeToExecutable));
  if (!configured.empty()) {
    std::string dir = Normal(configured);
    if (dirs.empty() || dirs.front() != dir) dirs.push_back(dir);
  }
  return dirs;
}

const char* ConfiguredDataDirectory() { return KEB_DATADIR; }

std::vector<std::string> ProgramDataDirectories() {
  return DataDirectories(RunningExecutable(), KEB_DATADIR_FROM_BINDIR, KEB_DATADIR);
}

std::string RunningExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) return {};
  return exe.string();
}

}  // namespace keb
