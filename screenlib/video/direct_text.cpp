#include "screenlib/video/direct_text.h"

#include <algorithm>
#include <cstring>

#include "screenlib/core/host_services.h"

namespace keb {

// Text goes on cell after cell as in PC video memory: past a row's last column
// it continues at the start of the next row. Cells before the first or after
// the last cell of the screen are dropped.
void DirectText::WriteTextAt(int row, int col, int attr, const char* text) {
  if (!text) return;
  const uint8_t a = MonoAttribute(static_cast<uint8_t>(attr & 0xFF));
  int rows = 0, cols = 0;
  platform_.video->GetScreenSize(&rows, &cols);
  if (rows <= 0 || cols <= 0) return;
  const long cells = static_cast<long>(rows) * cols;
  const long length = static_cast<long>(std::strlen(text));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);

  long pos = static_cast<long>(row) * cols + col;
  long i = 0;
  if (pos < 0) {
    i = -pos;
    pos = 0;
  }
  while (i < length && pos < cells) {
    int r = static_cast<int>(pos / cols);
    int c = static_cast<int>(pos % cols);
    long piece = std::min<long>(length - i, cols - c);
    platform_.video->PutTextLiteral(r, c, bytes + i, a, static_cast<int>(piece));
    i += piece;
    pos += piece;
  }
}

uint8_t DirectText::MonoAttribute(uint8_t attr) const {
  if (settings.monoMap == 0) return attr;
  const uint8_t background = attr & 0x70;
  if (background == 0x20 || background == 0x30 || background == 0x60 || background == 0x70)
    return static_cast<uint8_t>((attr & 0xF0) | 0x70);
  // A dark grey foreground would vanish on a mono screen: show it light grey.
  if ((attr & 0x0F) == 0x08) attr &= static_cast<uint8_t>(~0x08);
  return static_cast<uint8_t>((attr | 0x07) & 0x8F);
}

}  // namespace keb
