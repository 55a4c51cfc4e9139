#include "app/program_driver.h"

#include "app/app_state.h"
#include "app/colour_line.h"
#include "app/palette_menus.h"
#include "app/version.h"
#include "app/write_back.h"
#include "data/message_numbers.h"
#include "screenlib/core/library.h"

namespace keb {

const char* const kProgramMessages[4] = {
    "KEBColor Palette Adjuster",
    "KEBColor",
    KEB_TITLE_VERSION,
    "Select Palette",
};

const char* const kCreditLines[2] = {
    "Written by the KEBColor developers for the readers of offline mail.",
    "Questions and ideas are welcome on the KEBColor issue tracker.",
};

int RunProgram(const Platform& platform, const ProgramOptions& options) {
  // Making the library touches nothing of the host.
  Library lib(platform);
  return RunProgram(lib, options);
}

int RunProgram(Library& lib, const ProgramOptions& options) {
  const Platform& platform = lib.platform;
  // The configuration file must be there before anything else is touched.
  if (!platform.files->FindFirstNormal("CONFIG.KEB")) {
    platform.console->Write("There is no CONFIG.KEB file to update!");
    platform.exit->Exit(1);
  }

  AppState app;
  lib.SetApplicationState(&app);

  LibraryConfig& config = lib.config;
  config.signOn[0] = kCreditLines[0];
  config.signOn[1] = kCreditLines[1];
  LibraryConfig::StoreName(config.errorFile, "KEB$ERR.DAT", 11);
  LibraryConfig::StoreName(config.helpFile, "KEB$HELP.DAT", 12);
  LibraryConfig::StoreName(config.messageFile, "KEB$MSG.DAT", 11);
  LibraryConfig::StoreName(config.overlayFile, "$KEB.OVL", 8);
  config.programMessages = kProgramMessages;
  config.programMessageCount = 4;
  config.programName = "kebcolor";
  lib.animation.SetStepPause(options.animationStepPauseMs);

  lib.LibraryStartup(0, 2, 1, 0, nullptr);

  ReadColourLine(lib.files(), app.messageColours);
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
