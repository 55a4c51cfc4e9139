/*
 * Lists the paths to try for a data file, in order, and describes the same places in words. Both
 * functions ask OnPath and InDataDirectories, so a change to either rule reaches the list and the
 * description together.
 */
#include "platform/data_file_search.h"

#include <optional>

#include "platform/escape_bytes.h"
#include "platform/host_files.h"

namespace keb {

namespace {

// A relative name with a directory part still qualifies here, though InDataDirectories turns it
// down.
bool OnPath(const std::string& name) { return !name.empty() && !HostFiles::IsRooted(name); }

bool InDataDirectories(const std::string& name) {
  return !name.empty() && !HostFiles::HasDirectory(name);
}

}  // namespace

std::vector<std::string> DataFileCandidates(const HostFiles& files, const std::string& name,
                                            const std::vector<std::string>& dataDirectories) {
  // The name as given comes first, so a file found there wins over those along PATH and in the
  // data directories.
  std::vector<std::string> names{name};
  if (!OnPath(name)) return names;
  if (std::optional<std::string> path = files.GetEnv("PATH")) {
    for (const std::string& element : HostFiles::SplitSearchPath(*path))
      names.push_back(HostFiles::JoinPath(element, name));
  }
  if (!InDataDirectories(name)) return names;
  for (const std::string& dir : dataDirectories) {
    if (dir.empty()) continue;
    names.push_back(HostFiles::JoinPath(dir, name));
  }
  return names;
}

std::string DescribeDataFileSearch(const HostFiles& files, const std::string& name,
                                   const std::vector<std::string>& dataDirectories) {
  std::string places =
      HostFiles::HasDirectory(name) ? HostFiles::DirectoryPart(name) : "the current directory";
  if (OnPath(name)) {
    if (std::optional<std::string> path = files.GetEnv("PATH")) places += ", PATH (" + *path + ")";
  }
  if (InDataDirectories(name)) {
    for (const std::string& dir : dataDirectories)
      if (!dir.empty()) places += ", " + dir;
  }
  // Escaped as a whole, since the name, PATH and the directories may contain arbitrary bytes.
  return EscapeBytes(places);
}

}  // namespace keb
