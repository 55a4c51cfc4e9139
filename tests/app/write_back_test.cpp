/*
 * These tests run WriteBack and SaveChanges against real files in a temporary directory: an
 * overlay holding the palette tables and a CONFIG.KEB holding text settings. The fixture builds
 * both files, loads the overlay into memory and edits the palette and letters there, so each test
 * starts with a session waiting to be saved. WriteBack stores the palette in the overlay first and
 * then adds a colour line to the config, and the failure tests pin down that order through what
 * each file holds afterwards. SaveChanges is tested as the layer above, which turns the result
 * codes into console text and a program end.
 */
#include "app/write_back.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/colour_line.h"
#include "screenlib/core/library.h"
#include "tests/support/data_file_bytes.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

namespace fs = std::filesystem;
using testbytes::OverlayBytes;
using testbytes::OverlayLayout;

// "" when both byte strings are equal, else where they first differ.
std::string Diff(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // The loop stops at the end of the shorter string, so for "ab" against "abc" the reported
  // position is 2, the length of the common part.
  return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
         ", first difference at " + std::to_string(i);
}

const std::string kConfig = "Name Someone\r\nKEBColor CGBwYMR\r\n";

class WriteBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.tempDir = MakeTempDir();
    ASSERT_FALSE(t.tempDir.empty());
    t.files.SetCurrentDirectory(t.tempDir.string());
    // Build also fills in the layout, whose offsets later tell the tests where to patch the
    // expected bytes and where to cut the file.
    overlay = OverlayBytes{}.Build(&layout);
    WriteFileBytes(Path("$KEB.OVL"), overlay);
    WriteFileBytes(Path("CONFIG.KEB"), kConfig);
    // Loading comes before the edits, so what a test later finds in the file can only be the
    // edited values.
    ASSERT_EQ(lib().overlay.LoadOverlay(), 0);
    // The edits of a session: new attributes in both entries, new letters.
    PaletteTable& second = lib().overlay.second;
    // With two entries the attributes run from 0x40 to 0x4B, all different, so a swapped entry or
    // column shows up.
    for (int e = 0; e < second.count; ++e)
      for (int b = 0; b < 6; ++b) second.entries[e].attr[b] = static_cast<uint8_t>(0x40 + 6 * e + b);
    // Eight bytes are the seven letters and the terminating zero.
    std::memcpy(app.colourLetters, "WRGBcyn", 8);
  }
  Library& lib() { return t.lib(); }
  fs::path Path(const char* name) { return t.tempDir / name; }
  // The overlay as it must be after the palette was written.
  std::string RewrittenOverlay() {
    // The expectation starts from the original bytes and patches only the attributes. The + 1
    // skips the count byte at layout.second, and each entry takes 6 bytes.
    std::string expected = overlay;
    const PaletteTable& second = lib().overlay.second;
    expected.replace(layout.second + 1, 6 * second.count,
                     reinterpret_cast<const char*>(second.entries.data()), 6 * second.count);
    return expected;
  }

  TestLibrary t;
  AppState app;
  OverlayLayout layout;
  std::string overlay;
};

TEST_F(WriteBackTest, RewritesTheSecondTableAndAppendsTheLine) {
  ASSERT_EQ(WriteBack(lib(), app), 0);
  std::string now = ReadFileBytes(Path("$KEB.OVL"));
  EXPECT_EQ(Diff(now, RewrittenOverlay()), "");
  // Exactly the twelve entry bytes differ; the count byte stays.
  int changed = 0;
  // The comparison above would also pass if the edits equalled the old file contents. Counting 2 *
  // 6 changed bytes shows that each attribute really was new.
  for (std::size_t i = 0; i < overlay.size(); ++i) changed += overlay[i] != now[i];
  EXPECT_EQ(changed, 12);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig + "KEBColor WRGBcyn\r\n");
}

