// The terminal modes the program changes, each with the sequence that sets
// it and the one that puts the terminal's default back. The bytes that enter
// full-screen mode, leave it (also from a signal handler) and switch mouse
// tracking are all derived from this one table, so a mode set here is always
// undone on the way out.
#pragma once

#include <string>
#include <string_view>

namespace keb {

// Sequences that are used on their own as well as in the table.
inline constexpr std::string_view kDefaultAttributes = "\x1b[0m";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kClearScreen = "\x1b[2J";

struct TerminalMode {
  enum class Use {
    kFullScreen,  // set on entering full-screen mode
    kMouse,       // set while mouse tracking is on
    kKittyKeys,   // set while the kitty keyboard protocol is on
  };
  std::string_view name;
  // Empty for a mode the program never sets; its reset still goes out on
  // leaving, so the shell gets the terminal as it expects it.
  std::string_view set;
  std::string_view reset;
  Use use;
  // Where a full-screen set goes on entering (1 first); 0 for the rest.
  int enterStep;
};

// In the order the resets go out on leaving: attributes first (after the
// modified keys, see there), the main screen last, so nothing of the
// program's is drawn on it.
inline constexpr TerminalMode kTerminalModes[] = {
    // xterm's modified keys, level 2: every key with a modifier in its
    // extended form (tmux with extended-keys on sends them too). Set and
    // reset just before the attributes are: a terminal that took them for
    // SGR 4 (underline) has that undone at once.
    {"xterm modified keys", "\x1b[>4;2m", "\x1b[>4m", TerminalMode::Use::kFullScreen, 4},
    {"default attributes", kDefaultAttributes, kDefaultAttributes, TerminalMode::Use::kFullScreen,
     5},
    {"button-event mouse tracking", "\x1b[?1002h", "\x1b[?1002l", TerminalMode::Use::kMouse, 0},
    {"SGR mouse reports", "\x1b[?1006h", "\x1b[?1006l", TerminalMode::Use::kMouse, 0},
    {"normal mouse tracking", "", "\x1b[?1000l", TerminalMode::Use::kMouse, 0},
    {"application cursor keys", "", "\x1b[?1l", TerminalMode::Use::kFullScreen, 0},
    {"application keypad", "", "\x1b>", TerminalMode::Use::kFullScreen, 0},
    // The kitty keyboard protocol's flags, pushed on the terminal's stack of
    // the alternate screen (which has one of its own): 1 tells every key
    // with a modifier and Esc apart. Popped before the main screen comes back.
    {"kitty keyboard flags", "\x1b[>1u", "\x1b[<u", TerminalMode::Use::kKittyKeys, 0},
    {"autowrap off", "\x1b[?7l", "\x1b[?7h", TerminalMode::Use::kFullScreen, 2},
    {"cursor hidden", kHideCursor, kShowCursor, TerminalMode::Use::kFullScreen, 3},
    {"alternate screen", "\x1b[?1049h", "\x1b[?1049l", TerminalMode::Use::kFullScreen, 1},
};

// Sent once after entering full-screen mode: the kitty keyboard protocol's
// flags (answered only where it is there) and the primary device attributes,
// which every terminal answers, last. Nothing waits for the answers; the
// input decoder recognises them whenever they come (TerminalReply).
inline constexpr std::string_view kKeyboardQueries = "\x1b[?u\x1b[c";

// The full-screen sets in their enter steps, a cleared screen, then the
// mouse sets when tracking is on.
std::string FullScreenEnterBytes(bool mouseTracking);
// Every reset, in table order; the kitty keyboard flags' pop only when they
// were pushed (a pop without a push would take another program's flags).
std::string_view FullScreenRestoreBytes(bool kittyKeys = false);
// The push of the kitty keyboard flags (on) or their pop (off).
std::string_view KittyKeysBytes(bool on);
// The mouse sets (on) or the mouse resets (off), in table order.
std::string_view MouseTrackingBytes(bool on);

}  // namespace keb
