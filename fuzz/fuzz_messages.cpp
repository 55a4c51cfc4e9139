// The message library file: lookups of numbers the input names, checked
// against the file's layout, and a whole program session on it, which
// shows its texts everywhere.
//
// Input: a count byte, that many (count % 8 + 1) message numbers as
// little-endian words, then the file.
#include <algorithm>
#include <vector>

#include "fuzz/fuzz_support.h"

using namespace keb;
using keb::test::ProgramEnded;

namespace {

constexpr int kTextLimit = 256;

// A text as the caller sees it; file texts share one buffer, so it is copied.
std::string Lookup(Library& lib, MessageNumber n) {
  const char* text = lib.GetMessage(n);
  // Only an unset user slot may give no text.
  FUZZ_CHECK(text != nullptr || (n <= -2 && n >= -11));
  return text ? std::string(text) : std::string();
}

// The text of a file message read straight from the file's layout: the
// index entry, then up to 256 bytes up to a zero byte. A lookup that fails
// gives an empty text.
std::string FileText(const std::string& file, MessageNumber n) {
  const std::size_t base = fuzz::FileBase(file);
  const std::size_t entry = base + kMessageIndexEntrySize * static_cast<std::size_t>(n & kFileIndexMask);
  if (entry > file.size() || file.size() - entry < 4) return "";
  const uint32_t offset = fuzz::FileU32(file, entry);
  const std::size_t at = base + offset;
  if (offset == 0 || at > file.size() || file.size() - at < 2) return "";
  const std::string text = file.substr(at, std::min<std::size_t>(kTextLimit, file.size() - at));
  return text.substr(0, text.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  std::vector<MessageNumber> numbers(in.Byte() % 8 + 1);
  for (MessageNumber& n : numbers) n = static_cast<MessageNumber>(in.Word());
  const std::string file = in.Rest();
  fuzz::WriteWorkFile("KEB$MSG.DAT", file);

  // The lookups on the message library alone: before start-up a failed one
  // is only noted, so the checks see the file's texts and nothing else.
  // The session below starts the whole library on the file, where every
  // failed lookup shows its error box.
  bool opened = false;
  {
    fuzz::FuzzLibrary t;
    Library& lib = t.lib();
    try {
      opened = lib.messages.OpenMessageLibrary() == 0;
      if (opened) {
        std::vector<std::string> first;
        for (MessageNumber n : numbers) {
          first.push_back(Lookup(lib, n));
          if (n < -11) FUZZ_CHECK(first.back() == FileText(file, n));
          // The second lookup comes from the cache: it must agree.
          FUZZ_CHECK(Lookup(lib, n) == first.back());
        }
        // Read afresh after the other lookups, the texts are still the same.
        for (std::size_t i = 0; i < numbers.size(); ++i)
          FUZZ_CHECK(Lookup(lib, numbers[i]) == first[i]);
        lib.messages.CloseMessageLibrary();
      }
    } catch (const ProgramEnded&) {
    }
    fuzz::CheckConsoleText(t.console.text);
  }
  // A file that does not open ends start-up at once; the session shows how.
  fuzz::RunProgramSession();
  return 0;
}
