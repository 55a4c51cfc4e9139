/*
 * Looks up process environment variables, keeping an unset one (nullopt) apart from an empty one.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace keb {

std::optional<std::string> ProcessEnvironment::Get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace keb
