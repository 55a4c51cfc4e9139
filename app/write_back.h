// Writing the second palette table into $KEB.OVL and appending the colour
// line to CONFIG.KEB.
#pragma once

#include <string>

namespace keb {

struct Library;
struct AppState;

// Where a failed write-back stopped: the file and the host's reason, empty
// when the failure had no host reason (a wrong header, a file cut short).
struct WriteBackFault {
  std::string file;
  std::string reason;
};

// 0, -1 seek/read/write/close failed or a file stayed locked, -2 a file
// could not be opened, -3 the overlay's header has the wrong type or version.
// Both files are locked before either is written; a save that fails at
// either, or that a signal ending the program cuts short, leaves both as
// they were.
int WriteBack(Library& lib, const AppState& app, WriteBackFault* fault = nullptr);
// WriteBack's result when 0 or more; otherwise shuts down, writes the two
// console lines (and the host's reason, if any, to the error stream) and
// ends the program with status 1.
int SaveChanges(Library& lib, const AppState& app);

}  // namespace keb
