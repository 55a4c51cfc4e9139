#include "platform/version_text.h"

// The build defines both from the project's version and copyright years.
#ifndef KEB_RELEASE_VERSION
#define KEB_RELEASE_VERSION "unknown"
#endif
#ifndef KEB_COPYRIGHT_YEARS
#define KEB_COPYRIGHT_YEARS "unknown"
#endif

namespace keb {

std::string VersionText(std::string_view program) {
  std::string text(program);
  text += " " KEB_RELEASE_VERSION "\n"
          "Copyright (C) " KEB_COPYRIGHT_YEARS " the KEBColor developers.\n"
          "MIT License: you are free to use, change and redistribute this software.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

}  // namespace keb
