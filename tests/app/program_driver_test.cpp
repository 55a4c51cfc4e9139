#include "app/program_driver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/palette_menus.h"
#include "app/program_config.h"
#include "tests/app/app_session.h"
#include "tests/support/read_fault_files.h"

namespace keb::apptest {
namespace {

using test::FakeClock;
using test::ProgramEnded;
using test::ScriptedInput;
namespace keys = test::keys;

namespace fs = std::filesystem;

// The clock of the run; on each read it notes the sign-on screen while that
// is up (the title at the very start of row 0, where the title line later
// draws its frame).
class SignOnWatch : public Clock {
 public:
  SignOnWatch(FakeClock& clock, const CellScreen& screen) : clock_(clock), screen_(screen) {}
  DosTime Now() override {
    if (rows.empty() && screen_.Row(0).rfind(kProgramMessages[0], 0) == 0)
      for (int r = 0; r < 3; ++r) rows.push_back(TrimRight(screen_.Row(r)));
    return clock_.Now();
  }
  DosDate Today() override { return clock_.Today(); }
  void Pause(int ms) override { clock_.Pause(ms); }

  std::vector<std::string> rows;  // rows 0 to 2 of the sign-on screen

 private:
  FakeClock& clock_;
  const CellScreen& screen_;
};

// A whole program run on fakes in a temporary directory holding the data
// files and CONFIG.KEB.
struct ProgramRun {
  explicit ProgramRun(const std::string& config = "KEBColor CGBwYMR\r\n") {
    dir = t.UseTempDir();
    if (!config.empty()) WriteFileBytes(dir / "CONFIG.KEB", config);
    t.input.emptyPollLimit = 200;
    platform.files = &t.files;
    platform.clock = &watch;
    platform.keyboard = &t.input;
    platform.mouse = &t.input;
    platform.video = &t.screen;
    platform.console = &t.console;
    platform.exit = &t.exit;
    overlayBefore = Overlay();
    configBefore = Config();
  }

  // The program on a library of the run's own, so the test can look into it.
  int Run() {
    library = std::make_unique<Library>(platform);
    lib = library.get();
    return RunProgram(*lib, options);
  }
  // The status the program ended with through its exit, or -1 when it returned.
  int RunToExit() {
    try {
      Run();
    } catch (const ProgramEnded& e) {
      return e.status;
    }
    return -1;
  }
  AppState& App() { return keb::App(*lib); }
  std::string Overlay() { return ReadFileBytes(dir / "$KEB.OVL"); }
  std::string Config() { return ReadFileBytes(dir / "CONFIG.KEB"); }
  bool ScreenBlank() {
    for (int r = 0; r < t.screen.rows(); ++r)
      if (!TrimRight(t.screen.Row(r)).empty()) return false;
    return true;
  }

