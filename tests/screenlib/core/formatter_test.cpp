/*
 * Formats messages from printf-like formats and typed arguments, where format and arguments may
 * disagree. Well-formed formats are held against `snprintf`; the others have fixed expected texts.
 * One form of the call returns a string, the other writes into a buffer of given size, and the
 * last tests check that the second gives the beginning of what the first gives.
 */
#include "screenlib/core/formatter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace keb {
namespace {

// Well-formed conversions must read exactly as the C library writes them.
TEST(FormatMessage, WellFormedNumbersMatchPrintf) {
  struct Case {
    const char* format;
    long value;
  };
  // No row gives a negative number to `%x`, because the results part there: -1 gives "ffff" here,
  // as a later test shows.
  const Case cases[] = {
      {"%d", 0},       {"%d", -32768},   {"%i", 123456},   {"%5d", 42},     {"%-5d|", 42},
      {"%05d", -42},   {"%+d", 7},       {"% d", 7},       {"%.3d", 5},     {"%8.3d", -5},
      {"%-08d|", 3},   {"%.0d|", 0},     {"%u", 65535},    {"%x", 33192},   {"%X", 33192},
      {"%#x", 255},    {"%#X", 255},     {"%#x", 0},       {"%08X", 48879}, {"%o", 8},
      {"%#o", 8},      {"%#o", 0},       {"%c", 'A'},
      {"%3c|", 'z'},   {"%-3c|", 'z'},   {"[%4d] (%s)", 9}, {"%%d", 1},
  };
  for (const Case& c : cases) {
    char expected[64];
    if (std::strstr(c.format, "%s")) {
      // `snprintf` reads an int for these conversions, so the long is narrowed first; passing it
      // as it is would be undefined where the two sizes differ.
      std::snprintf(expected, sizeof expected, c.format, static_cast<int>(c.value), "t");
      EXPECT_EQ(FormatMessage(c.format, {c.value, "t"}), expected) << c.format;
    } else {
      std::snprintf(expected, sizeof expected, c.format, static_cast<int>(c.value));
      EXPECT_EQ(FormatMessage(c.format, {c.value}), expected) << c.format;
    }
  }
}

TEST(FormatMessage, WellFormedTextsMatchPrintf) {
  const char* formats[] = {"%s", "%10s|", "%-10s|", "%.3s", "%8.2s|", "<%s>", "%.0s|"};
  for (const char* f : formats) {
    char expected[64];
    std::snprintf(expected, sizeof expected, f, "palette");
    EXPECT_EQ(FormatMessage(f, {"palette"}), expected) << f;
  }
}

TEST(FormatMessage, StarTakesWidthAndPrecisionFromNumbers) {
  char expected[64];
  // A negative width from a star means left-aligned, so -4 with 9 gives "9   ". The whole text is
  // "    1|2  |ab|9   ".
  std::snprintf(expected, sizeof expected, "%*d|%-*d|%.*s|%*d", 5, 1, 3, 2, 2, "abc", -4, 9);
  EXPECT_EQ(FormatMessage("%*d|%-*d|%.*s|%*d", {5, 1, 3, 2, 2, "abc", -4, 9}), expected);
}

// Formats that do not fit their arguments, and hostile formats.
TEST(FormatMessage, MismatchedAndHostileFormatsWriteSomethingHarmless) {
  struct Case {
    const char* format;
    FormatArgs args;
    std::string expected;
  };
  // Numbers print in 16 or 32 bits: -1 under `%x` gives "ffff", with an l "FFFFFFFF", and -40000,
  // too large for 16 bits, gives 4294927296 under `%u`. `%c` takes the low byte, so 0x141 gives
  // "A", and a zero gives no character at all, which keeps the text free of an early end.
  const Case cases[] = {
      {"%d", {}, ""},
      {"a%db%sc", {}, "abc"},
      {"%d %d", {1}, "1 "},
      {"%d", {1, 2, 3}, "1"},
      {"%ld|%hd|%lld", {70000, 70000, 12}, "70000|70000|12"},
      {"%s", {42}, "42"},
      {"%5s|", {-7}, "   -7|"},
      {"%.1s", {-7}, "-"},
      {"%d", {"name"}, "name"},
      {"%-6x|", {"ab"}, "ab    |"},
      {"%c", {"xyz"}, "x"},
      {"%c|", {""}, "|"},
      {"%c|", {0}, "|"},
      {"%3c|", {0}, "   |"},
      {"%c", {0x141}, "A"},
      {"%u (%Xh)", {Msg(33192), Msg(33192)}, "33192 (81A8h)"},
      {"%x", {-1}, "ffff"},
      {"%lX", {-1}, "FFFFFFFF"},
      {"%u", {-40000}, "4294927296"},
      {"%n%d", {5}, "5"},
      {"%hn|%ln|", {5}, "||"},
      {"100%", {}, "100%"},
      {"abc%-5", {1}, "abc%-5"},
      {"%.", {1}, "%."},
      {"%y%d", {3}, "%y3"},
      {"%5.2f %d", {7}, "%5.2f 7"},
      {"%p", {1}, "%p"},
      {"%*d", {"wide", 5}, "5"},
      {"%.*s", {"two", "abc"}, "abc"},
      {"%.*s", {-1, "abc"}, "abc"},
      {"%*d|", {-1000000, 1}, std::string("1") + std::string(kMaxFieldWidth - 1, ' ') + "|"},
      {"\x01\x07\x1b[2J%%", {}, "\x01\x07\x1b[2J%"},
  };
  // A conversion without an argument writes nothing. `%n` and unknown conversions use up no
  // argument, so in "%y%d" the 3 still goes to `%d`. A text given for a star is used up but sets
  // no width, and a negative precision counts as none. An unfinished conversion at the end is
  // copied as it stands.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatMessage(c.format, c.args), c.expected) << c.format;
  }
}

