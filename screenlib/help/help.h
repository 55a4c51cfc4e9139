// Help files, the help context stack and the help hot key.
#pragma once

#include <cstdint>
#include <string>

#include "screenlib/core/types.h"
#include "screenlib/help/help_page.h"
#include "screenlib/input/help_contexts.h"

namespace keb {

class HotKeyService;
struct HostServices;
struct LibraryConfig;
class ErrorSink;
class HelpViewer;
class EventInput;
class WindowManager;

class Help final : public HelpPages, public HelpContexts {
 public:
  Help(const HostServices& platform, const LibraryConfig& config, ErrorSink& errors, HelpViewer& viewer,
       HotKeyService& hotKeys, EventInput& input, WindowManager& windows)
      : platform_(platform),
        config_(config),
        errors_(errors),
        viewer_(viewer),
        hotKeys_(hotKeys),
        input_(input),
        windows_(windows) {}

  // 0; -1 the user file failed, -2 the system file failed, -3 both failed.
  // Help works with whatever opened, so callers may go on after a failure.
  int OpenHelp(const char* userFile);
  void CloseHelp();
  void UseSystemHelp() { systemSwitch_ = true; }
  void NoSystemHelp() { systemSwitch_ = false; }
  // The context stack: each returns 0 (a full or empty stack is noted, not
  // failed). SetHelpContext replaces the top.
  int PushHelpContext(int context) override;
  int PopHelpContext() override;
  int SetHelpContext(int context) override;
  // The top context, or -1 when the stack is empty.
  int CurrentHelpContext() const;
  void ShowHelp();
  // 0 with the count, handle and data offset stored; -1 not a help file of
  // this version or unreadable, -2 not found.
  [[nodiscard]] int OpenHelpFile(const std::string& name, int* count, int* handle,
                                 long* dataOffset);
  // 0, or -1 when the file the context names (bit 15) is not open.
  [[nodiscard]] int SelectHelpFile(int context);
  // 0 with the page read, or -1 when it could not be (a failed seek or a
  // short read is reported).
  [[nodiscard]] int ReadHelpPage(int handle, const std::string& name, long position,
                                 HelpPage* page) override;
  const HelpFileState& SelectedHelpFile() const override { return selected; }

  HelpFileState user;
  HelpFileState system;
  HelpFileState selected;
  int depth() const { return depth_; }
  int overflow() const { return overflow_; }

 private:
  static constexpr int kStackSize = 25;
  // The context, or -1 when its file is closed or its entry is past the index.
  int Validate(int context);
  void PushValidated(int16_t context);
  // The help screen for the top of the stack, inside ShowHelp's set-up.
  void ShowTopContext();

  const HostServices& platform_;
  const LibraryConfig& config_;
  ErrorSink& errors_;
  HelpViewer& viewer_;
  HotKeyService& hotKeys_;
  EventInput& input_;
  WindowManager& windows_;
  bool systemSwitch_ = false;
  int16_t stack_[kStackSize] = {};
  int depth_ = 0;
  int overflow_ = 0;
};

}  // namespace keb
