// Keys as PC BIOS pairs: character code, and scan code (character 0 for
// extended keys, which are known by the scan code alone).
#pragma once

#include <cstdint>

namespace keb {

struct KeyPair {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

// How the host tells its keys, as far as it knows yet.
enum class KeyEncoding : uint8_t {
  Unknown,          // the terminal has not answered its queries (yet)
  Legacy,           // the terminal's classic sequences
  ModifiedKeys,     // xterm's modified keys (modifyOtherKeys) as well
  KittyProtocol,    // the kitty keyboard protocol
  Console,          // the Windows console's key events
};

class KeyboardSource {
 public:
  // WaitForInput's timeout when nothing waits on time: sleep until input.
  static constexpr int kNoTimeout = -1;

  virtual ~KeyboardSource() = default;
  // Is a key waiting? Never blocks: takes in only what has already arrived
  // (mouse reports among it go to the mouse notification routine).
  virtual bool KeyWaiting() = 0;
  // Removes and returns the next key; only called after KeyWaiting said yes.
  virtual KeyPair ReadKey() = 0;
  // Sleeps until input arrives (a key or a mouse report), the host has
  // something to attend to (a signal such as a resize), or timeoutMs
  // milliseconds have passed (kNoTimeout: no limit). Returns at once when a
  // key is already waiting. The event layer calls it only with its own queue
  // empty, so nothing queued is held up.
  virtual void WaitForInput(int timeoutMs) = 0;
  // True while the user cannot see the screen (the terminal is too small to
  // show it): the event layer then drops typed keys, the exit hot key
  // excepted, instead of acting on menus the user cannot see.
  virtual bool InputHeld() { return false; }
  // How the keys come in (kebkeys shows it).
  virtual KeyEncoding Encoding() const { return KeyEncoding::Unknown; }
};

}  // namespace keb
