/*
 * Checks that the overlay file is found, validated and split into its palette tables, key table,
 * display characters, key labels, driver entries and code image. OverlayBytes builds a good file
 * and OverlayLayout tells where each section landed, so a test can cut or patch it at a known
 * place. LoadOverlay returns 0, or -1 for damaged content, -2 for a missing file and -3 for a
 * wrong type or version. Once loaded is set it reads nothing more, so tests that load repeatedly
 * depend on failures leaving it false.
 */
#include "screenlib/core/overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "screenlib/library/library.h"
#include "tests/support/data_file_bytes.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

namespace fs = std::filesystem;
using test::OverlayBytes;
using test::OverlayLayout;
using test::Poke16;

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.tempDir = MakeTempDir();
    ASSERT_FALSE(t.tempDir.empty());
    t.files.SetCurrentDirectory(t.tempDir.string());
  }
  void Write(const std::string& bytes) { WriteFileBytes(t.tempDir / "$KEB.OVL", bytes); }
  int Load() { return t.lib().overlay.LoadOverlay(); }

  TestLibrary t;
  Overlay& ov() { return t.lib().overlay; }
};

// The entries are compared as raw memory of 6 bytes each. Sizes are compared first so that memcmp
// stays inside both vectors, and empty ones skip it because their data pointer may be null.
bool SameEntries(const std::vector<PaletteEntry>& a, const std::vector<PaletteEntry>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), 6 * a.size()) == 0);
}

TEST_F(OverlayTest, LoadsEverySection) {
  OverlayBytes o;
  OverlayLayout l;
  std::string bytes = o.Build(&l);
  Write(bytes);
  // Starts with a value that a load would not produce, to prove that the prefix is written even
  // when it is empty.
  std::string prefix = "unset";
  ASSERT_EQ(ov().LoadOverlay(&prefix), 0);
  EXPECT_EQ(prefix, "");
  EXPECT_TRUE(ov().loaded);
  EXPECT_EQ(ov().first.count, 1);
  EXPECT_TRUE(SameEntries(ov().first.entries, o.first));
  EXPECT_EQ(ov().second.count, 2);
  EXPECT_TRUE(SameEntries(ov().second.entries, o.second));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ov().keyTable), kKeyTableSize),
            bytes.substr(l.keys, kKeyTableSize));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ov().displayChars), kDisplayCharCount),
            bytes.substr(l.chars, kDisplayCharCount));
  EXPECT_EQ(ov().keyLabels, o.labels);
  EXPECT_STREQ(ov().KeyLabel(1), "Alt-X");
  EXPECT_STREQ(ov().KeyLabel(3), "");
  // An index below the range gives an empty string and not null, so callers can print the result
  // directly.
  EXPECT_STREQ(ov().KeyLabel(-1), "");
  for (int i = 0; i < kDriverEntryCount; ++i) {
    EXPECT_EQ(ov().driverEntries[i].offset, 0x100 + i);
    EXPECT_EQ(ov().driverEntries[i].segment, 0);
  }
  EXPECT_EQ(std::string(ov().codeImage.begin(), ov().codeImage.end()), o.code);
}

TEST_F(OverlayTest, SecondCallReadsNothing) {
  Write(OverlayBytes{}.Build());
  ASSERT_EQ(Load(), 0);
  // With the file gone, a second read would return -2, so the 0 below can only come from the
  // resources already held.
  fs::remove(t.tempDir / "$KEB.OVL");
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(ov().second.count, 2);
}

TEST_F(OverlayTest, UsesTheConfiguredNameOnPath) {
  fs::create_directory(t.tempDir / "ovl");
  WriteFileBytes(t.tempDir / "ovl" / "$run.ovl", OverlayBytes{}.Build());
  // The name differs in case from the file on disk and the file is outside the current directory,
  // so both the caseless match and the PATH search are needed to find it.
  t.lib().config.overlayFile = "$RUN.OVL";
  t.env.vars["PATH"] = (t.tempDir / "ovl").string();
  EXPECT_EQ(Load(), 0);
}

TEST_F(OverlayTest, EmptyTablesAndNoLabelsLoad) {
  OverlayBytes o;
  o.first.clear();
  o.second.clear();
  o.labels.clear();
  o.code.clear();
  Write(o.Build());
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(ov().first.count, 0);
  EXPECT_TRUE(ov().first.entries.empty());
  EXPECT_EQ(ov().second.count, 0);
  EXPECT_TRUE(ov().keyLabels.empty());
  EXPECT_TRUE(ov().codeImage.empty());
}

TEST_F(OverlayTest, HeaderFailures) {
  struct Case {
    const char* what;
    int type, major, minor;
    int result;
  };
  // The accepted header is type 1, version 1.3. A higher major number is refused just like a lower
  // minor one.
  const Case cases[] = {
      {"message library type", 2, 1, 3, -3},
      {"version 1.2", 1, 1, 2, -3},
      {"version 2.3", 1, 2, 3, -3},
  };
  for (const Case& c : cases) {
    OverlayBytes o;
    o.type = c.type;
    o.major = c.major;
    o.minor = c.minor;
    Write(o.Build());
    EXPECT_EQ(Load(), c.result) << c.what;
    // If a failed load set this flag, the next case would return 0 without looking at its file.
    EXPECT_FALSE(ov().loaded) << c.what;
  }
  Write("");
  EXPECT_EQ(Load(), -1);
  fs::remove(t.tempDir / "$KEB.OVL");
  EXPECT_EQ(Load(), -2);
  EXPECT_FALSE(ov().loaded);
}

