// Shared records and small helpers of the screen library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/data_file_layout.h"
#include "platform/palette.h"
#include "screenlib/core/hook.h"

namespace keb {

// A message number: 0 and up are the application's texts, -1 none,
// -2..-11 user slots, other negatives the message library file.
using MessageNumber = int16_t;
// An error number: negative, naming an entry of the error file.
using ErrorNumber = int16_t;

// Writes a number as the library's messages name it (33192 for 81A8h).
constexpr int16_t Msg(unsigned unsignedForm) { return static_cast<int16_t>(unsignedForm & 0xFFFF); }
constexpr int16_t Err(unsigned unsignedForm) { return static_cast<int16_t>(unsignedForm & 0xFFFF); }

// The twelve window parameter bytes in their file order, and a title.
struct WindowParams {
  uint8_t top = 0;
  uint8_t left = 0;
  uint8_t height = 0;
  uint8_t width = 0;
  uint8_t bufferRows = 0;
  uint8_t bufferCols = 0;
  uint8_t cursorOn = 0;
  uint8_t frameStyle = 0;
  uint8_t frameAttr = 0;
  uint8_t saveUnder = 0;
  uint8_t direct = 0;
  uint8_t titleAttr = 0;
  const char* title = nullptr;  // NUL-terminated, or none
};

// Event kinds of ReadEvent.
enum : int16_t { EV_KEY = 1, EV_CHAR = 2, EV_COMMAND = 3, EV_MOUSE = 4 };

// An input event. For kinds 1-3 code/length/key are used, for 4 the mouse fields.
struct Event {
  int16_t kind = 0;
  uint8_t reserved = 0;
  uint16_t code = 0;
  uint8_t length = 0;
  uint8_t key[2] = {0, 0};
  uint8_t buttons = 0;
  uint8_t changed = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};

// Key states.
enum : uint8_t { KS_OFF = 0, KS_COMMAND = 1, KS_HOTKEY = 2 };

// Key numbers with fixed roles, in key-table order (the key legend shows
// 0 to 23 in this order).
enum KeyNumber : int {
  KEY_CANCEL = 0,
  KEY_EXIT = 1,
  KEY_CLEAR_TAGS = 2,
  KEY_ERASE = 3,
  KEY_DONE = 4,
  KEY_INSERT = 5,
  KEY_DELETE = 6,
  KEY_SELECT = 7,
  KEY_HELP = 8,
  KEY_TAG = 9,
  KEY_NEXT = 10,
  KEY_BACK_TAB = 11,
  KEY_UP = 12,
  KEY_DOWN = 13,
  KEY_LEFT = 14,
  KEY_RIGHT = 15,
  KEY_FIRST = 16,
  KEY_LAST = 17,
  KEY_LINE_START = 18,
  KEY_LINE_END = 19,
  KEY_PAGE_UP = 20,
  KEY_PAGE_DOWN = 21,
  KEY_WORD_LEFT = 22,
  KEY_WORD_RIGHT = 23,
};

// A hot key's handler, and the idle hook, which gives 0 or a negative code
// that ends the read; each with the object it works on (hook.h).
using HotKeyHandler = Hook<void>;
using IdleHook = Hook<int>;

// A typed argument for message formatting: a number or a text.
struct FormatArg {
  enum class Type { Number, Text } type = Type::Number;
  long number = 0;
  std::string text;

  FormatArg(int n) : type(Type::Number), number(n) {}
  FormatArg(long n) : type(Type::Number), number(n) {}
  FormatArg(unsigned n) : type(Type::Number), number(static_cast<long>(n)) {}
  FormatArg(const char* s) : type(Type::Text), text(s ? s : "") {}
  FormatArg(const std::string& s) : type(Type::Text), text(s) {}
};
using FormatArgs = std::vector<FormatArg>;

}  // namespace keb
