#include "platform/data_file_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host_files.h"

namespace keb {
namespace {

struct Search {
  explicit Search(std::optional<std::string> path) {
    if (path) env.vars["PATH"] = *path;
  }
  MapEnvironment env;
  HostFiles files{&env};
};

using Names = std::vector<std::string>;

TEST(DataFileSearch, TheNameThenPathThenTheDataDirectoriesAndTheLineThatNamesThem) {
  const Names dirs = {"/opt/x/share/kebcolor", "", "/usr/local/share/kebcolor/"};
  struct Case {
    std::optional<std::string> path;
    std::string name;
    Names candidates;
    std::string described;
  } cases[] = {
      {"/usr/bin:/bin",
       "KEB$MSG.DAT",
       {"KEB$MSG.DAT", "/usr/bin/KEB$MSG.DAT", "/bin/KEB$MSG.DAT",
        "/opt/x/share/kebcolor/KEB$MSG.DAT", "/usr/local/share/kebcolor/KEB$MSG.DAT"},
       "the current directory, PATH (/usr/bin:/bin), /opt/x/share/kebcolor, "
       "/usr/local/share/kebcolor/"},
      // An empty element is the root; a trailing slash is not doubled.
      {":/opt/",
       "A.DAT",
       {"A.DAT", "/A.DAT", "/opt/A.DAT", "/opt/x/share/kebcolor/A.DAT",
        "/usr/local/share/kebcolor/A.DAT"},
       "the current directory, PATH (:/opt/), /opt/x/share/kebcolor, /usr/local/share/kebcolor/"},
      // No PATH: it is not searched, nor named.
      {std::nullopt,
       "A.DAT",
       {"A.DAT", "/opt/x/share/kebcolor/A.DAT", "/usr/local/share/kebcolor/A.DAT"},
       "the current directory, /opt/x/share/kebcolor, /usr/local/share/kebcolor/"},
      // A directory part: PATH still, the data directories not.
      {"/bin", "sub/A.DAT", {"sub/A.DAT", "/bin/sub/A.DAT"}, "sub, PATH (/bin)"},
      // An absolute name is looked for only where it says.
      {"/bin", "/etc/A.DAT", {"/etc/A.DAT"}, "/etc"},
      {"/bin", "/A.DAT", {"/A.DAT"}, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " PATH=" + c.path.value_or("<unset>"));
    Search s(c.path);
    EXPECT_EQ(DataFileCandidates(s.files, c.name, dirs), c.candidates);
    EXPECT_EQ(DescribeDataFileSearch(s.files, c.name, dirs), c.described);
  }
  // Without data directories: the current directory and PATH only.
  Search s("/bin");
  EXPECT_EQ(DataFileCandidates(s.files, "A.DAT"), (Names{"A.DAT", "/bin/A.DAT"}));
  EXPECT_EQ(DescribeDataFileSearch(s.files, "A.DAT"), "the current directory, PATH (/bin)");
}

TEST(DataFileSearch, ControlBytesInPathOrADirectoryAreShownAsHex) {
  Search s("/usr/bin:/tmp/\x1b[2J\x07:/home/j\xc3\xbcrgen/bin");
  EXPECT_EQ(DescribeDataFileSearch(s.files, "KEB$ERR.DAT",
                                   {"/opt/\x9b"
                                    "31m"}),
            "the current directory, PATH (/usr/bin:/tmp/\\x1B[2J\\x07:/home/j\xC3\xBCrgen/bin), "
            "/opt/\\x9B31m");
}

}  // namespace
}  // namespace keb
