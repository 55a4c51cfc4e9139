/*
 * Shows the current list as a menu window and turns keys, typed letters and mouse events into one
 * result. Open checks, sorts and lays out the entries before it opens the window; then Show paints
 * the bar and HandleEvent acts on one event, in turn, until done_ is set and Close follows. The
 * two share current_, the item the next choice applies to, and previous_, the item whose bar is on
 * screen. Choices go through Choose, which ends the menu or asks the callback. As a callback may
 * change the list, entry pointers are checked against it afterwards.
 */
#include "screenlib/input/step_loop.h"
#include "screenlib/menu/menu_engine.h"

#include <cstring>
#include <string>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/collation.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/modal_step.h"
#include "screenlib/core/overlay.h"
#include "screenlib/input/event_input.h"
#include "screenlib/input/help_contexts.h"
#include "screenlib/menu/message_window.h"
#include "screenlib/video/animation.h"
#include "screenlib/video/window_manager.h"

namespace keb {

namespace {

// The chosen attribute serves the title, the frame and the hot letters, and also marks the picked
// item while a callback runs and when the menu closes.
constexpr int kTextAttr = 0;
constexpr int kChosenAttr = 1;
constexpr int kBarAttr = 2;

// The command keys of a vertical and a horizontal menu; 0xFF ends a list.
const uint8_t kVerticalKeys[] = {KEY_CANCEL,     KEY_SELECT,   KEY_UP,       KEY_DOWN,
                                 KEY_FIRST,      KEY_LAST,     KEY_PAGE_UP,  KEY_PAGE_DOWN,
                                 KEY_LINE_START, KEY_LINE_END, KEY_NEXT,     KEY_ERASE,
                                 0xFF};
const uint8_t kHorizontalKeys[] = {KEY_CANCEL,     KEY_SELECT,   KEY_LEFT,      KEY_RIGHT,
                                   KEY_LINE_START, KEY_LINE_END, KEY_NEXT,      KEY_WORD_LEFT,
                                   KEY_WORD_RIGHT, KEY_ERASE,    0xFF};

// Changes only a to z, whatever the locale; other bytes pass through as they are.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the entry is a menu item of the current list; its data is read
// only once it is known to be there.
bool InList(Lists& lists, const ListEntry* wanted) {
  return lists.Contains(wanted) && wanted->data;
}

}  // namespace

// The smaller of the stored length and the real one, so that drawing stays within the text: a
// length of 10 on "Open" gives 4.
int MenuRun::ItemLength(ListEntry* e) const {
  int n = ItemOf(e)->length;
  int real = static_cast<int>(std::strlen(e->text));
  return n < real ? n : real;
}

// Open refuses entries without data, but a callback can add one later, so they are skipped here.
ListEntry* MenuRun::FirstItem() {
  ListEntry* e = engine_.lists_.FirstEntry();
  while (e && !e->data) e = e->next;
  return e;
}

void MenuRun::Refresh() {
  if (!Has(MS_NO_REFRESH)) engine_.windows_.RefreshWindow();
}

// The command comes back as an event of its own, so a click or hot letter takes the same path
// through HandleKey as the key itself.
void MenuRun::PushCommand(int key, StepNext& next) {
  Event e;
  e.kind = EV_COMMAND;
  e.code = static_cast<uint16_t>(key);
  next.PushBack(e);
}

// Needs the final order, since rows follow the list, and a data block on every entry, which Open
// has checked. With three items and a separator above the third, the rows are 0, 1 and 3 and the
// height is 4.
void MenuRun::Layout() {
  const int margin = Has(MS_NO_MARGIN) ? 0 : 2;
  int r = 0;
  int longest = 0;
  for (ListEntry* e = engine_.lists_.FirstEntry(); e; e = e->next) {
    MenuItem* item = ItemOf(e);
    // The extra row holds the separator line. The first item gets none, as there is nothing above
    // it to divide.
    if ((item->flags & MI_SEPARATOR_ABOVE) && r > 0) ++r;
    item->row = static_cast<uint8_t>(r);
    item->col = static_cast<uint8_t>(margin);
    ++r;
    if (ItemLength(e) > longest) longest = ItemLength(e);
  }
  interiorWidth_ = longest + margin;
  interiorHeight_ = r;
}

void MenuRun::DrawItems() {
  const uint8_t horizontal = engine_.overlay_.displayChars[kHorizontalA];
  for (ListEntry* e = engine_.lists_.FirstEntry(); e; e = e->next) {
    if (!e->data) continue;
    MenuItem* item = ItemOf(e);
    // The same condition as in Layout, so the line falls on the row left free there and never on
    // row -1.
    if ((item->flags & MI_SEPARATOR_ABOVE) && item->row > 0) {
      engine_.windows_.WinFill(item->row - 1, item->col, 1, lineWidth_, horizontal, kTextAttr);
    }
    engine_.windows_.WinPutTextAttr(item->row, item->col, e->text, kTextAttr, ItemLength(e));
    // Must follow the text, which is written in the plain attribute and would wipe out the hot
    // letter's mark.
    RestoreBar(e);
  }
}

void MenuRun::SetBar(ListEntry* e, int attr) {
  if (!e) return;
  MenuItem* item = ItemOf(e);
  engine_.windows_.WinFillAttr(item->row, item->col, 1, BarWidth(e), attr);
}

// The bar back to plain text, with the hot letter marked again.
void MenuRun::RestoreBar(ListEntry* e) {
  if (!e) return;
  SetBar(e, kTextAttr);
  MenuItem* item = ItemOf(e);
  // hotLetter is an index into the text, 0xFF for none: index 3 in an item at column 2 marks
  // column 5. A letter beyond the interior is not marked.
  if (item->hotLetter != 0xFF && item->col + item->hotLetter < interiorWidth_) {
    engine_.windows_.WinFillAttr(item->row, item->col + item->hotLetter, 1, 1, kChosenAttr);
  }
}

int MenuRun::Open(MessageNumber title, int rowCode, int colCode, int frameStyle,
                  ListEntry** currentRef) {
  Lists& lists = engine_.lists_;
  if (!lists.FirstEntry()) return -3;
  // A menu's entries carry MenuItems; a list of anything else is refused.
  for (ListEntry* e = lists.FirstEntry(); e; e = e->next) {
    if (!e->data) return -3;
  }
  // Sorting comes before Layout because the rows are given out in list order.
  if (!Has(MS_NO_SORT)) lists.SortList(lists.GetListCompare());

  Layout();
  int outerHeight = interiorHeight_;
  std::string titleText;
  if (title != -1) {
    titleText = engine_.messages_.GetMessage(title);
    // A title can widen the menu. Five rows of width 12 under a title of 14 characters become 16
    // wide inside; with title and frame the window is 9 high and 18 wide.
    const int titleWidth = static_cast<int>(titleText.size()) + 2;
    if (titleWidth > interiorWidth_) interiorWidth_ = titleWidth;
    outerHeight += 2;
  }
  // Taken after the title has had its say, so that bars and separators reach the right edge of the
  // widened interior.
  lineWidth_ = Has(MS_NO_MARGIN) ? interiorWidth_ : interiorWidth_ - 2;
  int outerWidth = interiorWidth_;
  // Only the low byte counts, and 0 there means no frame and no room added for one.
  frameStyle &= 0xFF;
  if (frameStyle != 0) {
    outerHeight += 2;
    outerWidth += 2;
  }

  engine_.animation_.CloseBusyNotice();
  int top = 0, left = 0;
  if (engine_.windows_.PlaceWindow(rowCode & 0xFF, colCode & 0xFF, outerHeight, outerWidth, &top,
                                   &left) != 0) {
    engine_.errors_.ReportMessage(MSG_MENU_TOO_LARGE, KIND_ERROR);
    return -2;
  }
  handle_ = engine_.windows_.OpenWindow(
      top, left, outerHeight, outerWidth, interiorHeight_, interiorWidth_, 1,
      title != -1 ? titleText.c_str() : nullptr, kChosenAttr, frameStyle, kChosenAttr, 0, 0);
  if (handle_ < 0) {
    engine_.errors_.ReportError(ERR_WINDOW_NOT_OPENED, handle_, KIND_ERROR,
                                {outerHeight, outerWidth});
    return -2;
  }
  engine_.windows_.SelectWindow(handle_);
  if (!Has(MS_NO_MARGIN)) {
    engine_.windows_.WinFill(0, 1, interiorHeight_, 1, engine_.overlay_.displayChars[kVerticalA],
                             kTextAttr);
  }
  if (!Has(MS_NO_EXPLODE) && !Has(MS_NO_REFRESH))
    engine_.animation_.ExplodeWindow(' ', kChosenAttr);

  // The caller's entry may be left over from an earlier run; if it is no longer in the list, the
  // bar starts on the first item.
  ListEntry* start = currentRef && InList(lists, *currentRef) ? *currentRef : nullptr;
  currentRef_ = currentRef;

  DrawItems();
  Refresh();
  current_ = start ? start : FirstItem();
  return kStepOpen;
}

StepChanges MenuRun::Changes() const {
  StepChanges c;
  c.commandKeys = Has(MS_HORIZONTAL) ? kHorizontalKeys : kVerticalKeys;
  c.help = &engine_.help_;
  c.helpContext = helpContext_;
  return c;
}

void MenuRun::Show() {
  if (done_ || !current_) return;
  SetBar(current_, kBarAttr);
  MenuItem* item = ItemOf(current_);
  if (item->description != -1 && lineWidth_ - 2 > 0) {
    const int count = lineWidth_ - 2;
    engine_.windows_.WinFill(1, 1, 1, count, ' ', kTextAttr);
    const char* text = engine_.messages_.GetMessage(item->description);
    const int room = interiorWidth_ - 1;
    const int length = static_cast<int>(std::strlen(text));
    engine_.windows_.WinPutText(1, 1, text, length < room ? length : room);
  }
  Refresh();
  // An item without a help context of its own (-1) falls back to the menu's, which also replaces
  // the one set for the item before.
  engine_.help_.SetHelpContext(item->helpContext != -1 ? item->helpContext : helpContext_);

  // Remembers where the bar was painted, so that HandleEvent can take it off after current_ has
  // moved.
  previous_ = current_;
}

bool MenuRun::HandleEvent(const Event& ev, StepNext& next) {
  // A step out of turn (before Open, or after the end) does nothing.
  if (done_ || !current_) return done_;
  const int kind = ev.kind;
  if (kind == EV_CHAR || kind == EV_COMMAND) {
    // Codes from 0x80 up turn negative here (0xE9 becomes -23); the cast to char before TypeAhead
    // restores the byte.
    const auto code = static_cast<int8_t>(ev.code & 0xFF);
    if (kind == EV_CHAR && ev.length > 1) {
      // An extended key that is no command key carries a scan code, not
      // a character: it neither moves the bar nor types.
    } else if (kind == EV_CHAR && (code == KEY_CANCEL || code == KEY_SELECT)) {
      // A plain character that shares its code with cancel or select makes no choice; only the
      // command event does.
      next.DropNext();
    } else {
      HandleKey(code, next);
    }
    // The erase key keeps what remains of the typed prefix.
    if (kind == EV_COMMAND && code != KEY_ERASE) {
      // Moving or choosing ends the prefix, so the next letter starts a new search.
      typedLength_ = 0;
      engine_.windows_.WindowCursorOff();
    }
  } else if (kind == EV_MOUSE) {
    HandleMouse(ev, next);
  }
  // A callback may have changed the list; never touch an entry it removed.
  if (!InList(engine_.lists_, previous_)) previous_ = current_;
  // The old bar comes off here and Show paints the new one. previous_ may be null by now, which
  // RestoreBar accepts.
  RestoreBar(previous_);
  // A move can land on an entry without data that a callback added; the bar then goes to the first
  // real item.
  if (!done_ && (!current_ || !current_->data)) current_ = FirstItem();
  // Nothing left to show: the menu ends as cancelled.
  if (!current_) done_ = true;
  return done_;
}

int MenuRun::Close() {
  engine_.windows_.WindowCursorOff();
  engine_.windows_.WinFillAttr(0, 0, interiorHeight_, interiorWidth_, kTextAttr);
  // previous_ is where the bar last stood, already replaced by HandleEvent if a callback removed
  // that entry.
  SetBar(previous_, kChosenAttr);
  Refresh();

  // Written only now, so the caller's pointer must stay valid from Open to Close. It receives null
  // when no item is left.
  if (currentRef_) *currentRef_ = current_;
  engine_.windows_.CloseWindow(handle_);
  return result_;
}

void MenuRun::HandleKey(int code, StepNext& next) {
  Lists& lists = engine_.lists_;
  // Leaving past an end needs a vertical menu without MS_NO_END_EXIT. It is tested before MS_WRAP,
  // so with both allowed the menu ends instead of wrapping.
  const bool endExits = !Has(MS_HORIZONTAL) && !Has(MS_NO_END_EXIT);
  switch (code) {
    case KEY_CANCEL:
      // Cancelling goes through Choose as well, so a callback sees -1 and can keep the menu open
      // by returning -1.
      Choose(-1);
      return;
    case KEY_SELECT:
      Choose(ItemOf(current_)->value);
      return;
    case KEY_NEXT:
      // This key goes round to the first entry even without MS_WRAP.
      current_ = current_->next ? current_->next : lists.FirstEntry();
      return;
    case KEY_UP:
    case KEY_LEFT:
    case KEY_WORD_LEFT:
      if (current_->previous) {
        current_ = current_->previous;
      } else if (Has(MS_EXIT_AT_START) && endExits) {
        Finish(-1);
      } else if (Has(MS_WRAP)) {
        current_ = lists.LastEntry();
      }
      return;
    case KEY_DOWN:
    case KEY_RIGHT:
    case KEY_WORD_RIGHT:
      if (current_->next) {
        current_ = current_->next;
      } else if (Has(MS_EXIT_AT_END) && endExits) {
        Finish(-1);
      } else if (Has(MS_WRAP)) {
        current_ = lists.FirstEntry();
      }
      return;
    case KEY_FIRST:
    case KEY_LINE_START:
    case KEY_PAGE_UP:
      current_ = lists.FirstEntry();
      return;
    case KEY_LAST:
    case KEY_LINE_END:
    case KEY_PAGE_DOWN:
      current_ = lists.LastEntry();
      return;
    case KEY_ERASE:
      // Erasing the last letter leaves no prefix and returns the bar to the first entry. A longer
      // one is searched again: "SAV" becomes "SA", with A as the letter to try against hot
      // letters.
      if (typedLength_ < 2) {
        current_ = lists.FirstEntry();
        typedLength_ = 0;
        engine_.windows_.WindowCursorOff();
      } else {
        typed_[--typedLength_] = '\0';
        Search(typed_[typedLength_ - 1], next);
      }
      return;
    default:
      TypeAhead(static_cast<char>(code), next);
      return;
  }
}

// Finds the first item the typed prefix names; true when one was found.
bool MenuRun::Search(char typed, StepNext& next) {
  // The first match in list order wins. An item with a hot letter answers to the latest letter
  // alone, the others to the whole prefix.
  for (ListEntry* e = engine_.lists_.FirstEntry(); e; e = e->next) {
    if (!e->data) continue;
    MenuItem* item = ItemOf(e);
    bool match;
    if (item->hotLetter != 0xFF) {
      match = item->hotLetter < std::strlen(e->text) && UpperAscii(e->text[item->hotLetter]) == typed;
    } else {
      match = CollateCompare(e->text, typed_, typedLength_) == 0;
    }
    if (!match) continue;
    current_ = e;
    if (item->hotLetter != 0xFF) {
      // A hot letter stands by itself, so it must not become the start of a prefix.
      typedLength_ = 0;
    } else {
      engine_.windows_.WindowCursorOn();
      // The cursor rests on the last letter matched: two letters typed at column 2 put it on
      // column 3.
      engine_.windows_.SetWindowCursor(item->row, item->col + typedLength_ - 1);
    }
    if (Has(MS_HOTKEY_SELECTS)) PushCommand(KEY_SELECT, next);
    return true;
  }
  return false;
}

void MenuRun::TypeAhead(char typed, StepNext& next) {
  typed = UpperAscii(typed);
  // A prefix longer than the buffer names nothing more than its start does.
  if (typedLength_ >= kTypeAheadSize) {
    engine_.messageWindows_.Beep();
    return;
  }
  // The letter is stored first because Search compares typed_. If nothing matches it is taken
  // back, so the prefix kept is one that found an item. The buffer has one byte more than
  // kTypeAheadSize for the NUL.
  typed_[typedLength_++] = typed;
  typed_[typedLength_] = '\0';
  if (!Search(typed, next)) {
    typed_[--typedLength_] = '\0';
    engine_.messageWindows_.Beep();
  }
}

void MenuRun::HandleMouse(const Event& ev, StepNext& next) {
  Window* w = nullptr;
  engine_.windows_.CurrentWindow(&w);
  if (!w) return;
  const bool inside = engine_.windows_.PointInWindow(ev) == 1;
  // Item rows and columns count from the window's interior, so the pointer is converted to match.
  const int x = static_cast<int>(ev.x) - w->innerLeft;
  const int y = static_cast<int>(ev.y) - w->innerTop;
  const bool leftDown = (ev.buttons & 1) != 0;

  ListEntry* hit = nullptr;
  for (ListEntry* e = engine_.lists_.FirstEntry(); e && !hit; e = e->next) {
    if (!e->data) continue;
    MenuItem* item = ItemOf(e);
    const int width = Has(MS_HORIZONTAL) ? ItemLength(e) : interiorWidth_;
    // Separator rows belong to no item, so a click on one hits nothing.
    if (y == item->row && x >= item->col && x <= item->col + width) hit = e;
  }

  // The bar moves before any select is pushed, because KEY_SELECT takes the value of current_.
  if (leftDown && inside && hit) current_ = hit;
  if (Has(MS_PRESS_SELECTS) && leftDown && inside) {
    PushCommand(KEY_SELECT, next);
  } else if (Has(MS_BAR_LINKED) && leftDown && !inside) {
    // A press outside a pull-down closes it; the bar's own menu takes over.
    Finish(-1);
  } else if (!leftDown && (ev.changed & 1) && inside) {
    // Without MS_PRESS_SELECTS, the press only moves the bar and the release over an item chooses.
    if (hit) PushCommand(KEY_SELECT, next);
  } else if (!(ev.buttons & 2) && (ev.changed & 2)) {
    PushCommand(KEY_CANCEL, next);
  }
}

void MenuRun::Choose(int value) {
  if (!callback_) {
    Finish(value);
    return;
  }
  engine_.windows_.WinFillAttr(0, 0, interiorHeight_, interiorWidth_, kTextAttr);
  SetBar(current_, kChosenAttr);
  Refresh();
  engine_.windows_.DimCurrentFrame();

  // The callback gets a local pointer it may redirect. Whatever comes back is looked up in the
  // list before use, since the callback may have freed the entry.
  ListEntry* chosen = current_;
  const int r = callback_(value, &chosen, words_);

  // The callback may have opened or selected other windows, and the drawing below goes to the
  // selected one.
  engine_.windows_.ReselectWindow(handle_);
  DrawItems();
  current_ = InList(engine_.lists_, chosen) ? chosen : FirstItem();
  if (!current_) {
    // The callback emptied the list against its contract: nothing to show.
    Finish(r);
  } else if (r != -1) {
    Finish(r);
  }
}

int MenuEngine::RunMenu(MessageNumber title, int rowCode, int colCode, int frameStyle,
                        ListEntry** currentRef, uint16_t style, int helpContext,
                        MenuCallback callback, const CallbackWords& words) {
  // The run lives on this call's stack, so a callback that calls RunMenu again leaves this menu's
  // state untouched.
  MenuRun run(*this, style, helpContext, callback, words);
  return RunSteps(run, input_, windows_,
                  [&] { return run.Open(title, rowCode, colCode, frameStyle, currentRef); });
}

}  // namespace keb
