/*
 * Builds the library by storing the platform and handing the library itself to each part while it
 * is still under construction, and cuts configured names to a limit.
 */
#include "screenlib/core/library.h"

namespace keb {

Library::Library(const Platform& p)
    : platform(p),
      overlay(*this),
      messages(*this),
      errors(*this),
      windows(*this),
      directText(*this),
      animation(*this),
      titleLine(*this),
      input(*this),
      mouse(*this),
      hotKeys(*this),
      lists(*this),
      menus(*this),
      messageWindows(*this),
      listWindow(*this),
      prompt(*this),
      help(*this),
      helpViewer(*this),
      dateTime(*this) {}

void LibraryConfig::StoreName(std::string& slot, const std::string& name, std::size_t limit) {
  // Shorter names are kept whole.
  slot = name.substr(0, limit);
}

}  // namespace keb
