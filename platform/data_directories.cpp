/*
 * Lists the directories to search for program data, the one relative to the executable ahead of
 * the configured one, both normalised so that equal places compare equal as text.
 */
#include "platform/data_directories.h"

#include <filesystem>

namespace keb {

namespace {

// "/usr/bin/../share/x/" becomes "/usr/share/x".
std::string Normal(const std::filesystem::path& dir) {
  // Works on the text alone: the directory need not exist, and symbolic links are not resolved.
  std::string s = dir.lexically_normal().string();
  // The length test keeps the root "/" whole.
  if (s.size() > 1 && (s.back() == '/' || s.back() == std::filesystem::path::preferred_separator))
    s.pop_back();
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

}  // namespace keb