TEST_F(OverlayTest, FileCutShortInAnySectionFails) {
  OverlayLayout l;
  std::string bytes = OverlayBytes{}.Build(&l);
  struct Cut {
    const char* what;
    std::size_t at;
  };
  // Each position is the length that is kept. A palette table is a count byte followed by 6-byte
  // entries: palette + 4 leaves 3 bytes of the only first entry, and second + 7 leaves one whole
  // entry out of two.
  const Cut cuts[] = {
      {"directory", l.base + 10},          {"first count", l.palette},
      {"first entries", l.palette + 4},    {"second count", l.second},
      {"second entries", l.second + 7},    {"key table", l.keys + kKeyTableSize - 1},
      {"display characters", l.chars + 1}, {"string block", l.strings + 2},
      {"entry records", l.entries + kDriverEntriesSize - 4},  {"code image", l.code + 3},
  };
  for (const Cut& c : cuts) {
    Write(bytes.substr(0, c.at));
    EXPECT_EQ(Load(), -1) << c.what;
    EXPECT_FALSE(ov().loaded) << c.what;
  }
  // The uncut bytes load in the same library, so the failures came from the cuts and left nothing
  // behind that blocks a later load.
  Write(bytes);
  EXPECT_EQ(Load(), 0);
}

TEST_F(OverlayTest, DamagedSectionsFail) {
  OverlayLayout l;
  OverlayBytes o;
  const std::string good = o.Build(&l);
  struct Patch {
    const char* what;
    std::size_t at;
    uint16_t word;  // or a byte when at names a count
    bool byte;
  };
  // The patches at base + 2 and up change 16-bit words of the section directory, some of them
  // offsets and some sizes. An offset of 0x8000 read as a signed word is -32768, which puts the
  // section before the start of the file.
  const Patch patches[] = {
      {"first count 128", l.palette, 0x80, true},
      {"second count 255", l.second, 0xFF, true},
      {"key table past the end", l.base + 2, 0x7FFF, false},
      {"string block past the end", l.base + 6, 0x7000, false},
      {"string block larger than the file", l.base + 8, 0xFFFF, false},
      {"entries before the file", l.base + 10, 0x8000, false},
      {"code image larger than the file", l.base + 14, 0x1000, false},
  };
  for (const Patch& p : patches) {
    // Every patch starts from the good bytes, so damage does not add up from case to case.
    std::string bytes = good;
    if (p.byte)
      bytes[p.at] = static_cast<char>(p.word);
    else
      Poke16(bytes, p.at, p.word);
    Write(bytes);
    EXPECT_EQ(Load(), -1) << p.what;
  }
}

TEST_F(OverlayTest, StringBlockMustEndInsideItself) {
  struct Case {
    const char* what;
    std::string block;
    int result;
    std::size_t labels;
  };
  // Fills the block with as many labels as are allowed. The closing empty string ends the list and
  // does not count as a label, so this plus one zero byte still loads and one more label fails.
  std::string many;
  for (int i = 0; i < kMaxKeyLabels; ++i) many += "k" + std::to_string(i) + '\0';
  const Case cases[] = {
      {"no closing empty string", std::string("Esc\0F1\0", 7), -1, 0},
      {"unterminated string", "Esc", -1, 0},
      {"empty block", "", -1, 0},
      {"only the closing string", std::string(1, '\0'), 0, 0},
      {"58 strings", many + '\0', 0, kMaxKeyLabels},
      {"59 strings", many + "x" + '\0' + '\0', -1, 0},
  };
  for (const Case& c : cases) {
    OverlayBytes o;
    o.useRawStrings = true;
    o.rawStrings = c.block;
    Write(o.Build());
    // A successful case would make later loads return at once, so each case gets its own library.
    // That also means the label count after a failure starts from nothing.
    TestLibrary fresh;
    fresh.files.SetCurrentDirectory(t.tempDir.string());
    Overlay& loaded = fresh.lib().overlay;
    EXPECT_EQ(loaded.LoadOverlay(), c.result) << c.what;
    EXPECT_EQ(loaded.keyLabels.size(), c.labels) << c.what;
  }
}

TEST_F(OverlayTest, FailedLoadKeepsEarlierResources) {
  OverlayBytes o;
  Write(o.Build());
  ASSERT_EQ(Load(), 0);
  // Clearing the flag by hand forces a real second read; otherwise the call would return 0 without
  // opening the cut file.
  ov().loaded = false;
  OverlayLayout l;
  std::string bytes = OverlayBytes{}.Build(&l);
  // Everything before the code image is intact, so the load fails only at its last section, yet
  // the tables and labels must not be left empty.
  Write(bytes.substr(0, l.code));
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(ov().second.count, 2);
  EXPECT_EQ(ov().keyLabels, o.labels);
}

TEST_F(OverlayTest, FreeOverlayReleasesTheBlocks) {
  Write(OverlayBytes{}.Build());
  ASSERT_EQ(Load(), 0);
  ov().FreeOverlay();
  EXPECT_TRUE(ov().first.entries.empty());
  EXPECT_TRUE(ov().second.entries.empty());
  EXPECT_EQ(ov().second.count, 0);
  EXPECT_TRUE(ov().codeImage.empty());
  // Labels can still be asked for after the release and give an empty string.
  EXPECT_STREQ(ov().KeyLabel(0), "");
}

TEST(WorkstationNames, AreEmptyWithoutANetworkShell) {
  // The four outputs start filled to show that each is cleared. The second call shows that null is
  // accepted for all of them.
  std::string a = "x", b = "x", c = "x", d = "x";
  Overlay::GetWorkstationNames(&a, &b, &c, &d);
  EXPECT_EQ(a + b + c + d, "");
  Overlay::GetWorkstationNames(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace keb
