#include "platform/vt/terminal_attr.h"

#include "platform/monochrome_look.h"

namespace keb {

namespace {

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// The SGR parameters that set PC colour `pc` (0-15) as foreground (base 30)
// or background (base 40).
void AppendColour(std::string& out, int pc, int base, ColourMode mode) {
  switch (mode) {
    case ColourMode::ANSI_16: {
      int ansi = PcToAnsiColour(pc & 0x07);
      AppendNumber(out, (pc & 0x08) ? base + 60 + ansi : base + ansi);
      return;
    }
    case ColourMode::XTERM_256:
      AppendNumber(out, base + 8);
      out += ";5;";
      AppendNumber(out, XtermColourOfPc(pc));
      return;
    case ColourMode::TRUE_COLOUR: {
      Rgb rgb = VgaColour(pc);
      AppendNumber(out, base + 8);
      out += ";2;";
      AppendNumber(out, rgb.r);
      out += ';';
      AppendNumber(out, rgb.g);
      out += ';';
      AppendNumber(out, rgb.b);
      return;
    }
    case ColourMode::MONOCHROME:
      return;
  }
}

// SGR 1, 4, 5 and 7 only: a monochrome screen is sent no colour at all.
void AppendMonoChange(std::string& out, int from, uint8_t to) {
  const int want = MonochromeLook(to);
  const int had = from < 0 ? -1 : MonochromeLook(from);
  if (had == want) return;
  out += "\x1b[";
  // A look is only taken away by a reset.
  const bool reset = had < 0 || (had & ~want) != 0;
  const int add = reset ? want : want & ~had;
  bool first = true;
  if (reset) {
    out += '0';
    first = false;
  }
  static constexpr struct {
    int bit;
    char code;
  } kCodes[] = {{MONO_BOLD, '1'}, {MONO_UNDERLINE, '4'}, {MONO_BLINK, '5'}, {MONO_REVERSE, '7'}};
  for (const auto& c : kCodes) {
    if (!(add & c.bit)) continue;
    if (!first) out += ';';
    out += c.code;
    first = false;
  }
  out += 'm';
}

int Foreground(int attr) { return attr & 0x0F; }
int Background(int attr) { return (attr >> 4) & 0x07; }

void Separate(std::string& out, bool& first) {
  if (!first) out += ';';
  first = false;
}

}  // namespace

int PcToAnsiColour(int pc) { return (pc & 0x02) | ((pc & 0x01) << 2) | ((pc & 0x04) >> 2); }

std::string SgrFor(uint8_t attr, ColourMode mode) {
  std::string out;
  AppendSgrChange(out, -1, attr, mode);
  return out;
}

void AppendSgrChange(std::string& out, int from, uint8_t to, ColourMode mode) {
  if (from == to) return;
  if (mode == ColourMode::MONOCHROME) return AppendMonoChange(out, from, to);
  out += "\x1b[";
  bool first = true;
  // Blink can only be turned off by a reset here, so losing it (or not
  // knowing the terminal's state) rebuilds the whole attribute.
  bool reset = from < 0 || ((from & 0x80) && !(to & 0x80));
  if (reset) {
    Separate(out, first);
    out += '0';
  }
  if (reset || Foreground(from) != Foreground(to)) {
    Separate(out, first);
    AppendColour(out, Foreground(to), 30, mode);
  }
  if (reset || Background(from) != Background(to)) {
    Separate(out, first);
    AppendColour(out, Background(to), 40, mode);
  }
  if ((to & 0x80) && (reset || !(from & 0x80))) {
    Separate(out, first);
    out += '5';
  }
  out += 'm';
}

}  // namespace keb
