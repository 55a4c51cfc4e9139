// Dumping a data file and compiling the dump gives the same bytes.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/test_library.h"
#include "tests/tools/kebres_test_util.h"

namespace keb::restest {
namespace {

TEST(KebresRoundTrip, BuiltDataFilesAndTheSampleHelpComeBackByteForByte) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"KEB$MSG.DAT", "KEB$ERR.DAT", "$KEB.OVL"})
    files.emplace_back(name, ReadFileBytes(BinDir() / name));
  // The sample help is compiled in memory here, while the other three files are read as built.
  files.emplace_back("sample_help.txt",
                     res::Compile(ReadFileBytes(SourceDir() / "data" / "sample_help.txt"),
                                  "sample_help.txt"));
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    // A header with an empty banner is already 7 bytes, so a longer file has something besides the
    // bare minimum.
    ASSERT_GT(bytes.size(), 7u);
    std::string source = res::Dump(bytes, name);
    // The leading line end limits the search to directives, so the word inside a quoted text does
    // not count.
    EXPECT_EQ(source.find("\nraw "), std::string::npos) << "a plain file needs no patches";
    EXPECT_EQ(res::Compile(source, "dump.txt"), bytes);
  }
}

TEST(KebresRoundTrip, DataSourcesCompileToTheBuiltFiles) {
  const std::pair<const char*, const char*> pairs[] = {
      {"messages.txt", "KEB$MSG.DAT"}, {"errors.txt", "KEB$ERR.DAT"}, {"overlay.txt", "$KEB.OVL"}};
  for (const auto& [src, out] : pairs) {
    SCOPED_TRACE(src);
    EXPECT_EQ(res::Compile(ReadFileBytes(SourceDir() / "data" / src), src),
              ReadFileBytes(BinDir() / out));
  }
}

// Files that no source of ours would produce, but that the library reads:
// gaps, shared texts, stray trailing bytes, odd link words, odd bytes.
TEST(KebresRoundTrip, OddButReadableFilesComeBackByteForByte) {
  // Numbers 32768 and 32770 give a three-entry index of 12 bytes whose middle entry is 0. The
  // cases below rely on this: entry 0 is at the base and the entry of "Bee" at base + 8.
  const std::string messages =
      Build("type messages\nbanner \"\\x01\\xFF\\t\\r\\n\"\nmessage 32768 \"A\\x01\\x1B\\x7F\\xFFé\"\n"
            "message 32770 \"Bee\"\n");
  const std::string errors = Build("type errors\nerror 32768 \"T\"\n code 1 33000\n default generic 9\n"
                                   "error 32770 \"U\"\n default 32771\n");
  const std::string overlay =
      Build("type overlay\npalette 2\nentry 07 0F 70 01 02 03\nkey 0 bytes 09 08 07 06 05 04 03 02 label \"x\"\n" +
            AllChars() + "driver 25 0xFFFF 0x8000\ncode \"\\x00\\x01\"\n");
  const std::string help = Build(
      "type help\ncontext 0\npage height 5 width 9\ntext \"a\\x00b\"\npage height 5 width 9 direct 1\n"
      "context 1 uses 0 1\ncontext 2 uses 0 2\n");

  // The file is held by reference, so the strings above must outlive the table. The base is
  // measured before the change; it stays valid because no case inserts bytes ahead of it.
  struct Case {
    const char* what;
    const std::string& file;
    std::function<void(std::string&, std::size_t base)> change;
  };
  const Case cases[] = {
      {"as built", messages, [](std::string&, std::size_t) {}},
      {"trailing bytes", messages, [](std::string& f, std::size_t) { f += "\x05\x06"; }},
      {"two numbers share one text", messages,
       [](std::string& f, std::size_t b) { Poke32(f, b + 8, Peek32(f, b)); }},
      {"a text moved behind a gap", messages,
       [](std::string& f, std::size_t b) {
         f += std::string("\x09\0Zed", 5);
         Poke32(f, b + 8, f.size() - b - 3 - 1);
       }},
      {"index longer than needed", messages,
       [](std::string& f, std::size_t b) {
         // Eight zero bytes behind the three entries add two unused numbers. Both texts move up by
         // 8, so both live offsets must grow by 8 as well.
         f.insert(b + 12, std::string(8, '\0'));
         Poke32(f, b, Peek32(f, b) + 8);
         Poke32(f, b + 8, Peek32(f, b + 8) + 8);
       }},
      {"error entry with one offset 0", errors,
       [](std::string& f, std::size_t b) { Poke32(f, b + 8 + 4, 0); }},
      {"two errors share a title", errors,
       [](std::string& f, std::size_t b) { Poke32(f, b + 16, Peek32(f, b)); }},
      {"overlay with stray bytes in the label block and after the code", overlay,
       [](std::string& f, std::size_t b) {
         // The label block is "x" and two zeros, so the insertion at D3 + 3 lands right behind it.
         // D4 grows by 2 to take in the new bytes, and D5 and D6 move with the sections they point
         // to. D7 stays, which leaves the final byte outside the code.
         Poke16(f, b + 8, Peek16(f, b + 8) + 2);  // D4
         f.insert(b + Peek16(f, b + 6) + 3, "\x00\x41", 2);
         Poke16(f, b + 10, Peek16(f, b + 10) + 2);
         Poke16(f, b + 12, Peek16(f, b + 12) + 2);
         f += '\x7E';
       }},
      {"help page whose previous link points elsewhere", help,
       [](std::string& f, std::size_t b) {
         // The first page's previous link is made to point at the page itself, where a compiled
         // chain has 0.
         Poke32(f, b + Peek32(f, b + 2) + 4, Peek32(f, b + 2));
       }},
      {"help version 1.1 header", help, [](std::string& f, std::size_t b) { f[b - 1] = 1; }},
      {"help chain opened in its middle by a lower context", help,
       [](std::string& f, std::size_t b) {
         // Both offsets are read before either is written, since this is a swap: context 0 now
         // opens the second page and context 2 the first.
         unsigned long first = Peek32(f, b + 2), second = Peek32(f, b + 10);
         Poke32(f, b + 2, second);
         Poke32(f, b + 10, first);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases share one built file, so each changes its own copy.
    std::string f = c.file;
    c.change(f, BaseOf(f));
    EXPECT_EQ(RoundTrip(f), f);
  }
}

TEST(KebresRoundTrip, DumpsWriteEveryControlByteAsAnEscape) {
  std::string odd;
  for (int b = 1; b < 256; ++b) odd += static_cast<char>(b);
  std::string f = Build("type help\ncontext 0\npage height 5 width 9\n");
  std::size_t page = BaseOf(f) + Peek32(f, BaseOf(f) + 2);
  // The only page has no text and ends the file, so bytes appended there become its text once the
  // length word says 256: a zero followed by 1 to 255.
  Poke16(f, page + 22, static_cast<unsigned>(odd.size() + 1));
  f += std::string(1, '\0') + odd;
  std::string source = res::Dump(f, "odd.dat");
  // Bytes from 80h up are allowed because a dump may hold UTF-8 text. Reading them as unsigned
  // keeps them from comparing as negative.
  for (unsigned char c : source) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F)) << int(c);
  EXPECT_NE(source.find("\\x00\\x01"), std::string::npos);
  EXPECT_NE(source.find("\\x1A\\x1B"), std::string::npos);
  EXPECT_EQ(res::Compile(source, "odd.txt"), f);
}

}  // namespace
}  // namespace keb::restest
