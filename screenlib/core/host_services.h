// The host services the library works through, given by the program.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/country_info.h"
#include "platform/host_files.h"
#include "platform/keyboard_source.h"
#include "platform/mouse_source.h"
#include "platform/video_driver.h"

namespace keb {

// The host services. Every pointer must be set before start-up.
struct HostServices {
  HostFiles* files = nullptr;
  Clock* clock = nullptr;
  KeyboardSource* keyboard = nullptr;
  MouseSource* mouse = nullptr;  // may be null: no mouse
  VideoDriver* video = nullptr;
  Console* console = nullptr;
  ProgramExit* exit = nullptr;
  // Where the installed program keeps its message library and error file,
  // searched after the current directory and PATH. Empty in a build tree
  // run and in tests unless a test sets it.
  std::vector<std::string> dataDirectories;
  CountrySource* country = nullptr;  // may be null: month-day-year, 12-hour clock
};

}  // namespace keb
