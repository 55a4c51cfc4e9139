// The terminal byte decoder: any bytes, split into reads at points the
// input chooses.
//
// Input: two bytes that seed the read sizes, then the bytes the terminal sent.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/vt/terminal_input.h"

using namespace keb;

namespace {

constexpr unsigned kMaxMouseCell = 8191;

bool Same(const InputItem& a, const InputItem& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == InputItem::Kind::Key)
    return a.key.ch == b.key.ch && a.key.scan == b.key.scan && a.extended == b.extended;
  if (a.kind == InputItem::Kind::Reply) return a.reply == b.reply;
  return a.mouse.buttons == b.mouse.buttons && a.mouse.col == b.mouse.col &&
         a.mouse.row == b.mouse.row;
}

bool SameItems(const std::vector<InputItem>& a, const std::vector<InputItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  unsigned seed = in.Word();
  const std::string bytes = in.Rest();

  std::vector<InputItem> whole;
  TerminalInputDecoder one;
  one.Feed(bytes, whole);
  one.Timeout(whole);
  FUZZ_CHECK(!one.Pending());

  // The same bytes in reads of 1 to 16 bytes decode to the same items.
  std::vector<InputItem> split;
  TerminalInputDecoder many;
  std::size_t at = 0;
  while (at < bytes.size()) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t n = std::min<std::size_t>(1 + (seed >> 16) % 16, bytes.size() - at);
    many.Feed(std::string_view(bytes).substr(at, n), split);
    at += n;
  }
  many.Timeout(split);
  FUZZ_CHECK(SameItems(whole, split));

  // Every byte gives at most one item.
  FUZZ_CHECK(whole.size() <= bytes.size());
  for (const InputItem& item : whole) {
    if (item.kind == InputItem::Kind::Key) {
      // An extended key has a scan code; a pair of two zeros is no key at all.
      FUZZ_CHECK(item.key.ch != 0 || item.key.scan != 0);
    } else if (item.kind == InputItem::Kind::Mouse) {
      FUZZ_CHECK((item.mouse.buttons & ~7u) == 0);
      FUZZ_CHECK(item.mouse.col <= kMaxMouseCell && item.mouse.row <= kMaxMouseCell);
    }
  }

  // Whatever came before, the decoder is back on plain keys.
  std::vector<InputItem> after;
  one.Feed("a", after);
  FUZZ_CHECK(after.size() == 1 && after[0].kind == InputItem::Kind::Key &&
             after[0].key.ch == 'a' && after[0].key.scan == 0x1E);
  return 0;
}
