#include "platform/vt/terminal_input.h"

#include <algorithm>

#include "platform/cp437.h"

namespace keb {

namespace {

// The PC scan code of the key that types each printable ASCII character on
// a US keyboard (shifted or not).
struct ScanTable {
  uint8_t scan[128] = {};
};

constexpr ScanTable MakeScanTable() {
  ScanTable t;
  auto row = [&t](const char* keys, int first) {
    for (int i = 0; keys[i]; ++i) t.scan[static_cast<unsigned char>(keys[i])] = static_cast<uint8_t>(first + i);
  };
  row("1234567890-=", 0x02);
  row("!@#$%^&*()_+", 0x02);
  row("qwertyuiop[]", 0x10);
  row("QWERTYUIOP{}", 0x10);
  row("asdfghjkl;'`", 0x1E);
  row("ASDFGHJKL:\"~", 0x1E);
  row("\\zxcvbnm,./", 0x2B);
  row("|ZXCVBNM<>?", 0x2B);
  t.scan[static_cast<unsigned char>(' ')] = 0x39;
  return t;
}

constexpr ScanTable kScan = MakeScanTable();

constexpr uint8_t kEsc = 0x1B;
constexpr KeyPair kEscKey{0x1B, 0x01};
constexpr KeyPair kEnterKey{0x0D, 0x1C};
constexpr KeyPair kBackspaceKey{0x08, 0x0E};
constexpr KeyPair kTabKey{0x09, 0x0F};
constexpr KeyPair kShiftTabKey{0x00, 0x0F};

// Cursor, editing and function keys, and their PC scan codes plain, with
// Shift, with Ctrl and with Alt (0 where the PC has no such key).
enum Nav : int {
  NAV_UP, NAV_DOWN, NAV_LEFT, NAV_RIGHT, NAV_HOME, NAV_END, NAV_PGUP, NAV_PGDN,
  NAV_INS, NAV_DEL, NAV_CENTER, NAV_F1, NAV_F11 = NAV_F1 + 10, NAV_F12, NAV_COUNT
};

struct NavScans {
  uint8_t plain, shift, ctrl, alt;
};

constexpr NavScans MakeNav(int n) {
  constexpr NavScans kFixed[] = {
      {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B},
      {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
      {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
      {0x53, 0x53, 0x93, 0xA3}, {0x4C, 0x4C, 0x8F, 0x00},
  };
  if (n < NAV_F1) return kFixed[n];
  if (n == NAV_F11) return {0x85, 0x87, 0x89, 0x8B};
  if (n == NAV_F12) return {0x86, 0x88, 0x8A, 0x8C};
  int f = n - NAV_F1;
  return {static_cast<uint8_t>(0x3B + f), static_cast<uint8_t>(0x54 + f),
          static_cast<uint8_t>(0x5E + f), static_cast<uint8_t>(0x68 + f)};
}

// mod: the terminal's modifier parameter, 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
// The PC gives Alt precedence over Ctrl, and Ctrl over Shift.
KeyPair NavKey(int nav, unsigned mod) {
  NavScans s = MakeNav(nav);
  unsigned bits = mod >= 2 && mod <= 16 ? mod - 1 : 0;
  uint8_t scan = (bits & 10) ? s.alt : (bits & 4) ? s.ctrl : (bits & 1) ? s.shift : s.plain;
  return KeyPair{0, scan ? scan : s.plain};
}

KeyPair ControlKey(uint8_t b) {
  switch (b) {
    case 0x00: return KeyPair{0x00, 0x03};
    case 0x08:
    case 0x7F: return kBackspaceKey;
    case 0x09: return kTabKey;
    // A line feed is what Enter sends when the tty still maps CR to NL.
    case 0x0A:
    case 0x0D: return kEnterKey;
    case 0x1C: return KeyPair{0x1C, 0x2B};
    case 0x1D: return KeyPair{0x1D, 0x1B};
    case 0x1E: return KeyPair{0x1E, 0x07};
    case 0x1F: return KeyPair{0x1F, 0x0C};
    default: return KeyPair{b, kScan.scan['a' + b - 1]};
  }
}

KeyPair AltKey(uint8_t b) {
  uint8_t s = kScan.scan[b];
  if (b == ' ') return KeyPair{0x20, s};
  // The top row has Alt scan codes of its own: Alt-1 78h ... Alt-= 83h.
  if (s >= 0x02 && s <= 0x0D) s = static_cast<uint8_t>(s + 0x76);
  return KeyPair{0, s};
}

void EmitKey(std::vector<InputItem>& out, KeyPair k) {
  InputItem it;
  it.kind = InputItem::Kind::Key;
  it.key = k;
  out.push_back(it);
}

int TildeNav(unsigned code) {
  switch (code) {
    case 1: case 7: return NAV_HOME;
    case 2: return NAV_INS;
    case 3: return NAV_DEL;
    case 4: case 8: return NAV_END;
    case 5: return NAV_PGUP;
    case 6: return NAV_PGDN;
    case 11: case 12: case 13: case 14: case 15: return NAV_F1 + int(code - 11);
    case 17: case 18: case 19: case 20: case 21: return NAV_F1 + 5 + int(code - 17);
    case 23: return NAV_F11;
    case 24: return NAV_F12;
    default: return -1;
  }
}

int LetterNav(uint8_t final) {
  switch (final) {
    case 'A': return NAV_UP;
    case 'B': return NAV_DOWN;
    case 'C': return NAV_RIGHT;
    case 'D': return NAV_LEFT;
    case 'H': return NAV_HOME;
    case 'F': return NAV_END;
    case 'E': return NAV_CENTER;
    default: return -1;
  }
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
  if (state_ == State::Esc) EmitKey(out, kEscKey);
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
    EmitKey(out, KeyPair{b, kScan.scan[b]});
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
    EmitKey(out, kEscKey);
    return true;
  }
  state_ = State::Ground;
  if (b >= 0x20 && b < 0x7F) {
    EmitKey(out, AltKey(b));
    return true;
  }
  switch (b) {
    case 0x08:
    case 0x7F: EmitKey(out, KeyPair{0, 0x0E}); return true;
    case 0x09: EmitKey(out, KeyPair{0, 0xA5}); return true;
    case 0x0A:
    case 0x0D: EmitKey(out, KeyPair{0, 0x1C}); return true;
    default:
      EmitKey(out, kEscKey);
      return false;
  }
}

void TerminalInputDecoder::StartSequence(State s) {
  state_ = s;
  std::fill(std::begin(params_), std::end(params_), 0);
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
      EmitKey(out, NavKey(NAV_F1 + (b - 'A'), 1));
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
    return true;
  }
  if (b == ';' || b == ':') {
    if (paramCount_ == 0) paramCount_ = 1;
    if (paramCount_ == kMaxParams)
      malformed_ = true;
    else
      ++paramCount_;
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
  // Other private forms are replies to queries, never keys.
  if (private_ != 0) return;
  if (int nav = LetterNav(final); nav >= 0) {
    if (paramCount_ <= 2) EmitKey(out, NavKey(nav, mod));
    return;
  }
  if (final >= 'P' && final <= 'S') {
    // Modified F1-F4 as xterm sends them; a cursor position report
    // (row;col R) never carries a first parameter of 1 with a modifier
    // below 2, so only those are taken.
    if (paramCount_ == 0 || (paramCount_ == 2 && p0 == 1 && mod >= 2))
      EmitKey(out, NavKey(NAV_F1 + (final - 'P'), mod));
    return;
  }
  if (final == 'Z') {
    EmitKey(out, kShiftTabKey);
    return;
  }
  if (final == '~' && paramCount_ >= 1 && paramCount_ <= 2) {
    if (int nav = TildeNav(p0); nav >= 0) EmitKey(out, NavKey(nav, mod));
  }
}

void TerminalInputDecoder::DispatchSs3(uint8_t final, std::vector<InputItem>& out) {
  unsigned mod = paramCount_ > 0 ? params_[paramCount_ - 1] : 1;
  if (int nav = LetterNav(final); nav >= 0) {
    EmitKey(out, NavKey(nav, mod));
  } else if (final >= 'P' && final <= 'S') {
    EmitKey(out, NavKey(NAV_F1 + (final - 'P'), mod));
  } else if (final == 'M') {
    EmitKey(out, kEnterKey);
  } else if (final >= 'j' && final <= 'y') {
    // The keypad in application mode: its characters with keypad scan codes.
    static constexpr char kChars[] = "*+,-./0123456789";
    static constexpr uint8_t kScans[] = {0x37, 0x4E, 0x33, 0x4A, 0x53, 0x35, 0x52, 0x4F,
                                         0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    int i = final - 'j';
    EmitKey(out, KeyPair{static_cast<uint8_t>(kChars[i]), kScans[i]});
  } else if (final == 'X') {
    EmitKey(out, KeyPair{'=', kScan.scan[static_cast<unsigned char>('=')]});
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
