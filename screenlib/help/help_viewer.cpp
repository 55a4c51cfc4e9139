#include "screenlib/help/help_viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/overlay.h"
#include "screenlib/help/help_page.h"
#include "screenlib/input/event_input.h"
#include "screenlib/input/hot_key_service.h"
#include "screenlib/menu/message_window.h"
#include "screenlib/video/animation.h"
#include "screenlib/video/window_manager.h"
#include "screenlib/video/wrapped_text.h"

namespace keb {

namespace {

constexpr int kTextAttr = 2;
constexpr int kLegendRows = 24;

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

bool IsRightRelease(const Event& e) {
  return e.kind == EV_MOUSE && (e.changed & 2) != 0 && (e.buttons & 2) == 0;
}

}  // namespace

std::string HelpViewer::Text(MessageNumber n) {
  const char* t = messages_.GetMessage(n);
  return t ? std::string(t) : std::string();
}

int HelpViewer::NextCommand() {
  EventInput& input = input_;
  for (;;) {
    Event e;
    const int kind = input.ReadEvent(&e);
    // A failed read ends the window, as the cancel key would.
    if (kind < 0) return KEY_CANCEL;
    if (kind == EV_COMMAND) return e.code;
    if (kind == EV_MOUSE) {
      if (!IsRightRelease(e)) continue;
      Event cancel;
      cancel.kind = EV_COMMAND;
      cancel.code = KEY_CANCEL;
      // Without a key sequence for cancel the release cannot be queued; it
      // closes the window all the same.
      if (input.PushEventBack(cancel) != 0) return KEY_CANCEL;
      continue;
    }
    return kOtherEvent;
  }
}

void HelpViewer::ShowWindow() {
  animation_.ExplodeWindow(' ', kTextAttr);
  windows_.RefreshWindow();
}

void HelpViewer::ShortNotice(MessageNumber m) {
  WindowManager& windows = windows_;
  const int kept = windows.DimCurrentFrame();
  const int notice = messageWindows_.OpenMessageWindow(0, 0, m);
  messageWindows_.Beep();
  hotKeys_.WaitSeconds(2);
  if (notice >= 0) messageWindows_.CloseMessageWindow(notice);
  windows.ReselectWindow(kept);
}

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
  WindowManager& windows = windows_;
  ErrorSink& errors = errors_;
  HelpPages& help = help_;
  const HelpFileState file = help.SelectedHelpFile();

  uint32_t offset = first;
  for (;;) {
    HelpPage page;
    if (help.ReadHelpPage(file.handle, file.name, file.dataOffset + static_cast<long>(offset),
                          &page) != 0)
      return;

    WindowParams params = page.params;
    int top = 0;
    int left = 0;
    if (!PageFits(params) ||
        windows.PlaceWindow(0, 0, params.height, params.width, &top, &left) != 0) {
      errors.ReportError(ERR_WINDOW_DOES_NOT_FIT, -1, KIND_ERROR,
                         {int(params.height), int(params.width)});
      return;
    }
    params.top = static_cast<uint8_t>(top);
    params.left = static_cast<uint8_t>(left);
    params.title = nullptr;
    const int handle = windows.CreateWindow(params);
    if (handle < 0) {
      errors.ReportError(ERR_HELP_WINDOW_FAILED, handle, KIND_ERROR);
      return;
    }

    windows.SelectWindow(handle);
    Window* w = windows.WindowAt(handle);
    // A direct window has no buffer: its text area is the interior on the screen.
    const bool direct = params.direct != 0;
    const int rows = direct ? (w ? w->innerHeight : 0) : params.bufferRows;
    const int cols = direct ? (w ? w->innerWidth : 0) : params.bufferCols;
    windows.WinFill(0, 0, rows, cols, ' ', kTextAttr);
    const char* text = page.text.c_str();
    if (*text != '\0') {
      // An empty text area holds nothing, and the wrap could not advance in it.
      const int next = rows > 0 && cols > 0 ? wrapped_.WriteWrapped(0, 0, text, kTextAttr) : -1;
      if (next < 0) errors.ReportError(ERR_HELP_TEXT_TOO_LARGE, next, KIND_NOTICE);
    }
    ShowWindow();
    page.text.clear();
    page.text.shrink_to_fit();

    bool ended = false;
    bool changed = false;
    while (!ended && !changed) {
      switch (NextCommand()) {
        case KEY_NEXT:
          offset = page.next != 0 ? page.next : first;
          changed = true;
          break;
        case KEY_PAGE_UP:
          if (page.previous != 0) {
            offset = page.previous;
            changed = true;
          } else {
            ShortNotice(MSG_NO_PREVIOUS_PAGE);
          }
          break;
        case KEY_PAGE_DOWN:
          if (page.next != 0) {
            offset = page.next;
            changed = true;
          } else {
            ShortNotice(MSG_NO_NEXT_PAGE);
          }
          break;
        case KEY_HELP:
          ShowKeyLegend();
          windows.SelectWindow(handle);
          break;
        case KEY_CANCEL:
          ended = true;
          break;
        default:
          ShowHelpUsage(1);
          windows.SelectWindow(handle);
          break;
      }
    }
    windows.CloseWindow(handle);
    if (ended) return;
  }
}

