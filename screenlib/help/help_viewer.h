// The help windows: page viewer, no-help window, key legend, usage window.
#pragma once

#include <cstdint>
#include <string>

#include "screenlib/core/types.h"

namespace keb {

class HotKeyService;
class HelpPages;
class WrappedText;
class MessageLibrary;
class Animation;
class ErrorSink;
class EventInput;
class MessageWindows;
class Overlay;
class WindowManager;

class HelpViewer {
 public:
  HelpViewer(MessageLibrary& messages, Animation& animation, ErrorSink& errors, HelpPages& help,
             HotKeyService& hotKeys, EventInput& input, MessageWindows& messageWindows,
             Overlay& overlay, WindowManager& windows, WrappedText& wrapped)
      : messages_(messages),
        animation_(animation),
        errors_(errors),
        help_(help),
        hotKeys_(hotKeys),
        input_(input),
        messageWindows_(messageWindows),
        overlay_(overlay),
        windows_(windows),
        wrapped_(wrapped) {}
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

  MessageLibrary& messages_;
  Animation& animation_;
  ErrorSink& errors_;
  HelpPages& help_;
  HotKeyService& hotKeys_;
  EventInput& input_;
  MessageWindows& messageWindows_;
  Overlay& overlay_;
  WindowManager& windows_;
  WrappedText& wrapped_;
};

}  // namespace keb
