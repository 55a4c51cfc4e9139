#include "platform/vt/terminal_input.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace keb {

namespace {

constexpr uint8_t kEsc = 0x1B;

// A pair the table always has (the legacy forms below only name such ones).
KeyPair Pair(PcKey key, unsigned modifiers = 0) {
  std::optional<KeyPair> p = PcKeyPair(key, modifiers);
  return p ? *p : KeyPair{};
}

// A printable ASCII character as typed on a US keyboard, Alt held or not.
KeyPair Typed(uint8_t c, unsigned modifiers = 0) {
  std::optional<TypedKey> t = KeyOfCharacter(static_cast<char>(c));
  if (!t) return KeyPair{};
  return Pair(t->key, modifiers | (t->shift ? kPcShift : 0));
}

// mod: the terminal's modifier parameter, 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta),
// where Meta counts as Alt; a key with a combination the PC does not tell
// apart gives its plain pair.
KeyPair NavKey(PcKey key, unsigned mod) {
  unsigned bits = mod >= 2 && mod <= 16 ? mod - 1 : 0;
  unsigned m = ((bits & 1) ? kPcShift : 0) | ((bits & 10) ? kPcAlt : 0) | ((bits & 4) ? kPcCtrl : 0);
  std::optional<KeyPair> p = PcKeyPair(key, m);
  return p ? *p : Pair(key);
}

KeyPair ControlKey(uint8_t b) {
  switch (b) {
    case 0x00: return Pair(TypingKey('2'), kPcCtrl);
    case 0x08:
    case 0x7F: return Pair(PcKey::Backspace);
    case 0x09: return Pair(PcKey::Tab);
    // A line feed is what Enter sends when the tty still maps CR to NL.
    case 0x0A:
    case 0x0D: return Pair(PcKey::Enter);
    case 0x1C: return Pair(TypingKey('\\'), kPcCtrl);
    case 0x1D: return Pair(TypingKey(']'), kPcCtrl);
    case 0x1E: return Pair(TypingKey('6'), kPcCtrl);
    case 0x1F: return Pair(TypingKey('-'), kPcCtrl);
    default: return Pair(TypingKey(static_cast<char>('a' + b - 1)), kPcCtrl);
  }
}

KeyPair AltKey(uint8_t b) { return Typed(b, kPcAlt); }

void EmitKey(std::vector<InputItem>& out, KeyPair k) {
  InputItem it;
  it.kind = InputItem::Kind::Key;
  it.key = k;
  out.push_back(it);
}

std::optional<PcKey> TildeNav(unsigned code) {
  switch (code) {
    case 1: case 7: return PcKey::Home;
    case 2: return PcKey::Insert;
    case 3: return PcKey::Delete;
    case 4: case 8: return PcKey::End;
    case 5: return PcKey::PageUp;
    case 6: return PcKey::PageDown;
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(int(code) - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(int(code) - 11);
    case 23: return PcKey::F11;
    case 24: return PcKey::F12;
    default: return std::nullopt;
  }
}

std::optional<PcKey> LetterNav(uint8_t final) {
  switch (final) {
    case 'A': return PcKey::Up;
    case 'B': return PcKey::Down;
    case 'C': return PcKey::Right;
    case 'D': return PcKey::Left;
    case 'H': return PcKey::Home;
    case 'F': return PcKey::End;
    case 'E': return PcKey::Center;
    default: return std::nullopt;
  }
}

// The key of a code in the kitty keyboard protocol's and xterm's extended
// forms: a Unicode code point for the typing keys (the unshifted one from
// kitty, the shifted one from xterm, which then says Shift as well), the C0
// codes of Esc, Enter, Tab and Backspace, and code points of the Private Use
// Area for the keypad.
std::optional<TypedKey> KeyOfCode(unsigned code) {
  switch (code) {
    case 27: return TypedKey{PcKey::Esc, false};
    case 13: return TypedKey{PcKey::Enter, false};
    case 9: return TypedKey{PcKey::Tab, false};
    case 8:
    case 127: return TypedKey{PcKey::Backspace, false};
    default: break;
  }
  if (code >= 0x20 && code < 0x7F) return KeyOfCharacter(static_cast<char>(code));
  // KP_0 ... KP_9, KP_DECIMAL, KP_DIVIDE, KP_MULTIPLY, KP_SUBTRACT, KP_ADD,
  // KP_ENTER, KP_EQUAL, KP_SEPARATOR, KP_LEFT ... KP_BEGIN.
  static constexpr int kNoKey = -1;
  static constexpr int kKeypad[] = {
      int(PcKey::Kp0), int(PcKey::Kp1), int(PcKey::Kp2), int(PcKey::Kp3), int(PcKey::Kp4),
      int(PcKey::Kp5), int(PcKey::Kp6), int(PcKey::Kp7), int(PcKey::Kp8), int(PcKey::Kp9),
      int(PcKey::KpDecimal), int(PcKey::KpDivide), int(PcKey::KpMultiply), int(PcKey::KpMinus),
      int(PcKey::KpPlus), int(PcKey::KpEnter), kNoKey, kNoKey, int(PcKey::Left),
      int(PcKey::Right), int(PcKey::Up), int(PcKey::Down), int(PcKey::PageUp),
      int(PcKey::PageDown), int(PcKey::Home), int(PcKey::End), int(PcKey::Insert),
      int(PcKey::Delete), int(PcKey::Center)};
  constexpr unsigned kFirstKeypad = 57399;
  if (code >= kFirstKeypad && code < kFirstKeypad + std::size(kKeypad)) {
    const int k = kKeypad[code - kFirstKeypad];
    if (k != kNoKey) return TypedKey{static_cast<PcKey>(k), false};
  }
  return std::nullopt;
}

constexpr uint16_t kMaxParam = 65535;
// Cells beyond this would overflow the mouse driver's 8-units-per-cell words.
constexpr unsigned kMaxMouseCell = 8191;
constexpr int kMaxSequenceLength = 64;

}  // namespace

void TerminalInputDecoder::Feed(std::string_view bytes, std::vector<InputItem>& out) {
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    while (!Step(b, out)) {
    }
  }
}