TEST_F(WriteBackTest, LettersAreWrittenAsTheyAre) {
  // A slot without a letter leaves a zero byte in the line.
  WriteFileBytes(Path("CONFIG.KEB"), "Name Someone\r\n");
  app.colourLetters[2] = '\0';
  ASSERT_EQ(WriteBack(lib(), app), 0);
  // The explicit length is needed because a plain literal would end at the zero byte: 14 bytes for
  // the first line and 18 for the colour line make 32.
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")),
            std::string("Name Someone\r\nKEBColor WR\0Bcyn\r\n", 32));
}

TEST_F(WriteBackTest, TheNewLineIsReadBackWhateverTheFileEndsWith) {
  // Glued to a last line without line end, the colour line would change that
  // setting; behind a final 1Ah (DOS end of file) it would never be read.
  const std::string line = "KEBColor WRGBcyn\r\n";
  // The cases show two rules: a lone CR does not count as a line end, so CR LF is still added
  // after it, and a final 1Ah moves behind the new line.
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"Name Someone\n", "Name Someone\n" + line},
      {"", line},
      {"Name Someone", "Name Someone\r\n" + line},
      {"Name Someone\r", "Name Someone\r\r\n" + line},
      {"Name Someone\r\n\x1A", "Name Someone\r\n" + line + "\x1A"},
      {"Name Someone\x1A", "Name Someone\r\n" + line + "\x1A"},
      {"\x1A", line + "\x1A"},
  };
  // These are the colours for W, R, G, B, c, y, n in slot order; the capitals here give 9 to 15,
  // the small letters 3 to 6.
  const uint16_t saved[kMessageSlots] = {15, 12, 10, 9, 3, 6, 5};
  for (const auto& c : cases) {
    WriteFileBytes(Path("CONFIG.KEB"), c.before);
    ASSERT_EQ(WriteBack(lib(), app), 0) << c.before;
    EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), c.after) << c.before;
    // The array starts at zero, so a slot that ReadColourLine leaves alone does not match its
    // saved colour.
    uint16_t colours[kMessageSlots] = {};
    ReadColourLine(lib().files(), colours);
    for (int slot = 0; slot < kMessageSlots; ++slot)
      EXPECT_EQ(colours[slot], saved[slot]) << c.before << " slot " << slot;
  }
}

// A save never replaces an earlier line: kConfig already has a KEBColor line, so the file ends up
// with three.
TEST_F(WriteBackTest, TwoSavesAppendTwoLines) {
  ASSERT_EQ(WriteBack(lib(), app), 0);
  std::memcpy(app.colourLetters, "YYYYYYY", 8);
  ASSERT_EQ(WriteBack(lib(), app), 0);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")),
            kConfig + "KEBColor WRGBcyn\r\nKEBColor YYYYYYY\r\n");
}

// The overlay is checked before anything is written, so a failure there must leave both files byte
// for byte as they were. A file that is too short gives -1, a complete one that does not fit gives
// -3, and a missing one gives -2.
TEST_F(WriteBackTest, OverlayFailuresTouchNeitherFile) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  OverlayBytes wrongType, oldVersion, otherSize;
  wrongType.type = 2;
  oldVersion.minor = 2;
  // Three entries no longer match the table held in memory, so writing must be refused.
  otherSize.second.resize(3);
  const Case cases[] = {
      {"empty file", "", -1},
      {"cut in the directory", overlay.substr(0, layout.base + 4), -1},
      {"cut before the first count", overlay.substr(0, layout.palette), -1},
      {"cut before the second count", overlay.substr(0, layout.second), -1},
      {"wrong type", wrongType.Build(), -3},
      {"wrong version", oldVersion.Build(), -3},
      {"second table of another size", otherSize.Build(), -3},
  };
  for (const Case& c : cases) {
    WriteFileBytes(Path("$KEB.OVL"), c.bytes);
    EXPECT_EQ(WriteBack(lib(), app), c.result) << c.what;
    EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), c.bytes), "") << c.what;
    EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig) << c.what;
  }
  fs::remove(Path("$KEB.OVL"));
  EXPECT_EQ(WriteBack(lib(), app), -2);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
}

// The two writes are not undone together: when the config step fails, the overlay already holds
// the new palette. The missing config is not created either.
TEST_F(WriteBackTest, MissingConfigFailsAfterTheOverlayWasWritten) {
  fs::remove(Path("CONFIG.KEB"));
  EXPECT_EQ(WriteBack(lib(), app), -2);
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), RewrittenOverlay()), "");
  EXPECT_FALSE(fs::exists(Path("CONFIG.KEB")));
}

