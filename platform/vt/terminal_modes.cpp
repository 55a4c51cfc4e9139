/*
 * Derives each mode-switching byte string from kTerminalModes: entering picks the sets by
 * enterStep, the other functions walk the table in order. Apart from the enter bytes, each string
 * is built on its function's first call and kept, so the returned views stay valid afterwards.
 */
#include "platform/vt/terminal_modes.h"

namespace keb {

namespace {

using Use = TerminalMode::Use;

// Each full-screen set has exactly one enter step, 1..n, and nothing else
// has one: a set left without a step would never be sent.
constexpr bool EnterStepsComplete() {
  int sets = 0;
  for (const TerminalMode& m : kTerminalModes) {
    const bool stepped = m.use == Use::kFullScreen && !m.set.empty();
    // Also false when a step sits on a mode with an empty set, or when a mode lacks a reset.
    if (stepped != (m.enterStep > 0) || m.reset.empty()) return false;
    if (stepped) ++sets;
  }
  // As many steps as sets, each found exactly once, rules out gaps and duplicates: five sets need
  // steps 1 to 5.
  for (int step = 1; step <= sets; ++step) {
    int found = 0;
    for (const TerminalMode& m : kTerminalModes) found += m.enterStep == step ? 1 : 0;
    if (found != 1) return false;
  }
  return true;
}
static_assert(EnterStepsComplete());

std::string Join(Use use, bool sets) {
  std::string out;
  for (const TerminalMode& m : kTerminalModes)
    if (m.use == use) out += sets ? m.set : m.reset;
  return out;
}

}  // namespace

std::string FullScreenEnterBytes(bool mouseTracking) {
  std::string out;
  for (int step = 1;; ++step) {
    const TerminalMode* next = nullptr;
    for (const TerminalMode& m : kTerminalModes)
      if (m.enterStep == step) next = &m;
    // The first step no mode has ends the loop, so a gap would drop the sets after it.
    if (!next) break;
    out += next->set;
  }
  // Step 1 has already switched to the alternate screen, so the clear leaves the user's main
  // screen intact.
  out += kClearScreen;
  if (mouseTracking) out += MouseTrackingBytes(true);
  return out;
}

std::string_view FullScreenRestoreBytes(bool kittyKeys) {
  static const auto make = [](bool withKitty) {
    std::string out;
    for (const TerminalMode& m : kTerminalModes)
      if (withKitty || m.use != Use::kKittyKeys) out += m.reset;
    return out;
  };
  static const std::string bytes = make(false);
  static const std::string withKitty = make(true);
  return kittyKeys ? withKitty : bytes;
}

std::string_view KittyKeysBytes(bool on) {
  static const std::string onBytes = Join(Use::kKittyKeys, true);
  static const std::string offBytes = Join(Use::kKittyKeys, false);
  return on ? onBytes : offBytes;
}

std::string_view MouseTrackingBytes(bool on) {
  static const std::string onBytes = Join(Use::kMouse, true);
  static const std::string offBytes = Join(Use::kMouse, false);
  return on ? onBytes : offBytes;
}

}  // namespace keb
