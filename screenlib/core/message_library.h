// Message texts by number: the application's own, ten user slots, and the
// message library file with a one-deep cache and a nesting guard.
#pragma once

#include <cstdint>

#include "screenlib/core/types.h"

namespace keb {

struct HostServices;
struct LibraryConfig;
class ErrorSink;

class MessageLibrary {
 public:
  MessageLibrary(const HostServices& platform, const LibraryConfig& config, ErrorSink& errors)
      : platform_(platform), config_(config), errors_(errors) {}

  // 0 success, -1 read error, -2 could not be opened, -3 wrong type/version.
  [[nodiscard]] int OpenMessageLibrary();
  void CloseMessageLibrary();
  // A NUL-terminated text. File texts live in one shared buffer, valid until
  // the next file lookup of another number. Null only for an unset user slot.
  const char* GetMessage(MessageNumber n);
  void SetUserMessage(MessageNumber n, const char* text);

  bool IsOpen() const { return handle_ >= 0; }
  // For tests: how many index reads the file has seen.
  int FileReads() const { return fileReads_; }
  // For tests: the reports made so far (GetMessage failures, bad slots),
  // and the last one. Reports before start-up show nothing, so this is how
  // a test sees them.
  struct ReportSeen {
    bool isError = false;  // ReportError (an error number) or ReportMessage
    int16_t number = 0;
    int value = 0;
    int kind = 0;
  };
  int ReportCount() const { return reportCount_; }
  const ReportSeen& LastReport() const { return lastReport_; }

 private:
  const char* Fail();
  bool TooDeep() const { return depth_ >= 3; }
  [[noreturn]] void FatalExit();
  void Report(bool isError, int16_t number, int value, int kind, const FormatArgs& args);
  const char* ReportAndFail(bool isError, int16_t number, int value, int kind,
                            const FormatArgs& args);

  const HostServices& platform_;
  const LibraryConfig& config_;
  ErrorSink& errors_;
  int handle_ = -1;
  long base_ = 0;
  char buffer_[kMaxMessageText + 2] = {};  // one read and its terminator
  long cachedIndex_ = -1;
  const char* userSlots_[10] = {};
  int depth_ = 0;
  bool exiting_ = false;  // the fatal exit is under way
  int fileReads_ = 0;
  int reportCount_ = 0;
  ReportSeen lastReport_;
};

}  // namespace keb
