// Damaged files given to dump give a clear error, never a crash, an
// out-of-bounds read or a hang (the sanitizer build checks the reads).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "tests/support/test_library.h"
#include "tests/tools/kebres_test_util.h"

namespace keb::restest {
namespace {

// Gives the error text of a dump, or "(dumped)" when the file is accepted. That word matches none
// of the expected messages, so a damaged file that gets through fails its test. Exceptions of
// other types are not caught here and fail the test too.
std::string DumpError(const std::string& file) {
  try {
    res::Dump(file, "bad.dat");
  } catch (const res::ResourceError& e) {
    return e.what();
  }
  return "(dumped)";
}

TEST(KebresDamaged, EveryTruncationFailsCleanlyOrRoundTrips) {
  std::vector<std::string> files;
  for (const char* name : {"KEB$MSG.DAT", "KEB$ERR.DAT", "$KEB.OVL"})
    files.push_back(ReadFileBytes(BinDir() / name));
  files.push_back(res::Compile(ReadFileBytes(SourceDir() / "data" / "sample_help.txt"), "help"));
  for (const std::string& whole : files) {
    // Tries each length from 0 to one byte short of the whole file, so cuts fall in the header, in
    // the indexes and in the middle of texts.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      std::string cut = whole.substr(0, n);
      try {
        // A cut that is still accepted must come back byte for byte; a dump that quietly dropped
        // or repaired something would differ here.
        EXPECT_EQ(RoundTrip(cut), cut) << n;
      } catch (const res::ResourceError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("bad.dat: ", 0), std::string::npos);
        // The refusal has to name the input file at the very start of its message. An error raised
        // under another name, or with no name, fails.
        EXPECT_EQ(std::string(e.what()).rfind("in.dat: ", 0), 0u) << e.what();
      }
    }
  }
}

// Bytes changed at random (with a fixed seed, so a failure repeats).
TEST(KebresDamaged, RandomlyChangedFilesFailCleanlyOrRoundTrip) {
  std::vector<std::string> files;
  for (const char* name : {"KEB$MSG.DAT", "KEB$ERR.DAT", "$KEB.OVL"})
    files.push_back(ReadFileBytes(BinDir() / name));
  files.push_back(res::Compile(ReadFileBytes(SourceDir() / "data" / "sample_help.txt"), "help"));
  // The standard fixes the numbers this generator gives for a seed. They are reduced with % below
  // because the results of the library's distributions may differ between implementations.
  std::mt19937 random(20240611);
  // About half of the replacements come from this table, which has the ends of the byte range and
  // both sides of the sign bit; the others may be any byte.
  const unsigned char values[] = {0x00, 0x01, 0x02, 0x1A, 0x7F, 0x80, 0xFE, 0xFF};
  int dumped = 0, refused = 0;
  for (const std::string& whole : files) {
    for (int round = 0; round < 400; ++round) {
      std::string f = whole;
      // Gives one to three changes. Two of them may hit the same byte, and a new value may equal
      // the old one, so a round can leave the file as it was.
      int changes = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < changes; ++i) {
        // Most changes go to the first bytes after the header, where the
        // directories and indexes are.
        std::size_t span = random() % 2 ? f.size() : std::min<std::size_t>(f.size(), BaseOf(whole) + 64);
        // With a base of 100 the short span is 164 bytes, so the position is 0 to 163 and the
        // header can be hit as well. The min above keeps the position inside a file shorter than
        // that.
        std::size_t at = random() % span;
        f[at] = static_cast<char>(random() % 2 ? values[random() % 8] : random() % 256);
      }
      try {
        EXPECT_EQ(RoundTrip(f), f);
        ++dumped;
      } catch (const res::ResourceError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("in.dat: ", 0), 0u) << e.what();
        ++refused;
      }
    }
  }
  // Both outcomes must occur over the 1600 rounds. If all files were refused, or all accepted, one
  // branch of the loop would have checked nothing.
  EXPECT_GT(dumped, 0);
  EXPECT_GT(refused, 0);
}