void TerminalInputDecoder::Timeout(std::vector<InputItem>& out) {
  if (state_ == State::Esc) EmitKey(out, Pair(PcKey::Esc));
  state_ = State::Ground;
}

bool TerminalInputDecoder::Step(uint8_t b, std::vector<InputItem>& out) {
  switch (state_) {
    case State::Ground:
      Ground(b, out);
      return true;
    case State::Esc:
      return Escape(b, out);
    case State::Utf8:
      if ((b & 0xC0) != 0x80) {
        state_ = State::Ground;
        return false;
      }
      codePoint_ = codePoint_ << 6 | (b & 0x3F);
      if (--utf8Need_ == 0) {
        state_ = State::Ground;
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        bool valid = codePoint_ >= kMin[utf8Length_] && codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
        int code = valid ? UnicodeToCp437(codePoint_) : -1;
        // The PC's symbols below 20h share their codes with Esc, Enter, Tab
        // and the other control keys: a pasted arrow or note must not act as
        // one, so they are dropped like characters the code page lacks.
        if (code < 0x20 || code == 0x7F) code = -1;
        // The PC types such characters with scan code 0, as Alt and the keypad do.
        if (code > 0) EmitKey(out, KeyPair{static_cast<uint8_t>(code), 0});
      }
      return true;
    default:
      return Sequence(b, out);
  }
}

void TerminalInputDecoder::Ground(uint8_t b, std::vector<InputItem>& out) {
  if (b == kEsc) {
    state_ = State::Esc;
  } else if (b < 0x20 || b == 0x7F) {
    EmitKey(out, ControlKey(b));
  } else if (b < 0x7F) {
    EmitKey(out, Typed(b));
  } else if (b >= 0xC2 && b <= 0xF4) {
    utf8Length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    utf8Need_ = utf8Length_ - 1;
    codePoint_ = b & (utf8Length_ == 2 ? 0x1F : utf8Length_ == 3 ? 0x0F : 0x07);
    state_ = State::Utf8;
  }
  // Any other byte cannot start a character and is dropped.
}

bool TerminalInputDecoder::Escape(uint8_t b, std::vector<InputItem>& out) {
  if (b == '[') {
    StartSequence(State::Csi);
    return true;
  }
  if (b == 'O') {
    StartSequence(State::Ss3);
    return true;
  }
  if (b == kEsc) {
    // Two ESCs: the first was a key of its own.
    EmitKey(out, Pair(PcKey::Esc));
    return true;
  }
  state_ = State::Ground;
  if (b >= 0x20 && b < 0x7F) {
    EmitKey(out, AltKey(b));
    return true;
  }
  switch (b) {
    case 0x08:
    case 0x7F: EmitKey(out, Pair(PcKey::Backspace, kPcAlt)); return true;
    case 0x09: EmitKey(out, Pair(PcKey::Tab, kPcAlt)); return true;
    case 0x0A:
    case 0x0D: EmitKey(out, Pair(PcKey::Enter, kPcAlt)); return true;
    default:
      EmitKey(out, Pair(PcKey::Esc));
      return false;
  }
}

