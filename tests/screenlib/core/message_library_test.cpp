/*
 * Checks how a message number is turned into text, using a KEB$MSG.DAT that the tests write into a
 * temporary directory. MessageBytes and MessageFile produce the bytes, a test may patch or extend
 * them, and the file is then opened and looked up through GetMessage. A failed lookup gives an
 * empty text plus a report, so the tests judge it by the last report and the report count, and
 * they judge the cache by the count of file reads. The last test lets failures nest until the
 * program ends.
 */
#include "screenlib/core/message_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "screenlib/library/library.h"
#include "tests/support/data_file_bytes.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

using test::ProgramEnded;

namespace fs = std::filesystem;
using test::MessageBytes;
using test::Poke32;

class MessageLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.tempDir = MakeTempDir();
    ASSERT_FALSE(t.tempDir.empty());
    t.files.SetCurrentDirectory(t.tempDir.string());
  }
  void Write(const std::string& bytes) { WriteFileBytes(t.tempDir / "KEB$MSG.DAT", bytes); }
  // Writes the file and opens it.
  void OpenFile(const std::string& bytes) {
    Write(bytes);
    // An ASSERT in a helper leaves only the helper, so after a failed open the calling test still
    // runs its remaining lines.
    ASSERT_EQ(ml().OpenMessageLibrary(), 0);
  }
  void OpenWith(const MessageBytes& m) { OpenFile(m.Build()); }
  // Null is turned into a visible marker because an unset user slot gives null while a failed
  // lookup gives an empty text. The copy also keeps the result valid when the next lookup
  // overwrites the shared buffer.
  std::string Get(MessageNumber n) {
    const char* s = ml().GetMessage(n);
    return s ? s : "<null>";
  }
  void ExpectReport(bool isError, int16_t number, int value, int kind) {
    const MessageLibrary::ReportSeen& r = ml().LastReport();
    EXPECT_EQ(r.isError, isError);
    EXPECT_EQ(r.number, number);
    EXPECT_EQ(r.value, value);
    EXPECT_EQ(r.kind, kind);
  }

  TestLibrary t;
  MessageLibrary& ml() { return t.lib().messages; }
};

TEST_F(MessageLibraryTest, OpenChecksTheHeader) {
  struct Case {
    const char* what;
    int type, major, minor;
    int result;
  };
  const Case cases[] = {
      {"message library", 2, 1, 0, 0},
      {"error file", 3, 1, 0, -3},
      {"version 1.1", 2, 1, 1, -3},
  };
  for (const Case& c : cases) {
    MessageBytes m;
    m.type = c.type;
    m.major = c.major;
    m.minor = c.minor;
    Write(m.Build());
    EXPECT_EQ(ml().OpenMessageLibrary(), c.result) << c.what;
    // The cases share one library and the first one opens, so this also shows that a refused file
    // does not leave the earlier open state standing.
    EXPECT_EQ(ml().IsOpen(), c.result == 0) << c.what;
  }
  // A file that exists but is too short for its header gives -1, while a missing one gives -2.
  Write("");
  EXPECT_EQ(ml().OpenMessageLibrary(), -1);
  EXPECT_FALSE(ml().IsOpen());
  fs::remove(t.tempDir / "KEB$MSG.DAT");
  EXPECT_EQ(ml().OpenMessageLibrary(), -2);
}

TEST_F(MessageLibraryTest, FileTextIsFoundThroughTheIndexAtBasePlusFourK) {
  // The index is the number less 0x8000: 33192 - 32768 = 424, so its entry lies at base + 4 * 424
  // = base + 1696. The two neighbours would show an index that is off by one.
  OpenFile(
      test::MessageFile({{Msg(33191), "Before"}, {Msg(33192), "Found"}, {Msg(33193), "After"}}));
  EXPECT_EQ(Get(Msg(33192)), "Found");
  EXPECT_EQ(Get(Msg(33191)), "Before");
  EXPECT_EQ(Get(Msg(33193)), "After");
  EXPECT_EQ(ml().ReportCount(), 0);
}

