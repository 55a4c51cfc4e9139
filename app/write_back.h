// Writing the second palette table into $KEB.OVL and appending the colour
// line to CONFIG.KEB.
#pragma once

namespace keb {

struct Library;
struct AppState;

// 0, -1 seek/read/write/close failed, -2 a file could not be opened,
// -3 the overlay's header has the wrong type or version.
int WriteBack(Library& lib, const AppState& app);
// WriteBack's result when 0 or more; otherwise shuts down, writes the two
// console lines and ends the program with status 1.
int SaveChanges(Library& lib, const AppState& app);

}  // namespace keb