  TestLibrary t;
  fs::path dir;
  SignOnWatch watch{t.clock, t.screen};
  HostServices platform;
  ProgramOptions options;
  std::unique_ptr<Library> library;
  Library* lib = nullptr;
  std::string overlayBefore, configBefore;
};

// Where the second palette table's entries start in an overlay file.
std::size_t SecondTableEntries(const std::string& overlay) {
  const std::size_t base = overlay.find(char(kHeaderEndOfText)) + kHeaderTailSize;
  const std::size_t d0 = static_cast<uint8_t>(overlay[base]) | static_cast<uint8_t>(overlay[base + 1]) << 8;
  const std::size_t n1 = static_cast<uint8_t>(overlay[base + d0]);
  return base + d0 + 1 + kPaletteEntrySize * n1 + 1;
}

// Entry 0, normal foreground: black, a colour the loaded entry does not have.
void EditNormalForegroundOfEntry0(ScriptedInput& in) {
  Pick(in, 0);
  Pick(in, 0);
  Pick(in, 0);
  in.Keys({keys::Esc, keys::Esc});
}

// The overlay after that edit was saved.
std::string WithEntry0Black(std::string overlay) {
  const std::size_t at = SecondTableEntries(overlay);
  overlay[at] = static_cast<char>(overlay[at] & 0x70);
  overlay[at + 3] = static_cast<char>(overlay[at] | 0x80);
  return overlay;
}

// What a run that stopped before the library started must have left: a
// library neither configured nor started, a blank screen, the mouse never
// taken, both files as they were.
void ExpectNothingTouched(ProgramRun& run) {
  ASSERT_NE(run.lib, nullptr);
  EXPECT_FALSE(run.lib->started);
  EXPECT_EQ(run.lib->config.messageFile, LibraryConfig().messageFile);
  EXPECT_EQ(run.lib->config.signOn[0], LibraryConfig().signOn[0]);
  EXPECT_FALSE(run.t.input.installed());
  EXPECT_TRUE(run.ScreenBlank());
  EXPECT_EQ(run.Overlay(), run.overlayBefore);
}

TEST(ProgramDriver, MissingConfigFileRefusesBeforeTheLibraryStarts) {
  for (bool asDirectory : {false, true}) {
    SCOPED_TRACE(asDirectory ? "directory" : "no file");
    ProgramRun run("");
    if (asDirectory) fs::create_directory(run.dir / "CONFIG.KEB");
    EXPECT_EQ(run.RunToExit(), 1);
    EXPECT_EQ(run.t.console.text, "There is no CONFIG.KEB file to update!");
    ExpectNothingTouched(run);
  }
}

TEST(ProgramDriver, AConfigFileThatCannotBeReadEndsBeforeTheLibraryStarts) {
  // Taken for the defaults, the colours of a file that failed part-way would
  // be saved over the user's own: the run ends before anything starts.
  std::string config = "Name Someone\r\n";
  while (config.size() < 1200) config += "Area Something\r\n";
  config += "KEBColor WRGBcyn\r\n";
  const struct {
    long after;
    int error;
    const char* reason;
  } cases[] = {
      {0, EIO, "Input/output error"},
      {512, EIO, "Input/output error"},
      {700, EACCES, "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    ProgramRun run(config);
    test::ReadFaultFiles faulty(&run.t.env);
    faulty.SetCurrentDirectory(run.dir.string());
    faulty.FailReadsOf("CONFIG.KEB", c.after, c.error);
    run.platform.files = &faulty;
    run.t.input.Key(keys::Esc);
    EXPECT_EQ(run.RunToExit(), 1);
    EXPECT_EQ(run.t.console.text, "");
    EXPECT_EQ(run.t.console.errors, std::string("kebcolor: CONFIG.KEB: cannot read it: ") + c.reason + "\n");
    ExpectNothingTouched(run);
    EXPECT_EQ(run.Config(), config);
  }
}

TEST(ProgramDriver, StartsWithItsOwnIdentityAndEndsCleanly) {
  ProgramRun run;
  bool configured = false;
  run.t.input.Stage([&] {
    configured = true;
    const LibraryConfig& c = run.lib->config;
    EXPECT_EQ(c.errorFile, "KEB$ERR.DAT");
    EXPECT_EQ(c.helpFile, "KEB$HELP.DAT");
    EXPECT_EQ(c.messageFile, "KEB$MSG.DAT");
    EXPECT_EQ(c.overlayFile, "$KEB.OVL");
    ASSERT_EQ(c.programMessageCount, 4);
    const char* const texts[4] = {"KEBColor Palette Adjuster", "KEBColor", "v0.50", "Select Palette"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(c.programMessages[i], texts[i]) << i;
  });
  run.t.input.Stage([&] {
    EXPECT_TRUE(run.t.input.installed());
    EXPECT_NE(run.t.screen.Row(1).find("KEBColor Palette Adjuster  v0.50"), std::string::npos);
    Window* w = nullptr;
    run.lib->windows.CurrentWindow(&w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->titleText, "Select Palette");
    run.t.input.Key(keys::Esc);
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(configured);
  EXPECT_EQ(run.t.input.StagesLeft(), 0u);

  // The sign-on screen: title and version, then the two credit lines.
  ASSERT_EQ(run.watch.rows.size(), 3u);
  EXPECT_EQ(run.watch.rows[0], "KEBColor Palette Adjuster  v0.50");
  for (int i = 0; i < 2; ++i) {
    const std::string line = kCreditLines[i];
    EXPECT_FALSE(TrimRight(line).empty());
    EXPECT_LT(line.size(), 80u);
    EXPECT_EQ(run.watch.rows[1 + i], line);
  }

  // Shut down: blank screen, mouse given back, nothing written.
  EXPECT_TRUE(run.ScreenBlank());
  EXPECT_FALSE(run.t.input.installed());
  EXPECT_EQ(run.t.console.text, "");
  EXPECT_EQ(run.Overlay(), run.overlayBefore);
  EXPECT_EQ(run.Config(), run.configBefore);
}

TEST(ProgramDriver, NoRealChangeAsksNothingAndWritesNothing) {
  struct Case {
    const char* what;
    std::vector<KeyPair> keys;
  };
  const Case cases[] = {
      {"leave at once", {keys::Esc}},
      {"current colour chosen", {keys::Enter, keys::Enter, keys::Enter, keys::Esc, keys::Esc}},
      {"colour menu left", {keys::Enter, keys::Enter, keys::Esc, keys::Esc, keys::Esc}},
      {"message colour kept", {keys::End, keys::Enter, keys::Enter, keys::Enter, keys::Esc, keys::Esc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    for (KeyPair k : c.keys) run.t.input.Key(k);
    // A save question would wait for an answer the script does not give.
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.t.input.Done());
    EXPECT_EQ(run.Overlay(), run.overlayBefore);
    EXPECT_EQ(run.Config(), run.configBefore);
  }
}

TEST(ProgramDriver, SaveQuestionDecidesWhetherBothFilesAreWritten) {
  enum Answer { kYes, kNo, kCancel };
  struct Case {
    const char* what;
    Answer answer;
    bool saves;
  };
  const Case cases[] = {{"yes, as preselected", kYes, true}, {"no", kNo, false}, {"escape", kCancel, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    EditNormalForegroundOfEntry0(run.t.input);
    run.t.input.Stage([&] {
      ASSERT_EQ(run.App().paletteChanged, 1);
      EXPECT_EQ(run.App().mainChoice, 0xFF);
      Window* w = nullptr;
      run.lib->windows.CurrentWindow(&w);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->titleText, run.lib->GetMessage(Msg(33192)));
      // Centred below the title line.
      EXPECT_EQ(w->params.top, 11);
      EXPECT_EQ(w->params.left, 31);
      switch (c.answer) {
        case kYes:
          run.t.input.Key(keys::Enter);
          break;
        case kNo:
          // Typing the start of an answer moves the highlight to it.
          run.t.input.Keys({keys::Char(run.lib->GetMessage(Msg(32777))[0]), keys::Enter});
          break;
        case kCancel:
          run.t.input.Key(keys::Esc);
          break;
      }
    });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(run.t.input.StagesLeft(), 0u);
    if (c.saves) {
      EXPECT_EQ(run.Overlay(), WithEntry0Black(run.overlayBefore));
      EXPECT_EQ(run.Config(), run.configBefore + "KEBColor CGBwYMR\r\n");
    } else {
      EXPECT_EQ(run.Overlay(), run.overlayBefore);
      EXPECT_EQ(run.Config(), run.configBefore);
    }
    EXPECT_EQ(run.t.console.text, "");
  }
}

TEST(ProgramDriver, SavedLineCarriesTheLettersOfTheColoursRead) {
  struct Case {
    std::string config;
    std::string letters;
  };
  const Case cases[] = {
      {"KEBColor WRGBcyn\r\n", "WRGBcyn"},
      {"Name Someone\r\n", "CGBwYMR"},
      // Letters come from the colours: a short word keeps defaults, unknown letters too.
      {"KEBColor RG\r\n", "RGBwYMR"},
      {"KEBColor WWmWWWW\r\n", "WWBWWWW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    ProgramRun run(c.config);
    EditNormalForegroundOfEntry0(run.t.input);
    run.t.input.Key(keys::Enter);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(run.Config(), c.config + "KEBColor " + c.letters + "\r\n");
  }
}

TEST(ProgramDriver, ChangingAColourBackStillAsksAndSaves) {
  ProgramRun run;
  const std::size_t at = SecondTableEntries(run.overlayBefore);
  const int loadedForeground = run.overlayBefore[at] & 0x0F;
  ScriptedInput& in = run.t.input;
  Pick(in, 0);
  Pick(in, 0);
  Pick(in, 0);  // black
  Pick(in, 0);
  Pick(in, loadedForeground);
  in.Keys({keys::Esc, keys::Esc});
  bool asked = false;
  run.t.input.Stage([&] {
    asked = true;
    in.Key(keys::Enter);
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(asked);
  EXPECT_EQ(run.Config(), run.configBefore + "KEBColor CGBwYMR\r\n");
  // The loaded bytes follow the editor's rule already, so they come back unchanged.
  EXPECT_EQ(run.Overlay(), run.overlayBefore);
}

TEST(ProgramDriver, ExitHotKeyEndsWithStatusZeroAndWritesNothing) {
  struct Case {
    const char* what;
    std::vector<int> path;  // items picked before the hot key
  };
  const Case cases[] = {{"main menu", {}}, {"colour menu", {0, 0}}, {"message colour menu", {6, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    ScriptedInput& in = run.t.input;
    // An unsaved edit first: message slot 0 to blue.
    Pick(in, 6);
    Pick(in, 0);
    Pick(in, 0);
    in.Key(keys::Esc);
    for (int item : c.path) Pick(in, item);
    in.Key(keys::AltX);
    run.t.input.Stage([&] {
      EXPECT_EQ(run.App().paletteChanged, 1);
      Window* w = nullptr;
      run.lib->windows.CurrentWindow(&w);
      ASSERT_NE(w, nullptr);
      // The question names the program by its short name, message 1.
      const std::string exitWord = run.lib->GetMessage(Msg(32839));
      EXPECT_EQ(w->titleText, exitWord + " KEBColor");
      in.Key(keys::Enter);  // yes is preselected
    });
    EXPECT_EQ(run.RunToExit(), 0);
    EXPECT_EQ(run.t.input.StagesLeft(), 0u);
    EXPECT_EQ(run.Overlay(), run.overlayBefore);
    EXPECT_EQ(run.Config(), run.configBefore);
    EXPECT_TRUE(run.ScreenBlank());
    EXPECT_FALSE(run.t.input.installed());
  }
}

TEST(ProgramDriver, FailedSaveEndsWithStatusOne) {
  ProgramRun run;
  EditNormalForegroundOfEntry0(run.t.input);
  run.t.input.Stage([&] {
    fs::remove(run.dir / "CONFIG.KEB");
    run.t.input.Key(keys::Enter);
  });
  EXPECT_EQ(run.RunToExit(), 1);
  EXPECT_EQ(run.t.console.text,
            "Can't find $KEB.OVL on 'PATH' or CONFIG.KEB missing\r\n$KEB.OVL Overlay SetUp Failure.\r\n");
  // A save goes into both files or neither.
  EXPECT_EQ(run.Overlay(), run.overlayBefore);
  EXPECT_TRUE(run.ScreenBlank());
}

}  // namespace
}  // namespace keb::apptest
