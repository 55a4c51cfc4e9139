// The message library file: start-up on it, lookups of numbers the input
// names, and a whole program session, which shows its texts everywhere.
//
// Input: a count byte, that many (count % 8 + 1) message numbers as
// little-endian words, then the file.
#include <algorithm>
#include <vector>

#include "fuzz/fuzz_support.h"

using namespace keb;
using keb::test::ProgramEnded;
using keb::test::ScriptedInput;
namespace keys = keb::test::keys;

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

  bool started = false;
  {
    fuzz::FuzzLibrary t;
    // Every failed lookup shows the error window, which waits for a key.
    for (int i = 0; i < 64; ++i) t.input.Key(keys::Esc);
    Library& lib = t.lib();
    try {
      started = t.Start();
      if (started) {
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
        lib.LibraryShutdown();
      }
    } catch (const ProgramEnded&) {
    } catch (const ScriptedInput::LoopIgnoresFallback&) {
    }
    fuzz::CheckConsoleText(t.console.text);
  }
  if (started) fuzz::RunProgramSession();
  return 0;
}
