// Country settings under the test's control.
#pragma once

#include <cstdint>

#include "platform/country_info.h"

namespace keb::test {

class FakeCountry : public CountrySource {
 public:
  int Get(CountryInfo* out) override {
    *out = info;
    return result;
  }
  CountryInfo info;
  int result = 0;
};

// Settings with a date order (0 MDY, 1 DMY, 2 YMD), separators and a clock.
inline CountryInfo Country(int order, char dateSep, bool clock24 = false, char timeSep = ':') {
  CountryInfo c;
  c.dateFormat = static_cast<uint16_t>(order);
  c.dateSep[0] = dateSep;
  c.timeSep[0] = timeSep;
  c.timeFormat = clock24 ? 1 : 0;
  return c;
}

}  // namespace keb::test
