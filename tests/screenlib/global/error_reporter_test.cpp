/*
 * Builds a small error file by hand, starts a library on it, and checks how error numbers turn
 * into titles, detail messages and report boxes. Most tests queue their keys first, make a report,
 * and then compare the screen as it stood when the box took its answer, because the box is gone
 * once the call returns. Later tests work on a bare library without the fixture: reports outside
 * the started state, opening damaged files, and the wrapping writer that puts text into a window.
 */
#include "screenlib/global/error_reporter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "screenlib/core/file_header.h"
#include "screenlib/core/formatter.h"
#include "screenlib/library/library.h"
#include "tests/support/data_file_bytes.h"
#include "tests/support/logged_library_test.h"

namespace keb {
namespace {

using test::ProgramEnded;
namespace keys = test::keys;

using test::ErrorBytes;
using test::ErrorEntry;
using test::Poke32;

// The error window's interior on the screen.
constexpr int kInnerTop = 8, kInnerLeft = 6, kInnerRows = 14, kInnerCols = 68;

const std::string kTitle40(40, 'T');
// Forty L's and five more letters, so a cut at forty characters leaves L's alone and shows that
// none of "overs" got through.
const std::string kTitle45 = std::string(40, 'L') + "overs";

// Error numbers of the fixture file.
constexpr ErrorNumber kDisk = Err(32800);      // codes 2 and 5, then the generic end
constexpr ErrorNumber kOnlyEnd = Err(32801);   // nothing but the generic end
constexpr ErrorNumber kCodeEnd = Err(32802);   // code 1, then an end that names its detail
constexpr ErrorNumber kTitleFull = Err(32803);
constexpr ErrorNumber kTitleLong = Err(32804);
constexpr ErrorNumber kAbsent = Err(32805);
constexpr ErrorNumber kBroken = Err(32806);    // its title lies past the end of the file
constexpr MessageNumber kUserDetail = -3;      // a user slot used as a detail message

// Hand-made: one title is longer than the tool allows, and one entry (or,
// with brokenReports, three) points past the end of the file.
std::string FixtureErrorFile(bool brokenReports) {
  // The pairs after a title are codes with their detail messages. The list closes with {0, -1} for
  // the generic detail, or with a pair whose second number is -2 and whose first is the detail
  // itself.
  ErrorBytes file;
  file.entries = {
      {Err(32770), {"Seek failed", {{0, -1}}}},
      {Err(32771), {"Read failed", {{0, -1}}}},
      {kDisk, {"Disk trouble", {{2, Msg(33000)}, {5, Msg(33001)}, {7, kUserDetail}, {0, -1}}}},
      {kOnlyEnd, {"Only the end", {{0, -1}}}},
      {kCodeEnd, {"Named end", {{1, Msg(33002)}, {Msg(33005), -2}}}},
      {kTitleFull, {kTitle40, {{0, -1}}}},
      {kTitleLong, {kTitle45, {{0, -1}}}},
      {kBroken, {"never read", {{0, -1}}}},
  };
  // The low fifteen bits of an error number are its index slot. For kAbsent that is 37, so 38
  // entries are asked for and its slot counts as part of the index, although the list above has no
  // entry for it.
  file.indexEntries = (kAbsent & 0x7FFF) + 1;
  std::size_t index = 0;
  std::string bytes = file.Build(&index);
  // An index slot takes eight bytes. The poke overwrites the first four with an offset of almost
  // 16 MB, far beyond this small file. It has to follow Build, which supplies the position of the
  // index.
  Poke32(bytes, index + 8 * (kBroken & 0x7FFF), 0x00FFFFF0);
  if (brokenReports) {
    // The entries that reports of read and seek failures use are broken too.
    Poke32(bytes, index + 8 * 2, 0x00FFFFF0);
    Poke32(bytes, index + 8 * 3, 0x00FFFFF0);
  }
  return bytes;
}

// A started library whose error file is the fixture above.
class ErrorReporterTest : public test::LoggedLibraryTest {
 protected:
  // The file must be in place before the library starts, since the started library is what the
  // tests query. Tests call this themselves because they choose between the two variants of the
  // file.
  void Begin(bool brokenReports = false) {
    const auto dir = t.UseTempDir();
    WriteFileBytes(dir / "KEB$ERR.DAT", FixtureErrorFile(brokenReports));
    StartLogged();
  }

