// kebcolor: the palette adjuster on this host's terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "app/program_driver.h"
#include "app/program_options.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_directories.h"
#include "platform/country_info.h"
#include "platform/host_files.h"
#include "platform/terminal_host.h"
#include "screenlib/core/library.h"

int main(int argc, char** argv) {
  using namespace keb;
  ProcessEnvironment env;
  OptionsOutcome chosen = ReadOptions(std::vector<std::string>(argv + 1, argv + argc), env);
  if (!chosen.run) {
    std::fwrite(chosen.out.data(), 1, chosen.out.size(), stdout);
    std::fwrite(chosen.err.data(), 1, chosen.err.size(), stderr);
    return chosen.status;
  }
  HostFiles files(&env);
  RealClock clock;
  LocaleCountrySource country(&files);
  StdoutConsole console;
  RealProgramExit exit;
  TerminalHost terminal(console, exit, TerminalProfile{env.Get("TERM"), chosen.colours});
  // A signal that ends the program ends it during the save's lock wait too.
  files.SetWaitHook([&terminal] { terminal.ServiceSignals(); });

  Platform platform;
  platform.files = &files;
  platform.clock = &clock;
  platform.keyboard = &terminal.keyboard();
  platform.mouse = &terminal.mouse();
  platform.video = &terminal.video();
  platform.console = &console;
  platform.exit = &exit;
  platform.dataDirectories = ProgramDataDirectories();
  platform.country = &country;

  ProgramOptions options;
  // About a tenth of a second for the whole opening of a window.
  options.animationStepPauseMs = 16;
  return RunProgram(platform, options);
}
