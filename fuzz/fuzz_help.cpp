// The help file: opening it (as the user's and as the system help file),
// reading a page at an offset the input names, and the help screens for
// contexts the input names, driven by its keys.
//
// Input: a count byte, that many (count % 4 + 1) help contexts as
// little-endian words, a page offset word, 12 key bytes, then the file.
#include <vector>

#include "fuzz/fuzz_support.h"

using namespace keb;
using keb::test::ProgramEnded;
using keb::test::ScriptedInput;
namespace keys = keb::test::keys;

namespace {

constexpr char kHelpName[] = "FUZZ.HLP";
constexpr char kSystemHelpName[] = "KEB$HELP.DAT";
constexpr int kScriptKeys = 12;
// Enough cancel keys to close every window the keys before them opened.
constexpr int kClosingKeys = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  std::vector<int16_t> contexts(in.Byte() % 4 + 1);
  for (int16_t& c : contexts) c = static_cast<int16_t>(in.Word());
  const uint16_t pageOffset = in.Word();
  std::vector<KeyPair> script;
  for (int i = 0; i < kScriptKeys; ++i) script.push_back(fuzz::KeyFromByte(in.Byte()));
  const std::string file = in.Rest();
  fuzz::WriteWorkFile(kHelpName, file);
  fuzz::WriteWorkFile(kSystemHelpName, file);

  fuzz::FuzzLibrary t;
  Library& lib = t.lib();
  try {
    if (!t.Start()) return 0;
    Help& help = lib.help;
    help.UseSystemHelp();
    const int opened = help.OpenHelp(kHelpName);
    // The same bytes under both names: both open, or neither does.
    FUZZ_CHECK(opened == 0 || opened == -3);
    FUZZ_CHECK((opened == 0) == (help.user.handle >= 0));
    FUZZ_CHECK((opened == 0) == (help.system.handle >= 0));
    if (opened == 0) {
      // A page that cannot be read is reported in the error box.
      for (int i = 0; i < kClosingKeys; ++i) t.input.Key(keys::Esc);
      HelpPage page;
      const int read = help.ReadHelpPage(help.user.handle, help.user.name,
                                         help.user.dataOffset + pageOffset, &page);
      FUZZ_CHECK(read == 0 || read == -1);
    }
    for (int16_t context : contexts) {
      for (KeyPair k : script) t.input.Key(k);
      for (int i = 0; i < kClosingKeys; ++i) t.input.Key(keys::Esc);
      const int depth = help.depth();
      const int current = lib.windows.CurrentWindow(nullptr);
      help.PushHelpContext(context);
      help.ShowHelp();
      // The help screens give back everything they changed.
      FUZZ_CHECK(lib.windows.CurrentWindow(nullptr) == current);
      help.PopHelpContext();
      FUZZ_CHECK(help.depth() == depth);
    }
    lib.LibraryShutdown();
  } catch (const ProgramEnded&) {
  } catch (const ScriptedInput::LoopIgnoresFallback&) {
  }
  fuzz::CheckConsoleText(t.console.text);
  return 0;
}