void TerminalInputDecoder::StartSequence(State s) {
  state_ = s;
  std::fill(std::begin(params_), std::end(params_), 0);
  std::fill(std::begin(field_), std::end(field_), 0);
  std::fill(std::begin(given_), std::end(given_), false);
  paramCount_ = 0;
  private_ = 0;
  intermediate_ = false;
  malformed_ = false;
  length_ = 0;
  x10Count_ = 0;
}

bool TerminalInputDecoder::Sequence(uint8_t b, std::vector<InputItem>& out) {
  if (state_ == State::X10) {
    // Report bytes are 32 and up; anything lower means the report was cut.
    if (b < 0x20) {
      state_ = State::Ground;
      return false;
    }
    x10_[x10Count_++] = b;
    if (x10Count_ == 3) {
      state_ = State::Ground;
      Mouse(x10_[0] - 32u, x10_[1] - 32u, x10_[2] - 32u, false, out);
    }
    return true;
  }
  if (state_ == State::LinuxFn) {
    state_ = State::Ground;
    if (b >= 'A' && b <= 'E') {
      EmitKey(out, NavKey(FunctionKey(b - 'A' + 1), 1));
      return true;
    }
    return b >= 0x40 && b <= 0x7E;
  }

  // CSI or SS3: parameters, intermediates, then a final byte.
  if (++length_ > kMaxSequenceLength) malformed_ = true;
  if (b >= '0' && b <= '9') {
    if (paramCount_ == 0) paramCount_ = 1;
    uint16_t& p = params_[paramCount_ - 1];
    p = static_cast<uint16_t>(std::min<unsigned>(p * 10u + (b - '0'), kMaxParam));
    given_[paramCount_ - 1] = true;
    return true;
  }
  if (b == ';' || b == ':') {
    if (paramCount_ == 0) paramCount_ = 1;
    if (paramCount_ == kMaxParams) {
      malformed_ = true;
    } else {
      field_[paramCount_] = static_cast<uint8_t>(field_[paramCount_ - 1] + (b == ';' ? 1 : 0));
      ++paramCount_;
    }
    return true;
  }
  if (b >= 0x3C && b <= 0x3F) {
    if (length_ == 1 && state_ == State::Csi)
      private_ = b;
    else
      malformed_ = true;
    return true;
  }
  if (b >= 0x20 && b <= 0x2F) {
    intermediate_ = true;
    return true;
  }
  if (b >= 0x40 && b <= 0x7E) {
    if (state_ == State::Csi && length_ == 1 && b == '[') {
      state_ = State::LinuxFn;
      return true;
    }
    if (state_ == State::Csi && length_ == 1 && b == 'M') {
      state_ = State::X10;
      x10Count_ = 0;
      return true;
    }
    State s = state_;
    state_ = State::Ground;
    if (!malformed_ && !intermediate_) {
      if (s == State::Csi)
        DispatchCsi(b, out);
      else
        DispatchSs3(b, out);
    }
    return true;
  }
  // A control character or a high byte cannot be part of a sequence.
  state_ = State::Ground;
  return false;
}

void TerminalInputDecoder::DispatchCsi(uint8_t final, std::vector<InputItem>& out) {
  unsigned p0 = params_[0];
  unsigned mod = paramCount_ >= 2 ? params_[1] : 1;
  if (private_ == '<') {
    if ((final == 'M' || final == 'm') && paramCount_ == 3)
      Mouse(params_[0], params_[1], params_[2], final == 'm', out);
    return;
  }
  if (private_ == '?' && (final == 'u' || final == 'c')) {
    InputItem it;
    it.kind = InputItem::Kind::Reply;
    it.reply = final == 'u' ? TerminalReply::KeyboardFlags : TerminalReply::DeviceAttributes;
    out.push_back(it);
    return;
  }
  // Other private forms are replies to queries, never keys.
  if (private_ != 0) return;
  if (final == 'u') {
    ExtendedKey(Field(0, 0, 0), Field(1, 0, 1), Field(1, 1, 1), out);
    return;
  }
  if (final == '~' && p0 == 27 && paramCount_ == 3) {
    ExtendedKey(params_[2], params_[1], 1, out);
    return;
  }
  if (std::optional<PcKey> nav = LetterNav(final)) {
    if (paramCount_ <= 2) EmitKey(out, NavKey(*nav, mod));
    return;
  }
  if (final >= 'P' && final <= 'S') {
    // Modified F1-F4 as xterm sends them; a cursor position report
    // (row;col R) never carries a first parameter of 1 with a modifier
    // below 2, so only those are taken.
    if (paramCount_ == 0 || (paramCount_ == 2 && p0 == 1 && mod >= 2))
      EmitKey(out, NavKey(FunctionKey(final - 'P' + 1), mod));
    return;
  }
  if (final == 'Z') {
    EmitKey(out, Pair(PcKey::Tab, kPcShift));
    return;
  }
  if (final == '~' && paramCount_ >= 1 && paramCount_ <= 2) {
    if (std::optional<PcKey> nav = TildeNav(p0)) EmitKey(out, NavKey(*nav, mod));
  }
}

