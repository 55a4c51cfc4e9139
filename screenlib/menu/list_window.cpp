/*
 * Shows the entries of the current list in a window, runs keys and mouse on them, and builds a
 * pick list on top. ListRun is the modal step: its event handling moves current_, *row_ and
 * *offset_ or sets a pending flag, which the next Show settles through PlaceCurrentRow and
 * DrawListRows. PickRun opens its own window, nests a ListRun in it and passes the list's ending
 * to a callback that may start the list again. Both work on the entries in lists_ and on
 * fieldWidth_. A window row holds the scroll arrow in column 0, the margin mark in column 1 and
 * text from column 2.
 */
#include "screenlib/input/step_loop.h"
#include "screenlib/menu/list_window.h"

#include <cstring>
#include <string>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/modal_step.h"
#include "screenlib/core/overlay.h"
#include "screenlib/input/event_input.h"
#include "screenlib/menu/lists.h"
#include "screenlib/core/collation.h"
#include "screenlib/menu/message_window.h"
#include "screenlib/video/animation.h"
#include "screenlib/video/window_manager.h"

namespace keb {

namespace {

// PaintRow picks among these four by two questions: is the entry tagged, and is the bar on it.
constexpr int kTextAttr = 0;
constexpr int kTaggedAttr = 1;
constexpr int kBarAttr = 2;
constexpr int kTaggedBarAttr = 5;
// Formatters write at most this many characters (the window is narrower).
constexpr int kFormatWidth = kMenuTextArea - 1;

// The 0xFF at the end is the terminator SetCommandKeys needs; new keys go before it.
const uint8_t kListKeys[] = {KEY_CANCEL,    KEY_ERASE,  KEY_CLEAR_TAGS, KEY_DONE,
                             KEY_INSERT,    KEY_DELETE, KEY_SELECT,     KEY_TAG,
                             KEY_NEXT,      KEY_UP,     KEY_DOWN,       KEY_LEFT,
                             KEY_RIGHT,     KEY_FIRST,  KEY_LAST,       KEY_LINE_START,
                             KEY_LINE_END,  KEY_PAGE_UP, KEY_PAGE_DOWN, 0xFF};

// A key ends the run only when its flag is among the caller's exit flags and, with needsEntry, an
// entry is current. The result equals the flag's own value, for instance 0x0040 and 64, so callers
// can test results with the same bits.
struct ExitKey {
  int key;
  uint16_t flag;
  int result;
  bool needsEntry;
};
const ExitKey kExitKeys[] = {
    {KEY_CANCEL, 0x0001, 1, false}, {KEY_DONE, 0x0002, 2, false},   {KEY_INSERT, 0x0004, 4, true},
    {KEY_DELETE, 0x0008, 8, true},  {KEY_SELECT, 0x0010, 16, true}, {KEY_NEXT, 0x0040, 64, false},
};
// Any one of these three bits lets KEY_TAG toggle the tag of the current entry.
constexpr uint16_t kTagToggleFlags = 0x0020 | 0x0080 | 0x0100;
constexpr uint16_t kLeftScrollExit = 0x0200;
constexpr uint16_t kRightScrollExit = 0x0400;
constexpr uint16_t kPressOutsideSelects = 0x4000;

bool Tagged(const ListEntry* e) { return e && (e->flags & LE_TAGGED); }


// The entry s steps from e (back for negative s), stopping at the ends;
// *walked receives the steps actually taken.
ListEntry* Walk(ListEntry* e, int s, int* walked) {
  // Counts signed steps, so a caller can add the result to a row. With s = -5 and only two entries
  // before e, it returns the first entry and sets *walked to -2.
  int a = 0;
  while (s > 0 && e->next) {
    e = e->next;
    --s;
    ++a;
  }
  while (s < 0 && e->previous) {
    e = e->previous;
    ++s;
    --a;
  }
  *walked = a;
  return e;
}

// Whether at least n entries lie before (n < 0) or after (n > 0) e.
bool EntriesBeyond(const ListEntry* e, int n) {
  // An n of 0 gives true for any entry, so a press on the bar's own row counts as a row that shows
  // an entry.
  if (!e) return false;
  for (; n > 0; --n) {
    e = e->next;
    if (!e) return false;
  }
  for (; n < 0; ++n) {
    e = e->previous;
    if (!e) return false;
  }
  return true;
}

}  // namespace

// The formatter used when the caller gives none. It ignores the offset, so text starts at its
// first character whatever the scroll position, and it sets no mark bits. line needs room for
// width + 1 bytes; a null entry or text gives an empty line.
int CopyEntryText(const ListEntry* e, int, char* line, int width) {
  int n = 0;
  if (e && e->text) {
    while (n < width && e->text[n]) {
      line[n] = e->text[n];
      ++n;
    }
  }
  line[n] = '\0';
  return 0;
}

// Passing -1 only reads the width, which is how PickRun saves it before setting its own. A width
// of 0 means no field column: no field mark is drawn and sideways scrolling is off.
int ListWindow::ListFieldWidth(int width) {
  if (width != -1) fieldWidth_ = static_cast<int16_t>(width);
  return fieldWidth_;
}

// The width handed back leaves out columns 0 and 1, so it is the room for text alone. Fails when
// no window is current, and then leaves *h and *w unset.
bool ListWindow::Geometry(int* h, int* w) {
  Window* win = nullptr;
  if (windows_.CurrentWindow(&win) < 0 || !win) return false;
  *h = win->innerHeight;
  *w = win->innerWidth - 2;
  return true;
}

// Formats e into line (padded with blanks to w, terminated) and returns the
// formatter's mark bits.
int ListWindow::FormatRow(const ListEntry* e, int offset, ListFormatter formatter, char* line,
                          int w) {
  if (!formatter) formatter = CopyEntryText;
  // The formatter gets the smaller of the text width and kFormatWidth, never a negative number.
  // The terminator forced into the last byte bounds the strlen that follows, even if a formatter
  // left none.
  const int width = w < kFormatWidth ? w : kFormatWidth;
  line[0] = '\0';
  int marks = formatter(e, offset, line, width > 0 ? width : 0);
  line[kLineBuffer - 1] = '\0';
  int n = static_cast<int>(std::strlen(line));
  const int shown = w < kLineBuffer - 1 ? w : kLineBuffer - 1;
  // The padding wipes what a longer entry left in the same row: with w = 20, a text of 3
  // characters gets 17 blanks.
  for (; n < shown; ++n) line[n] = ' ';
  line[shown > 0 ? shown : 0] = '\0';
  return marks;
}

// Bit 1 of marks selects the field mark and bit 2 the margin mark; without them the cells get the
// vertical line. The field mark sits just after the field, at f + 2, and is drawn only if the
// column after it also fits. Must come after the row's text, which covers the same cells.
void ListWindow::DrawMarks(int row, int marks, int w) {
  const uint8_t* dc = overlay_.displayChars;
  const int f = fieldWidth_;
  if (f > 0 && f + 3 < w + 2) {
    const char mark = static_cast<char>(dc[(marks & 1) ? kFieldMark : kVerticalA]);
    windows_.WinPutTextAttr(row, f + 2, &mark, kTextAttr, 1);
    windows_.WinFillAttr(row, f + 3, 1, 1, kTextAttr);
  }
  const char margin = static_cast<char>(dc[(marks & 2) ? kMarginMark : kVerticalA]);
  windows_.WinPutTextAttr(row, 1, &margin, kTextAttr, 1);
}

// Row attributes: plain or tagged text, or the bar; the mark cells stay plain.
void ListWindow::PaintRow(int row, const ListEntry* e, bool bar, int w) {
  // Only attributes change here, so the bar can come and go without formatting the entry again.
  int attr = bar ? (Tagged(e) ? kTaggedBarAttr : kBarAttr) : (Tagged(e) ? kTaggedAttr : kTextAttr);
  windows_.WinFillAttr(row, 2, 1, w, attr);
  const int f = fieldWidth_;
  if (f > 0 && f + 3 < w + 2) windows_.WinFillAttr(row, f + 2, 1, 2, kTextAttr);
}

// row is where e itself must land, so at least row entries have to stand before it;
// PlaceCurrentRow gives such a row. With fewer, the walk back stops at the first entry and the bar
// falls on a different one. Rows after the last entry are left as they are.
void ListWindow::DrawListRows(int row, ListEntry* e, int offset, ListFormatter formatter,
                              int highlight, int cursorCol) {
  int h, w;
  if (!e || !Geometry(&h, &w)) return;
  ListEntry* first = e;
  for (int k = 0; k < row && first->previous; ++k) first = first->previous;
  char line[kLineBuffer];
  int r = 0;
  for (ListEntry* x = first; x && r < h; x = x->next, ++r) {
    int marks = FormatRow(x, offset, formatter, line, w);
    windows_.WinPutTextAttr(r, 2, line, Tagged(x) ? kTaggedAttr : kTextAttr, w);
    if (r == row && highlight) PaintRow(r, x, true, w);
    DrawMarks(r, marks, w);
  }
  if (highlight && cursorCol > 0) {
    // Puts the cursor on the last typed character: 3 typed at offset 0 gives column 4, the third
    // text column. The limits keep it inside the window when the offset has moved the text.
    int col = cursorCol - offset + 1;
    if (col < 0) col = 0;
    if (col > w + 1) col = w + 1;
    windows_.SetWindowCursor(row, col);
    windows_.WindowCursorOn();
  } else {
    windows_.WindowCursorOff();
  }
}

void ListWindow::DrawScrollMarks(ListEntry* e, int row, int height) {
  const uint8_t* dc = overlay_.displayChars;
  if (height <= 0) return;
  windows_.WinFill(0, 1, height, 1, dc[kVerticalA], kTextAttr);
  // The top row shows the entry row steps before e, so one more step must exist for the upper
  // mark; the lower mark is the mirror case. With height 10 and the bar in row 3, that takes 4
  // entries before and 7 after.
  const char up = EntriesBeyond(e, -(row + 1)) ? static_cast<char>(dc[kMoreAboveMark]) : ' ';
  const char down = EntriesBeyond(e, height - row) ? static_cast<char>(dc[kMoreBelowMark]) : ' ';
  windows_.WinPutTextAttr(0, 0, &up, kTextAttr, 1);
  windows_.WinPutTextAttr(height - 1, 0, &down, kTextAttr, 1);
}

// Finds the row for current that disturbs the view least: it keeps the distance in the list
// between previous, which stands in previousRow, and current. The row is then held inside the
// window and moved so that neither end of the list leaves needless empty rows. An entry outside
// the list is reported and gives row 0.
int ListWindow::PlaceCurrentRow(ListEntry* previous, ListEntry* current, int previousRow) {
  Window* win = nullptr;
  int handle = windows_.CurrentWindow(&win);
  if (handle < 0 || !win) {
    errors_.ReportError(ERR_NO_CURRENT_WINDOW, handle, KIND_ERROR);
    return 0;
  }
  if (!current) return 0;
  const int h = win->innerHeight;
  auto position = [&](ListEntry* wanted) {
    int i = 0;
    for (ListEntry* e = lists_.FirstEntry(); e; e = e->next, ++i) {
      if (e == wanted) return i;
    }
    return -1;
  };
  const int i = position(current);
  if (i < 0) {
    errors_.ReportMessage(MSG_NOT_IN_LIST, KIND_NOTICE, {current->text});
    return 0;
  }
  int below = 0;
  // Counting stops at h, as more entries than that below can't change the row.
  for (ListEntry* e = current->next; e && below < h; e = e->next) ++below;
  int r = previousRow;
  int j = 0;
  if (!previous) {
    r = 0;
  } else {
    j = position(previous);
    if (j < 0) {
      errors_.ReportMessage(MSG_NOT_IN_LIST, KIND_NOTICE, {previous->text});
      return 0;
    }
  }
  // With previous at index 10 in row 4, current at index 12 goes to row 6. The row may not exceed
  // i, since the first entry would then start below the top row.
  int n = r + i - j;
  if (n > i) n = i;
  if (n < 0) {
    n = 0;
  } else if (n >= h) {
    n = h - 1;
  }
  // Too few entries follow to fill the window, so the row moves down: with h = 10 and one entry
  // after current, it becomes 8 and the last entry fills the bottom row. A short list is held at i
  // again and starts at the top.
  if (n + below < h) {
    n = h - below - 1;
    if (n > i) n = i;
  }
  return n < 0 ? 0 : n;
}

// Moves the bar by up to steps entries and draws the result at once, by the cheapest way that
// fits: repainting two rows, scrolling by one, or redrawing all rows. Returns 1 when the bar
// moved, 0 at the end of the list or without an entry or window.
int ListWindow::MoveSelection(ListEntry** current, int* row, int* offset, int steps,
                              ListFormatter formatter) {
  int h, w;
  if (!*current || !Geometry(&h, &w)) return 0;
  int a = 0;
  ListEntry* reached = Walk(*current, steps, &a);
  if (a == 0) return 0;

  // The old row loses its bar before any scroll, which would otherwise carry the bar along with
  // it.
  PaintRow(*row, *current, false, w);
  if (*row + a >= 0 && *row + a <= h - 1) {
    *row += a;
    *current = reached;
  } else if (a == 1 || a == -1) {
    // One line in from the edge: scroll and draw only the line coming in.
    const int edge = a > 0 ? h - 1 : 0;
    // The scroll starts at column 1, so margin marks move with their text while the arrows in
    // column 0 stay put; Show redraws those.
    windows_.WinScroll(0, 1, h, w + 1, Tagged(reached) ? kTaggedAttr : kTextAttr, 1,
                       a > 0 ? SCROLL_UP : SCROLL_DOWN);
    char line[kLineBuffer];
    int marks = FormatRow(reached, *offset, formatter, line, w);
    windows_.WinPutText(edge, 2, line, w);
    DrawMarks(edge, marks, w);
    *current = reached;
    *row = edge;
  } else {
    // A longer jump past the edge redraws the window around the new entry.
    *current = reached;
    *row = *row + a < 0 ? 0 : h - 1;
    *row = PlaceCurrentRow(reached, reached, *row);
    DrawListRows(*row, reached, *offset, formatter, 0, 0);
  }
  PaintRow(*row, *current, true, w);
  return 1;
}

// Page up and down: at the edge a page of entries jumps; elsewhere the bar
// goes to the edge.
void ListWindow::ListRun::Page(bool down) {
  if (!current_) return;
  const int h = height_;
  const int edge = down ? h - 1 : 0;
  int a = 0;
  // From the edge the jump is h - 1 entries, so one stays in view: with 10 rows, going down from
  // entry 9 in the bottom row reaches 18, and 9 becomes the top row.
  if (*row_ == edge) {
    previous_ = current_;
    current_ = Walk(current_, down ? h - 1 : -(h - 1), &a);
    positionPending_ = true;
    return;
  }
  list_.PaintRow(*row_, current_, false, width_);
  // Walk may stop early in a list shorter than the window, so the row moves by the steps taken,
  // not straight to the edge.
  current_ = Walk(current_, edge - *row_, &a);
  *row_ += a;
  list_.PaintRow(*row_, current_, true, width_);
}

// Adds ch to the typed prefix, or removes the last character for 8, and goes to the first match. A
// character that matches nothing is taken off again with a beep, so typed_ keeps a prefix that had
// a match.
void ListWindow::ListRun::TypeAhead(int ch) {
  if (ch == 8) {
    if (typedLength_ > 0) --typedLength_;
    // A shorter prefix can match entries the longer one skipped, so the search restarts at the
    // top. A longer one goes on from the last match, as the entries before it already failed.
    searchStart_ = list_.lists_.FirstEntry();
  } else {
    // The buffer holds the longest text a row can show; more names nothing.
    if (typedLength_ >= kTypeAheadSize) {
      list_.messageWindows_.Beep();
      return;
    }
    typed_[typedLength_++] = static_cast<char>(ch);
  }
  typed_[typedLength_] = '\0';
  ListEntry* found = nullptr;
  for (ListEntry* e = searchStart_; e; e = e->next) {
    if (CollateCompare(e->text, typed_, typedLength_) == 0) {
      found = e;
      break;
    }
  }
  if (!found) {
    list_.messageWindows_.Beep();
    if (ch != 8) typed_[--typedLength_] = '\0';
    return;
  }
  // Scrolls so that the end of the typed text stays in the field: with f = 10 and 13 typed, the
  // offset is 3 and the cursor lands in the field's last column.
  const int f = list_.fieldWidth_;
  *offset_ = (f > 0 && typedLength_ > f) ? typedLength_ - f : 0;
  previous_ = current_;
  current_ = found;
  searchStart_ = found;
  positionPending_ = true;
}

// Returns true when the key ends the run, with its code in *result. Any command but 3 also ends
// type-ahead, so the next character starts a new prefix from the first entry.
bool ListWindow::ListRun::HandleCommand(int key, int* result) {
  if (key == 3) {
    TypeAhead(8);
    return false;
  }
  list_.windows_.WindowCursorOff();
  typedLength_ = 0;
  searchStart_ = list_.lists_.FirstEntry();
  const int f = list_.fieldWidth_;
  const int textLength = current_ ? static_cast<int>(std::strlen(current_->text)) : 0;
  for (const ExitKey& x : kExitKeys) {
    if (x.key != key) continue;
    if ((exitFlags_ & x.flag) && (!x.needsEntry || current_)) {
      *result = x.result;
      return true;
    }
    // An exit key that is not allowed here is swallowed and does not reach the switch.
    return false;
  }
  switch (key) {
    case KEY_CLEAR_TAGS:
      list_.lists_.ClearTags();
      redrawPending_ = true;
      break;
    case KEY_TAG:
      if ((exitFlags_ & kTagToggleFlags) && current_) {
        current_->flags ^= LE_TAGGED;
        list_.PaintRow(*row_, current_, true, width_);
      }
      break;
    case KEY_UP:
    case KEY_DOWN:
      list_.MoveSelection(&current_, row_, offset_, key == KEY_UP ? -1 : 1, formatter_);
      break;
    case KEY_LEFT:
      if (exitFlags_ & kLeftScrollExit) {
        *result = 512;
        return true;
      }
      if (current_ && *offset_ > 0) {
        --*offset_;
        redrawPending_ = true;
      }
      break;
    case KEY_RIGHT:
      if (exitFlags_ & kRightScrollExit) {
        *result = 1024;
        return true;
      }
      // Scrolls only while text remains to the right of the field. With f = 10 and 14 characters
      // the offset stops at 4, the value KEY_LINE_END sets in one go.
      if (current_ && f > 0 && textLength - *offset_ > f) {
        ++*offset_;
        redrawPending_ = true;
      }
      break;
    case KEY_FIRST:
    case KEY_LAST:
      // *row_ still belongs to the old entry, so previous_ must take it before current_ changes;
      // Settle measures the new row from that pair.
      previous_ = current_;
      current_ = key == KEY_FIRST ? list_.lists_.FirstEntry() : list_.lists_.LastEntry();
      positionPending_ = true;
      break;
    case KEY_LINE_START:
      if (current_ && *offset_ != 0) {
        *offset_ = 0;
        redrawPending_ = true;
      }
      break;
    case KEY_LINE_END:
      if (current_ && f > 0 && textLength - *offset_ > f) {
        *offset_ = textLength - f;
        redrawPending_ = true;
      }
      break;
    case KEY_PAGE_UP:
    case KEY_PAGE_DOWN:
      Page(key == KEY_PAGE_DOWN);
      break;
    default:
      break;
  }
  return false;
}

// Turns clicks into commands put back for the loop, so they pass the same exit-flag checks as
// keys. Moves of the bar are done directly.
void ListWindow::ListRun::HandleMouse(const Event& ev, StepNext& next) {
  Window* win = nullptr;
  if (list_.windows_.CurrentWindow(&win) < 0 || !win) return;
  const bool inside = list_.windows_.PointInWindow(ev) == 1;
  const int x = static_cast<int>(ev.x) - win->innerLeft;
  const int y = static_cast<int>(ev.y) - win->innerTop;
  const bool leftDown = (ev.buttons & 1) != 0;
  const int h = height_;

  // Cancel comes on the release of this button, wherever the pointer is.
  if (!(ev.buttons & 2) && (ev.changed & 2)) {
    Event cancel;
    cancel.kind = EV_COMMAND;
    cancel.code = KEY_CANCEL;
    next.PushBack(cancel);
  } else if (inside && leftDown) {
    if (!current_) return;
    // changed is not tested for a held left button, so dragging over the rows moves the bar along.
    const int distance = y - *row_;
    if (x >= 2) {
      // Only a row that shows an entry moves the bar.
      if (EntriesBeyond(current_, distance)) {
        list_.MoveSelection(&current_, row_, offset_, distance, formatter_);
      }
    } else if (x == 0) {
      int step = 0;
      // An arrow works only while an entry lies beyond that edge, the same test that shows the
      // mark.
      if (y == h - 1 && EntriesBeyond(current_, h - *row_)) step = 1;
      if (y == 0 && EntriesBeyond(current_, -(*row_ + 1))) step = -1;
      if (step != 0) {
        list_.MoveSelection(&current_, row_, offset_, step, formatter_);
        // Holding the button on an arrow keeps scrolling: the same step
        // again after 15 hundredths, unless another event comes first.
        next.RepeatUnlessAnother(ev, 15);
      }
    }
  } else if (inside && !leftDown && (ev.changed & 1)) {
    // A release over the text selects the entry under the bar, which the press or drag before it
    // has moved.
    if (x >= 2) {
      Event select;
      select.kind = EV_COMMAND;
      select.code = KEY_SELECT;
      next.PushBack(select);
    }
  } else if (!inside && (exitFlags_ & kPressOutsideSelects) && leftDown && (ev.changed & 1)) {
    // The press goes back along with the select command, so it is not lost to whatever reads
    // events after this list.
    next.PushBack(ev);
    Event select;
    select.kind = EV_COMMAND;
    select.code = KEY_SELECT;
    next.PushBack(select);
  }
}

int ListWindow::RunListWindow(uint16_t exitFlags, int* offset, ListEntry** current,
                              ListFormatter formatter, int* row) {
  ListRun run(*this);
  return RunSteps(run, input_, windows_,
                  [&] { return run.Open(exitFlags, offset, current, formatter, row); });
}

StepChanges ListWindow::ListRun::Changes() const {
  StepChanges c;
  c.commandKeys = kListKeys;
  return c;
}

// The row and offset are changed in place through the caller's pointers, which must stay valid for
// the whole run; the entry is worked on in current_ and written back only by Close. With no
// current window the result is 1, the same as for cancel.
int ListWindow::ListRun::Open(uint16_t exitFlags, int* offset, ListEntry** current,
                              ListFormatter formatter, int* row) {
  exitFlags_ = exitFlags;
  offset_ = offset;
  row_ = row;
  currentRef_ = current;
  formatter_ = formatter ? formatter : CopyEntryText;
  current_ = *current;
  previous_ = current_;
  searchStart_ = list_.lists_.FirstEntry();

  Window* win = nullptr;
  const int handle = list_.windows_.CurrentWindow(&win);
  if (handle < 0 || !win) {
    list_.errors_.ReportError(ERR_NO_CURRENT_WINDOW, handle, KIND_ERROR);
    return 1;
  }
  height_ = win->innerHeight;
  width_ = win->innerWidth - 2;
  const uint8_t vertical = list_.overlay_.displayChars[kVerticalA];
  list_.windows_.ClearWindow();
  list_.windows_.WinFill(0, 1, height_, 1, vertical, kTextAttr);
  const int f = list_.fieldWidth_;
  if (f > 0 && f + 3 < width_ + 2) {
    list_.windows_.WinFill(0, f + 2, height_, 1, vertical, kTextAttr);
  }
  return kStepOpen;
}

// The row has to be settled first, because drawing places the entries around it. A typedLength_ of
// 0 also turns the cursor off.
void ListWindow::ListRun::Settle() {
  if (positionPending_) {
    *row_ = list_.PlaceCurrentRow(previous_, current_, *row_);
    redrawPending_ = true;
    positionPending_ = false;
  }
  if (redrawPending_) {
    list_.DrawListRows(*row_, current_, *offset_, formatter_, 1, typedLength_);
    redrawPending_ = false;
  }
}

void ListWindow::ListRun::Show() {
  Settle();
  list_.DrawScrollMarks(current_, *row_, height_);
  list_.windows_.RefreshWindow();
}

bool ListWindow::ListRun::HandleEvent(const Event& ev, StepNext& next) {
  const int kind = ev.kind;
  if (kind == EV_COMMAND) return HandleCommand(ev.code, &result_);
  if (kind == EV_CHAR) {
    const int ch = ev.code & 0xFF;
    // An extended key that is no command key carries a scan code, not a
    // character.
    if (ev.length > 1) return false;
    // Code 18 draws the rows afresh around the same entry.
    if (ch == 18) {
      previous_ = current_;
      positionPending_ = true;
    } else {
      TypeAhead(ch);
    }
    return false;
  }
  if (kind == EV_MOUSE) {
    HandleMouse(ev, next);
    return false;
  }
  // An event of any other kind ends the run with -2, and Close then leaves the window's contents
  // alone.
  result_ = -2;
  return true;
}

int ListWindow::ListRun::Close() {
  if (result_ >= 0 && current_) {
    Settle();
    // Takes the bar off but leaves a tagged entry in its tagged attribute.
    list_.PaintRow(*row_, current_, false, width_);
    list_.windows_.WindowCursorOff();
    list_.DrawScrollMarks(current_, *row_, height_);
    list_.windows_.RefreshWindow();
  }
  *currentRef_ = current_;
  return result_;
}

int ListWindow::RunPickList(MessageNumber title, int rowCode, int colCode, ListEntry* initial,
                            PickCallback callback, const CallbackWords& words) {
  PickRun run(*this, callback, words);
  return RunSteps(run, input_, windows_, [&] { return run.Open(title, rowCode, colCode, initial); });
}

int ListWindow::PickRun::Open(MessageNumber title, int rowCode, int colCode, ListEntry* initial) {
  ListWindow& lw = list_;
  WindowManager& windows = lw.windows_;
  ErrorSink& errors = lw.errors_;
  Lists& lists = lw.lists_;
  lists.SortList(lists.GetListCompare());

  const int n = lists.CountEntries();
  int textWidth = 0;
  for (ListEntry* e = lists.FirstEntry(); e; e = e->next) {
    int length = static_cast<int>(std::strlen(e->text));
    if (length > textWidth) textWidth = length;
  }
  std::string titleText;
  if (title != -1) {
    titleText = lw.messages_.GetMessage(title);
    if (static_cast<int>(titleText.size()) > textWidth) textWidth = static_cast<int>(titleText.size());
  }
  // Two rows go to the frame and two more to a title; of the width, two columns go to the frame
  // and two to the arrow and margin. Five entries of at most 12 characters under a title of 20
  // give height 9 and width 24, with 5 list rows and 20 text columns.
  int height = n + (title != -1 ? 4 : 2);
  const int width = textWidth + 4;
  const ScreenGeometry& g = windows.Geometry();
  // A longer list gets the rows available and scrolls.
  if (height > g.rows - g.firstRow) height = g.rows - g.firstRow;

  int top = 0, left = 0;
  const int placed = windows.PlaceWindow(rowCode, colCode, height, width, &top, &left);
  if (placed != 0) {
    errors.ReportError(ERR_WINDOW_DOES_NOT_FIT, placed, KIND_ERROR, {height, width});
    return -2;
  }
  // From here on each way out has to restore the field width; the failure below does it itself,
  // the others go through Close.
  savedField_ = lw.ListFieldWidth(-1);
  lw.ListFieldWidth(0);
  lists.ClearTags();
  lw.animation_.CloseBusyNotice();

  const int bufferRows = height - 2 - (title != -1 ? 2 : 0);
  handle_ = windows.OpenWindow(top, left, height, width, bufferRows > 0 ? bufferRows : 0, width - 2,
                               1, title != -1 ? titleText.c_str() : nullptr, 1, 2, 1, 0, 0);
  if (handle_ < 0) {
    errors.ReportError(ERR_WINDOW_NOT_OPENED, handle_, KIND_ERROR, {height, width});
    lw.ListFieldWidth(savedField_);
    return -2;
  }
  windows.SelectWindow(handle_);
  lw.animation_.ExplodeWindow(' ', 1);

  current_ = initial;
  row_ = 0;
  bool known = false;
  // initial is only compared until it is found in the list, so null or an entry no longer there is
  // harmless and starts the bar at the top.
  for (ListEntry* e = lists.FirstEntry(); e; e = e->next, ++row_) {
    if (e == current_) {
      known = true;
      break;
    }
  }
  if (!known) {
    current_ = lists.FirstEntry();
    row_ = 0;
  }

  // The list window just selected is current, so the list run opens; were
  // it not, its end would come at once, as RunListWindow's 1.
  if (StartList()) return kStepOpen;
  return ListEnded(1) ? Close() : kStepOpen;
}

bool ListWindow::PickRun::StartList() {
  run_.emplace(list_);
  const int opened = OpenStep(*run_, listScope_, [&] {
    // 0x0011 allows just cancel (1) and select (16) to end the list.
    return run_->Open(0x0011, &offset_, &current_, CopyEntryText, &row_);
  });
  if (opened == kStepOpen) return true;
  run_.reset();
  return false;
}

void ListWindow::PickRun::Show() {
  if (run_) run_->Show();
}

bool ListWindow::PickRun::HandleEvent(const Event& ev, StepNext& next) {
  if (!run_) return true;
  if (!run_->HandleEvent(ev, next)) return false;
  // Closing the inner step first restores its command keys before ListEnded runs the callback.
  const int r = CloseStep(*run_, listScope_);
  run_.reset();
  return ListEnded(r);
}

// Decides what follows an ended list: true ends the pick with value_, false means a new list run
// is open. A result of 1 stands for no choice and gives the callback -1. The callback answers -1
// to keep the list going; any other answer becomes the pick's result.
bool ListWindow::PickRun::ListEnded(int r) {
  ListWindow& lw = list_;
  Lists& lists = lw.lists_;
  WindowManager& windows = lw.windows_;
  for (;;) {
    value_ = r == 1 ? -1 : ValueOf(current_);
    if (!callback_) return true;
    // Tagged and drawn without the bar, the chosen entry stays visible while the callback runs.
    if (r != 1 && current_) current_->flags |= LE_TAGGED;
    lw.DrawListRows(row_, current_, offset_, CopyEntryText, 0, 0);
    windows.RefreshWindow();
    windows.DimCurrentFrame();
    value_ = callback_(value_, words_);
    // The callback may have ended with the list changed; untag only a member.
    if (r != 1) {
      // Compares addresses only, as the callback may have freed the entry current_ points to.
      for (ListEntry* e = lists.FirstEntry(); e; e = e->next) {
        if (e == current_) e->flags &= static_cast<uint8_t>(~1);
      }
    }
    lw.animation_.CloseBusyNotice();
    if (value_ != -1) return true;
    // The callback may have removed the entry, or freed the list: such an
    // entry is no longer used, and the list goes on from its first entry.
    if (!lists.Contains(current_)) {
      current_ = lists.FirstEntry();
      row_ = 0;
      offset_ = 0;
    }
    windows.ReselectWindow(handle_);
    if (StartList()) return false;
    // A list that can't open again is treated as cancelled, and the callback is asked once more
    // with -1.
    r = 1;
  }
}

int ListWindow::PickRun::Close() {
  list_.ListFieldWidth(savedField_);
  list_.windows_.CloseWindow(handle_);
  return value_;
}

}  // namespace keb
