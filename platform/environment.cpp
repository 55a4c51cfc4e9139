// The environment of the tests; each host reads its own process environment
// (platform/posix/environment.cpp, platform/windows/environment.cpp).
#include "platform/environment.h"

namespace keb {

std::optional<std::string> MapEnvironment::Get(const std::string& name) const {
  auto it = vars.find(name);
  if (it == vars.end()) return std::nullopt;
  return it->second;
}

}  // namespace keb
