// The help windows: page viewer, no-help window, key legend, usage window.
#pragma once

#include <cstdint>

namespace keb {

struct Library;

class HelpViewer {
 public:
  explicit HelpViewer(Library& lib) : lib_(lib) {}
  void ShowHelpPage(uint32_t first);
  void ShowNoHelp();
  void ShowKeyLegend();
  void ShowHelpUsage(int withLegendLine);

 private:
  Library& lib_;
};

}  // namespace keb
