// The resource tool's library: compiles a readable source into one of the
// library's data files and dumps a data file back to source.
#pragma once

#include <stdexcept>
#include <string>

namespace keb::res {

// A compile or dump failure; what() is a full "file:line: message" text.
struct ResourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Compiles source text (UTF-8) into the bytes of a data file. The name is
// used in error messages. Throws ResourceError.
std::string Compile(const std::string& source, const std::string& name = "<source>");

// Dumps the bytes of a data file as source text that compiles back to the
// same bytes. Throws ResourceError on a damaged file.
std::string Dump(const std::string& bytes, const std::string& name = "<input>");

}  // namespace keb::res
