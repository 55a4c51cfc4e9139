// What --version prints, the same for every program of the project.
#pragma once

#include <string>
#include <string_view>

namespace keb {

// "NAME VERSION", the copyright line, the licence in one line and the
// warranty line, each ending in a line end.
std::string VersionText(std::string_view program);

}  // namespace keb
