// kebkeys' arguments, by the rules of kebcolor and kebres: --help (or -h)
// and --version win over anything else before "--"; any other argument is a
// usage error naming the first one.
#pragma once

#include <string>
#include <vector>

namespace keb {

struct KeyViewerCommand {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  // For a usage error: the lines for standard error, control bytes escaped.
  std::string error;
};

KeyViewerCommand ParseKeyViewerArgs(const std::vector<std::string>& args);

}  // namespace keb
