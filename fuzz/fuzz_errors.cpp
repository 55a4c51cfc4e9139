// The error file: start-up on it, then GetError and the error box for the
// error numbers and values the input names.
//
// Input: a count byte, that many (count % 6 + 1) pairs of little-endian
// words (error number, value), then the file.
#include <vector>

#include "fuzz/fuzz_support.h"

using namespace keb;
using keb::test::ProgramEnded;
using keb::test::ScriptedInput;
namespace keys = keb::test::keys;

namespace {

struct Answer {
  std::string title;
  MessageNumber detail;
  bool operator==(const Answer&) const = default;
};

// The answer read straight from the file's layout: the index entry's title
// and code list offsets, a title of up to 40 characters, then the list's
// (code, message) pairs up to the wanted code or a terminator. Any read
// that falls short gives the fallback answer.
Answer FileAnswer(const std::string& file, ErrorNumber e, int value, const Answer& fallback) {
  const std::size_t base = fuzz::FileBase(file);
  const std::size_t entry = base + kErrorIndexEntrySize * static_cast<std::size_t>(static_cast<uint16_t>(e) & kFileIndexMask);
  auto readable = [&](std::size_t at, std::size_t n) {
    return at <= file.size() && file.size() - at >= n;
  };
  if (!readable(entry, 8)) return fallback;
  const uint32_t titleOffset = fuzz::FileU32(file, entry);
  const uint32_t listOffset = fuzz::FileU32(file, entry + 4);
  if (titleOffset == 0 || listOffset == 0) return fallback;
  const std::size_t titleAt = base + titleOffset;
  if (!readable(titleAt, 2)) return fallback;
  std::string title = file.substr(titleAt, 40);
  title = title.substr(0, title.find('\0'));

  const int16_t wanted = static_cast<int16_t>(value & 0xFFFF);
  for (std::size_t at = base + listOffset;; at += 4) {
    if (!readable(at, 4)) return fallback;
    const int16_t code = fuzz::FileI16(file, at);
    const int16_t message = fuzz::FileI16(file, at + 2);
    if (message == -1) return Answer{title, Msg(32770)};
    if (message == -2) return Answer{title, code};
    if (code == wanted) return Answer{title, message};
  }
}

Answer Ask(Library& lib, ErrorNumber e, int value) {
  MessageNumber detail = 0;
  const char* title = lib.errors.GetError(e, value, &detail);
  FUZZ_CHECK(title != nullptr);
  return Answer{title, detail};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  struct Query {
    ErrorNumber error;
    int value;
  };
  std::vector<Query> queries(in.Byte() % 6 + 1);
  for (Query& q : queries) {
    q.error = static_cast<ErrorNumber>(in.Word());
    q.value = static_cast<int16_t>(in.Word());
  }
  const std::string file = in.Rest();
  fuzz::WriteWorkFile("KEB$ERR.DAT", file);

  {
    fuzz::FuzzLibrary t;
    for (int i = 0; i < 64; ++i) t.input.Key(keys::Esc);
    Library& lib = t.lib();
    try {
      if (t.Start()) {
        const Answer fallback{lib.GetMessage(Msg(32881)), Msg(32770)};
        for (const Query& q : queries) {
          const Answer first = Ask(lib, q.error, q.value);
          FUZZ_CHECK(first == FileAnswer(file, q.error, q.value, fallback));
          // Nothing is cached: asked again, the file gives the same answer.
          FUZZ_CHECK(Ask(lib, q.error, q.value) == first);
          lib.errors.ReportError(q.error, q.value, q.value & 1 ? KIND_NOTICE : KIND_ERROR,
                                 {"FUZZ.TXT", q.value, -1});
          FUZZ_CHECK(lib.errors.depth() == 0);
        }
        lib.LibraryShutdown();
      }
    } catch (const ProgramEnded&) {
    } catch (const ScriptedInput::LoopIgnoresFallback&) {
    }
    fuzz::CheckConsoleText(t.console.text);
  }
  return 0;
}