  ErrorReporter& errors() { return t.lib().errors; }
  // An interior row of the error window as it was at answer k.
  std::string Inner(std::size_t k, int row) const {
    // Row 0 is the first row inside the frame, so row 13 is the last one and lies on screen row
    // 21.
    return seen.TextAt(k, kInnerTop + row, kInnerLeft, kInnerCols);
  }
  // What a row holding text from a column looks like.
  static std::string Line(int col, const std::string& text) {
    // The text has to fit: from column 4 there is room for 68 - 4 = 64 characters. Longer text
    // would lengthen the row and could never match, which is why tests assert a size of at most 64
    // before they compare library messages.
    std::string row(kInnerCols, ' ');
    row.replace(col, text.size(), text);
    return row;
  }
  std::vector<std::string> Screen() const {
    std::vector<std::string> rows;
    for (int r = 0; r < t.screen.rows(); ++r) rows.push_back(t.screen.Row(r));
    return rows;
  }

};

// A value that equals a code takes that code's detail; other values fall through to the end pair.
// kDisk with 9 matches neither 2, 5 nor 7 and gets the generic message 32770. For kOnlyEnd the
// values 0 and -1 repeat the numbers of the end pair itself, which must not be mistaken for a
// code. kCodeEnd with 4 gets 33005, the detail its end names.
TEST_F(ErrorReporterTest, CodeListsPickTheDetailMessage) {
  Begin();
  struct Case {
    ErrorNumber error;
    int value;
    MessageNumber detail;
    const char* title;
  } cases[] = {
      {kDisk, 2, Msg(33000), "Disk trouble"},   {kDisk, 5, Msg(33001), "Disk trouble"},
      {kDisk, 9, Msg(32770), "Disk trouble"},   {kOnlyEnd, 0, Msg(32770), "Only the end"},
      {kOnlyEnd, -1, Msg(32770), "Only the end"}, {kCodeEnd, 1, Msg(33002), "Named end"},
      {kCodeEnd, 4, Msg(33005), "Named end"},
  };
  for (const Case& c : cases) {
    MessageNumber detail = 0;
    EXPECT_STREQ(errors().GetError(c.error, c.value, &detail), c.title) << c.error << " " << c.value;
    EXPECT_EQ(detail, c.detail) << c.error << " " << c.value;
  }
}

TEST_F(ErrorReporterTest, TitlesHoldAtMostFortyCharacters) {
  Begin();
  MessageNumber detail = 0;
  EXPECT_EQ(errors().GetError(kTitleFull, 0, &detail), kTitle40);
  EXPECT_EQ(errors().GetError(kTitleLong, 0, &detail), kTitle45.substr(0, 40));
}

TEST_F(ErrorReporterTest, AMissingEntryIsReportedAndGivesTheFallback) {
  Begin();
  // The key is queued before the lookup because GetError itself puts up a box and waits when the
  // entry is missing.
  Script({keys::Esc});
  MessageNumber detail = 0;
  const std::string title = errors().GetError(kAbsent, 0, &detail);
  EXPECT_EQ(title, Text(Msg(32881)));
  EXPECT_EQ(detail, Msg(32770));
  // The report of the missing entry was shown and waited for its key.
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_LE(Text(Msg(32882)).size(), 64u);
  EXPECT_EQ(Inner(0, 1), Line(4, Text(Msg(32882))));
}

TEST_F(ErrorReporterTest, TheWindowShowsHeaderDetailAndAction) {
  Begin();
  // The text takes arguments, so the report has to format it. The value 7 passed below selects
  // this user slot through the pair {7, kUserDetail}.
  lib().messages.SetUserMessage(kUserDetail, "Drive %s is %d%% full");
  const std::vector<std::string> before = Screen();
  Script({keys::Esc});
  errors().ReportError(kDisk, 7, KIND_ERROR, {"C:", 97});

  // The header is itself a message, filled with the title and the value that was reported.
  const std::string header = FormatMessage(Text(Msg(33039)).c_str(), {"Disk trouble", 7});
  ASSERT_LE(header.size(), 64u);
  ASSERT_EQ(seen.size(), 1u);
  // Three sections: a heading at column 1, its text at column 4, and a blank row between sections.
  const std::vector<std::string> expected = {
      Line(1, Text(Msg(32771))), Line(4, header),   Line(0, ""),
      Line(1, Text(Msg(32769))), Line(4, "Drive C: is 97% full"), Line(0, ""),
      Line(1, Text(Msg(32774))), Line(4, Text(Msg(32776)))};
  for (int r = 0; r < static_cast<int>(expected.size()); ++r)
    EXPECT_EQ(Inner(0, r), expected[r]) << "row " << r;
  for (int r = 8; r < 13; ++r) EXPECT_EQ(Inner(0, r), Line(0, "")) << "row " << r;
  const std::string prompt = Text(Msg(32795));
  // The prompt sits centred on the last interior row, with the left margin rounded down when the
  // spare width is odd.
  EXPECT_EQ(Inner(0, 13), Line((kInnerCols - static_cast<int>(prompt.size())) / 2, prompt));
  EXPECT_NE(seen.Row(0, 6).find(Text(Msg(32772))), std::string::npos);

  // After the key the screen under the window is back.
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(errors().depth(), 0);
}

// Kind 9 is no named kind and gets the same action text as KIND_NOTICE. A plain message has no
// header section, so the detail text is on row 1 and the action heading moves up to row 3.
TEST_F(ErrorReporterTest, KindsTwoAndThreeDifferOnlyInTheActionText) {
  Begin();
  struct Case {
    int kind;
    MessageNumber action;
  } cases[] = {{KIND_ERROR, Msg(32776)}, {KIND_NOTICE, Msg(32775)}, {9, Msg(32775)}};
  lib().messages.SetUserMessage(kUserDetail, "short");
  // The log of answers grows across the loop, one per report, so k picks the box of the current
  // case.
  std::size_t k = 0;
  for (const Case& c : cases) {
    Script({keys::Esc});
    errors().ReportMessage(kUserDetail, c.kind);
    EXPECT_EQ(Inner(k, 1), Line(4, "short")) << c.kind;
    EXPECT_EQ(Inner(k, 3), Line(1, Text(Msg(32774)))) << c.kind;
    EXPECT_EQ(Inner(k, 4), Line(4, Text(c.action))) << c.kind;
    ++k;
  }
  EXPECT_TRUE(hookCalls.empty());
}

// The end of the program arrives here as a ProgramEnded exception. The box is still shown and
// answered first, then the library shuts down and the exit hook gets status 1.
TEST_F(ErrorReporterTest, KindOneEndsTheProgramAfterTheKey) {
  Begin();
  Script({keys::Esc});
  try {
    errors().ReportError(kDisk, 9, KIND_FATAL);
    FAIL() << "the program went on";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(lib().started);
  EXPECT_EQ(hookCalls, std::vector<int>{1});
  EXPECT_EQ(t.console.text, "\a");
}

TEST_F(ErrorReporterTest, LongTextIsCutAtTheLastRowAndTheRestSkipped) {
  Begin();
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\n";
  lib().messages.SetUserMessage(kUserDetail, text.c_str());
  Script({keys::Esc});
  errors().ReportMessage(kUserDetail, KIND_NOTICE);

  EXPECT_EQ(Inner(0, 0), Line(1, Text(Msg(32769))));
  for (int r = 1; r < 13; ++r) EXPECT_EQ(Inner(0, r), Line(4, "line " + std::to_string(r)));
  const std::string prompt = Text(Msg(32795));
  std::string last = Line(4, "line 13");
  // The prompt is drawn over the middle of the last text row and leaves the rest of that row
  // visible.
  last.replace((kInnerCols - prompt.size()) / 2, prompt.size(), prompt);
  EXPECT_EQ(Inner(0, 13), last);
}

TEST_F(ErrorReporterTest, ReportsResumeTheLibraryHotKeysWhileShown) {
  Begin();
  lib().hotKeys.SetAppIdle({[](void*) { return 0; }, nullptr});
  // Both start values differ from the expected ones, so the test also fails if onLook never runs
  // while the box is up.
  int modeWhileShown = -1, helpWhileShown = 0;
  onLook = [&] {
    modeWhileShown = lib().hotKeys.InAppHotKeys();
    helpWhileShown = lib().help.CurrentHelpContext();
  };
  const int helpBefore = lib().help.CurrentHelpContext();
  Script({keys::Esc});
  errors().ReportMessage(Msg(32770), KIND_NOTICE);
  EXPECT_EQ(modeWhileShown, 0);
  EXPECT_EQ(helpWhileShown, -1);
  EXPECT_EQ(lib().hotKeys.InAppHotKeys(), 1);
  EXPECT_EQ(lib().help.CurrentHelpContext(), helpBefore);
}

// Two boxes follow each other: the lookup reports the missing entry, then the original report goes
// ahead with the fallback title, the value 4 and the generic detail. The caller's argument "x" is
// applied to that fallback detail.
TEST_F(ErrorReporterTest, AFailingLookupIsReportedThenTheFallbackIsShown) {
  Begin();
  // Each answer waits for its own box.
  Script({keys::Esc});
  Script({keys::Esc});
  errors().ReportError(kAbsent, 4, KIND_ERROR, {"x"});
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_LE(Text(Msg(32882)).size(), 64u);
  EXPECT_EQ(Inner(0, 1), Line(4, Text(Msg(32882))));
  const std::string header = FormatMessage(Text(Msg(33039)).c_str(), {Text(Msg(32881)), 4});
  ASSERT_LE(header.size(), 64u);
  EXPECT_EQ(Inner(1, 1), Line(4, header));
  EXPECT_EQ(Inner(1, 3), Line(1, Text(Msg(32769))));
  const std::string detail = FormatMessage(Text(Msg(32770)).c_str(), {"x"});
  ASSERT_LE(detail.size(), 64u);
  EXPECT_EQ(Inner(1, 4), Line(4, detail));
  EXPECT_EQ(errors().depth(), 0);
}

// The lookup of kBroken fails, and the entries needed to report that failure are broken as well.
// The reporter then stops trying to show boxes, writes plain text to the console and ends with
// status 1, even though the caller asked for KIND_ERROR.
TEST_F(ErrorReporterTest, AFailureWhileReportingAFailureEndsTheProgram) {
  Begin(/*brokenReports=*/true);
  try {
    errors().ReportError(kBroken, 0, KIND_ERROR);
    FAIL() << "the program went on";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(t.input.fallbacksTaken, 0);  // no box waited for a key
  EXPECT_EQ(hookCalls, std::vector<int>{1});
  EXPECT_FALSE(lib().started);
  EXPECT_EQ(t.console.text,
            "GetError unable to access the system error file \"KEB$ERR.DAT\".\r\n"
            "The system error file is probably not the most current version.\r\n");
}

// Without a started library there is no error window to draw in, so even KIND_FATAL simply
// returns, and neither the screen nor the console is touched.
TEST(ErrorReporterBareTest, ReportsBeforeStartUpOrAfterShutDownShowNothing) {
  TestLibrary t;
  const std::string blank = t.screen.Row(0);
  EXPECT_NO_THROW(t.lib().errors.ReportError(Err(32800), 1, KIND_FATAL));
  EXPECT_NO_THROW(t.lib().errors.ReportMessage(Msg(32770), KIND_FATAL));
  EXPECT_EQ(t.screen.Row(10), blank);
  EXPECT_EQ(t.console.text, "");

  t.Start();
  t.lib().LibraryShutdown();
  EXPECT_EQ(t.lib().errors.errorWindow(), -1);
  EXPECT_NO_THROW(t.lib().errors.ReportError(Err(32800), 1, KIND_FATAL));
  EXPECT_EQ(t.console.text, "");
}

TEST(ErrorFileTest, OpenFailsForAMissingOrWrongFile) {
  struct Case {
    const char* bytes;  // null: no file
    // The size is given explicitly because some of the contents hold zero bytes, where a length
    // taken from the C string would stop early.
    std::size_t size;
  } cases[] = {{nullptr, 0}, {"", 0}, {"no header here", 14},
               {"x\x1A\x01\x23\xFA\x02\x01\x00", 8}, {"x\x1A\x01\x23\xFA\x03\x02\x00", 8}};
  for (const Case& c : cases) {
    TestLibrary t;
    const auto dir = t.UseTempDir();
    // Removed first so that the null case really runs without a file.
    std::filesystem::remove(dir / "KEB$ERR.DAT");
    if (c.bytes) WriteFileBytes(dir / "KEB$ERR.DAT", std::string(c.bytes, c.size));
    EXPECT_EQ(t.lib().errors.OpenErrorFile(), -1) << c.size;
    EXPECT_EQ(t.lib().errors.errorWindow(), -1);
  }
}

// A plain buffered window of the given size at the top left, made current.
struct WrapWindow {
  // The buffer is as large as the window, so nothing scrolls. WriteWrapped works on the current
  // window, hence the selection.
  WrapWindow(int rows, int cols) {
    handle = t.lib().windows.OpenWindow(0, 0, rows, cols, rows, cols, 0, nullptr, 0, 0, 0, 0, 0);
    t.lib().windows.SelectWindow(handle);
  }
  int Write(int row, int col, const char* text) {
    return t.lib().errors.WriteWrapped(row, col, text, 0);
  }
  std::string Row(int r, int cols) {
    // The text is read from the screen, which shows the buffered window's contents only after a
    // refresh.
    t.lib().windows.RefreshWindow();
    return t.screen.Text(r, 0, cols);
  }
  TestLibrary t;
  int handle = -1;
};

// The result is the row after the last one written, or -1 when text is left over. A line breaks at
// the last blank within the width: in "abc def ghi" at width 7 the blank after "def" lies just
// outside, so the break comes after "abc", while "def ghi" fits because the text ends there. A
// word wider than the window is cut at the edge, and empty text returns its row unchanged.
TEST(WriteWrappedTest, BreaksAtBlanksAndLineFeeds) {
  struct Case {
    const char* text;
    int rows, cols, row, col;
    int result;
    std::vector<std::string> lines;  // from row 0, padded to the width
  } cases[] = {
      {"abc def ghi", 4, 7, 0, 0, 2, {"abc", "def ghi"}},
      {"ab\ncd", 4, 7, 0, 0, 2, {"ab", "cd"}},
      {"abc    def", 4, 6, 0, 0, 2, {"abc", "def"}},
      {"word   \nnext", 4, 10, 0, 0, 2, {"word", "next"}},
      {"a\n\nb", 4, 5, 0, 0, 3, {"a", "", "b"}},
      {"abcdefghij", 4, 4, 0, 0, 3, {"abcd", "efgh", "ij"}},
      {"one two three", 4, 10, 1, 3, 4, {"", "   one", "   two", "   three"}},
      {"fits", 2, 4, 1, 0, 2, {"", "fits"}},
      {"aa bb cc", 2, 3, 0, 0, -1, {"aa", "bb"}},
      {"", 2, 4, 3, 0, 3, {"", ""}},
  };
  for (const Case& c : cases) {
    // A new window for each case, so rows left over from an earlier text cannot hide a missing or
    // extra line.
    WrapWindow w(c.rows, c.cols);
    EXPECT_EQ(w.Write(c.row, c.col, c.text), c.result) << c.text;
    for (int r = 0; r < c.rows; ++r) {
      std::string expected = r < static_cast<int>(c.lines.size()) ? c.lines[r] : "";
      expected.resize(c.cols, ' ');
      EXPECT_EQ(w.Row(r, c.cols), expected) << c.text << " row " << r;
    }
  }
}

TEST(WriteWrappedTest, AFullWindowTakesNothingMoreInTheSameSequence) {
  WrapWindow w(2, 6);
  EXPECT_EQ(w.Write(0, 0, "one two three"), -1);
  // Row 1 exists, but the previous write ran out of room, and that state lasts until a write
  // starts at row 0 again. "two" therefore stays where it is.
  EXPECT_EQ(w.Write(1, 0, "four"), -1);
  EXPECT_EQ(w.Row(1, 6), "two   ");
  // A new sequence starts at row 0.
  EXPECT_EQ(w.Write(0, 0, "five"), 1);
  EXPECT_EQ(w.Row(0, 6), "five  ");
}

TEST(WriteWrappedTest, NoCurrentWindowGivesMinusTwo) {
  TestLibrary t;
  EXPECT_EQ(t.lib().errors.WriteWrapped(0, 0, "text", 0), -2);
  // Empty text has nothing to write, so its row comes back even though there is no current window.
  EXPECT_EQ(t.lib().errors.WriteWrapped(4, 0, "", 0), 4);
}

// With six columns the last usable one is 5. Starting further right gives -1 at once, even for a
// single character.
TEST(WriteWrappedTest, AColumnAtOrBeyondTheWidthHasNoRoom) {
  WrapWindow w(2, 6);
  EXPECT_EQ(w.Write(0, 6, "x"), -1);
  EXPECT_EQ(w.Write(0, 9, "x"), -1);
}

}  // namespace
}  // namespace keb
