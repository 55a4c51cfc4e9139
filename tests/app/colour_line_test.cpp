/*
 * Tests the mapping between colour letters and attribute numbers, and the reading of seven colours
 * from the KEBColor line of CONFIG.KEB. The file tests write real files into a temporary directory
 * and compare all seven colours, starting from values that reveal whether the reader wrote to
 * them. Read failures come from a directory in the file's place and from a file layer that fails
 * on demand.
 */
#include "app/colour_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "platform/host_files.h"
#include "tests/support/read_fault_files.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

namespace fs = std::filesystem;
using Colours = std::array<uint16_t, 7>;

TEST(ColourLetters, MapBothWays) {
  // Case matters: a capital is mostly its small letter plus 8, but 5 is n while 13 is M. That is
  // why m and N are among the unknown letters below.
  const std::string letters = "bgcrnywBGCRMYW";
  const int colours[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(LetterToAttribute(letters[i]), colours[i]) << letters[i];
    EXPECT_EQ(AttributeToLetter(colours[i]), static_cast<uint8_t>(letters[i])) << colours[i];
  }
  for (int ch : {0, int('m'), int('N'), int('x'), int('1'), int(' '), 0xE9, -1}) EXPECT_EQ(LetterToAttribute(ch), 0) << ch;
  // Only the low byte of the argument counts.
  EXPECT_EQ(LetterToAttribute(0x100 + 'W'), 15);
  // 0 and 8 have no letter, and numbers outside 1 to 15 give 0 as well.
  for (int colour : {0, 8, 16, -1, 255}) EXPECT_EQ(AttributeToLetter(colour), 0) << colour;
}

class ReadColourLineTest : public TempDirTest {
 protected:
  // Starts from zeros, so defaults in the result show that the reader filled them in itself.
  Colours Read(const std::string& bytes) {
    WriteFileBytes(dir / "CONFIG.KEB", bytes);
    Colours c{};
    EXPECT_TRUE(ReadColourLine(files, c.data()));
    return c;
  }

};

// What a readable file without a usable colour line gives, and what positions keep when no line
// sets them.
constexpr Colours kDefaults = {11, 10, 9, 7, 14, 13, 12};
constexpr Colours kAllWhite = {15, 15, 15, 15, 15, 15, 15};
constexpr Colours kAllRed = {12, 12, 12, 12, 12, 12, 12};

TEST_F(ReadColourLineTest, FileCases) {
  struct Case {
    const char* what;
    std::string bytes;
    Colours colours;
  };
  const std::string x79(79, 'x');
  // Lines apply in order, each changing only the positions it has known letters for: RG after
  // seven W gives 12, 10 and five times 15. The two long-line cases rest on pieces of 79
  // characters: x79 puts the keyword at the start of the second piece, while the keyword with 71
  // blanks fills the first and pushes its word into the next. The zero-byte case passes a length
  // because the text would otherwise end at the zero.
  const Case cases[] = {
      {"empty file", "", kDefaults},
      {"no colour line", "Name Someone\nArea 1\n", kDefaults},
      {"every letter kind", "KEBColor WbgcrnY\n", {15, 1, 2, 3, 4, 5, 14}},
      {"lower-case keyword", "kebcolor WWWWWWW\n", kAllWhite},
      {"upper-case keyword", "KEBCOLOR WWWWWWW\n", kAllWhite},
      {"mixed-case keyword", "kEbCoLoR WWWWWWW\n", kAllWhite},
      {"keyword after a blank", " KEBColor WWWWWWW\n", kDefaults},
      {"longer first word", "KEBColorX WWWWWWW more words\n", kAllWhite},
      {"blanks and a tab between", "KEBColor  \tWWWWWWWextra\n", kAllWhite},
      {"CR LF line ends", "a\r\nKEBColor WWWWWWW\r\nb\r\n", kAllWhite},
      {"second line wins", "KEBColor RRRRRRR\nKEBColor WWWWWWW\n", kAllWhite},
      {"short word alone", "KEBColor RGB\n", {12, 10, 9, 7, 14, 13, 12}},
      {"short word after a line", "KEBColor WWWWWWW\nKEBColor RG\n", {12, 10, 9, 15, 15, 15, 15}},
      {"keyword alone", "KEBColor RRRRRRR\nKEBColor\nKEBColor \n", kAllRed},
      {"unknown letters", "KEBColor mN1xWWW\n", {11, 10, 9, 7, 15, 15, 15}},
      {"last line without line end", "KEBColor WWWWWWW", kDefaults},
      {"later last line without line end", "KEBColor RRRRRRR\nKEBColor WWWWWWW", kAllRed},
      {"1Ah hides the rest", "KEBColor RRRRRRR\n\x1A" "KEBColor WWWWWWW\n", kAllRed},
      {"1Ah inside the only colour line", "KEBColor WWWWWWW\x1A\n", kDefaults},
      {"long line: a later piece with the keyword", x79 + "KEBColor WWWWWWW\n", kAllWhite},
      {"long line: word cut into the next piece",
       "KEBColor" + std::string(71, ' ') + "WWWWWWW\n", kDefaults},
      {"zero byte ends the word",
       std::string("KEBColor RRRRRRR\nKEBColor WW\0WWWW\n", 35), {15, 15, 9, 12, 12, 12, 12}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), c.colours) << c.what;
}