TEST_F(WriteBackTest, ConfigThatCannotBeOpenedForWritingFails) {
  // A directory of that name cannot be opened, whoever runs the test.
  fs::remove(Path("CONFIG.KEB"));
  fs::create_directory(Path("CONFIG.KEB"));
  EXPECT_EQ(WriteBack(lib(), app), -2);
  EXPECT_EQ(Diff(ReadFileBytes(Path("$KEB.OVL")), RewrittenOverlay()), "");
}

TEST_F(WriteBackTest, ReadOnlyConfigFails) {
  ::chmod(Path("CONFIG.KEB").c_str(), 0444);
  // Root may write in spite of mode 0444, so the test asks for the effective result and skips
  // where the failure cannot be produced.
  if (::access(Path("CONFIG.KEB").c_str(), W_OK) == 0)
    GTEST_SKIP() << "running with rights that ignore read-only files";
  EXPECT_EQ(WriteBack(lib(), app), -2);
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig);
}

// The config must be in the current directory, unlike the overlay, which is also looked for along
// PATH.
TEST_F(WriteBackTest, ConfigIsNotSearchedOnPath) {
  fs::create_directory(Path("bin"));
  fs::rename(Path("CONFIG.KEB"), Path("bin") / "CONFIG.KEB");
  t.env.vars["PATH"] = Path("bin").string();
  EXPECT_EQ(WriteBack(lib(), app), -2);
  EXPECT_EQ(ReadFileBytes(Path("bin") / "CONFIG.KEB"), kConfig);
}

// WriteBack looks for the overlay anew instead of reusing the place it was loaded from. An entry
// that cannot be opened does not stop the search, and the name matches in lower case too.
TEST_F(WriteBackTest, PaletteGoesToTheFirstWritableOverlay) {
  fs::create_directory(Path("bin"));
  fs::rename(Path("$KEB.OVL"), Path("bin") / "$keb.ovl");
  fs::create_directory(Path("$KEB.OVL"));  // found first, but cannot be opened
  t.env.vars["PATH"] = Path("bin").string();
  ASSERT_EQ(WriteBack(lib(), app), 0);
  EXPECT_EQ(Diff(ReadFileBytes(Path("bin") / "$keb.ovl"), RewrittenOverlay()), "");
}

TEST_F(WriteBackTest, SaveChangesReportsAndEnds) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  OverlayBytes wrongType;
  wrongType.type = 3;
  const Case cases[] = {
      {"read failure", "", "Unable to Read $KEB.OVL or CONFIG.KEB"},
      {"not found", "<remove>", "Can't find $KEB.OVL on 'PATH' or CONFIG.KEB missing"},
      {"wrong overlay", wrongType.Build(), "$KEB.OVL - Incorrect overlay version"},
  };
  for (const Case& c : cases) {
    // "<remove>" is a marker for deleting the file; the next case writes it again.
    if (c.bytes == "<remove>")
      fs::remove(Path("$KEB.OVL"));
    else
      WriteFileBytes(Path("$KEB.OVL"), c.bytes);
    t.console.text.clear();
    // The start value -1 makes a SaveChanges that returns without throwing fail the status check.
    int status = -1;
    try {
      SaveChanges(lib(), app);
    } catch (const ProgramEnded& e) {
      status = e.status;
    }
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(t.console.text, c.text + "\r\n$KEB.OVL Overlay SetUp Failure.\r\n") << c.what;
  }
}

// Success is silent and returns to the caller; only failures print and throw ProgramEnded.
TEST_F(WriteBackTest, SaveChangesReturnsOnSuccess) {
  EXPECT_EQ(SaveChanges(lib(), app), 0);
  EXPECT_EQ(t.console.text, "");
  EXPECT_EQ(ReadFileBytes(Path("CONFIG.KEB")), kConfig + "KEBColor WRGBcyn\r\n");
}

}  // namespace
}  // namespace keb
