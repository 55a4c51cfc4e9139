// kebcolor: the palette adjuster on this host's terminal.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_driver.h"
#include "app/program_options.h"
#include "platform/character_set.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_directories.h"
#include "platform/country_info.h"
#include "platform/host_files.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_host.h"
#include "screenlib/library/library.h"

int main(int argc, char** argv) {
  using namespace keb;
  ProcessEnvironment env;
  StdoutConsole console("kebcolor");
  const std::vector<std::string> dataDirectories = ProgramDataDirectories();
  // What the terminfo entry and the locale say: read before anything else,
  // with nothing written to the terminal.
  const std::optional<std::string> term = env.Get("TERM");
  const TerminalCapabilities caps = ReadTerminalCapabilities(term);
  TerminalFacts facts;
  if (caps.known) facts.terminfoColours = caps.colours;
  facts.codeset = LocaleCodeset(env);
  facts.hasAlternateSet = !caps.acsc.empty() && !caps.smacs.empty() && !caps.rmacs.empty();
  facts.console = caps.console;
  OptionsOutcome chosen =
      ReadOptions(std::vector<std::string>(argv + 1, argv + argc), env, facts, dataDirectories);
  if (!chosen.run) {
    if (!chosen.out.empty() && !WriteStandardOutput("kebcolor", chosen.out)) return 1;
    console.WriteError(chosen.err);
    return chosen.status;
  }
  HostFiles files(&env);
  RealClock clock;
  LocaleCountrySource country(&files);
  RealProgramExit exit(&console);
  TerminalProfile profile;
  profile.term = term;
  profile.colours = chosen.colours;
  profile.charset = chosen.charset;
  profile.cursorAddressing = !caps.known || caps.cursorAddressing;
  profile.acs = AlternateCharacterSet{caps.acsc, caps.smacs, caps.rmacs, caps.enacs};
  profile.backgroundErase = caps.backgroundErase;
  profile.repeat = caps.repeat;
  TerminalHost terminal(std::move(profile));
  // A signal that ends the program ends it during the save's lock waits
  // too, and once the save's writes are done or undone.
  files.SetWaitHook([&terminal] { terminal.ServiceSignals(); });

  HostServices platform;
  platform.files = &files;
  platform.clock = &clock;
  platform.keyboard = &terminal.keyboard();
  platform.mouse = &terminal.mouse();
  platform.video = &terminal.video();
  platform.console = &console;
  platform.exit = &exit;
  platform.dataDirectories = dataDirectories;
  platform.country = &country;

  ProgramOptions options;
  // About a tenth of a second for the whole opening of a window.
  options.animationStepPauseMs = 16;
  const int status = RunProgram(platform, options);
  console.EndOpenLine();
  return status;
}
