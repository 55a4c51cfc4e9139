// What the program tells the library before start-up: its file names, its
// own texts and sign-on lines, and the names of those texts' numbers.
#pragma once

#include "screenlib/core/types.h"

namespace keb {

struct LibraryConfig;

// The program's own texts, message numbers 0 to 3.
enum : MessageNumber {
  MSG_APP_TITLE = 0,
  MSG_APP_NAME = 1,
  MSG_APP_VERSION = 2,
  MSG_APP_SELECT_PALETTE = 3,
  kAppMessageCount = 4,
};

// The title line's style: the plain one.
constexpr int kAppTitleStyle = 0;

extern const char* const kProgramMessages[kAppMessageCount];
extern const char* const kCreditLines[2];

// Stores the program's file names, texts, sign-on lines and name.
void ConfigureProgram(LibraryConfig& config);

}  // namespace keb
