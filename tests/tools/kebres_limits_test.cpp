// Every limit of the file formats is an error naming the source line;
// nothing is cut short silently.
#include <gtest/gtest.h>

#include "tests/tools/kebres_test_util.h"

namespace keb::restest {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Labels must run from key 0 without a gap, so the keys are numbered upwards from 0, one line
// each.
std::string Labels(int n, int length) {
  std::string out;
  for (int k = 0; k < n; ++k)
    out += "key " + std::to_string(k) + " none label \"" + std::string(length, 'x') + "\"\n";
  return out;
}

// Only ResourceError is turned into text; another exception type escapes and fails the test. The
// success text begins with no file name, so a source that compiles by mistake cannot match an
// expected location.
std::string CompileError(const std::string& source) {
  try {
    Build(source);
  } catch (const res::ResourceError& e) {
    return e.what();
  }
  return "(compiled)";
}

TEST(KebresLimits, EachLimitIsReportedWithFileAndLine) {
  // An error found only once the whole source is known, such as a missing display character,
  // belongs to no line, so its location is the file name alone.
  struct Case {
    std::string source;
    std::string where;    // "src.txt:N: " or "src.txt: "
    std::string message;  // part of the message
  };
  const std::string ov = "type overlay\n";
  const Case cases[] = {
      {"type messages\nmessage 32768 \"" + std::string(256, 'a') + "\"\n", "src.txt:2: ", "at most 255"},
      {"type messages\nmessage 32768 \"a\"\nmessage 32768 \"b\"\n", "src.txt:3: ", "already defined on line 2"},
      {"type messages\nmessage 32767 \"a\"\n", "src.txt:2: ", "outside 32768..65535"},
      {"type messages\nmessage 32768 \"a\\x00b\"\n", "src.txt:2: ", "zero byte"},
      {"type messages\nmessage 32768 \"a\" at 0xFFFFFFFF\n", "src.txt:2: ", "outside 1..16777216"},
      {"type messages\nmessage 32768 \"abcd\"\nmessage 32769 \"abXd\" at 0x8\n", "src.txt:3: ",
       "offset 0xA is given two different bytes"},
      {"type messages\nraw 0x7FFFFFFF 00\n", "src.txt:2: ", "outside 0..16777216"},
      {"type messages\nmessage 32768 \"€\"\n", "src.txt:2: ", "U+20AC has no code page 437 form"},
      {"type messages\nmessage 32768 \"a\tb\"\n", "src.txt:2: ", "control character U+0009"},
      {"type messages\nmessage 32768 \"open\n", "src.txt:2: ", "closing quote"},
      {"type messages\nmessage 32768 \"\\q\"\n", "src.txt:2: ", "unknown escape"},
      {"type messages\nbanner \"" + std::string(404, 'b') + "\"\n", "src.txt:2: ", "at most 403"},
      {"type messages\nbanner \"" + std::string(400, 'b') + "\"\nbanner \"cccc\"\n", "src.txt:3: ",
       "at most 403"},
      {"type errors\nbanner \"a\\x1Ab\"\n", "src.txt:2: ", "1Ah"},
      {"type errors\nerror 32768 \"" + std::string(41, 't') + "\"\n default generic\n", "src.txt:2: ",
       "at most 40"},
      {"type errors\nerror 32768 \"t\"\n code 1 33000\n", "src.txt:2: ", "has no end"},
      {"type errors\nerror 32768 \"t\"\n default generic\n code 1 2\n", "src.txt:4: ", "already ended"},
      {"type errors\nerror 32768 \"t\"\n code 1 65535\n", "src.txt:3: ", "end a list"},
      {"type errors\n code 1 2\n", "src.txt:2: ", "must follow an 'error' line"},
      {ov + AllChars() + "key 60 char 1B\n", "src.txt:3: ", "outside 0..59"},
      {ov + AllChars() + "key 1 char 1B\nkey 1 scan 3B\n", "src.txt:4: ", "given twice"},
      {ov + AllChars() + Labels(59, 1), "src.txt:61: ", "at most 58 key labels"},
      {ov + AllChars() + "key 1 char 1B label \"Esc\"\n", "src.txt:3: ", "labels must run from key 0"},
      {ov + AllChars() + "key 0 none label \"\"\n", "src.txt:3: ", "cannot be empty"},
      {ov + "palette 1\n" + Repeat("entry 07 0F 70\n", 128) + AllChars(), "src.txt:130: ", "at most 127"},
      {ov + "entry 07 0F 70\n" + AllChars(), "src.txt:2: ", "must follow 'palette 1'"},
      {ov + "palette 2\nentry 07 0F\n" + AllChars(), "src.txt:3: ", "3 bytes"},
      {ov + "chars 0..43 \" \"\n", "src.txt: ", "display character 44 is missing"},
      {ov + AllChars() + "char 45 \" \"\n", "src.txt:3: ", "outside 0..44"},
      {ov + AllChars() + "char 7 \" \"\n", "src.txt:3: ", "given twice"},
      {ov + "chars 0..44 \"ab\"\n", "src.txt:2: ", "one character"},
      {ov + AllChars() + Labels(58, 600), "src.txt: ", "must start below 32768"},
      {ov + AllChars() + "driver 26 0\n", "src.txt:3: ", "outside 0..25"},
      {ov + AllChars() + "directory 16 528 573 16 40 600 704 0\nkey 0 none label \"Esc\"\n", "src.txt:3: ",
       "overlaps"},
      {ov + AllChars() + "directory 16 528 573 618 1 619 723 0\nkey 0 none label \"Esc\"\n",
       "src.txt:3: ", "needs 5 bytes but D4 gives 1"},
      {ov + AllChars() + "directory 32768 528 573 618 1 619 723 0\n", "src.txt:3: ", "outside 0..32767"},
      {"type help\ncontext 0\npage height 256 width 9\n", "src.txt:3: ", "outside 0..255"},
      {"type help\ncontext 0\npage width 9\n", "src.txt:3: ", "height and width"},
      {"type help\ncontext 0\npage height 5 width 9\n" + Repeat("text \"" + std::string(250, 'x') + "\"\n", 263),
       "src.txt:266: ", "at most 65535"},
      {"type help\ncontext 1 uses 0 1\n", "src.txt:2: ", "no pages of its own"},
      {"type help\ncontext 0\npage height 5 width 9\ncontext 1 uses 0 2\n", "src.txt:4: ", "only 1 pages"},
      {"type help\ntext \"x\"\n", "src.txt:2: ", "must follow a 'page' line"},
      {"message 32768 \"a\"\n", "src.txt:1: ", "must begin with 'type"},
      {"type pictures\n", "src.txt:1: ", "unknown file type"},
      {"type messages\nlabel 3\n", "src.txt:2: ", "unknown directive"},
  };
  for (const Case& c : cases) {
    std::string error = CompileError(c.source);
    // The trace is cut to 80 characters because some sources run to tens of thousands.
    SCOPED_TRACE(c.source.substr(0, 80));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "src.txt: " cannot match an error that has a line number, since a digit would follow the
    // colon.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(KebresLimits, ValuesAtTheLimitsCompile) {
  // These are the accepted neighbours of the failing cases above: 255 message bytes, 403 banner
  // bytes, a 40-byte title, 58 labels and 127 palette entries. Key 59 is the last key and goes
  // without a label, as only keys 0 to 57 can have one. Context 65534 needs an index of 65535
  // entries, the most that its 16-bit count can hold.
  const std::string cases[] = {
      "type messages\nmessage 32768 \"" + std::string(255, 'a') + "\"\nmessage 65535 \"z\"\n",
      "type messages\nbanner \"" + std::string(403, 'b') + "\"\n",
      "type errors\nerror 65535 \"" + std::string(40, 't') + "\"\n default generic\n",
      "type overlay\n" + AllChars() + Labels(58, 1) + "key 59 scan 3B\npalette 1\n" +
          Repeat("entry 07 0F 70\n", 127),
      "type help\ncontext 65534\npage height 255 width 255 rows 255 cols 255\n",
  };
  for (const std::string& source : cases) {
    SCOPED_TRACE(source.substr(0, 60));
    EXPECT_EQ(CompileError(source), "(compiled)");
  }
}

TEST(KebresLimits, BannerOfTheLargestSizeGivesTheLargestHeader) {
  std::string f = Build("type messages\nbanner \"" + std::string(403, 'b') + "\"\n");
  // The end byte, three magic bytes, type and two version bytes follow the banner: 403 + 7 = 410.
  EXPECT_EQ(BaseOf(f), 410u);
  // A "raw" line in a dump would mean that the ordinary directives could not express some bytes,
  // so even the largest header must dump without one.
  EXPECT_EQ(res::Dump(f, "big.dat").find("raw"), std::string::npos);
  EXPECT_EQ(RoundTrip(f), f);
}

}  // namespace
}  // namespace keb::restest
