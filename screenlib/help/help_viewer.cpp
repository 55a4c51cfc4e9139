/*
 * Runs the help windows: the pages of a help file, a no-help window, a legend of the keys and a
 * short usage window. The first three are run objects that RunSteps drives from their Open; their
 * HandleEvent turns an event into a command through CommandOf and answers true when the window is
 * to end. Usage, legend and notices can open on top of a run that stays open beneath. Fills and
 * text writes take no window handle, so a window is selected before it is drawn in, and a run
 * selects its own again after a nested legend or usage window.
 */
#include "screenlib/help/help_viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/file_header.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/modal_step.h"
#include "screenlib/core/overlay.h"
#include "screenlib/help/help_page.h"
#include "screenlib/input/cancel_wait.h"
#include "screenlib/input/event_input.h"
#include "screenlib/input/hot_key_service.h"
#include "screenlib/input/modal_scope.h"
#include "screenlib/input/step_loop.h"
#include "screenlib/menu/message_window.h"
#include "screenlib/video/animation.h"
#include "screenlib/video/window_manager.h"
#include "screenlib/video/wrapped_text.h"

namespace keb {

namespace {

constexpr int kTextAttr = 2;
// The paging code takes this as the row count, so it must match kLegend: a larger number would
// still compile and leave zeroed rows at the end.
constexpr int kLegendRows = 24;

// The label of the key itself is not kept here: DrawLegendPage asks the overlay for it by row
// number, so the order of the rows must stay the order of the key numbers.
struct LegendRow {
  MessageNumber name;
  MessageNumber description;
};

// Name and description of key numbers 0 to 23, in key order.
constexpr LegendRow kLegend[kLegendRows] = {
    {MSG_KEY_CANCEL, MSG_KEY_CANCEL_TEXT},
    {MSG_KEY_EXIT, MSG_KEY_EXIT_TEXT},
    {MSG_KEY_CLEAR_TAGS, MSG_KEY_CLEAR_TAGS_TEXT},
    {MSG_KEY_ERASE, MSG_KEY_ERASE_TEXT},
    {MSG_KEY_DONE, MSG_KEY_DONE_TEXT},
    {MSG_KEY_INSERT, MSG_KEY_INSERT_TEXT},
    {MSG_KEY_DELETE, MSG_KEY_DELETE_TEXT},
    {MSG_KEY_SELECT, MSG_KEY_SELECT_TEXT},
    {MSG_KEY_HELP, MSG_KEY_HELP_TEXT},
    {MSG_KEY_TAG, MSG_KEY_TAG_TEXT},
    {MSG_KEY_NEXT, MSG_KEY_NEXT_TEXT},
    {MSG_KEY_BACK_TAB, MSG_KEY_BACK_TAB_TEXT},
    {MSG_KEY_UP, MSG_KEY_UP_TEXT},
    {MSG_KEY_DOWN, MSG_KEY_DOWN_TEXT},
    {MSG_KEY_LEFT, MSG_KEY_LEFT_TEXT},
    {MSG_KEY_RIGHT, MSG_KEY_RIGHT_TEXT},
    {MSG_KEY_FIRST, MSG_KEY_FIRST_TEXT},
    {MSG_KEY_LAST, MSG_KEY_LAST_TEXT},
    {MSG_KEY_LINE_START, MSG_KEY_LINE_START_TEXT},
    {MSG_KEY_LINE_END, MSG_KEY_LINE_END_TEXT},
    {MSG_KEY_PAGE_UP, MSG_KEY_PAGE_UP_TEXT},
    {MSG_KEY_PAGE_DOWN, MSG_KEY_PAGE_DOWN_TEXT},
    {MSG_KEY_WORD_LEFT, MSG_KEY_WORD_LEFT_TEXT},
    {MSG_KEY_WORD_RIGHT, MSG_KEY_WORD_RIGHT_TEXT},
};

constexpr int kLegendNameCol = 0;
constexpr int kLegendLabelCol = 20;
constexpr int kLegendDescriptionCol = 40;

// Bit 1 must have changed and now be clear: changed 2 with buttons 0 is a release, changed 2 with
// buttons 2 is a press, and changed 1 concerns another button.
bool IsRightRelease(const Event& e) {
  return e.kind == EV_MOUSE && (e.changed & 2) != 0 && (e.buttons & 2) == 0;
}

}  // namespace

// A message that is not found becomes an empty string, so callers can use c_str() without a null
// test.
std::string HelpViewer::Text(MessageNumber n) {
  const char* t = messages_.GetMessage(n);
  return t ? std::string(t) : std::string();
}

bool HelpViewer::CommandOf(const Event& e, int* command, StepNext& next) {
  // A failed read ends the window, as the cancel key would.
  if (e.kind < 0) {
    *command = KEY_CANCEL;
    return true;
  }
  if (e.kind == EV_COMMAND) {
    *command = e.code;
    return true;
  }
  if (e.kind == EV_MOUSE) {
    // Other mouse events stop here; as kOtherEvent they would open the usage window at every
    // movement.
    if (!IsRightRelease(e)) return false;
    Event cancel;
    cancel.kind = EV_COMMAND;
    cancel.code = KEY_CANCEL;
    // Without a key sequence for cancel (or room) the release cannot be
    // queued; it closes the window all the same.
    if (!input_.CanPushEventBack(cancel)) {
      *command = KEY_CANCEL;
      return true;
    }
    // The queued cancel comes back as an EV_COMMAND event and ends the window through the ordinary
    // cancel path.
    next.PushBack(cancel);
    return false;
  }
  *command = kOtherEvent;
  return true;
}

// Called once the text is written, so the window appears with its contents complete.
void HelpViewer::ShowWindow() {
  animation_.ExplodeWindow(' ', kTextAttr);
  windows_.RefreshWindow();
}

void HelpViewer::ShortNotice(MessageNumber m) {
  ModalScope scope(input_, windows_);
  scope.DimFrame();
  const int notice = messageWindows_.OpenMessageWindow(0, 0, m);
  messageWindows_.Beep();
  hotKeys_.WaitSeconds(2);
  // If the notice window did not open, the beep and the wait still take place and there is nothing
  // to close.
  if (notice >= 0) messageWindows_.CloseMessageWindow(notice);
  // The scope is left after the notice is gone, undoing the steps in reverse order.
  scope.Leave();
}

// The sizes include the frame: 7 by 40 gives a text buffer of 5 by 38. On failure no window is
// left open, and callers get -1 whatever code was reported.
int HelpViewer::OpenCentred(int height, int width, int titleAttr, int frameStyle) {
  WindowManager& windows = windows_;
  int top = 0;
  int left = 0;
  if (windows.PlaceWindow(0, 0, height, width, &top, &left) != 0) {
    errors_.ReportError(ERR_WINDOW_DOES_NOT_FIT, -1, KIND_ERROR, {height, width});
    return -1;
  }
  const int handle = windows.OpenWindow(top, left, height, width, height - 2, width - 2, 1,
                                        nullptr, titleAttr, frameStyle, 2, 0, 0);
  if (handle < 0) {
    errors_.ReportError(ERR_WINDOW_NOT_OPENED, handle, KIND_ERROR);
    return -1;
  }
  windows.SelectWindow(handle);
  windows.WinFill(0, 0, height - 2, width - 2, ' ', kTextAttr);
  return handle;
}

// Checks the size read from the file before a window is asked for. With a frame, 3 by 3 passes
// with one cell inside and 2 by 10 is refused; without one, 1 by 1 passes. The greatest height is
// not tested here but left to PlaceWindow.
bool HelpViewer::PageFits(const WindowParams& p) const {
  // A frame takes two rows and two columns of the size, and frame lines are
  // built for at most 80 columns; a page asking for less room than its frame
  // or more than that is a window that cannot be shown.
  const int frame = p.frameStyle != 0 ? 2 : 0;
  if (p.height <= frame || p.width <= frame) return false;
  if (p.width > 80) return false;
  return true;
}

void HelpViewer::ShowHelpPage(uint32_t first) {
  PageRun run(*this);
  RunSteps(run, input_, [&] { return run.Open(first); });
}

int HelpViewer::PageRun::Open(uint32_t first) {
  // Kept apart from offset_ so that KEY_NEXT on the last page can return to where the viewer was
  // opened.
  first_ = first;
  offset_ = first;
  return OpenPage() ? kStepOpen : 0;
}

// Expects no page window to be open: handle_ is -1 on entry and stays so on every failure, which
// leaves Close nothing to do. The links and the handle are stored once the new window is up.
bool HelpViewer::PageRun::OpenPage() {
  WindowManager& windows = viewer_.windows_;
  ErrorSink& errors = viewer_.errors_;
  HelpPages& help = viewer_.help_;
  const HelpFileState file = help.SelectedHelpFile();

  HelpPage page;
  if (help.ReadHelpPage(file.handle, file.name, PositionAfter(file.dataOffset, offset_),
                        &page) != 0)
    return false;

  WindowParams params = page.params;
  int top = 0;
  int left = 0;
  if (!viewer_.PageFits(params) ||
      windows.PlaceWindow(0, 0, params.height, params.width, &top, &left) != 0) {
    errors.ReportError(ERR_WINDOW_DOES_NOT_FIT, -1, KIND_ERROR,
                       {int(params.height), int(params.width)});
    return false;
  }
  // The placed position replaces the one read with the page; size, frame and buffer stay as read.
  params.top = static_cast<uint8_t>(top);
  params.left = static_cast<uint8_t>(left);
  params.title = nullptr;
  const int handle = windows.CreateWindow(params);
  if (handle < 0) {
    errors.ReportError(ERR_HELP_WINDOW_FAILED, handle, KIND_ERROR);
    return false;
  }

  windows.SelectWindow(handle);
  Window* w = windows.WindowAt(handle);
  // A direct window has no buffer: its text area is the interior on the screen.
  const bool direct = params.direct != 0;
  // A direct window whose record is not found gets size 0 by 0, so its text is skipped and
  // reported as too large while the window stays open.
  const int rows = direct ? (w ? w->innerHeight : 0) : params.bufferRows;
  const int cols = direct ? (w ? w->innerWidth : 0) : params.bufferCols;
  windows.WinFill(0, 0, rows, cols, ' ', kTextAttr);
  const char* text = page.text.c_str();
  // A page without text is no error and shows as an empty window.
  if (*text != '\0') {
    // An empty text area holds nothing, and the wrap could not advance in it.
    const int next =
        rows > 0 && cols > 0 ? viewer_.wrapped_.WriteWrapped(0, 0, text, kTextAttr) : -1;
    if (next < 0) errors.ReportError(ERR_HELP_TEXT_TOO_LARGE, next, KIND_NOTICE);
  }
  viewer_.ShowWindow();
  handle_ = handle;
  next_ = page.next;
  previous_ = page.previous;
  return true;
}

// A link of 0 means there is no such page. With pages 100 and 300 opened at 100, KEY_NEXT goes to
// 300 and then back to 100, while KEY_PAGE_DOWN on 300 gives a notice and stays.
bool HelpViewer::PageRun::HandleEvent(const Event& ev, StepNext& next) {
  int command = 0;
  if (!viewer_.CommandOf(ev, &command, next)) return false;
  WindowManager& windows = viewer_.windows_;
  bool changed = false;
  switch (command) {
    case KEY_NEXT:
      // On a single page this is the same offset again, so the page is closed, read and shown
      // anew.
      offset_ = next_ != 0 ? next_ : first_;
      changed = true;
      break;
    case KEY_PAGE_UP:
      if (previous_ != 0) {
        offset_ = previous_;
        changed = true;
      } else {
        viewer_.ShortNotice(MSG_NO_PREVIOUS_PAGE);
      }
      break;
    case KEY_PAGE_DOWN:
      if (next_ != 0) {
        offset_ = next_;
        changed = true;
      } else {
        viewer_.ShortNotice(MSG_NO_NEXT_PAGE);
      }
      break;
    case KEY_HELP:
      viewer_.ShowKeyLegend();
      windows.SelectWindow(handle_);
      break;
    case KEY_CANCEL:
      return true;
    default:
      viewer_.ShowHelpUsage(1);
      windows.SelectWindow(handle_);
      break;
  }
  if (!changed) return false;
  windows.CloseWindow(handle_);
  // Cleared before the next page is tried, so that Close does not close the old window a second
  // time if OpenPage fails.
  handle_ = -1;
  // A page that cannot be shown ends the viewer.
  return !OpenPage();
}

int HelpViewer::PageRun::Close() {
  if (handle_ >= 0) viewer_.windows_.CloseWindow(handle_);
  handle_ = -1;
  return 0;
}

void HelpViewer::ShowNoHelp() {
  NoHelpRun run(*this);
  RunSteps(run, input_, [&] { return run.Open(); });
}

int HelpViewer::NoHelpRun::Open() {
  handle_ = viewer_.OpenCentred(7, 40, 0, 1);
  if (handle_ < 0) return 0;
  // Text that does not fit is reported as a notice, and the window is shown all the same.
  if (viewer_.wrapped_.WriteWrapped(0, 0, viewer_.Text(MSG_NO_HELP).c_str(), kTextAttr) < 0)
    viewer_.errors_.ReportError(ERR_HELP_TEXT_TOO_LARGE, -1, KIND_NOTICE);
  viewer_.ShowWindow();
  return kStepOpen;
}

bool HelpViewer::NoHelpRun::HandleEvent(const Event& ev, StepNext& next) {
  int command = 0;
  if (!viewer_.CommandOf(ev, &command, next)) return false;
  if (command == KEY_CANCEL) return true;
  switch (command) {
    // There is no other page to go to, so the key is accepted without a notice or the usage
    // window.
    case KEY_NEXT:
      break;
    case KEY_HELP:
      viewer_.ShowKeyLegend();
      break;
    case KEY_PAGE_UP:
      viewer_.ShortNotice(MSG_NO_PREVIOUS_PAGE);
      break;
    case KEY_PAGE_DOWN:
      viewer_.ShortNotice(MSG_NO_NEXT_PAGE);
      break;
    default:
      viewer_.ShowHelpUsage(1);
      break;
  }
  viewer_.windows_.SelectWindow(handle_);
  return false;
}

// Closes the handle without a test, so it may only follow an Open that gave kStepOpen.
int HelpViewer::NoHelpRun::Close() {
  viewer_.windows_.CloseWindow(handle_);
  return 0;
}

// The legend passes 0, since its help key has nothing further to open; this drops that key's line
// and makes the window two rows lower. It waits for the cancel key itself, so the loop that called
// it stands still until then.
void HelpViewer::ShowHelpUsage(int withLegendLine) {
  WindowManager& windows = windows_;
  ErrorSink& errors = errors_;
  const int rows = withLegendLine ? 13 : 11;
  const int handle = OpenCentred(rows, 50, 0, 1);
  if (handle < 0) return;

  int line = wrapped_.WriteWrapped(0, 0, Text(MSG_HELP_KEYS_TITLE).c_str(), kTextAttr);
  // WriteWrapped gives the line to go on at, or a negative value when the text does not fit. The
  // increment leaves a blank line under the title; a negative value is kept, since it stops the
  // loop and leads to the report below.
  if (line >= 0) ++line;
  struct KeyLine {
    MessageNumber name;
    MessageNumber explanation;
    bool legendOnly;
  };
  static constexpr KeyLine kKeyLines[] = {
      {MSG_KEY_PAGE_UP, MSG_HELP_PREVIOUS_PAGE, false},
      {MSG_KEY_PAGE_DOWN, MSG_HELP_NEXT_PAGE, false},
      {MSG_KEY_HELP, MSG_HELP_ALL_KEYS, true},
      {MSG_KEY_CANCEL, MSG_HELP_CLOSE, false},
  };
  for (const KeyLine& k : kKeyLines) {
    if (line < 0) break;
    // Skipped without moving line, so no gap is left in the list.
    if (k.legendOnly && !withLegendLine) continue;
    if (wrapped_.WriteWrapped(line, 2, Text(k.name).c_str(), kTextAttr) < 0) {
      line = -1;
      break;
    }
    line = wrapped_.WriteWrapped(line, 15, Text(k.explanation).c_str(), kTextAttr);
  }
  if (line < 0) errors.ReportError(ERR_HELP_TEXT_TOO_LARGE, line, KIND_NOTICE);

  std::string foot = Text(MSG_PRESS_ESC);
  const int width = 48;
  // 48 is the buffer width, 50 less the frame. A longer text would give a negative start column:
  // 60 characters would start at (48 - 60) / 2 = -6, while 10 start at column 19.
  if (static_cast<int>(foot.size()) > width) foot.resize(width);
  const int footLength = static_cast<int>(foot.size());
  // rows - 3 is the last buffer row: 13 rows leave a buffer of 11, numbered 0 to 10.
  windows.WinPutTextAttr(rows - 3, (width - footLength) / 2, foot.c_str(), kTextAttr, footLength);

  ShowWindow();
  messageWindows_.Beep();
  WaitForCancel(input_);
  windows.CloseWindow(handle);
}

// Draws into the selected window from firstRow on. If the heading or the first row does not fit,
// it returns firstRow itself, which Show has to catch.
int HelpViewer::DrawLegendPage(int firstRow, int bufferRows, int bufferCols) {
  WindowManager& windows = windows_;
  animation_.ShowBusyNoticeReverse(0, 0);
  windows.WinFill(0, 0, bufferRows, bufferCols, ' ', kTextAttr);

  int line = wrapped_.WriteWrapped(0, 0, Text(MSG_KEY_LEGEND).c_str(), kTextAttr);
  if (line >= 0) ++line;

  int row = firstRow;
  while (row < kLegendRows && line >= 0 && line < bufferRows) {
    const char* label = overlay_.KeyLabel(row);
    const int afterName =
        wrapped_.WriteWrapped(line, kLegendNameCol, Text(kLegend[row].name).c_str(), kTextAttr);
    const int afterLabel =
        afterName < 0 ? -1
                      : wrapped_.WriteWrapped(line, kLegendLabelCol, label ? label : "", kTextAttr);
    const int afterDescription =
        afterLabel < 0 ? -1
                       : wrapped_.WriteWrapped(line, kLegendDescriptionCol,
                                               Text(kLegend[row].description).c_str(), kTextAttr);
    if (afterDescription < 0) {
      // The row that did not fit starts the next page; what it wrote goes.
      windows.WinFill(line, 0, bufferRows - line, bufferCols, ' ', kTextAttr);
      break;
    }
    // Every row takes a line of its own, even one whose texts are all empty.
    line = std::max({line + 1, afterName, afterLabel, afterDescription});
    ++row;
  }
  animation_.CloseBusyNotice();
  return row;
}

void HelpViewer::ShowKeyLegend() {
  LegendRun run(*this);
  RunSteps(run, input_, [&] { return run.Open(); });
}

// Takes the screen from firstRow down, at most 80 columns wide. With 25 rows, firstRow 1 and 132
// columns the window is 24 by 80 and its buffer 22 by 78. Nothing is drawn yet; the first Show
// does that.
int HelpViewer::LegendRun::Open() {
  WindowManager& windows = viewer_.windows_;
  const ScreenGeometry& g = windows.Geometry();
  const int top = g.firstRow;
  const int height = g.rows - g.firstRow;
  const int width = std::min(g.cols, 80);
  int handle = -1;
  // Below 3 by 3 the frame would leave no cell for text, so handle stays -1 and the failure below
  // is reported.
  if (height >= 3 && width >= 3)
    handle = windows.OpenWindow(top, 0, height, width, height - 2, width - 2, 1, nullptr, 2, 2,
                                2, 0, 0);
  if (handle < 0) {
    viewer_.errors_.ReportError(ERR_WINDOW_NOT_OPENED, handle, KIND_ERROR);
    return 0;
  }
  windows.SelectWindow(handle);
  handle_ = handle;
  bufferRows_ = height - 2;
  bufferCols_ = width - 2;
  return kStepOpen;
}

void HelpViewer::LegendRun::Show() {
  // Events that leave the page as it is, such as a notice, cost no redraw.
  if (!redraw_) return;
  pageEnd_ = viewer_.DrawLegendPage(pageStarts_[page_], bufferRows_, bufferCols_);
  // A page that holds no row at all cannot lead anywhere: treat it as the last.
  if (pageEnd_ == pageStarts_[page_]) pageEnd_ = kLegendRows;
  // The opening animation runs for the first page only; later pages are just refreshed in the open
  // window.
  if (firstDraw_) viewer_.animation_.ExplodeWindow(' ', kTextAttr);
  firstDraw_ = false;
  viewer_.windows_.RefreshWindow();
  redraw_ = false;
}

// Paging only moves page_ and sets redraw_; pageEnd_ belongs to the old page until the next Show
// has drawn the new one.
bool HelpViewer::LegendRun::HandleEvent(const Event& ev, StepNext& next) {
  int command = 0;
  if (!viewer_.CommandOf(ev, &command, next)) return false;
  const bool lastPage = pageEnd_ >= kLegendRows;
  if (command == KEY_CANCEL) return true;
  switch (command) {
    case KEY_NEXT:
    case KEY_PAGE_DOWN:
      if (!lastPage) {
        // Drops starts left from paging back before adding the new one: with starts 0, 9, 17 and
        // page_ 0, the list becomes 0 and then 0, 9, so the entry at page_ is the page to draw.
        pageStarts_.resize(page_ + 1);
        pageStarts_.push_back(pageEnd_);
        ++page_;
        redraw_ = true;
      } else if (command == KEY_NEXT) {
        // KEY_NEXT wraps from the last page to the first, where KEY_PAGE_DOWN gives a notice.
        page_ = 0;
        redraw_ = true;
      } else {
        viewer_.ShortNotice(MSG_NO_NEXT_PAGE);
      }
      break;
    case KEY_PAGE_UP:
      if (page_ > 0) {
        --page_;
        redraw_ = true;
      } else {
        viewer_.ShortNotice(MSG_NO_PREVIOUS_PAGE);
      }
      break;
    case KEY_HELP:
      // A notice instead of ShowKeyLegend keeps legends from piling up on each other.
      viewer_.ShortNotice(MSG_ALREADY_KEY_LEGEND);
      break;
    default:
      viewer_.ShowHelpUsage(0);
      viewer_.windows_.SelectWindow(handle_);
      break;
  }
  return false;
}

int HelpViewer::LegendRun::Close() {
  viewer_.windows_.CloseWindow(handle_);
  return 0;
}

}  // namespace keb
