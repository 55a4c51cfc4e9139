// The help windows: page viewer, no-help window, key legend, usage window.
#pragma once

#include <cstdint>
#include <string>

#include "screenlib/core/types.h"

namespace keb {

struct Library;

class HelpViewer {
 public:
  explicit HelpViewer(Library& lib) : lib_(lib) {}
  // Pages of the selected help file from the page at this offset (relative
  // to the file's data offset), until the cancel key.
  void ShowHelpPage(uint32_t first);
  void ShowNoHelp();
  void ShowKeyLegend();
  void ShowHelpUsage(int withLegendLine);

 private:
  // What NextCommand gives for a key or event without a role of its own.
  static constexpr int kOtherEvent = -1;

  std::string Text(MessageNumber n);
  // The next command key number, kOtherEvent for any other key, or the
  // cancel key for a right-button release and for a failed read; other
  // mouse events are skipped.
  int NextCommand();
  void ShowWindow();
  // A centred notice for two seconds or until the cancel key.
  void ShortNotice(MessageNumber m);
  // Places, opens, selects and clears a centred window with a buffer two rows
  // and two columns smaller; the handle, or -1 after reporting the failure.
  int OpenCentred(int height, int width, int titleAttr, int frameStyle);
  bool PageFits(const WindowParams& p) const;
  // Draws the legend page that starts at a legend row; returns the row that
  // the next page starts with (24 when the page holds the last row).
  int DrawLegendPage(int firstRow, int bufferRows, int bufferCols);

  Library& lib_;
};

}  // namespace keb