TEST(FormatMessage, HugeWidthsAndPrecisionsAreCapped) {
  // The written width is also too large for a 32-bit int, so reading the digits must not overflow
  // before the cap applies.
  std::string wide = FormatMessage("%999999999999d", {1});
  EXPECT_EQ(wide, std::string(kMaxFieldWidth - 1, ' ') + "1");
  std::string precise = FormatMessage("%.99999999s%.4000000000d", {"x", 2});
  EXPECT_EQ(precise, "x" + std::string(kMaxFieldWidth - 1, '0') + "2");
  // A width taken from an argument has the same cap as one written in the format.
  std::string starred = FormatMessage("%*s", {1 << 30, "t"});
  EXPECT_EQ(starred.size(), static_cast<std::size_t>(kMaxFieldWidth));
}

TEST(FormatMessage, NullFormatGivesEmptyText) {
  // Filled with 'z' so that the test sees the terminator being written.
  char out[4] = {'z', 'z', 'z', 'z'};
  EXPECT_EQ(FormatMessage(out, sizeof out, nullptr, {1}), 0u);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(FormatMessage(nullptr, {1}), "");
}

// A buffer with guard bytes on both sides, so an overrun shows.
struct GuardedBuffer {
  static constexpr std::size_t kGuard = 16;
  // The usable part lies between two runs of 16 '#'. For a capacity of 4 it takes bytes 16 to 19
  // of 36.
  explicit GuardedBuffer(std::size_t size) : capacity(size), bytes(size + 2 * kGuard, '#') {}
  char* data() { return bytes.data() + kGuard; }
  bool GuardsIntact() const {
    for (std::size_t i = 0; i < kGuard; ++i) {
      if (bytes[i] != '#' || bytes[kGuard + capacity + i] != '#') return false;
    }
    return true;
  }
  std::size_t capacity;
  std::string bytes;
};

TEST(FormatMessage, OutputIsCutToTheBuffer) {
  struct Case {
    const char* format;
    FormatArgs args;
    std::size_t capacity;
    const char* expected;
  };
  // The capacity includes the terminator, so 4 leaves room for three characters: "   42" is cut to
  // its three blanks.
  const Case cases[] = {
      {"abc", {}, 4, "abc"},          // exactly full
      {"abcd", {}, 4, "abc"},         // one too many
      {"%s", {"abc"}, 4, "abc"},      // a text exactly filling it
      {"%5d", {42}, 4, "   "},        // cut inside the padding
      {"%-5d", {42}, 4, "42 "},       // cut after the digits
      {"x%s", {"longer"}, 1, ""},     // room for the terminator only
      {"%999d", {1}, 8, "       "},   // a capped width still cut
  };
  for (const Case& c : cases) {
    GuardedBuffer buf(c.capacity);
    std::size_t n = FormatMessage(buf.data(), c.capacity, c.format, c.args);
    EXPECT_STREQ(buf.data(), c.expected) << c.format;
    // The return value is the length actually written, not the length the full text would have
    // had, as `snprintf` returns.
    EXPECT_EQ(n, std::strlen(c.expected)) << c.format;
    EXPECT_TRUE(buf.GuardsIntact()) << c.format;
  }
  // With no capacity there is no room even for the terminator, so the guards must stay whole.
  GuardedBuffer none(0);
  EXPECT_EQ(FormatMessage(none.data(), 0, "abc", {}), 0u);
  EXPECT_TRUE(none.GuardsIntact());
}

// Random formats built from the pieces a damaged file could hold: the result
// always fits, is terminated, and is the unlimited result cut to the buffer.
TEST(FormatMessage, RandomFormatsNeverOverrun) {
  // The repeated percent sign makes conversions more frequent among the random characters.
  const char pieces[] = "%%%%-0+ #*.123456789lhdiuxXcsnopfy\x01\x1b";
  // A fixed seed, so a failing format comes up again on the next run.
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string format;
    int length = static_cast<int>(rng() % 24);
    // The array's size counts its closing zero byte, which must not be picked: it would end the
    // format early.
    for (int k = 0; k < length; ++k) format.push_back(pieces[rng() % (sizeof pieces - 1)]);
    FormatArgs args;
    int count = static_cast<int>(rng() % 4);
    for (int k = 0; k < count; ++k) {
      if (rng() % 2) {
        args.emplace_back(static_cast<long>(static_cast<int32_t>(rng())));
      } else {
        args.emplace_back(std::string(rng() % 300, 'w'));
      }
    }
    std::size_t capacity = rng() % 40;
    GuardedBuffer buf(capacity);
    std::size_t n = FormatMessage(buf.data(), capacity, format.c_str(), args);
    ASSERT_TRUE(buf.GuardsIntact()) << format;
    // Nothing was terminated in this case, so there is no text to measure.
    if (capacity == 0) continue;
    ASSERT_LT(n, capacity) << format;
    ASSERT_EQ(std::strlen(buf.data()), n) << format;
    std::string whole = FormatMessage(format.c_str(), args);
    // For a capacity of 10 the buffer must hold the first 9 characters of the whole text.
    ASSERT_EQ(whole.substr(0, capacity - 1), std::string(buf.data())) << format;
  }
}

}  // namespace
}  // namespace keb
