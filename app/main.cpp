// kebcolor: the palette adjuster on this host's terminal.
#include "app/program_driver.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/host_files.h"
#include "platform/terminal_host.h"
#include "screenlib/core/library.h"

int main() {
  using namespace keb;
  ProcessEnvironment env;
  HostFiles files(&env);
  RealClock clock;
  StdoutConsole console;
  RealProgramExit exit;
  TerminalHost terminal(console, exit);

  Platform platform;
  platform.files = &files;
  platform.clock = &clock;
  platform.keyboard = &terminal.keyboard();
  platform.mouse = &terminal.mouse();
  platform.video = &terminal.video();
  platform.console = &console;
  platform.exit = &exit;

  ProgramOptions options;
  // About a tenth of a second for the whole opening of a window.
  options.animationStepPauseMs = 16;
  return RunProgram(platform, options);
}
