// Environment lookup: the process's own variables, or a map of them.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace keb {

// The real one reads the process environment.
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
};

class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
};

class MapEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
  std::map<std::string, std::string> vars;
};

}  // namespace keb
