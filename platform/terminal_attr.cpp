#include "platform/terminal_attr.h"

namespace keb {

namespace {

int ForegroundCode(uint8_t attr) {
  int ansi = PcToAnsiColour(attr & 0x07);
  return (attr & 0x08) ? 90 + ansi : 30 + ansi;
}

int BackgroundCode(uint8_t attr) { return 40 + PcToAnsiColour((attr >> 4) & 0x07); }

void AppendCode(std::string& out, int code, bool& first) {
  if (!first) out += ';';
  first = false;
  out += std::to_string(code);
}

}  // namespace

int PcToAnsiColour(int pc) { return (pc & 0x02) | ((pc & 0x01) << 2) | ((pc & 0x04) >> 2); }

std::string SgrFor(uint8_t attr) {
  std::string out;
  AppendSgrChange(out, -1, attr);
  return out;
}

void AppendSgrChange(std::string& out, int from, uint8_t to) {
  if (from == to) return;
  out += "\x1b[";
  bool first = true;
  // Blink can only be turned off by a reset here, so losing it (or not
  // knowing the terminal's state) rebuilds the whole attribute.
  bool reset = from < 0 || ((from & 0x80) && !(to & 0x80));
  if (reset) AppendCode(out, 0, first);
  if (reset || ForegroundCode(static_cast<uint8_t>(from)) != ForegroundCode(to))
    AppendCode(out, ForegroundCode(to), first);
  if (reset || BackgroundCode(static_cast<uint8_t>(from)) != BackgroundCode(to))
    AppendCode(out, BackgroundCode(to), first);
  if ((to & 0x80) && (reset || !(from & 0x80))) AppendCode(out, 5, first);
  out += 'm';
}

}  // namespace keb
