/*
 * Fetches message texts from the application's table, the user slots or the message file, and
 * passes failed lookups to the error sink. Reporting can itself need a message, so lookups may
 * nest: depth_ rises on entry to GetMessage and falls again on each way back to the caller. File
 * texts share one buffer, and cachedIndex_ names the text it holds, so the two must be changed
 * together. File numbers can be found only after OpenMessageLibrary has succeeded.
 */
#include "screenlib/core/message_library.h"

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "platform/host_files.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/file_header.h"
#include "screenlib/core/formatter.h"
#include "screenlib/core/library_config.h"
#include "screenlib/core/host_services.h"

namespace keb {

namespace {

constexpr MessageNumber kFirstUserSlot = -2;
constexpr MessageNumber kLastUserSlot = -11;
constexpr int kTextBytes = kMaxMessageText + 1;

// The slots run downward from -2 to -11, so the array index is kFirstUserSlot - n: number -5 gives
// -2 + 5 = 3.
bool InUserRange(MessageNumber n) { return n <= kFirstUserSlot && n >= kLastUserSlot; }

}  // namespace

int MessageLibrary::OpenMessageLibrary() {
  // Opening again first gives back the old handle and drops the cached text, even if the new open
  // then fails.
  CloseMessageLibrary();
  HostFiles& files = *platform_.files;
  int handle = OpenDataFile(files, config_.messageFile, platform_.dataDirectories, OPEN_READ);
  if (handle < 0) return -2;
  long base = 0;
  int header =
      CheckFileHeader(files, handle, FILE_TYPE_MESSAGES, kMessagesMajor, kMessagesMinor, &base);
  if (header != 0) {
    files.Close(handle);
    return header == -3 ? -1 : -3;
  }
  handle_ = handle;
  base_ = base;
  return 0;
}

void MessageLibrary::CloseMessageLibrary() {
  if (handle_ >= 0) platform_.files->Close(handle_);
  handle_ = -1;
  // A text cached from the closed file must not outlive it.
  cachedIndex_ = -1;
}

const char* MessageLibrary::GetMessage(MessageNumber n) {
  ++depth_;
  if (n >= 0) {
    const LibraryConfig& c = config_;
    const char* text = "";
    // A number past the table or a null entry gives an empty text and no report.
    if (c.programMessages && n < c.programMessageCount && c.programMessages[n])
      text = c.programMessages[n];
    --depth_;
    return text;
  }
  if (InUserRange(n)) {
    const char* text = userSlots_[kFirstUserSlot - n];
    --depth_;
    return text;
  }
  // Once the fatal exit has begun, nothing more is looked up or reported.
  if (exiting_) return Fail();
  if (n == -1) {
    return ReportAndFail(false, MSG_NO_MESSAGE_NUMBER, 0, KIND_NOTICE, {});
  }

  long index = n & kFileIndexMask;
  if (index == cachedIndex_) {
    --depth_;
    return buffer_;
  }

  HostFiles& files = *platform_.files;
  const std::string& name = config_.messageFile;
  // The index is a row of fixed-size entries starting at base_, so an entry's place follows from
  // its number alone.
  long entry = base_ + kMessageIndexEntrySize * index;
  if (handle_ < 0 || files.SeekSet(handle_, entry) != entry) {
    return ReportAndFail(true, ERR_SEEK_FAILURE, -1, KIND_NOTICE, {name});
  }
  uint8_t raw[kMessageIndexEntrySize];
  int got = files.Read(handle_, raw, kMessageIndexEntrySize);
  ++fileReads_;
  if (got != kMessageIndexEntrySize) {
    return ReportAndFail(true, ERR_SHORT_READ, got, KIND_NOTICE, {name, kMessageIndexEntrySize});
  }
  // The offset is stored low byte first: bytes 10 02 00 00 (hex) give 0x210, or 528. The top byte
  // is widened before its shift so that it cannot run into an int's sign bit.
  unsigned long offset = raw[0] | (raw[1] << 8) | (raw[2] << 16) |
                         (static_cast<unsigned long>(raw[3]) << 24);
  if (offset == 0) {
    return ReportAndFail(false, MSG_NO_TEXT_FOR_NUMBER, 0, KIND_NOTICE, {});
  }
  long at = PositionAfter(base_, static_cast<uint32_t>(offset));
  if (files.SeekSet(handle_, at) != at) {
    return ReportAndFail(true, ERR_SEEK_FAILURE, -1, KIND_NOTICE, {name});
  }
  got = files.Read(handle_, buffer_, kTextBytes);
  if (got < kMinTextRead) {
    return ReportAndFail(true, ERR_SHORT_READ, got, KIND_NOTICE, {name, kMinTextRead});
  }
  // The text ends at its zero byte; one past the bytes read keeps an
  // unterminated text inside the buffer.
  buffer_[got] = '\0';
  cachedIndex_ = index;
  --depth_;
  return buffer_;
}

// Only the pointer is kept, so the text must live as long as the slot refers to it; null unsets
// the slot.
void MessageLibrary::SetUserMessage(MessageNumber n, const char* text) {
  if (!InUserRange(n)) {
    Report(false, MSG_NOT_A_USER_SLOT, 0, KIND_ERROR, {static_cast<int>(n)});
    return;
  }
  userSlots_[kFirstUserSlot - n] = text;
}

void MessageLibrary::Report(bool isError, int16_t number, int value, int kind,
                            const FormatArgs& args) {
  ++reportCount_;
  lastReport_ = {isError, number, value, kind};
  if (isError)
    errors_.ReportError(number, value, kind, args);
  else
    errors_.ReportMessage(number, kind, args);
}

// A failed lookup is reported unless the nesting is already too deep, in
// which case the report itself could only fail again.
const char* MessageLibrary::ReportAndFail(bool isError, int16_t number, int value, int kind,
                                          const FormatArgs& args) {
  // The outermost lookup has depth 1, so a failure in the third nested one ends the program.
  if (TooDeep()) FatalExit();
  Report(isError, number, value, kind, args);
  return Fail();
}

const char* MessageLibrary::Fail() {
  if (TooDeep() && !exiting_) FatalExit();
  // The buffer is about to be emptied, so the index must go too, or the next lookup of that number
  // would return the empty text as a hit.
  cachedIndex_ = -1;
  buffer_[0] = '\0';
  --depth_;
  return buffer_;
}

void MessageLibrary::FatalExit() {
  // Set before anything else, so file lookups made during the shut-down return an empty text
  // instead of starting another fatal exit.
  exiting_ = true;
  ProgramEnd end;
  end.consoleLines = {
      FormatMessage("GetMessage unable to access the system message file \"%s\".\r\n",
                    {config_.messageFile}),
      "The system message file is probably not the most current version.\r\n"};
  errors_.EndProgram(end);
}

}  // namespace keb
