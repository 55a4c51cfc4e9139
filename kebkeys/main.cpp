// kebkeys: shows each key as the program receives it, as the PC's character
// and scan-code pair, so a key table can name it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kebkeys/command_line.h"
#include "kebkeys/key_viewer.h"
#include "platform/character_set.h"
#include "platform/console.h"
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

// Returns 0 on success, 1 when the output fails or the terminal is refused, and 2 for a usage
// error. The arguments are settled before the terminal is opened, so help and usage errors never
// take over the screen.
int main(int argc, char** argv) {
  using namespace keb;
  ProcessEnvironment env;
  StdoutConsole console("kebkeys");
  const KeyViewerCommand command =
      ParseKeyViewerArgs(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case KeyViewerCommand::Action::Help:
      return WriteStandardOutput("kebkeys", kUsage) ? 0 : 1;
    case KeyViewerCommand::Action::Version:
      return WriteStandardOutput("kebkeys", VersionText("kebkeys")) ? 0 : 1;
    case KeyViewerCommand::Action::UsageError:
      console.WriteError(command.error);
      return 2;
    case KeyViewerCommand::Action::Run:
      break;
  }
  const std::optional<std::string> term = env.Get("TERM");
  const TerminalCapabilities caps = ReadTerminalCapabilities(term);
  // Line drawing needs the character map and both switching strings; enacs may be empty and is
  // passed on untested.
  const bool hasAcs = !caps.acsc.empty() && !caps.smacs.empty() && !caps.rmacs.empty();
  TerminalProfile profile;
  profile.term = term;
  profile.charset = ChooseCharacterSet(std::nullopt, env, LocaleCodeset(env), hasAcs).set;
  // A terminal with no known description is taken to address its cursor; false comes only from a
  // known one that lacks the ability.
  profile.cursorAddressing = !caps.known || caps.cursorAddressing;
  profile.acs = AlternateCharacterSet{caps.acsc, caps.smacs, caps.rmacs, caps.enacs};
  TerminalHost terminal(std::move(profile));
  // The host's refusals speak for kebcolor; here they name this program.
  if (std::string refusal = terminal.video().Open(); !refusal.empty()) {
    // Only the leading name is swapped: "kebcolor: text" becomes "kebkeys: text", and a refusal
    // that starts otherwise is printed unchanged.
    const std::string_view own = "kebcolor:";
    if (refusal.compare(0, own.size(), own) == 0) refusal.replace(0, own.size(), "kebkeys:");
    console.WriteError(refusal);
    return 1;
  }
  // The viewer holds references into terminal, which must outlive it; Run returns after the second
  // Esc.
  KeyViewer(terminal.video(), terminal.keyboard()).Run();
  return 0;
}
