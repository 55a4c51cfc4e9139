#include "platform/data_file_search.h"

#include <optional>

#include "platform/echo_text.h"
#include "platform/host_files.h"

namespace keb {

namespace {

bool OnPath(const std::string& name) { return !name.empty() && name[0] != '/'; }

bool InDataDirectories(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos;
}

std::vector<std::string> PathElements(const std::string& path) {
  std::vector<std::string> elements;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sep = path.find(':', start);
    elements.push_back(path.substr(start, sep == std::string::npos ? sep : sep - start));
    if (sep == std::string::npos) return elements;
    start = sep + 1;
  }
}

}  // namespace

std::vector<std::string> DataFileCandidates(const HostFiles& files, const std::string& name,
                                            const std::vector<std::string>& dataDirectories) {
  std::vector<std::string> names{name};
  if (!OnPath(name)) return names;
  if (std::optional<std::string> path = files.GetEnv("PATH")) {
    for (std::string element : PathElements(*path)) {
      if (element.empty() || element.back() != '/') element += '/';
      names.push_back(element + name);
    }
  }
  if (!InDataDirectories(name)) return names;
  for (const std::string& dir : dataDirectories) {
    if (dir.empty()) continue;
    names.push_back(dir.back() == '/' ? dir + name : dir + '/' + name);
  }
  return names;
}

std::string DescribeDataFileSearch(const HostFiles& files, const std::string& name,
                                   const std::vector<std::string>& dataDirectories) {
  std::string places;
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos)
    places = "the current directory";
  else
    places = slash == 0 ? "/" : name.substr(0, slash);
  if (OnPath(name)) {
    if (std::optional<std::string> path = files.GetEnv("PATH")) places += ", PATH (" + *path + ")";
  }
  if (InDataDirectories(name)) {
    for (const std::string& dir : dataDirectories)
      if (!dir.empty()) places += ", " + dir;
  }
  return EchoText(places);
}

}  // namespace keb
