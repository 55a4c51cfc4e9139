// The C++ header of named constants that the build makes from the message
// and error sources, so the program names its texts instead of writing
// their numbers.
#pragma once

#include <string>

namespace keb::res {

// For a 'type messages' or 'type errors' source whose every message or
// error line gives a name ('name SAVE_QUESTION'), returns a header with one
// constant per number: MSG_SAVE_QUESTION or ERR_SEEK_FAILURE, holding the
// signed 16-bit form the library uses. Throws ResourceError on a source
// that does not compile or has a line without a name.
std::string NumberHeader(const std::string& source, const std::string& name);

}  // namespace keb::res
