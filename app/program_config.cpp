/*
 * Hands the library its file names, texts and program name; RunProgram calls ConfigureProgram
 * before LibraryStartup, so they are in place by then.
 */
#include "app/program_config.h"

#include "app/version.h"
#include "screenlib/library/library.h"

namespace keb {

// Indexed by message number, so the order must follow the enum in the header.
const char* const kProgramMessages[kAppMessageCount] = {
    "KEBColor Palette Adjuster",
    "KEBColor",
    KEB_TITLE_VERSION,
    "Select Palette",
};

const char* const kCreditLines[2] = {
    "Written by the KEBColor developers for the readers of offline mail.",
    "Questions and ideas are welcome on the KEBColor issue tracker.",
};

void ConfigureProgram(LibraryConfig& config) {
  config.signOn[0] = kCreditLines[0];
  config.signOn[1] = kCreditLines[1];
  // The last argument is the name's length: KEB$ERR.DAT has 11 characters.
  LibraryConfig::StoreName(config.errorFile, "KEB$ERR.DAT", 11);
  LibraryConfig::StoreName(config.helpFile, "KEB$HELP.DAT", 12);
  LibraryConfig::StoreName(config.messageFile, "KEB$MSG.DAT", 11);
  LibraryConfig::StoreName(config.overlayFile, "$KEB.OVL", 8);
  config.programMessages = kProgramMessages;
  config.programMessageCount = kAppMessageCount;
  config.programName = "kebcolor";
}

}  // namespace keb
