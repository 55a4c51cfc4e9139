/*
 * Looks up an error's title and detail text in an indexed file that stays open between reports,
 * and shows them in one window that is opened in advance and reused. Each report raises depth_ for
 * its duration, builds its texts, draws them, waits for the cancel key and puts the screen back.
 * OpenErrorFile must succeed first, because ReportError and ReportMessage do nothing while window_
 * is negative. A failed lookup is itself reported this way, so the code can re-enter itself; the
 * tests for a depth_ of 2 or more stop that by ending the program.
 */
#include "screenlib/global/error_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/file_header.h"
#include "screenlib/core/formatter.h"
#include "screenlib/core/host_services.h"
#include "screenlib/core/library_config.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/program_end.h"
#include "screenlib/help/help.h"
#include "screenlib/input/cancel_wait.h"
#include "screenlib/input/event_input.h"
#include "screenlib/input/hot_key_service.h"
#include "screenlib/input/modal_scope.h"
#include "screenlib/menu/message_window.h"
#include "screenlib/video/animation.h"
#include "screenlib/video/window_manager.h"

namespace keb {

namespace {

// The error window and the screen rectangle it covers.
constexpr int kTop = 5, kLeft = 5, kHeight = 18, kWidth = 70;
constexpr int kRows = 14, kCols = 68;
constexpr int kTextAttr = 2;
constexpr int kPaletteEntry = 3;

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kDetailSize = 400;
// One byte beyond the longest title; GetError puts the terminating zero there when the read is
// full.
constexpr int kTitleRead = kMaxErrorTitle + 1;

// Keeps the low 16 bits and reads them as signed, as the codes in the file are read: 65535 becomes
// -1 and 70000 becomes 4464.
int16_t LowWord(long v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

int16_t ReadWord(const uint8_t* b) { return static_cast<int16_t>(b[0] | (b[1] << 8)); }

uint32_t ReadLong(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

MessageNumber ActionText(int kind) {
  if (kind == KIND_FATAL) return MSG_PROGRAM_ENDS;
  if (kind == KIND_ERROR) return MSG_STEP_SKIPPED;
  return MSG_ONLY_A_NOTICE;
}

}  // namespace

// Returns a copy because the next lookup may reuse the message buffer; a null result becomes an
// empty string.
std::string ErrorReporter::Text(MessageNumber n) {
  const char* t = messages_.GetMessage(n);
  return t ? t : "";
}

int ErrorReporter::OpenErrorFile() {
  HostFiles& files = *platform_.files;
  handle_ = OpenDataFile(files, config_.errorFile, platform_.dataDirectories, OPEN_READ);
  // A file that is found but has the wrong header also gives -1, yet leaves missing_ false, so
  // callers can tell the two apart.
  missing_ = handle_ < 0;
  if (handle_ < 0) {
    handle_ = -1;
    return -1;
  }
  if (CheckFileHeader(files, handle_, FILE_TYPE_ERRORS, kErrorsMajor, kErrorsMinor, &base_) != 0) {
    files.Close(handle_);
    handle_ = -1;
    return -1;
  }
  const std::string title = Text(MSG_MESSAGE_LABEL);
  windows_.PushWindowPalette(kPaletteEntry);
  window_ = windows_.OpenWindow(kTop, kLeft, kHeight, kWidth, kRows, kCols, 0, title.c_str(),
                                kTextAttr, 2, kTextAttr, 0, 0);
  // Popped before the result is tested, so that the palette stack is balanced when the window
  // fails too.
  windows_.PopWindowPalette();
  if (window_ < 0) {
    window_ = -1;
    files.Close(handle_);
    handle_ = -1;
    return -2;
  }
  return 0;
}

void ErrorReporter::CloseErrorFile() {
  if (window_ >= 0) {
    windows_.CloseWindow(window_);
    window_ = -1;
  }
  if (handle_ >= 0) {
    platform_.files->Close(handle_);
    handle_ = -1;
  }
}

void ErrorReporter::End(const ProgramEnd& end) { ender_.EndProgram(end); }

// ---- GetError ----

void ErrorReporter::FatalExit() {
  ProgramEnd end;
  end.consoleLines = {
      "GetError unable to access the system error file \"" + config_.errorFile + "\".\r\n",
      "The system error file is probably not the most current version.\r\n"};
  EndProgram(end);
}

// Stands in for the title and detail when the file gives none. A lookup that fails inside a first
// report runs at depth 1 and gets a substitute; if the report of that failure fails as well, it
// runs at depth 2 and the program ends.
const char* ErrorReporter::Fallback(MessageNumber* detail) {
  if (depth_ >= 2) FatalExit();
  if (detail) *detail = MSG_NO_FURTHER_DETAILS;
  const std::string title = Text(MSG_UNKNOWN_ERROR);
  std::snprintf(fallbackTitle_, sizeof fallbackTitle_, "%s", title.c_str());
  return fallbackTitle_;
}

// After false the caller must give up its lookup: the report shown here reads through the same
// handle and may have moved its position.
bool ErrorReporter::SeekTo(long position) {
  const long reached = platform_.files->SeekSet(handle_, position);
  if (reached == position) return true;
  if (depth_ >= 2) FatalExit();
  ReportError(ERR_SEEK_FAILURE, LowWord(reached), KIND_ERROR, {config_.errorFile});
  return false;
}

// A failed read, negative in got, is reported as 0 bytes.
bool ErrorReporter::ReadExactly(void* buffer, int count, int atLeast) {
  const int got = platform_.files->Read(handle_, buffer, count);
  if (got >= atLeast) return true;
  if (depth_ >= 2) FatalExit();
  ReportError(ERR_SHORT_READ, std::max(got, 0), KIND_ERROR, {config_.errorFile, atLeast});
  return false;
}

const char* ErrorReporter::GetError(ErrorNumber e, int value, MessageNumber* detail) {
  const long k = static_cast<uint16_t>(e) & kFileIndexMask;
  uint8_t offsets[kErrorIndexEntrySize];
  if (!SeekTo(base_ + kErrorIndexEntrySize * k)) return Fallback(detail);
  if (!ReadExactly(offsets, 4, 4) || !ReadExactly(offsets + kErrorListOffsetAt, 4, 4))
    return Fallback(detail);
  const uint32_t titleOffset = ReadLong(offsets);
  const uint32_t listOffset = ReadLong(offsets + kErrorListOffsetAt);
  if (titleOffset == 0 || listOffset == 0) {
    if (depth_ >= 2) FatalExit();
    ReportMessage(MSG_NO_ERROR_ENTRY, KIND_NOTICE);
    return Fallback(detail);
  }

  if (!SeekTo(PositionAfter(base_, titleOffset))) return Fallback(detail);
  const int got = platform_.files->Read(handle_, title_, kTitleRead);
  if (got < kMinTextRead) {
    if (depth_ >= 2) FatalExit();
    ReportError(ERR_SHORT_READ, std::max(got, 0), KIND_ERROR, {config_.errorFile, kMinTextRead});
    return Fallback(detail);
  }
  title_[std::min(got, kMaxErrorTitle)] = '\0';

  if (!SeekTo(PositionAfter(base_, listOffset))) return Fallback(detail);
  const int16_t wanted = LowWord(value);
  MessageNumber found = MSG_NO_FURTHER_DETAILS;
  for (;;) {
    uint8_t pair[kErrorCodePairSize];
    if (!ReadExactly(pair, 2, 2) || !ReadExactly(pair + 2, 2, 2)) return Fallback(detail);
    const int16_t code = ReadWord(pair);
    const int16_t message = ReadWord(pair + 2);
    // End marks are tested before the code because the code word of an end pair is not an error
    // code. With kCodeListEndWithCode it is the message number for values not listed; if codes
    // were compared first, a wanted value equal to that number would return the end mark as a
    // message.
    if (message == kCodeListEndGeneric) break;
    if (message == kCodeListEndWithCode) {
      found = code;
      break;
    }
    if (code == wanted) {
      found = message;
      break;
    }
  }
  if (detail) *detail = found;
  return title_;
}

// ---- Reports ----

void ErrorReporter::EnterReport(ModalScope& scope) {
  ++depth_;
  if (depth_ != 1) return;
  // Only the outermost report saves the screen: a nested one could store the error window over the
  // picture in saveBuffer_. The busy notice is closed first so that it is not part of that
  // picture.
  animation_.CloseBusyNotice();
  windows_.SaveRect(kTop, kLeft, kHeight, kWidth, saveBuffer_, sizeof saveBuffer_);
  scope.UseLibraryHotKeys(hotKeys_);
}

void ErrorReporter::LeaveReport(ModalScope& scope) {
  scope.Leave();
  --depth_;
}

void ErrorReporter::ReportError(ErrorNumber e, int value, int kind, const FormatArgs& args) {
  if (window_ < 0) return;
  ReportScope scope(*this);
  MessageNumber detailNumber = MSG_NO_FURTHER_DETAILS;
  const char* t = GetError(e, value, &detailNumber);
  // Copied because the Text calls below can fail and report on their own, and that lookup
  // overwrites title_.
  const std::string title = t ? t : "";

  char header[kHeaderSize];
  FormatMessage(header, sizeof header, Text(MSG_TEXT_WITH_CODE).c_str(),
                {title, static_cast<int>(LowWord(value))});
  char detail[kDetailSize];
  FormatMessage(detail, sizeof detail, Text(detailNumber).c_str(), args);
  ShowErrorWindow(header, detail, kind);
}

void ErrorReporter::ReportMessage(MessageNumber m, int kind, const FormatArgs& args) {
  if (window_ < 0) return;
  ReportScope scope(*this);
  char text[kDetailSize];
  FormatMessage(text, sizeof text, Text(m).c_str(), args);
  ShowErrorWindow(nullptr, text, kind);
}

void ErrorReporter::ShowErrorWindow(const char* header, const char* detail, int kind) {
  // Every text is fetched before drawing starts: a failed lookup shows a
  // report of its own, which must not break into this window half-drawn.
  const bool hasHeader = header != nullptr;
  const std::string headerText = header ? header : "";
  const std::string detailText = detail ? detail : "";
  const std::string headerLabel = hasHeader ? Text(MSG_ERROR_LABEL) : std::string();
  const std::string detailLabel = Text(MSG_DETAILS_LABEL);
  const std::string actionLabel = Text(MSG_ACTION_LABEL);
  const std::string action = Text(ActionText(kind));
  const std::string prompt = Text(MSG_PRESS_ESC);

  WindowManager& wm = windows_;
  ModalScope scope(input_, wm);
  scope.UseHelpContext(help_, -1);
  scope.DimFrame();
  wm.SelectWindow(window_);
  if (Window* w = wm.WindowAt(window_)) w->framePending = 1;
  wrapped_.StartText();

  wm.WinFill(0, 0, kRows, kCols, ' ', kTextAttr);
  int row = 0;
  if (hasHeader) {
    row = wrapped_.WriteWrapped(row, 1, headerLabel.c_str(), kTextAttr);
    row = wrapped_.WriteWrapped(row, 4, headerText.c_str(), kTextAttr);
    // A negative row means that nothing more can be written and must stay negative: -1 plus 1
    // would be row 0, and the next text would be written over the first.
    if (row >= 0) ++row;
  }
  row = wrapped_.WriteWrapped(row, 1, detailLabel.c_str(), kTextAttr);
  row = wrapped_.WriteWrapped(row, 4, detailText.c_str(), kTextAttr);
  if (row >= 0) ++row;
  row = wrapped_.WriteWrapped(row, 1, actionLabel.c_str(), kTextAttr);
  wrapped_.WriteWrapped(row, 4, action.c_str(), kTextAttr);

  // Centred in the last row, 13: a prompt of 20 characters starts at column 24. One longer than 68
  // is cut and starts at column 0.
  const int length = std::min<int>(static_cast<int>(prompt.size()), kCols);
  wm.WinPutTextAttr(kRows - 1, (kCols - length) / 2, prompt.c_str(), kTextAttr, length);

  animation_.ExplodeWindow(' ', kTextAttr);
  wm.RefreshWindow();
  messageWindows_.Beep();
  WaitForCancel(input_);

  // A fatal report ends here, after the user has dismissed it and with the screen not yet
  // restored.
  if (kind == KIND_FATAL) EndProgram(ProgramEnd{});
  // The buffer holds the screen from before the outermost report, so a nested report also brings
  // back that picture, and the outer one then draws its own window.
  wm.RestoreRect(kTop, kLeft, kHeight, kWidth, saveBuffer_, sizeof saveBuffer_);
  scope.Leave();
}

}  // namespace keb
