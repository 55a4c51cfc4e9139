/*
 * Walks the picture once, taking a quoted stretch or a run of one repeated character at each step,
 * so that "dd/MM/yyyy" becomes "%d/%m/%Y".
 */
#include "platform/windows/locale_pictures.h"

namespace keb {

std::string StrftimeOfPicture(std::string_view picture) {
  std::string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      std::size_t end = picture.find('\'', i + 1);
      // An unclosed quote runs to the end; i then lands one past the size, which still ends the
      // loop.
      if (end == std::string_view::npos) end = picture.size();
      for (std::size_t k = i + 1; k < end; ++k)
        out += picture[k] == '%' ? "%%" : std::string(1, picture[k]);
      i = end + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case 'd':
        out += run <= 2 ? "%d" : "";
        break;
      case 'M':
        out += run <= 2 ? "%m" : "%b";
        break;
      case 'y':
        out += run <= 2 ? "%y" : "%Y";
        break;
      case 'h':
        out += "%I";
        break;
      case 'H':
        out += "%H";
        break;
      case 'm':
        out += "%M";
        break;
      case 's':
        out += "%S";
        break;
      case 't':
        out += "%p";
        break;
      case 'g':
        break;
      case '%':
        // strftime prints one percent sign for two, so a literal run is written at double length.
        out.append(run * 2, '%');
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

}  // namespace keb
