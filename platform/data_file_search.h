// Where a data file is looked for, in order: the name as given (in the
// current directory, or where its own directory part says); unless the name
// begins with '/', each element of PATH (':'-separated; an empty element is
// the root, as on DOS); then, for a name without a directory part, each of
// the program's own data directories. The same list says where a file that
// was found nowhere was looked for.
#pragma once

#include <string>
#include <vector>

namespace keb {

class HostFiles;

// The names to open, in order. Without data directories: the current
// directory and PATH only.
std::vector<std::string> DataFileCandidates(const HostFiles& files, const std::string& name,
                                            const std::vector<std::string>& dataDirectories = {});

// The places DataFileCandidates tries, for a console line, e.g.
// "the current directory, PATH (/usr/bin:/bin), /usr/share/kebcolor".
// Bytes outside printable ASCII are shown as \xNN.
std::string DescribeDataFileSearch(const HostFiles& files, const std::string& name,
                                   const std::vector<std::string>& dataDirectories = {});

}  // namespace keb
