// The byte decoder: turns what a terminal sends (plain and UTF-8 characters,
// control characters, xterm-style CSI and SS3 sequences with and without
// modifiers, the Linux console's forms, the kitty keyboard protocol's and
// xterm's modified-key forms, SGR and X10 mouse reports) into PC key pairs
// (through the table of pc_keys.h), mouse reports and the terminal's answers
// to the keyboard queries. It is a pure state machine: bytes in, items
// out, so it can be tested without a terminal. Sequences may be split across
// any number of Feed calls; malformed ones are dropped and the bytes that
// could not belong to them are decoded afresh.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/keyboard_source.h"

namespace keb {

// A mouse report: buttons in the PC convention (bit 0 left, bit 1 right,
// bit 2 middle) after the change, and the cell, counted from 0.
struct MouseReport {
  uint8_t buttons = 0;
  uint16_t col = 0;
  uint16_t row = 0;
};

// The terminal's answers to the queries sent at start (kKeyboardQueries).
enum class TerminalReply : uint8_t {
  KeyboardFlags,     // CSI ? flags u: the kitty keyboard protocol is there
  DeviceAttributes,  // CSI ? ... c: every terminal's answer, always the last
};

struct InputItem {
  enum class Kind : uint8_t { Key, Mouse, Reply } kind = Kind::Key;
  KeyPair key;
  // The key came in a form only the kitty keyboard protocol or xterm's
  // modified keys send (CSI code ; modifiers u, CSI 27 ; modifiers ; code ~).
  bool extended = false;
  MouseReport mouse;
  TerminalReply reply = TerminalReply::DeviceAttributes;
};

class TerminalInputDecoder {
 public:
  // Decodes the bytes; finished keys and mouse reports are appended to out.
  void Feed(std::string_view bytes, std::vector<InputItem>& out);
  // No more bytes came in time: a lone ESC becomes the Esc key, any other
  // unfinished sequence is dropped and never typed.
  void Timeout(std::vector<InputItem>& out);
  // Bytes of an unfinished sequence are held.
  bool Pending() const { return state_ != State::Ground; }
  // Only an ESC is held (so a short wait decides between Esc and a sequence).
  bool OnlyEscPending() const { return state_ == State::Esc; }
  // Forgets which mouse buttons are down (tracking was switched off).
  void ResetMouse() { buttons_ = 0; }

 private:
  enum class State : uint8_t { Ground, Esc, Csi, Ss3, LinuxFn, X10, Utf8 };
  static constexpr int kMaxParams = 8;

  // Handles one byte; false when the byte ended a malformed sequence without
  // belonging to it, so it must be decoded again from the ground state.
  bool Step(uint8_t b, std::vector<InputItem>& out);
  void Ground(uint8_t b, std::vector<InputItem>& out);
  bool Escape(uint8_t b, std::vector<InputItem>& out);
  bool Sequence(uint8_t b, std::vector<InputItem>& out);
  void StartSequence(State s);
  void DispatchCsi(uint8_t final, std::vector<InputItem>& out);
  void DispatchSs3(uint8_t final, std::vector<InputItem>& out);
  // code, mod, event: the key's code, modifier parameter and event type.
  void ExtendedKey(unsigned code, unsigned mod, unsigned event, std::vector<InputItem>& out);
  // The first value of the field (fields are split by ';', values within a
  // field by ':'), or fallback when the field is missing or empty.
  unsigned Field(int field, int index, unsigned fallback) const;
  // b: the terminal's button code; x, y: 1-based cells; release: SGR 'm'.
  void Mouse(unsigned b, unsigned x, unsigned y, bool release, std::vector<InputItem>& out);

  State state_ = State::Ground;
  // CSI and SS3 parameters.
  uint16_t params_[kMaxParams] = {};
  int paramCount_ = 0;
  // The field of each parameter.
  uint8_t field_[kMaxParams] = {};
  // A value was written into the parameter.
  bool given_[kMaxParams] = {};
  uint8_t private_ = 0;
  bool intermediate_ = false;
  bool malformed_ = false;
  int length_ = 0;
  // X10 mouse bytes.
  uint8_t x10_[3] = {};
  int x10Count_ = 0;
  // UTF-8 sequence.
  uint32_t codePoint_ = 0;
  int utf8Need_ = 0;
  int utf8Length_ = 0;
  // Mouse buttons held, PC convention.
  uint8_t buttons_ = 0;
};

// Decodes a series of reads with one fresh decoder, then settles whatever is
// left as a timeout would.
std::vector<InputItem> DecodeTerminalInput(std::initializer_list<std::string_view> reads);

}  // namespace keb
