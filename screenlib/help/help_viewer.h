// The help windows: page viewer, no-help window, key legend, usage window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"

namespace keb {

class HotKeyService;
class HelpPages;
class WrappedText;
class StepNext;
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

  // The three help windows that page, in the single steps of every modal
  // loop (modal_step.h); ShowHelpPage, ShowNoHelp and ShowKeyLegend are the
  // loops around them. Each Open gives kStepOpen, or 0 when nothing could
  // be shown (nothing is then open); Close takes the window away and gives 0.
  // They change nothing of the modal state: the help service takes the
  // help keys and the frame under them for all three.
  class PageRun {
   public:
    explicit PageRun(HelpViewer& viewer) : viewer_(viewer) {}
    // The pages from the one at this offset of the selected help file.
    StepChanges Changes() const { return {}; }
    [[nodiscard]] int Open(uint32_t first);
    void Show() {}
    bool HandleEvent(const Event& ev, StepNext& next);
    int Close();

   private:
    // Reads the page at offset_ and shows it in its own window; false when
    // it could not be (the failure is reported).
    bool OpenPage();

    HelpViewer& viewer_;
    uint32_t first_ = 0;
    uint32_t offset_ = 0;
    uint32_t next_ = 0;
    uint32_t previous_ = 0;
    int handle_ = -1;
  };

  class NoHelpRun {
   public:
    explicit NoHelpRun(HelpViewer& viewer) : viewer_(viewer) {}
    StepChanges Changes() const { return {}; }
    [[nodiscard]] int Open();
    void Show() {}
    bool HandleEvent(const Event& ev, StepNext& next);
    int Close();

   private:
    HelpViewer& viewer_;
    int handle_ = -1;
  };

  class LegendRun {
   public:
    explicit LegendRun(HelpViewer& viewer) : viewer_(viewer) {}
    StepChanges Changes() const { return {}; }
    [[nodiscard]] int Open();
    // Draws the page when it changed.
    void Show();
    bool HandleEvent(const Event& ev, StepNext& next);
    int Close();

   private:
    HelpViewer& viewer_;
    int handle_ = -1;
    int bufferRows_ = 0;
    int bufferCols_ = 0;
    // The first legend row of every page shown so far, to page back.
    std::vector<int> pageStarts_{0};
    std::size_t page_ = 0;
    int pageEnd_ = 0;
    bool firstDraw_ = true;
    bool redraw_ = true;
  };

 private:
  // What CommandOf gives for a key or event without a role of its own.
  static constexpr int kOtherEvent = -1;

  std::string Text(MessageNumber n);
  // The command an event gives: the command key number, kOtherEvent for
  // any other key, or the cancel key for a right-button release and for a
  // failed read. False for an event that gives none: another mouse event,
  // or a right-button release whose cancel key was queued to come next.
  bool CommandOf(const Event& ev, int* command, StepNext& next);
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
