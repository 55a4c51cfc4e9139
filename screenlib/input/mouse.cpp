#include "screenlib/input/mouse.h"

#include <cctype>
#include <string>

#include "screenlib/core/host_services.h"

namespace keb {

namespace {

bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == '\0';
}

}  // namespace

void Mouse::StartMouse() {
  // There is no DOS version on this host: GLMOUSE=NO always keeps the mouse
  // off, which leaves the terminal's own text selection usable.
  if (platform_.files) {
    std::optional<std::string> v = platform_.files->GetEnv("GLMOUSE");
    if (v && EqualsNoCase(*v, "NO")) {
      present_ = false;
      return;
    }
  }
  present_ = MouseInstall() == 0;
}

void Mouse::StopMouse() {
  if (present_ && input_.MouseStarted()) MouseRemove();
}

int Mouse::MouseInstall() {
  MouseSource* source = platform_.mouse;
  if (!source || !source->Install(&Mouse::Notify, this)) return -1;
  source->Show();
  return 0;
}

void Mouse::MouseRemove() {
  MouseSource* source = platform_.mouse;
  if (!source) return;
  source->Hide();
  source->Remove();
}

// Runs from inside the keyboard poll on this host, so the queue is never in
// the middle of another operation here; it must still never wait.
void Mouse::MouseNotify(uint8_t buttons, uint16_t x, uint16_t y) {
  if (lastButtons_ == 0 && buttons == 0) return;
  // A record that finds no room is lost, and the buttons it carried with it.
  if (!input_.QueueMouseRecord(buttons, x, y)) return;
  lastButtons_ = buttons;
}

void Mouse::Notify(void* context, uint8_t buttons, uint16_t x, uint16_t y) {
  static_cast<Mouse*>(context)->MouseNotify(buttons, x, y);
}

void Mouse::MouseShow() {
  if (present_ && platform_.mouse) platform_.mouse->Show();
}

void Mouse::MouseHide() {
  if (present_ && platform_.mouse) platform_.mouse->Hide();
}

}  // namespace keb
