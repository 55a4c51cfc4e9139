// kebkeys: shows each key as the program receives it, as the PC's character
// and scan-code pair, so a key table can name it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kebkeys/key_viewer.h"
#include "platform/character_set.h"
#include "platform/console.h"
#include "platform/escape_bytes.h"
#include "platform/environment.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_host.h"
#include "platform/version_text.h"

namespace {

constexpr const char* kUsage =
    "Usage: kebkeys [--help | --version]\n"
    "Shows each key as the program receives it: the character and scan code\n"
    "as two hexadecimal numbers, the key's name and how the terminal tells\n"
    "its keys. Press Esc twice in a row to end.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace keb;
  ProcessEnvironment env;
  StdoutConsole console("kebkeys");
  if (argc == 2 && std::string(argv[1]) == "--help") {
    return WriteStandardOutput("kebkeys", kUsage) ? 0 : 1;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    return WriteStandardOutput("kebkeys", VersionText("kebkeys")) ? 0 : 1;
  }
  if (argc > 1) {
    console.WriteError("kebkeys: unknown argument \"" + EscapeBytes(argv[1]) + "\"\n" + kUsage);
    return 2;
  }
  const std::optional<std::string> term = env.Get("TERM");
  const TerminalCapabilities caps = ReadTerminalCapabilities(term);
  const bool hasAcs = !caps.acsc.empty() && !caps.smacs.empty() && !caps.rmacs.empty();
  TerminalProfile profile;
  profile.term = term;
  profile.charset = ChooseCharacterSet(std::nullopt, env, LocaleCodeset(env), hasAcs).set;
  profile.cursorAddressing = !caps.known || caps.cursorAddressing;
  profile.acs = AlternateCharacterSet{caps.acsc, caps.smacs, caps.rmacs, caps.enacs};
  TerminalHost terminal(std::move(profile));
  // The host's refusals speak for kebcolor; here they name this program.
  if (std::string refusal = terminal.video().Open(); !refusal.empty()) {
    const std::string_view own = "kebcolor:";
    if (refusal.compare(0, own.size(), own) == 0) refusal.replace(0, own.size(), "kebkeys:");
    console.WriteError(refusal);
    return 1;
  }
  KeyViewer(terminal.video(), terminal.keyboard()).Run();
  return 0;
}
