/*
 * Opens up to two help files, the program's own and the system's, keeps a stack of help contexts
 * and shows the page for the top one. A context is a 16-bit word: the high bit picks the system
 * file, the low 15 bits are the entry in that file's index. Contexts are checked when they are
 * pushed or set, so the files must be open by then; otherwise no help is stored. ShowHelp reads
 * the index entry of the top context and gives the page offset to the viewer. SelectHelpFile
 * copies the chosen file into selected, which the steps after it read.
 */
#include "screenlib/help/help.h"

#include <new>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/file_header.h"
#include "screenlib/core/host_services.h"
#include "screenlib/core/library_config.h"
#include "screenlib/help/help_viewer.h"
#include "screenlib/input/event_input.h"
#include "screenlib/input/hot_key_service.h"
#include "screenlib/input/modal_scope.h"
#include "screenlib/video/window_manager.h"

namespace keb {

namespace {

constexpr int kNoHelp = -1;
constexpr int kMaxNameLength = 64;
// The page links and window bytes, read at once before the two words.
constexpr int kPageHeadSize = kHelpPageTitleWordAt;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Callers may pass the word signed or unsigned: 0x801F may come as 32799 or as -32737, and both
// give -32737 here.
int16_t AsContext(int context) { return static_cast<int16_t>(context); }
// Contexts go into reports as the unsigned word they are written as.
int ContextWord(int context) { return context & 0xFFFF; }
bool IsSystemContext(int16_t context) { return (context & 0x8000) != 0; }
int EntryOf(int16_t context) { return context & 0x7FFF; }

void CloseFile(HostFiles& files, HelpFileState& file) {
  if (file.handle >= 0) files.Close(file.handle);
  file.handle = -1;
  file.count = 0;
  file.dataOffset = 0;
}

}  // namespace

// Returns 0, -1 when the user file fails, -2 when the system file fails and -3 for both. A null
// userFile is no failure. Earlier contexts are dropped.
int Help::OpenHelp(const char* userFile) {
  if (user.handle >= 0 || system.handle >= 0) CloseHelp();
  depth_ = 0;
  overflow_ = 0;
  // Set before the files are tried, so the key works even if none opens; ShowHelp then shows the
  // no-help window.
  input_.SetHotKey(KEY_HELP, HookTo<&Help::ShowHelp>(*this));

  int result = 0;
  if (userFile) {
    user.name = std::string(userFile).substr(0, kMaxNameLength);
    if (OpenHelpFile(user.name, &user.count, &user.handle, &user.dataOffset) != 0) result = -1;
  }
  if (systemSwitch_) {
    system.name = config_.helpFile;
    if (OpenHelpFile(system.name, &system.count, &system.handle, &system.dataOffset) != 0)
      result -= 2;
  }
  return result;
}

void Help::CloseHelp() {
  CloseFile(*platform_.files, user);
  user.name.clear();
  CloseFile(*platform_.files, system);
  // The selection would otherwise keep a handle that is no longer ours.
  selected = HelpFileState{};
}

// Gives -2 when the file cannot be opened and -1 when its header or entry count cannot be read.
// The outputs are written only on success, and the open handle then belongs to the caller.
int Help::OpenHelpFile(const std::string& name, int* count, int* handle, long* dataOffset) {
  HostFiles& files = *platform_.files;
  int h = OpenOnPath(files, name, OPEN_READ);
  if (h < 0) return -2;

  long base = 0;
  uint8_t word[kHelpCountSize];
  bool ok = CheckFileHeader(files, h, FILE_TYPE_HELP, kHelpMajor, kHelpMinor, &base) == 0 &&
            files.SeekSet(h, base) == base && files.Read(h, word, kHelpCountSize) == kHelpCountSize;
  if (!ok) {
    files.Close(h);
    return -1;
  }
  if (count) *count = word[0] | word[1] << 8;
  if (dataOffset) *dataOffset = base;
  if (handle) *handle = h;
  return 0;
}

int Help::SelectHelpFile(int context) {
  const HelpFileState& file = IsSystemContext(AsContext(context)) ? system : user;
  if (file.handle < 0) return -1;
  selected = file;
  return 0;
}

int Help::Validate(int context) {
  int16_t c = AsContext(context);
  if (c == kNoHelp) return kNoHelp;
  if (SelectHelpFile(c) != 0) return kNoHelp;
  // Entries count from 0: in a file with 10 entries, 9 is the last one accepted.
  if (EntryOf(c) >= selected.count) {
    errors_.ReportMessage(MSG_HELP_CONTEXT_BEYOND, KIND_NOTICE, {ContextWord(c), selected.count});
    return kNoHelp;
  }
  return c;
}

// A push on a full stack is only counted, so that its pop has something to undo. Two pushes too
// many make overflow_ 2; the next two pops bring it back to 0 and the third removes a stored
// context.
void Help::PushValidated(int16_t context) {
  if (depth_ < kStackSize) {
    stack_[depth_++] = context;
    return;
  }
  if (context != kNoHelp)
    errors_.ReportMessage(MSG_HELP_STACK_FULL, KIND_NOTICE, {ContextWord(context)});
  ++overflow_;
}

// A refused context is pushed as no help instead of being skipped, so that the matching pop does
// not remove an earlier caller's entry.
int Help::PushHelpContext(int context) {
  PushValidated(AsContext(Validate(context)));
  return 0;
}

int Help::PopHelpContext() {
  if (overflow_ > 0) {
    --overflow_;
  } else if (depth_ > 0) {
    --depth_;
  } else {
    errors_.ReportMessage(MSG_HELP_STACK_EMPTY, KIND_NOTICE);
  }
  return 0;
}

// Replaces the top context. On an empty stack it pushes instead, so a later pop is needed for it.
// While overflow_ is above 0 the change is dropped, because the stored top belongs to an earlier
// push.
int Help::SetHelpContext(int context) {
  int16_t c = AsContext(Validate(context));
  if (depth_ == 0) {
    PushValidated(c);
  } else if (overflow_ == 0) {
    stack_[depth_ - 1] = c;
  }
  return 0;
}

// Ignores overflow_, so on an overfull stack this is the last context that fitted; ShowTopContext
// tests overflow_ itself.
int Help::CurrentHelpContext() const { return depth_ > 0 ? stack_[depth_ - 1] : kNoHelp; }

void Help::ShowHelp() {
  static constexpr uint8_t kHelpKeys[] = {KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_HELP,  KEY_NEXT,
                                          KEY_CANCEL,  KEY_UP,        KEY_DOWN,  KEY_RIGHT,
                                          KEY_LEFT,    0xFF};
  ModalScope scope(input_, windows_);
  scope.UseLibraryHotKeys(hotKeys_);
  // Saved before the help keys take KEY_HELP as a command key.
  scope.KeepHotKeys();
  scope.UseCommandKeys(kHelpKeys);
  scope.DimFrame();
  windows_.PushWindowPalette(2);

  ShowTopContext();

  windows_.PopWindowPalette();
  scope.Leave();
}

void Help::ShowTopContext() {
  // SelectHelpFile comes last in the test below: when it succeeds, selected holds the file that
  // the seek and the read use.
  const int16_t context = AsContext(CurrentHelpContext());
  // A context whose file has been closed since it was pushed has no help either.
  if (depth_ == 0 || context == kNoHelp || overflow_ > 0 || SelectHelpFile(context) != 0) {
    viewer_.ShowNoHelp();
    return;
  }

  HostFiles& files = *platform_.files;
  const long position =
      selected.dataOffset + kHelpCountSize + long{kHelpIndexEntrySize} * EntryOf(context);
  const long reached = files.SeekSet(selected.handle, position);
  if (reached != position) {
    errors_.ReportError(ERR_SEEK_FAILURE, static_cast<int16_t>(reached), KIND_ERROR,
                        {selected.name});
    return;
  }
  uint8_t entry[kHelpIndexEntrySize];
  const int got = files.Read(selected.handle, entry, kHelpIndexEntrySize);
  if (got != kHelpIndexEntrySize) {
    errors_.ReportError(ERR_SHORT_READ, got, KIND_ERROR, {selected.name, kHelpIndexEntrySize});
    return;
  }
  const uint32_t first = Le32(entry);
  if (first == 0) {
    viewer_.ShowNoHelp();
  } else {
    viewer_.ShowHelpPage(first);
  }
}

// position counts from the start of the file. Head, title word, length word and text follow each
// other there and are read in that order without another seek. *page is filled only after the last
// read has succeeded, so after -1 it still holds what it held before.
int Help::ReadHelpPage(int handle, const std::string& name, long position, HelpPage* page) {
  if (!page) return -1;
  HostFiles& files = *platform_.files;
  ErrorSink& errors = errors_;

  const long reached = files.SeekSet(handle, position);
  if (reached != position) {
    errors.ReportError(ERR_SEEK_FAILURE, static_cast<int16_t>(reached), KIND_ERROR, {name});
    return -1;
  }
  uint8_t head[kPageHeadSize];
  int got = files.Read(handle, head, kPageHeadSize);
  if (got != kPageHeadSize) {
    errors.ReportError(ERR_SHORT_READ, got, KIND_ERROR, {name, kPageHeadSize});
    return -1;
  }
  uint8_t word[2];
  // The title word is read to keep the file position; page windows have no title.
  got = files.Read(handle, word, 2);
  if (got != 2) {
    errors.ReportError(ERR_SHORT_READ, got, KIND_ERROR, {name, 2});
    return -1;
  }
  got = files.Read(handle, word, 2);
  if (got != 2) {
    errors.ReportError(ERR_SHORT_READ, got, KIND_ERROR, {name, 2});
    return -1;
  }
  // Low byte first, from 0 to 65535: the bytes 0x2C 0x01 give 300. A length of 0 is a valid empty
  // page and skips the text read.
  const int length = word[0] | word[1] << 8;

  std::string text;
  try {
    text.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    errors.ReportError(ERR_OUT_OF_MEMORY, 0, KIND_ERROR, {length + 1});
    return -1;
  }
  got = length > 0 ? files.Read(handle, text.data(), length) : 0;
  if (got != length) {
    errors.ReportError(ERR_SHORT_READ, got, KIND_ERROR, {name, length});
    return -1;
  }

  page->next = Le32(head + kHelpPageNextAt);
  page->previous = Le32(head + kHelpPagePreviousAt);
  WindowParams& p = page->params;
  const uint8_t* w = head + kHelpPageWindowAt;
  p.top = w[0];
  p.left = w[1];
  p.height = w[2];
  p.width = w[3];
  p.bufferRows = w[4];
  p.bufferCols = w[5];
  p.cursorOn = w[6];
  p.frameStyle = w[7];
  p.frameAttr = w[8];
  p.saveUnder = w[9];
  p.direct = w[10];
  p.titleAttr = w[11];
  p.title = nullptr;
  page->text = std::move(text);
  return 0;
}


}  // namespace keb
