#include "screenlib/library/library.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "platform/cp437.h"
#include "platform/data_file_search.h"
#include "platform/escape_bytes.h"
#include "screenlib/core/formatter.h"

namespace keb {

namespace {

constexpr int kSignOnWidth = 80;
constexpr int kSignOnAttr = 1;
constexpr int kCalibrationReads = 500;
constexpr char kFailureLine[] = "\r\nProgram Initialization Failure - Execution Terminated.\r\n";

// A text from a data file on its way to the console: line ends and tabs
// pass, every other control byte and every byte above 7Eh is shown as its
// PC glyph, so a damaged file cannot send terminal controls.
std::string ConsoleText(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == '\t')
      out += static_cast<char>(c);
    else if (c != 0)
      out += Cp437ToUtf8(c);
  }
  return out;
}

int16_t ClampSteps(long n) { return static_cast<int16_t>(std::clamp<long>(n, -32768, 32767)); }

}  // namespace

Library::Library(const HostServices& p)
    : platform(p),
      overlay(platform, config),
      messages(platform, config, errors),
      mouse(platform, input),
      input(platform, overlay, mouse),
      dateTime(platform, messages, errors),
      windows(platform, overlay, errors),
      directText(platform),
      wrappedText(windows, errors),
      animation(platform, messages, errors, mouse, overlay, windows),
      titleLine(platform, messages, errors, dateTime, input, windows),
      lists(messages),
      messageWindows(platform, messages, animation, errors, hotKeys, input, windows),
      listWindow(messages, animation, errors, input, lists, messageWindows, overlay, windows),
      prompt(errors, input, listWindow, lists, windows),
      menus(messages, animation, errors, help, input, lists, messageWindows, overlay, windows),
      helpViewer(messages, animation, errors, help, hotKeys, input, messageWindows, overlay,
                 windows, wrappedText),
      help(platform, config, errors, helpViewer, hotKeys, input, windows),
      hotKeys(platform, messages, errors, dateTime, titleLine, help, input, prompt, windows),
      errors(platform, config, messages, windows, animation, input, messageWindows, help, hotKeys,
             wrappedText, *this) {}

void LibraryConfig::StoreName(std::string& slot, const std::string& name, std::size_t limit) {
  slot = name.substr(0, limit);
}

std::string Library::FileMessage(MessageNumber m, const std::string& argument) {
  const char* format = GetMessage(m);
  return ConsoleText(FormatMessage(format ? format : "", {argument}));
}

void Library::ClearScreen() {
  int rows = 0, cols = 0;
  video().GetScreenSize(&rows, &cols);
  windows.SelectPaletteEntry(0);
  windows.FillRect(0, 0, rows, cols, ' ', 0);
  video().SetCursorPosition(0, 0);
}

void Library::LibraryStartup(MessageNumber title, MessageNumber version, MessageNumber exitName,
                             int titleStyle, const char* helpFile) {
  if (started) return;

  // Nothing below may touch the terminal until the video driver is up, so
  // these failures read the same on a pipe. Each step starts with no host
  // fault noted, so a failure reports the reason of its own step only.
  files().ClearFault();
  const int opened = messages.OpenMessageLibrary();
  if (opened != 0) {
    const std::string& name = config.messageFile;
    if (opened == -2) {
      missingFile_ = name;
      FailStartup({"The system message library file \"" + name + "\" could not be opened."});
    }
    if (opened == -3)
      FailStartup({"The system message library file \"" + name +
                   "\" is the wrong\nversion for this utility."});
    FailStartup({"A Read error occurred while attempting to initialize\n"
                 "the system message library file \"" + name + "\"."});
  }
  startStage_ = kMessagesOpen;

  std::string prefix;
  files().ClearFault();
  const int loaded = overlay.LoadOverlay(&prefix);
  if (loaded != 0) {
    MessageNumber m = MSG_OVERLAY_READ_ERROR;
    if (loaded == -2) m = MSG_OVERLAY_NOT_FOUND;
    if (loaded == -3) m = MSG_OVERLAY_WRONG_VERSION;
    FailStartup({FileMessage(m, prefix)});
  }

  // The terminal (or console) is taken only now, after the files.
  files().ClearFault();
  if (std::string refusal = video().Open(); !refusal.empty()) FailStartup({}, std::move(refusal));

  input.StartInput(INPUT_ALL);
  startStage_ = kInputStarted;
  video().ResumeDriver();
  SetExitHotKey(exitName);
  PaletteTable* active = windows.ActiveTable();
  animationOverride = video().VideoInit(&overlay.first, &overlay.second,
                                        mouse.MousePresent() != 0, &active);
  windows.SetActiveTable(active);
  // A driver that answers with the first table runs a monochrome screen:
  // text written with literal attributes is mapped for it too.
  directText.settings.monoMap = active == &overlay.first ? 1 : 0;
  startStage_ = kScreenTaken;
  windows.PushWindowPalette(1);
  video().SetCursorPosition(0, 0);
  video().HideCursor();
  windows.SelectPaletteEntry(1);
  ShowSignOn(title, version);
  int screenRows = windows.Geometry().rows, screenCols = windows.Geometry().cols;
  video().GetScreenSize(&screenRows, &screenCols);
  windows.SetScreenSize(screenRows, screenCols);
  uint8_t xDiv = 8, yDiv = 8;
  input.SetMouseScale(&xDiv, &yDiv, 1);

  files().ClearFault();
  const int errorFile = errors.OpenErrorFile();
  if (errorFile != 0) {
    // The line is written after the terminal is given back, so that it
    // stays readable in the shell.
    if (errors.errorFileMissing()) missingFile_ = config.errorFile;
    FailStartup({FileMessage(errorFile == -2 ? MSG_ERROR_WINDOW_FAILED : MSG_ERROR_FILE_UNUSABLE,
                             config.errorFile)});
  }

  windows.SelectPaletteEntry(1);
  files().ClearFault();
  const int titleResult = titleLine.OpenTitleLine(title, version, titleStyle);
  if (titleResult < 0) {
    errors.ReportError(ERR_TITLE_LINE_FAILED, titleResult, KIND_ERROR);
    FailStartup({});
  }

  help.OpenHelp(helpFile);
  lists.BeginList();
  windows.PopWindowPalette();
  started = true;
  startStage_ = kNotStarted;
  dateTime.LoadDateNames();
  dateTime.LoadTimeNames();
}

