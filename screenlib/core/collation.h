// The collating comparison of code page 437 texts, case- and accent-blind,
// by which lists sort their entries and typed letters and date and time
// words are matched.
#pragma once

#include <cstdint>

namespace keb {

// Negative, 0 or positive as a sorts before, with or after b; looks at
// count characters at most.
int CollateCompare(const char* a, const char* b, int count);
// Each character's sorting key.
extern const uint8_t kCollatingTable[256];

}  // namespace keb
