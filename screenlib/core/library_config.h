// What the application stores in the library before start-up.
#pragma once

#include <cstddef>
#include <string>

namespace keb {

// What the application stores before start-up.
struct LibraryConfig {
  // File names; each holds at most as many characters as its default.
  std::string errorFile = "SYS$ERR.DAT";
  std::string helpFile = "SYS$HELP.DAT";
  std::string messageFile = "SYS$MSG.DAT";
  std::string overlayFile = "$RUN.OVL";
  // The two sign-on lines, 80 characters each.
  std::string signOn[2] = {
      std::string(80, ' '),
      std::string(80, ' '),
  };
  // The application's own texts, message numbers 0 and up.
  const char* const* programMessages = nullptr;
  int programMessageCount = 0;
  // Names the program in the line that gives the host's reason for a failed
  // file operation on the error stream ("kebcolor: FILE: reason").
  std::string programName;

  // Stores a name, cut to the length of the library default it replaces.
  static void StoreName(std::string& slot, const std::string& name, std::size_t limit);
};

}  // namespace keb