void Library::FailStartup(std::vector<std::string> lines, std::string hostLine) {
  ProgramEnd end;
  end.consoleLines = std::move(lines);
  end.hostLine = std::move(hostLine);
  end.consoleLines.emplace_back(kFailureLine);
  end.hook = ProgramEnd::Hook::kLast;
  // The console lines stay as they are; the host's reason, when there is
  // one, goes to the error stream.
  const HostFiles::Fault& fault = files().FirstFault();
  if (fault.error != 0) {
    end.reasonFile = fault.path;
    end.reason = HostFiles::ErrorText(fault.error);
  } else if (!missingFile_.empty()) {
    // Found nowhere: say where it was looked for, in order.
    end.reasonFile = missingFile_;
    end.reason =
        "not found in " + DescribeDataFileSearch(files(), missingFile_, platform.dataDirectories);
  }
  EndProgram(end);
}

void Library::End(const ProgramEnd& end) {
  if (end.hook == ProgramEnd::Hook::kFirst) hotKeys.CallExitHook(end.status);
  LibraryShutdown();
  for (const std::string& line : end.consoleLines) console().Write(line);
  if (!end.reason.empty()) WriteHostReason(end.reasonFile, end.reason);
  if (!end.hostLine.empty()) console().WriteError(end.hostLine);
  if (end.hook == ProgramEnd::Hook::kLast) hotKeys.CallExitHook(end.status);
  Exit(end.status);
}

void Library::WriteHostReason(const std::string& file, const std::string& reason) {
  const std::string name = config.programName.empty() ? "" : config.programName + ": ";
  // The file's name may come from PATH: shown, never sent raw.
  console().WriteError(name + EscapeBytes(file) + ": " + reason + "\n");
}

void Library::LibraryShutdown() {
  if (!started) {
    // A fatal exit in the middle of start-up still gives the terminal back.
    if (startStage_ == kNotStarted) return;
    const int stage = startStage_;
    startStage_ = kNotStarted;
    if (stage >= kScreenTaken) ClearScreen();
    if (stage >= kInputStarted) {
      errors.CloseErrorFile();
      input.StopInput();
    }
    if (stage >= kScreenTaken) video().VideoShutdown();
    messages.CloseMessageLibrary();
    return;
  }
  ClearScreen();
  dateTime.FreeDateNames();
  dateTime.FreeTimeNames();
  help.CloseHelp();
  errors.CloseErrorFile();
  input.StopInput();
  video().VideoShutdown();
  messages.CloseMessageLibrary();
  started = false;
  overlay.FreeOverlay();
}

void Library::SetExitHotKey(MessageNumber exitName) {
  hotKeys.exitQuestion = exitName;
  input.SetHotKey(KEY_EXIT, HookTo<&HotKeys::ExitKey>(hotKeys));
}

void Library::ShowSignOn(MessageNumber title, MessageNumber version) {
  windows.ResetWindows();
  int titleLength = 0;
  if (title != -1) {
    const char* t = GetMessage(title);
    const std::string text = t ? t : "";
    titleLength = static_cast<int>(text.size());
    windows.PutTextAttr(0, 0, text.c_str(), kSignOnAttr, titleLength);
  }
  if (version != -1) {
    const char* v = GetMessage(version);
    const std::string text = v ? v : "";
    windows.PutTextAttr(0, titleLength + 2, text.c_str(), kSignOnAttr,
                        static_cast<int>(text.size()));
  }
  if (title != -1 || version != -1) {
    for (int i = 0; i < 2; ++i) {
      // Each line up to its end or its first zero byte, at most 80 columns.
      const std::string& line = config.signOn[i];
      const std::size_t length = std::min<std::size_t>(
          std::strlen(line.c_str()), static_cast<std::size_t>(kSignOnWidth));
      windows.PutTextAttr(1 + i, 0, line.c_str(), kSignOnAttr, static_cast<int>(length));
    }
  }
  animation.animationSteps = ClampSteps(CalibrateReads() >> 6);
  if (animationOverride != 0) animation.animationSteps = ClampSteps(animationOverride);

  int rows = 0, cols = 0;
  video().GetScreenSize(&rows, &cols);
  windows.FillRect(0, 0, rows, cols, overlay.displayChars[kDesktopFill], 0);
}

long Library::CalibrateReads() {
  const int noted = clock().Now().hundredths;
  long reads = 0;
  int previous = noted;
  do {
    previous = clock().Now().hundredths;
    ++reads;
  } while (previous == noted && reads < kCalibrationReads);
  if (reads >= kCalibrationReads) return reads;
  // About one second of reads: the hundredths passing between reads add up.
  long passed = 0;
  while (passed < 100) {
    const int now = clock().Now().hundredths;
    ++reads;
    passed += now < previous ? now + 100 - previous : now - previous;
    previous = now;
  }
  return reads;
}

}  // namespace keb