unsigned TerminalInputDecoder::Field(int field, int index, unsigned fallback) const {
  for (int i = 0; i < paramCount_; ++i) {
    if (field_[i] != field) continue;
    if (i + index < paramCount_ && field_[i + index] == field && given_[i + index])
      return params_[i + index];
    return fallback;
  }
  return fallback;
}

void TerminalInputDecoder::ExtendedKey(unsigned code, unsigned mod, unsigned event,
                                       std::vector<InputItem>& out) {
  // Event 3 is a release (only reported when asked for); 2 a repeat is a key.
  if (event == 3 || mod == 0) return;
  // The bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Super (xterm's Meta), 16 Hyper,
  // 32 Meta, then the lock keys, which change no pair here.
  const unsigned bits = mod - 1;
  unsigned m = ((bits & 1) ? kPcShift : 0) | ((bits & (2 | 8 | 32)) ? kPcAlt : 0) |
               ((bits & 4) ? kPcCtrl : 0);
  std::optional<KeyPair> pair;
  if (std::optional<TypedKey> k = KeyOfCode(code)) {
    pair = PcKeyPair(k->key, m | (k->shift ? kPcShift : 0));
  } else if (code >= 0x80 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
             !(code >= 0xE000 && code <= 0xF8FF) && !(m & (kPcAlt | kPcCtrl))) {
    // A character of another layout's key: typed as the UTF-8 form types it.
    int c = UnicodeToCp437(code);
    if (c >= 0x80) pair = KeyPair{static_cast<uint8_t>(c), 0};
  }
  if (!pair) return;
  InputItem it;
  it.kind = InputItem::Kind::Key;
  it.key = *pair;
  it.extended = true;
  out.push_back(it);
}

void TerminalInputDecoder::DispatchSs3(uint8_t final, std::vector<InputItem>& out) {
  unsigned mod = paramCount_ > 0 ? params_[paramCount_ - 1] : 1;
  if (std::optional<PcKey> nav = LetterNav(final)) {
    EmitKey(out, NavKey(*nav, mod));
  } else if (final >= 'P' && final <= 'S') {
    EmitKey(out, NavKey(FunctionKey(final - 'P' + 1), mod));
  } else if (final == 'M') {
    EmitKey(out, Pair(PcKey::KpEnter));
  } else if (final >= 'j' && final <= 'y') {
    // The keypad in application mode: its characters with keypad scan codes.
    static constexpr char kChars[] = "*+,-./0123456789";
    static constexpr uint8_t kScans[] = {0x37, 0x4E, 0x33, 0x4A, 0x53, 0x35, 0x52, 0x4F,
                                         0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    int i = final - 'j';
    EmitKey(out, KeyPair{static_cast<uint8_t>(kChars[i]), kScans[i]});
  } else if (final == 'X') {
    EmitKey(out, Typed('='));
  }
}

void TerminalInputDecoder::Mouse(unsigned b, unsigned x, unsigned y, bool release,
                                 std::vector<InputItem>& out) {
  // Wheel and the extra buttons mean nothing here.
  if (b & (64 | 128)) return;
  unsigned low = b & 3;
  bool motion = (b & 32) != 0;
  // The terminal counts left, middle, right; the PC has right in bit 1.
  static constexpr uint8_t kBit[4] = {1, 4, 2, 0};
  uint8_t bit = kBit[low];
  uint8_t before = buttons_;
  if (release) {
    buttons_ = bit ? buttons_ & ~bit : 0;
  } else {
    // A press, or movement with that button held; code 3 says none is held
    // (the X10 form's release, which does not tell which button).
    buttons_ = bit ? buttons_ | bit : 0;
    if (motion && before == 0 && buttons_ == 0) return;
  }
  InputItem it;
  it.kind = InputItem::Kind::Mouse;
  it.mouse.buttons = buttons_;
  it.mouse.col = static_cast<uint16_t>(x ? std::min(x - 1, kMaxMouseCell) : 0);
  it.mouse.row = static_cast<uint16_t>(y ? std::min(y - 1, kMaxMouseCell) : 0);
  out.push_back(it);
}

std::vector<InputItem> DecodeTerminalInput(std::initializer_list<std::string_view> reads) {
  TerminalInputDecoder d;
  std::vector<InputItem> out;
  for (std::string_view r : reads) d.Feed(r, out);
  d.Timeout(out);
  return out;
}

}  // namespace keb
