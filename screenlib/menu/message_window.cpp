#include "screenlib/menu/message_window.h"

#include <cstring>
#include <string>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/formatter.h"
#include "screenlib/core/host_services.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/modal_step.h"
#include "screenlib/input/event_input.h"
#include "screenlib/input/hot_key_service.h"
#include "screenlib/input/modal_scope.h"
#include "screenlib/input/step_loop.h"
#include "screenlib/video/animation.h"
#include "screenlib/video/window_manager.h"

namespace keb {

namespace {

constexpr int kTextBuffer = 400;
constexpr int kTextAttr = 2;

// One step of the wrapping rule: from q, where the line ends, where the
// break is, and where the next line starts.
struct WrapStep {
  int lineEnd;
  int next;
  bool cut;
};

WrapStep NextLine(const char* text, int length, int q, int width) {
  WrapStep step{0, 0, false};
  int b;
  if (q + width > length) {
    b = length;
  } else {
    b = q;
    for (int k = q + width - 1; k > q; --k) {
      if (text[k] == ' ' || text[k] == '\n') {
        b = k;
        break;
      }
    }
    if (b == q) {
      b = q + width;
      step.cut = true;
    }
  }
  int end = q;
  while (end < b && text[end] != '\n') ++end;
  step.lineEnd = end;
  int pos = end;
  while (pos <= b && pos < length && text[pos] == ' ') ++pos;
  if (pos <= b && pos < length && text[pos] == '\n') ++pos;
  step.next = pos;
  return step;
}

// Moves every line right by pad blanks; the lines end with line feeds.
void CentreLines(char* text, int pad) {
  char source[kTextBuffer];
  std::strcpy(source, text);
  int out = 0;
  bool lineStart = true;
  for (const char* s = source; *s && out < kTextBuffer - 1; ++s) {
    if (lineStart) {
      for (int k = 0; k < pad && out < kTextBuffer - 1; ++k) text[out++] = ' ';
      lineStart = false;
      if (out >= kTextBuffer - 1) break;
    }
    text[out++] = *s;
    // The line feed that ends the text starts no further line.
    if (*s == '\n' && s[1] != '\0') lineStart = true;
  }
  text[out] = '\0';
}

}  // namespace

int MessageWindows::MeasureWrappedText(int length, const char* text, int width, int maxLines,
                                       int* widest, int* lines, int* cut) {
  *widest = 0;
  *lines = 0;
  *cut = 0;
  if (!text || length < 0) length = 0;
  if (!text) text = "";
  if (width < 1) width = 1;
  int q = 0;
  do {
    WrapStep step = NextLine(text, length, q, width);
    if (step.cut) *cut = 1;
    if (step.lineEnd - q > *widest) *widest = step.lineEnd - q;
    q = step.next;
    if (++*lines > maxLines) return -1;
  } while (q < length);
  return 0;
}

int MessageWindows::MessageWindow(MessageNumber title, int wait, int rowCode, int colCode,
                                  int palette, MessageNumber message, const FormatArgs& args) {
  if (wait == 0) return Draw(title, false, rowCode, colCode, palette, message, args, nullptr);
  Box box(*this);
  return RunSteps(box, input_, windows_,
                  [&] { return box.Open(title, rowCode, colCode, palette, message, args); });
}

int MessageWindows::Box::Open(MessageNumber title, int rowCode, int colCode, int palette,
                              MessageNumber message, const FormatArgs& args) {
  const int drawn = boxes_.Draw(title, true, rowCode, colCode, palette, message, args, &handle_);
  return drawn == kStepOpen ? wait_.Open() : drawn;
}

int MessageWindows::Box::Close() {
  (void)wait_.Close();
  WindowManager& windows = boxes_.windows_;
  windows.CloseWindow(handle_);
  windows.PopWindowPalette();
  return -1;
}

int MessageWindows::Draw(MessageNumber title, bool waiting, int rowCode, int colCode, int palette,
                         MessageNumber message, const FormatArgs& args, int* boxHandle) {
  int p = 0;
  if (waiting) p = static_cast<int>(std::strlen(messages_.GetMessage(MSG_PRESS_ESC)));

  char text[kTextBuffer] = {};
  int textWidth = 0;
  int wrapWidth = 1;  // the width the lines were measured at
  int n = 0;
  if (message == -1) {
    if (!waiting) return -1;
    textWidth = p;
    n = 1;
  } else {
    // Room is kept for the line feed that ends the text.
    std::size_t length = FormatMessage(text, kTextBuffer - 1, messages_.GetMessage(message), args);
    text[length] = '\n';
    text[length + 1] = '\0';
    const int total = static_cast<int>(length + 1);

    const ScreenGeometry& g = windows_.Geometry();
    const int maxWidth = g.cols - 5 > 0 ? g.cols - 5 : 1;
    const int maxLines = g.rows - g.firstRow - (waiting ? 3 : 2);
    int widest, lines, cut;
    if (maxLines < 1 || MeasureWrappedText(total, text, maxWidth, maxLines, &widest, &lines, &cut) < 0) {
      return -1;
    }
    const int smallest = waiting ? p : 1;
    if (widest < smallest) {
      textWidth = p;
      wrapWidth = maxWidth;
      CentreLines(text, (p - widest) / 2);
    } else {
      // The narrowest shape is not always the best: the score weighs width
      // against the square of the line count and punishes split words.
      long bestScore = static_cast<long>(widest) * lines * lines + 200L * cut;
      int bestWidth = widest;
      int bestLines = lines;
      wrapWidth = maxWidth;
      for (int t = widest; t >= smallest; --t) {
        int w, l, c;
        if (MeasureWrappedText(total, text, t, maxLines, &w, &l, &c) < 0) break;
        long score = static_cast<long>(w) * l * l + 200L * c;
        if (score < bestScore) {
          bestScore = score;
          bestWidth = w;
          bestLines = l;
          wrapWidth = t;
        }
      }
      textWidth = bestWidth;
      lines = bestLines;
    }
    n = lines + (waiting ? 1 : 0);
  }
  const int W = textWidth + 2;

  std::string titleText;
  if (title != -1) titleText = messages_.GetMessage(title);
  const bool hasTitle = title != -1;

  animation_.CloseBusyNotice();
  // A box that waits is a step: its loop dims the window under it until
  // it closes; a box that does not wait dims it while it is drawn.
  ModalScope scope(input_, windows_);
  if (!boxHandle) scope.DimFrame();
  windows_.PushWindowPalette(palette);

  int result = -1;
  const int height = n + (hasTitle ? 4 : 2);
  const int width = W + 2;
  int top = 0, left = 0;
  if (windows_.PlaceWindow(rowCode, colCode, height, width, &top, &left) == 0) {
    int handle =
        windows_.OpenWindow(top, left, height, width, n, W, 1,
                            hasTitle ? titleText.c_str() : nullptr, kTextAttr, 1, kTextAttr, 0, 0);
    if (handle < 0) {
      errors_.ReportError(ERR_WINDOW_NOT_OPENED, handle, KIND_ERROR);
      result = handle;
    } else {
      windows_.SelectWindow(handle);
      windows_.WinFillAttr(0, 0, n, W, kTextAttr);
      if (message != -1) DrawText(text, wrapWidth, waiting ? n - 1 : n);
      if (waiting) {
        const char* prompt = messages_.GetMessage(MSG_PRESS_ESC);
        windows_.WinPutTextAttr(n - 1, (W - p) / 2, prompt, kTextAttr, p);
      }
      animation_.ExplodeWindow(' ', kTextAttr);
      windows_.RefreshWindow();
      if (waiting) {
        Beep();
        // The box waits: it is closed, and the window and palette put back,
        // when the wait ends.
        *boxHandle = handle;
        return kStepOpen;
      } else {
        result = handle;
      }
    }
  }
  scope.Leave();
  windows_.PopWindowPalette();
  return result;
}

// Writes the text from column 1 with the rule it was measured with, so the
// lines are exactly the ones the shape was chosen for.
void MessageWindows::DrawText(const char* text, int width, int rows) {
  const int length = static_cast<int>(std::strlen(text));
  int q = 0;
  for (int row = 0; row < rows && q < length; ++row) {
    WrapStep step = NextLine(text, length, q, width);
    windows_.WinPutTextAttr(row, 1, text + q, kTextAttr, step.lineEnd - q);
    q = step.next;
  }
}

int MessageWindows::ShowNoticeAt(MessageNumber m, int rowCode, int colCode, const FormatArgs& a) {
  return MessageWindow(-1, 1, rowCode, colCode, 4, m, a);
}

int MessageWindows::OpenMessageWindow(int rowCode, int colCode, MessageNumber m,
                                      const FormatArgs& a) {
  return MessageWindow(-1, 0, rowCode, colCode, 2, m, a);
}

int MessageWindows::ShowTitledNotice(MessageNumber title, MessageNumber m, const FormatArgs& a) {
  return MessageWindow(title, 1, 0, 0, 2, m, a);
}

void MessageWindows::CloseMessageWindow(int handle) {
  if (handle != -1) windows_.CloseWindow(handle);
}

void MessageWindows::Beep() { platform_.console->Write("\x07"); }

}  // namespace keb
