// The help windows: pages, notices, the no-help window, the key legend and
// the usage window, run with scripted keys.
#include <gtest/gtest.h>

#include <functional>

#include "tests/screenlib/help/help_test_base.h"
#include "tests/support/modal_steps.h"

namespace keb::helptest {
namespace {

class ViewerTest : public HelpTest {
 protected:
  explicit ViewerTest(int rows = 25) : HelpTest(rows) {}

  // Opens a user file whose context 0 is the chain and pushes context 0.
  void OpenChain(const std::vector<PageSpec>& chain) {
    HelpFileLayout layout;
    layout.chains = {chain};
    ASSERT_EQ(OpenUser(layout), 0);
    lib().help.PushHelpContext(0);
  }
  // Runs a help operation; true when the screen came back as it was and the
  // whole script was used.
  bool Run(const std::function<void()>& f) {
    const std::string before = Screen();
    f();
    return Screen() == before && t.input.Done();
  }
  bool RunHelp() {
    return Run([&] { lib().help.ShowHelp(); });
  }
};

TEST_F(ViewerTest, PageWindowIsCentredWithThePagesOwnSize) {
  PageSpec p = Page("Centred page");
  p.height = 9;
  p.width = 36;
  p.bufferRows = 7;
  p.bufferCols = 34;
  OpenChain({p});
  const std::string before = Screen();
  Press(KEY_CANCEL);
  ASSERT_TRUE(RunHelp());

  const int shot = log.FirstShowing("Centred page");
  ASSERT_GE(shot, 0);
  // Nine rows by 36, centred below the title line.
  const int top = 9, left = 22;
  EXPECT_EQ(log.TextAt(shot, top + 1, left + 1, 12), "Centred page");
  // Frame corners at the outer edges; the screen just outside is untouched.
  const uint8_t* frame = lib().windows.FrameChars(1);
  EXPECT_EQ(uint8_t(log.TextAt(shot, top, left, 1)[0]), frame[2]);
  EXPECT_EQ(uint8_t(log.TextAt(shot, top + 8, left + 35, 1)[0]), frame[5]);
  const std::size_t stride = 81;
  EXPECT_EQ(log.TextAt(shot, top + 1, left - 1, 1), before.substr((top + 1) * stride + left - 1, 1));
  EXPECT_EQ(log.TextAt(shot, top + 9, left, 36), before.substr((top + 9) * stride + left, 36));
  // Text in index 2 of the help palette entry.
  EXPECT_EQ(log.AttrAt(shot, top + 1, left + 1), lib().windows.ActiveTable()->entries[2].attr[2]);
}

TEST_F(ViewerTest, SinglePageGivesBothNoticesAndKeyTenRedraws) {
  OpenChain({Page("Only page")});
  Press(KEY_PAGE_UP);
  LetNoticeTimeOut();
  Press(KEY_PAGE_DOWN);
  Press(KEY_CANCEL);  // ends the notice's wait early
  Press(KEY_NEXT);
  Press(KEY_CANCEL);
  ASSERT_TRUE(RunHelp());

  const std::string previous = Probe(Msg(32865));
  const std::string next = Probe(Msg(32866));
  EXPECT_EQ(log.Sequence({previous, next, "Only page"}), (std::vector<int>{2, 0, 2, 1, 2}));
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(ViewerTest, KeyTenAfterTheLastPageGoesBackToTheFirst) {
  OpenChain({Page("Page A"), Page("Page B"), Page("Page C")});
  Press(KEY_PAGE_DOWN);
  Press(KEY_PAGE_DOWN);
  Press(KEY_NEXT);
  Press(KEY_NEXT);
  Press(KEY_PAGE_DOWN);
  Press(KEY_PAGE_UP);
  Press(KEY_CANCEL);
  ASSERT_TRUE(RunHelp());
  // A, B, C, then key 10 to A (not B), key 10 to B, key 21 to C, key 20 to B.
  EXPECT_EQ(log.Sequence({"Page A", "Page B", "Page C"}),
            (std::vector<int>{0, 1, 2, 0, 1, 2, 1}));
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(ViewerTest, KeyEightOpensTheLegendWhichAnswersItWithANotice) {
  OpenChain({Page("The page")});
  Press(KEY_HELP);  // legend over the page
  Press(KEY_HELP);  // notice inside the legend
  Press(KEY_CANCEL);
  Press(KEY_CANCEL);  // leaves the legend
  Press(KEY_CANCEL);  // leaves the page
  ASSERT_TRUE(RunHelp());
  const std::string legend = Probe(Msg(32946));
  const std::string notice = Probe(Msg(32947));
  EXPECT_EQ(log.Sequence({notice, legend, "The page"}), (std::vector<int>{2, 1, 0, 1, 2}));
}

TEST_F(ViewerTest, NoHelpWindowAnswersEachKey) {
  lib().help.PushHelpContext(-1);
  Press(KEY_NEXT);  // nothing
  Press(KEY_PAGE_UP);
  Press(KEY_CANCEL);
  Press(KEY_PAGE_DOWN);
  Press(KEY_CANCEL);
  Press(KEY_HELP);
  Press(KEY_CANCEL);
  Press(KEY_UP);  // no role: the usage window
  Press(KEY_CANCEL);
  Press(KEY_CANCEL);
  ASSERT_TRUE(RunHelp());
  const std::string noHelp = Probe(Msg(32862));
  EXPECT_EQ(log.Sequence({Probe(Msg(32865)), Probe(Msg(32866)), Probe(Msg(32946)),
                          Probe(Msg(32867)), noHelp}),
            (std::vector<int>{4, 0, 4, 1, 4, 2, 4, 3, 4}));
  const int shot = log.FirstShowing(noHelp);
  // Inside the no-help window, seven rows by forty centred at row 10, column 20.
  EXPECT_EQ(log.TextAt(shot, 11, 21, int(noHelp.size())), noHelp);
  // Two notices and the usage window beep; key 10 does nothing.
  EXPECT_EQ(Beeps(), 3);
}

TEST_F(ViewerTest, RightButtonReleaseClosesEveryHelpWindow) {
  HelpFileLayout layout;
  layout.chains = {{Page("Clicked page")}};
  ASSERT_EQ(OpenUser(layout), 0);
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  Help& help = lib().help;
  HelpViewer& viewer = lib().helpViewer;
  const Case cases[] = {
      {"page", [&] { help.PushHelpContext(0); help.ShowHelp(); help.PopHelpContext(); }},
      {"no help", [&] { viewer.ShowNoHelp(); }},
      {"legend", [&] { viewer.ShowKeyLegend(); }},
      {"usage", [&] { viewer.ShowHelpUsage(1); }},
  };
  for (const Case& c : cases) {
    RightClick();
    EXPECT_TRUE(Run(c.run)) << c.what;
  }
}

TEST_F(ViewerTest, LeftClicksAreIgnored) {
  lib().help.PushHelpContext(-1);
  t.input.Click(30, 12, 1);
  Press(KEY_CANCEL);
  ASSERT_TRUE(RunHelp());
  EXPECT_EQ(Beeps(), 0);  // no usage window
}

TEST_F(ViewerTest, UsageWindowHasTheLegendLineOnlyOutsideTheLegend) {
  const std::string legendLine = Probe(Msg(32873));
  const std::string heading = Probe(Msg(32867));
  for (int flag : {1, 0}) {
    log.Clear();
    Press(KEY_CANCEL);
    ASSERT_TRUE(Run([&] { lib().helpViewer.ShowHelpUsage(flag); })) << flag;
    const int rows = flag ? 13 : 11;
    const int top = flag ? 7 : 8;  // centred below the title line
    const int left = 15;
    ASSERT_FALSE(log.shots.empty());
    EXPECT_EQ(log.TextAt(0, top + 1, left + 1, int(heading.size())), heading) << flag;
    EXPECT_EQ(log.Seen(legendLine), flag == 1) << flag;
    const std::string foot = lib().GetMessage(Msg(32795));
    EXPECT_EQ(log.TextAt(0, top + rows - 2, left + 1 + (48 - int(foot.size())) / 2,
                         int(foot.size())),
              foot)
        << flag;
  }
  // From the legend, a key without a role shows the short usage window.
  log.Clear();
  Press(KEY_UP);
  Press(KEY_CANCEL);
  Press(KEY_CANCEL);
  ASSERT_TRUE(Run([&] { lib().helpViewer.ShowKeyLegend(); }));
  EXPECT_TRUE(log.Seen(heading));
  EXPECT_FALSE(log.Seen(legendLine));
}

constexpr MessageNumber kLegendNames[24] = {
    Msg(32874), Msg(32884), Msg(32886), Msg(32888), Msg(32890), Msg(32893),
    Msg(32894), Msg(32896), Msg(32872), Msg(32900), Msg(32902), Msg(32953),
    Msg(32904), Msg(32906), Msg(32908), Msg(32910), Msg(32912), Msg(32914),
    Msg(32918), Msg(32917), Msg(32868), Msg(32870), Msg(32922), Msg(32924)};

class LegendTest : public ViewerTest {
 protected:
  explicit LegendTest(int rows = 25) : ViewerTest(rows) {}

  // Whether a shot shows the legend row of a key on a buffer line: its name
  // at column 0 and its label at column 20 inside the frame.
  bool ShowsRow(int shot, int line, int key) {
    const int row = lib().windows.Geometry().firstRow + 1 + line;
    const std::string name = lib().GetMessage(kLegendNames[key]);
    const std::string label = lib().overlay.KeyLabel(key);
    return log.TextAt(shot, row, 1, int(name.size())) == name &&
           log.TextAt(shot, row, 21, int(label.size())) == label;
  }
  // The key whose row a shot shows first (buffer line 2), or -1.
  int FirstRowOf(int shot) {
    for (int k = 0; k < 24; ++k)
      if (ShowsRow(shot, 2, k)) return k;
    return -1;
  }
  // The keys whose rows a shot shows anywhere.
  std::vector<int> RowsOf(int shot) {
    const int lines = lib().windows.Geometry().rows - lib().windows.Geometry().firstRow - 2;
    std::vector<int> keys;
    for (int k = 0; k < 24; ++k)
      for (int line = 2; line < lines; ++line)
        if (ShowsRow(shot, line, k)) {
          keys.push_back(k);
          break;
        }
    return keys;
  }
  // The first shot of the page that starts with a key's row.
  int ShotOfPage(int key) {
    for (int i = 0; i < int(log.shots.size()); ++i)
      if (FirstRowOf(i) == key) return i;
    return -1;
  }
  static std::vector<int> AllKeys() {
    std::vector<int> keys(24);
    for (int k = 0; k < 24; ++k) keys[k] = k;
    return keys;
  }
  // The first legend row of each page in the order the pages were shown.
  std::vector<int> PageStarts() {
    std::vector<int> starts;
    for (int i = 0; i < int(log.shots.size()); ++i) {
      const int k = FirstRowOf(i);
      if (k >= 0 && (starts.empty() || starts.back() != k)) starts.push_back(k);
    }
    return starts;
  }
};

TEST_F(LegendTest, PagesThroughTheRowsThatDoNotFit) {
  Pause();
  Press(KEY_PAGE_UP);  // first page: notice
  Press(KEY_CANCEL);
  Press(KEY_PAGE_DOWN);
  Press(KEY_PAGE_DOWN);  // last page: notice
  Press(KEY_CANCEL);
  Press(KEY_NEXT);  // wraps to the first page
  Press(KEY_CANCEL);
  ASSERT_TRUE(Run([&] { lib().helpViewer.ShowKeyLegend(); }));
  EXPECT_EQ(Beeps(), 2);

  const std::vector<int> starts = PageStarts();
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], 0);
  EXPECT_EQ(starts[2], 0);
  // The two pages hold every row once, the second going on where the
  // first stopped.
  const int firstShot = ShotOfPage(0);
  std::vector<int> all = RowsOf(firstShot);
  for (int k : RowsOf(ShotOfPage(starts[1]))) all.push_back(k);
  EXPECT_EQ(all, AllKeys());

  // The window covers the screen below the title line, full width.
  const ScreenGeometry& g = lib().windows.Geometry();
  EXPECT_EQ(log.TextAt(firstShot, g.firstRow + 1, 1, int(Probe(Msg(32946), 30).size())),
            Probe(Msg(32946), 30));
  const uint8_t* frame = lib().windows.FrameChars(2);
  EXPECT_EQ(uint8_t(log.TextAt(firstShot, g.firstRow, 0, 1)[0]), frame[2]);
  EXPECT_EQ(uint8_t(log.TextAt(firstShot, g.rows - 1, 79, 1)[0]), frame[5]);
}

class TallLegendTest : public LegendTest {
 protected:
  TallLegendTest() : LegendTest(50) {}
};

TEST_F(TallLegendTest, AllRowsOnOnePage) {
  Pause();
  Press(KEY_PAGE_DOWN);
  Press(KEY_CANCEL);
  Press(KEY_NEXT);  // the first page again
  Press(KEY_CANCEL);
  ASSERT_TRUE(Run([&] { lib().helpViewer.ShowKeyLegend(); }));
  EXPECT_EQ(PageStarts(), std::vector<int>{0});
  ASSERT_FALSE(log.shots.empty());
  EXPECT_EQ(RowsOf(0).size(), 24u);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_TRUE(log.Seen(Probe(Msg(32866))));
}

class SmallLegendTest : public LegendTest {
 protected:
  SmallLegendTest() : LegendTest(12) {}
};

TEST_F(SmallLegendTest, EveryRowIsReachedPageByPage) {
  // Each key is followed by a pause long enough for a notice to end, so
  // presses past the last page give notices and are otherwise harmless.
  Pause();
  for (int i = 0; i < 12; ++i) {
    Press(KEY_PAGE_DOWN);
    LetNoticeTimeOut();
  }
  for (int i = 0; i < 12; ++i) {
    Press(KEY_PAGE_UP);
    LetNoticeTimeOut();
  }
  Press(KEY_CANCEL);
  ASSERT_TRUE(Run([&] { lib().helpViewer.ShowKeyLegend(); }));

  const std::vector<int> starts = PageStarts();
  ASSERT_GE(starts.size(), 3u);
  EXPECT_EQ(starts.front(), 0);
  EXPECT_EQ(starts.back(), 0);
  // Forward, each page starts after the last row of the one before; the rows
  // seen on all pages together are every row once.
  std::vector<int> seen;
  for (int i = 0; i < int(log.shots.size()); ++i) {
    if (FirstRowOf(i) < 0) continue;
    for (int k : RowsOf(i))
      if (std::find(seen.begin(), seen.end(), k) == seen.end()) seen.push_back(k);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, AllKeys());
  // Paging back retraces the same pages.
  const std::size_t pages = (starts.size() + 1) / 2;
  for (std::size_t i = 0; i < pages; ++i) EXPECT_EQ(starts[i], starts[starts.size() - 1 - i]);
  // Presses past either end give notices: 24 presses, pages - 1 moves each way.
  EXPECT_EQ(Beeps(), 24 - 2 * int(pages - 1));
}

class DamagedPageTest : public ViewerTest {};

TEST_F(DamagedPageTest, PagesThatCannotBeShownAreReported) {
  struct Case {
    const char* what;
    PageSpec page;
    bool reported;
    bool shown;
    bool textSeen;
  };
  auto page = [](uint8_t height, uint8_t width, uint8_t rows, uint8_t cols, uint8_t frame = 1) {
    PageSpec p = Page("Damaged text");
    p.height = height;
    p.width = width;
    p.bufferRows = rows;
    p.bufferCols = cols;
    p.frameStyle = frame;
    return p;
  };
  const Case cases[] = {
      {"taller than the screen", page(40, 30, 38, 28), true, false, false},
      {"wider than the screen", page(7, 90, 5, 88), true, false, false},
      {"too small for its frame", page(1, 0, 5, 28), true, false, false},
      {"no buffer rows", page(7, 30, 0, 28), true, true, false},
      {"no buffer columns", page(7, 30, 5, 0), true, true, false},
      {"buffer larger than the window", page(5, 20, 60, 200), false, true, true},
      {"buffer smaller than the window", page(9, 40, 2, 10), false, true, true},
  };
  for (const Case& c : cases) {
    OpenChain({c.page});
    log.Clear();
    const int beeps = Beeps();
    if (c.reported) Press(KEY_CANCEL);
    if (c.shown) Press(KEY_CANCEL);
    EXPECT_TRUE(RunHelp()) << c.what;
    EXPECT_EQ(Beeps() - beeps, c.reported ? 1 : 0) << c.what;
    EXPECT_EQ(log.Seen("Damaged"), c.textSeen) << c.what;
    lib().help.PopHelpContext();
  }
}

TEST_F(DamagedPageTest, TextLongerThanTheWindowIsReportedAndShownCut) {
  PageSpec p = Page("First line\nsecond\nthird\nfourth\nfifth\nsixth\nseventh");
  OpenChain({p});
  Press(KEY_CANCEL);  // the report
  Press(KEY_CANCEL);
  ASSERT_TRUE(RunHelp());
  EXPECT_EQ(Beeps(), 1);
  const int shot = log.FirstShowing("First line");
  ASSERT_GE(shot, 0);
  EXPECT_NE(log.shots[shot].find("fifth"), std::string::npos);
  EXPECT_EQ(log.shots[shot].find("sixth"), std::string::npos);
}

TEST_F(DamagedPageTest, DirectPageDrawsOnTheScreen) {
  PageSpec p = Page("Direct page");
  p.direct = 1;
  OpenChain({p});
  Press(KEY_CANCEL);
  ASSERT_TRUE(RunHelp());
  const int shot = log.FirstShowing("Direct page");
  ASSERT_GE(shot, 0);
  // Inside the page window, seven rows by thirty centred at row 10, column 25.
  EXPECT_EQ(log.TextAt(shot, 11, 26, 11), "Direct page");
}

// The key legend and the no-help window driven one event at a time: a page
// key shows the other page at once, the first page comes back the same, and
// the cancel key ends the window with the screen as it was.
Event CommandStep(int key) {
  Event e;
  e.kind = EV_COMMAND;
  e.code = static_cast<uint16_t>(key);
  return e;
}

TEST_F(ViewerTest, TheLegendAndTheNoHelpWindowStepOneEventAtATime) {
  const std::string before = Screen();
  HelpViewer::LegendRun legend(lib().helpViewer);
  ASSERT_EQ(legend.Open(), kStepOpen);
  legend.Show();
  const std::string first = Screen();
  EXPECT_NE(first, before);
  EXPECT_NE(first.find(Probe(Msg(32874))), std::string::npos);
  EXPECT_FALSE(test::StepWith(lib().input, legend, CommandStep(KEY_PAGE_DOWN)));
  EXPECT_NE(Screen(), first);
  EXPECT_FALSE(test::StepWith(lib().input, legend, CommandStep(KEY_PAGE_UP)));
  EXPECT_EQ(Screen(), first);
  EXPECT_TRUE(test::StepWith(lib().input, legend, CommandStep(KEY_CANCEL)));
  EXPECT_EQ(legend.Close(), 0);
  EXPECT_EQ(Screen(), before);

  HelpViewer::NoHelpRun none(lib().helpViewer);
  ASSERT_EQ(none.Open(), kStepOpen);
  none.Show();
  EXPECT_NE(Screen().find(Probe(Msg(32862))), std::string::npos);
  EXPECT_FALSE(test::StepWith(lib().input, none, CommandStep(KEY_NEXT)));
  EXPECT_TRUE(test::StepWith(lib().input, none, CommandStep(KEY_CANCEL)));
  EXPECT_EQ(none.Close(), 0);
  EXPECT_EQ(Screen(), before);
}

}  // namespace
}  // namespace keb::helptest