void HelpViewer::ShowNoHelp() {
  WindowManager& windows = windows_;
  const int handle = OpenCentred(7, 40, 0, 1);
  if (handle < 0) return;
  if (wrapped_.WriteWrapped(0, 0, Text(MSG_NO_HELP).c_str(), kTextAttr) < 0)
    errors_.ReportError(ERR_HELP_TEXT_TOO_LARGE, -1, KIND_NOTICE);
  ShowWindow();

  for (;;) {
    const int command = NextCommand();
    if (command == KEY_CANCEL) break;
    switch (command) {
      case KEY_NEXT:
        break;
      case KEY_HELP:
        ShowKeyLegend();
        break;
      case KEY_PAGE_UP:
        ShortNotice(MSG_NO_PREVIOUS_PAGE);
        break;
      case KEY_PAGE_DOWN:
        ShortNotice(MSG_NO_NEXT_PAGE);
        break;
      default:
        ShowHelpUsage(1);
        break;
    }
    windows.SelectWindow(handle);
  }
  windows.CloseWindow(handle);
}

void HelpViewer::ShowHelpUsage(int withLegendLine) {
  WindowManager& windows = windows_;
  ErrorSink& errors = errors_;
  const int rows = withLegendLine ? 13 : 11;
  const int handle = OpenCentred(rows, 50, 0, 1);
  if (handle < 0) return;

  int line = wrapped_.WriteWrapped(0, 0, Text(MSG_HELP_KEYS_TITLE).c_str(), kTextAttr);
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
  if (static_cast<int>(foot.size()) > width) foot.resize(width);
  const int footLength = static_cast<int>(foot.size());
  windows.WinPutTextAttr(rows - 3, (width - footLength) / 2, foot.c_str(), kTextAttr, footLength);

  ShowWindow();
  messageWindows_.Beep();
  input_.WaitForCancel();
  windows.CloseWindow(handle);
}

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
  WindowManager& windows = windows_;
  const ScreenGeometry& g = windows.Geometry();
  const int top = g.firstRow;
  const int height = g.rows - g.firstRow;
  const int width = std::min(g.cols, 80);
  int handle = -1;
  if (height >= 3 && width >= 3)
    handle = windows.OpenWindow(top, 0, height, width, height - 2, width - 2, 1, nullptr, 2, 2,
                                2, 0, 0);
  if (handle < 0) {
    errors_.ReportError(ERR_WINDOW_NOT_OPENED, handle, KIND_ERROR);
    return;
  }
  windows.SelectWindow(handle);
  const int bufferRows = height - 2;
  const int bufferCols = width - 2;

  // The first legend row of every page shown so far, to page back.
  std::vector<int> pageStarts{0};
  std::size_t page = 0;
  int pageEnd = 0;
  bool firstDraw = true;
  bool redraw = true;
  for (;;) {
    if (redraw) {
      pageEnd = DrawLegendPage(pageStarts[page], bufferRows, bufferCols);
      // A page that holds no row at all cannot lead anywhere: treat it as the last.
      if (pageEnd == pageStarts[page]) pageEnd = kLegendRows;
      if (firstDraw) animation_.ExplodeWindow(' ', kTextAttr);
      firstDraw = false;
      windows.RefreshWindow();
      redraw = false;
    }
    const bool lastPage = pageEnd >= kLegendRows;
    const int command = NextCommand();
    if (command == KEY_CANCEL) break;
    switch (command) {
      case KEY_NEXT:
      case KEY_PAGE_DOWN:
        if (!lastPage) {
          pageStarts.resize(page + 1);
          pageStarts.push_back(pageEnd);
          ++page;
          redraw = true;
        } else if (command == KEY_NEXT) {
          page = 0;
          redraw = true;
        } else {
          ShortNotice(MSG_NO_NEXT_PAGE);
        }
        break;
      case KEY_PAGE_UP:
        if (page > 0) {
          --page;
          redraw = true;
        } else {
          ShortNotice(MSG_NO_PREVIOUS_PAGE);
        }
        break;
      case KEY_HELP:
        ShortNotice(MSG_ALREADY_KEY_LEGEND);
        break;
      default:
        ShowHelpUsage(0);
        windows.SelectWindow(handle);
        break;
    }
  }
  windows.CloseWindow(handle);
}

}  // namespace keb