TEST_F(MessageLibraryTest, IndexOffsetsCountFromTheBase) {
  // A hand-made file: index entry 1 points 12 bytes past the base.
  std::size_t base = 0;
  MessageBytes m;
  // Entries 0 to 2 take 3 * 4 = 12 bytes, so a text appended after them starts exactly at base +
  // 12.
  m.lastIndex = 2;
  std::string bytes = m.Build(&base);
  // The explicit length of 6 keeps the closing zero byte, which a plain literal would lose.
  bytes += std::string("Hello\0", 6);
  Poke32(bytes, base + 4, 12);
  Write(bytes);
  ASSERT_EQ(ml().OpenMessageLibrary(), 0);
  EXPECT_EQ(Get(Msg(0x8001)), "Hello");
}

TEST_F(MessageLibraryTest, OneDeepCache) {
  OpenFile(test::MessageFile({{Msg(0x8020), "First"}, {Msg(0x8021), "Second"}}));
  // The returned pointer leads into the one cached text, so it is good only until another file
  // text is fetched.
  const char* first = ml().GetMessage(Msg(0x8020));
  EXPECT_STREQ(ml().GetMessage(Msg(0x8020)), "First");
  EXPECT_EQ(ml().FileReads(), 1);
  EXPECT_STREQ(ml().GetMessage(Msg(0x8021)), "Second");
  EXPECT_EQ(ml().FileReads(), 2);
  // The earlier pointer now shows the newer text.
  EXPECT_STREQ(first, "Second");
  EXPECT_STREQ(ml().GetMessage(Msg(0x8020)), "First");
  EXPECT_EQ(ml().FileReads(), 3);
}

TEST_F(MessageLibraryTest, FailedLookupsAreReportedAndGiveEmptyTexts) {
  MessageBytes m;
  m.texts = {{0x10, "Good"}};
  m.lastIndex = 0x12;  // entries 0x11 and 0x12 stay 0
  std::size_t base = 0;
  std::string bytes = m.Build(&base);
  // Index 0x12 gets an offset that is not zero but cannot be reached, which must be told apart
  // from the zero entry of 0x11.
  Poke32(bytes, base + 4 * 0x12, 0x7FFFFFF0);  // far past the end
  Write(bytes);
  ASSERT_EQ(ml().OpenMessageLibrary(), 0);

  struct Case {
    const char* what;
    MessageNumber n;
    bool isError;
    int16_t number;
    int value;
  };
  // A zero entry and message -1 are reported as messages, whereas a failed read is reported as an
  // error. For 0xF000 the entry itself would lie at base + 4 * 0x7000 = base + 0x1C000, beyond
  // this small file.
  const Case cases[] = {
      {"index entry 0", Msg(0x8011), false, Msg(32880), 0},
      {"text offset past the end", Msg(0x8012), true, Err(32771), 0},
      {"index entry past the end", Msg(0xF000), true, Err(32771), 0},
      {"message -1", -1, false, Msg(32879), 0},
  };
  for (const Case& c : cases) {
    // Fills the cache with a good text first, so that the later read count can show whether the
    // failure emptied it.
    ASSERT_EQ(Get(Msg(0x8010)), "Good");
    int reads = ml().FileReads();
    int reports = ml().ReportCount();
    EXPECT_EQ(Get(c.n), "") << c.what;
    EXPECT_EQ(ml().ReportCount(), reports + 1) << c.what;
    ExpectReport(c.isError, c.number, c.value, KIND_NOTICE);
    // The cache was emptied: the good text is read again.
    EXPECT_EQ(Get(Msg(0x8010)), "Good") << c.what;
    // One read is the failed attempt and one fetches the good text again. Message -1 fails without
    // a file read, which leaves only the second.
    EXPECT_EQ(ml().FileReads(), reads + (c.n == -1 ? 1 : 2)) << c.what;
  }
}

TEST_F(MessageLibraryTest, TextsNeedTwoReadableBytes) {
  for (const std::string& last : {std::string(""), std::string("A")}) {
    MessageBytes m;
    // An empty text at the end of the file leaves one readable byte, its zero, and is reported
    // with value 1. "A" leaves two bytes and passes. Both give the right text, so only the report
    // tells them apart.
    m.texts = {{1, "x"}, {2, last}};  // the text of index 2 ends the file
    OpenWith(m);
    const int reports = ml().ReportCount();
    EXPECT_EQ(Get(Msg(0x8002)), last);
    if (last.empty()) {
      EXPECT_EQ(ml().ReportCount(), reports + 1);
      ExpectReport(true, Err(32771), 1, KIND_NOTICE);
    } else {
      EXPECT_EQ(ml().ReportCount(), reports);
    }
  }
}