// Unlike an empty file, which gives the defaults, a missing one leaves the caller's colours alone.
TEST_F(ReadColourLineTest, NoFileKeepsTheColours) {
  // No file is no failure; a directory of that name is one that cannot be
  // read.
  Colours c = {1, 2, 3, 4, 5, 6, 7};
  std::string reason;
  EXPECT_TRUE(ReadColourLine(files, c.data(), &reason));
  EXPECT_EQ(c, (Colours{1, 2, 3, 4, 5, 6, 7}));
  fs::create_directory(dir / "CONFIG.KEB");
  EXPECT_FALSE(ReadColourLine(files, c.data(), &reason));
  EXPECT_EQ(c, (Colours{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(reason, "Is a directory");
}

TEST_F(ReadColourLineTest, AFileThatCannotBeReadToItsEndKeepsTheColours) {
  // A colour line in the part read before the failure must not count: the
  // last one may lie behind it.
  std::string config = "KEBColor WWWWWWW\r\n";
  while (config.size() < 1500) config += "Name Someone\r\n";
  // The first line asks for 15 throughout and this last one for 12, so the colours tell which line
  // was used.
  config += "KEBColor RRRRRRR\r\n";
  WriteFileBytes(dir / "CONFIG.KEB", config);
  // The failure points cover the very start, two places inside the filler lines and one byte short
  // of the end, with two error codes to show that the reason follows the error.
  const struct {
    long after;
    int error;
    const char* reason;
  } cases[] = {
      {0, EIO, "Input/output error"},
      {512, EIO, "Input/output error"},
      {1000, EACCES, "Permission denied"},
      {static_cast<long>(config.size()) - 1, EIO, "Input/output error"},
  };
  for (const auto& c : cases) {
    test::ReadFaultFiles faulty(&env);
    faulty.SetCurrentDirectory(dir.string());
    faulty.FailReadsOf("CONFIG.KEB", c.after, c.error);
    // Seven different values that neither colour line would give, so a single overwritten position
    // shows.
    Colours colours = {1, 2, 3, 4, 5, 6, 7};
    std::string reason;
    EXPECT_FALSE(ReadColourLine(faulty, colours.data(), &reason)) << c.after;
    EXPECT_EQ(reason, c.reason) << c.after;
    EXPECT_EQ(colours, (Colours{1, 2, 3, 4, 5, 6, 7})) << c.after;
  }
  // Read through, the same file gives its last line.
  Colours colours{};
  // Success must leave the reason as it was, hence a text that can be recognised.
  std::string reason = "untouched";
  EXPECT_TRUE(ReadColourLine(files, colours.data(), &reason));
  EXPECT_EQ(colours, kAllRed);
  EXPECT_EQ(reason, "untouched");
}

TEST_F(ReadColourLineTest, FileNameIsCaseBlind) {
  WriteFileBytes(dir / "config.keb", "KEBColor WWWWWWW\n");
  // If the lower-case name were not found, the colours would stay 0 and the comparison would fail.
  Colours c{};
  ReadColourLine(files, c.data());
  EXPECT_EQ(c, kAllWhite);
}

}  // namespace
}  // namespace keb
