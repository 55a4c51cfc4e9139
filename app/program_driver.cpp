#include "app/program_driver.h"

#include <string>

#include "app/app_state.h"
#include "app/colour_line.h"
#include "app/palette_menus.h"
#include "app/program_config.h"
#include "app/write_back.h"
#include "data/message_numbers.h"
#include "screenlib/library/library.h"

namespace keb {

int RunProgram(const HostServices& platform, const ProgramOptions& options) {
  // Making the library touches nothing of the host.
  Library lib(platform);
  return RunProgram(lib, options);
}

int RunProgram(Library& lib, const ProgramOptions& options) {
  const HostServices& platform = lib.platform;
  // The configuration file must be there before anything else is touched.
  if (!platform.files->FindFirstNormal("CONFIG.KEB")) {
    platform.console->Write("There is no CONFIG.KEB file to update!");
    platform.exit->Exit(1);
  }

  AppState app;
  // Read before anything is started: colours taken for the defaults because
  // the file could not be read would be saved over the user's own, so such
  // a file ends the program here, with nothing else touched.
  std::string reason;
  if (!ReadColourLine(lib.files(), app.messageColours, &reason)) {
    platform.console->WriteError("kebcolor: CONFIG.KEB: cannot read it: " + reason + "\n");
    platform.exit->Exit(1);
  }
  lib.SetApplicationState(&app);

  ConfigureProgram(lib.config);
  lib.animation.SetStepPause(options.animationStepPauseMs);

  lib.LibraryStartup(MSG_APP_TITLE, MSG_APP_VERSION, MSG_APP_NAME, kAppTitleStyle, nullptr);

  for (int slot = 0; slot < kMessageSlots; ++slot)
    app.colourLetters[slot] = static_cast<char>(AttributeToLetter(app.messageColours[slot]));
  app.colourLetters[kMessageSlots] = 0;

  while (app.mainChoice != 0xFF) RunMainMenu(lib);

  // Only an explicit No skips the save; a cancelled or failed prompt saves.
  if (app.paletteChanged && lib.prompt.AskYesNo(MSG_SAVE_CHANGES, 0, 0, 1) != 0)
    SaveChanges(lib, app);

  lib.LibraryShutdown();
  return 0;
}

}  // namespace keb