TEST(KebresDamaged, CutsInsideTheDataAreErrors) {
  const std::string messages = ReadFileBytes(BinDir() / "KEB$MSG.DAT");
  const std::string overlay = ReadFileBytes(BinDir() / "$KEB.OVL");
  // Offsets stored in the files count from this base, the first byte after the header, so the cuts
  // are given relative to it.
  const std::size_t mb = BaseOf(messages), ob = BaseOf(overlay);
  struct Case {
    std::string file;
    const char* message;
  };
  // Each cut ends in a different part. For messages, mb + 9 keeps two whole 4-byte index entries
  // and one byte of the third, and taking two bytes off the end removes the last text's zero byte.
  // The overlay is cut near its directory, further on, and one byte before its end.
  const Case cases[] = {
      {messages.substr(0, 0), "empty"},
      {messages.substr(0, mb - 3), "header is cut short"},
      {messages.substr(0, mb + 9), "past the end of the file"},
      {messages.substr(0, messages.size() - 2), "without its zero byte"},
      {overlay.substr(0, ob + 10), "the directory lies past the end"},
      {overlay.substr(0, ob + 100), "past the end"},
      {overlay.substr(0, overlay.size() - 1), "the code image lies past the end"},
  };
  for (const Case& c : cases) {
    std::string error = DumpError(c.file);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(KebresDamaged, BrokenStructuresAreNamed) {
  // Small files with known contents, so that a change can reach a field by a fixed offset. Message
  // 32768 has the index entry at the base and 32769 the one 4 bytes on.
  const std::string messages = Build("type messages\nmessage 32768 \"Hello\"\nmessage 32769 \"Hi\"\n");
  const std::string errors = Build("type errors\nerror 32768 \"Title\"\n code 1 33000\n default generic\n");
  const std::string overlay =
      Build("type overlay\npalette 1\nentry 07 0F 70\nkey 0 char 1B label \"Esc\"\n" + AllChars());
  // Context 0 has two linked pages and context 1 a single page, enough to build cycles and a page
  // reached from two sides.
  const std::string help = Build(
      "type help\ncontext 0\npage height 5 width 9\ntext \"one\"\npage height 5 width 9\ntext \"two\"\n"
      "context 1\npage height 5 width 9\n");

  struct Case {
    const char* what;
    // Rows share the four built files by reference; the strings are declared before the table and
    // outlive it.
    const std::string& file;
    std::function<void(std::string&, std::size_t base)> change;
    const char* message;
  };
  // Each row breaks one rule and leaves the rest of the file intact, so that the expected message
  // comes from that rule and not from an earlier check. Positions before the base are header
  // bytes, those from it on are data.
  const Case cases[] = {
      {"no end-of-text byte", messages, [](std::string& f, std::size_t b) { f[b - 7] = 'x'; },
       "no header"},
      {"end byte too late", messages,
       [](std::string& f, std::size_t b) {
         // With 404 bytes in front, the end byte lies beyond the limit of 403 however short the
         // original header text is.
         f.insert(0, std::string(404, 'a'));
         (void)b;
       },
       "longer than 403"},
      {"wrong magic", messages, [](std::string& f, std::size_t b) { f[b - 5] = 0x24; },
       "wrong magic"},
      {"unknown type", messages, [](std::string& f, std::size_t b) { f[b - 3] = 9; },
       "unknown file type 9"},
      {"message offset past the end", messages,
       [](std::string& f, std::size_t b) { Poke32(f, b + 4, 5000); },
       "message 32769 points past the end"},
      {"message without its zero byte", messages,
       [](std::string& f, std::size_t) { f.back() = 'x'; }, "without its zero byte"},
      {"message of 256 bytes without a zero byte", messages,
       [](std::string& f, std::size_t b) { f.replace(b + Peek32(f, b), 6, std::string(300, 'x')); },
       "no zero byte within 256 bytes"},
      {"title past the end", errors, [](std::string& f, std::size_t b) { Poke32(f, b, 900); },
       "title of error 32768 lies past the end"},
      {"title without zero byte", errors,
       [](std::string& f, std::size_t b) { f.replace(b + Peek32(f, b), 6, std::string(41, 't')); },
       "no zero byte within 41 bytes"},
      {"code list without end", errors, [](std::string& f, std::size_t) { f.resize(f.size() - 4); },
       "code list of error 32768 runs to the end"},
      {"negative directory word", overlay,
       [](std::string& f, std::size_t b) { Poke16(f, b + 2, 0x8010); }, "D1 is negative"},
      {"key table past the end", overlay,
       [](std::string& f, std::size_t b) { Poke16(f, b + 2, 0x7000); },
       "the key table lies past the end"},
      {"palette count 128", overlay,
       [](std::string& f, std::size_t b) { f[b + 16] = static_cast<char>(128); }, "count 128"},
      {"label block without end", overlay,
       [](std::string& f, std::size_t b) { Poke16(f, b + 8, Peek16(f, b + 8) - 1); },
       "label block has no end"},
      {"label running past the block", overlay,
       [](std::string& f, std::size_t b) { Poke16(f, b + 8, 2); }, "label block has no end"},
      {"more than 58 labels", overlay,
       [](std::string& f, std::size_t b) {
         // The directory word at 6 leads to the label block. The new labels go in at its start, so
         // this word stays right.
         std::size_t at = b + Peek16(f, b + 6);
         f.insert(at, std::string(59 * 2, '\0'));
         // Every second byte stays zero, which makes 59 labels of one letter, one more than the
         // limit.
         for (int i = 0; i < 59; ++i) f[at + 2 * i] = 'k';
         // The insertion adds 59 * 2 = 118 bytes. The next three directory words move by the same
         // amount, or the file would be refused for its layout before the labels are counted.
         Poke16(f, b + 8, Peek16(f, b + 8) + 118);
         Poke16(f, b + 10, Peek16(f, b + 10) + 118);
         Poke16(f, b + 12, Peek16(f, b + 12) + 118);
       },
       "more than 58 labels"},
      {"page linked to itself", help,
       [](std::string& f, std::size_t b) { Poke32(f, b + Peek32(f, b + 2), Peek32(f, b + 2)); },
       "form a cycle"},
      {"two pages linked in a circle", help,
       [](std::string& f, std::size_t b) {
         // The index entry at b + 2 gives the first page, and the first four bytes of a page give
         // the next one. Setting the second page's link to the first closes the circle.
         std::size_t second = Peek32(f, b + Peek32(f, b + 2));
         Poke32(f, b + second, Peek32(f, b + 2));
       },
       "form a cycle"},
      {"next page past the end", help,
       [](std::string& f, std::size_t b) { Poke32(f, b + Peek32(f, b + 2), 70000); },
       "past the end"},
      {"previous page past the end", help,
       [](std::string& f, std::size_t b) { Poke32(f, b + Peek32(f, b + 2) + 4, 99999); },
       "previous page 0x1869F lies past the end"},
      {"two pages leading to one page", help,
       [](std::string& f, std::size_t b) {
         // The page of context 1 gets the same next page as the first page of context 0, so the
         // second page has two pages before it but there is no cycle.
         Poke32(f, b + Peek32(f, b + 6), Peek32(f, b + Peek32(f, b + 2)));
       },
       "two pages lead on to the page at"},
      {"page pointing into the index", help,
       [](std::string& f, std::size_t b) { Poke32(f, b + 2, 1); }, "points into the index"},
      {"index longer than the file", help,
       [](std::string& f, std::size_t b) { Poke16(f, b, 5000); },
       "index of 5000 entries runs past"},
      {"page text past the end", help,
       [](std::string& f, std::size_t b) { Poke16(f, b + Peek32(f, b + 2) + 22, 4000); },
       "text of the page"},
      {"overlapping pages", help,
       [](std::string& f, std::size_t b) {
         std::size_t first = Peek32(f, b + 2);
         // The next page is made to start 4 bytes into the first one. Its links and its text word
         // at 22 are then set to zero, so that nothing but the overlap is wrong with it.
         Poke32(f, b + first, first + 4);
         Poke32(f, b + first + 4, 0);
         Poke32(f, b + first + 8, 0);
         Poke16(f, b + first + 4 + 22, 0);
       },
       "overlaps the page before it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The change works on a copy, because later rows start from the same file.
    std::string f = c.file;
    c.change(f, BaseOf(c.file));
    std::string error = DumpError(f);
    // The message must begin with the name given to Dump, and further on contain the words for
    // this damage.
    EXPECT_EQ(error.rfind("bad.dat: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace keb::restest