TEST_F(MessageLibraryTest, TextWithoutItsZeroByteIsCutToTheBuffer) {
  MessageBytes m;
  std::size_t base = 0;
  m.lastIndex = 0;
  std::string bytes = m.Build(&base);
  // The offset must be taken before the x characters are appended, as it is the old end of the
  // file counted from the base.
  Poke32(bytes, base, static_cast<uint32_t>(bytes.size() - base));
  bytes += std::string(300, 'x');
  Write(bytes);
  ASSERT_EQ(ml().OpenMessageLibrary(), 0);
  EXPECT_EQ(Get(Msg(0x8000)), std::string(256, 'x'));
}

TEST_F(MessageLibraryTest, ClosedFileReportsTheSeek) {
  EXPECT_EQ(Get(Msg(33192)), "");
  ExpectReport(true, Err(32770), -1, KIND_NOTICE);
}

TEST_F(MessageLibraryTest, ApplicationTextsAndUserSlotsNeedNoFile) {
  EXPECT_EQ(Get(0), "KEBColor Palette Adjuster");
  EXPECT_EQ(Get(3), "Select Palette");
  EXPECT_EQ(Get(4), "");  // beyond the table: harmless, not read
  EXPECT_EQ(ml().GetMessage(-2), nullptr);
  const char* hello = "hello";
  const char* last = "last";
  // User slots run from -2 to -11. The pointer itself is kept, as the comparisons below are of
  // addresses, so the caller's text must outlive its use.
  ml().SetUserMessage(-2, hello);
  ml().SetUserMessage(-11, last);
  EXPECT_EQ(ml().GetMessage(-2), hello);
  EXPECT_EQ(ml().GetMessage(-11), last);
  EXPECT_EQ(ml().GetMessage(-3), nullptr);
  EXPECT_EQ(ml().ReportCount(), 0);
}

TEST_F(MessageLibraryTest, BadUserSlotIsReportedAndNothingStored) {
  // These are the numbers just outside both ends of the slot range, and 0, which belongs to the
  // application texts and must not be overwritten.
  for (MessageNumber n : {MessageNumber(-1), MessageNumber(-12), MessageNumber(0)}) {
    int reports = ml().ReportCount();
    ml().SetUserMessage(n, "stray");
    EXPECT_EQ(ml().ReportCount(), reports + 1) << n;
    ExpectReport(false, Msg(32856), 0, KIND_ERROR);
  }
  EXPECT_EQ(Get(0), "KEBColor Palette Adjuster");
  for (MessageNumber n = -2; n >= -11; --n) EXPECT_EQ(ml().GetMessage(n), nullptr);
}

struct ExitReason : ApplicationState {
  int reason = 0;
};
// The hook is bound at compile time and carries no data of its own, so it reaches the test's
// variable through the library's application state.
void RecordExitReason(Library& lib, int reason) { test::StateOf<ExitReason>(lib).reason = reason; }

TEST(MessageLibraryFatal, ThirdNestedFailureEndsTheProgram) {
  TestLibrary t;
  t.Start();
  ExitReason exitReason;
  int& hookReason = exitReason.reason;
  t.lib().SetApplicationState(&exitReason);
  t.lib().hotKeys.SetExitHook(HookWith<RecordExitReason>(t.lib()));
  // The file can no longer be read at all: every report of a failed lookup
  // needs texts that fail in turn.
  t.lib().messages.CloseMessageLibrary();
  // Drops whatever starting up printed, so the final comparison covers only the text of the fatal
  // exit.
  t.console.text.clear();
  int status = -1;
  try {
    t.lib().GetMessage(Msg(33192));
  } catch (const ProgramEnded& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(hookReason, 1);
  EXPECT_FALSE(t.lib().started);
  EXPECT_EQ(t.console.text,
            "GetMessage unable to access the system message file \"KEB$MSG.DAT\".\r\n"
            "The system message file is probably not the most current version.\r\n");
}

}  // namespace
}  // namespace keb
