// The console takes its glyphs as Unicode whatever the user's code page, so
// the Windows back end has one character set: the cells' glyphs as Unicode.
#include "platform/character_set.h"

namespace keb {

std::string LocaleCodeset(const Environment&) { return "UTF-8"; }

}  // namespace keb
