#include "screenlib/input/event_input.h"

#include "screenlib/core/overlay.h"
#include "screenlib/core/host_services.h"
#include "screenlib/input/mouse.h"

// On this host the mouse notification is called synchronously from inside
// KeyboardSource::KeyWaiting and WaitForInput, which only PollKeyboard and
// EventInput::WaitForInput call. No queue operation can therefore be
// interrupted half-way by a mouse record, which is what keeps every
// main-line queue operation atomic with respect to it.
//
// Readers do not poll: when nothing is queued, the idle hook runs and says
// when it next needs to run, and the reader sleeps in the host until input
// comes or the earliest time anything waits for (the hook, a timed wait, an
// arrow repeat) has come.

namespace keb {

namespace {

constexpr uint8_t kRecordKey = 1;
constexpr uint8_t kRecordMouse = 4;
constexpr int kMouseRecordSize = 6;

bool ValidKey(int key) { return key >= 0 && key < kKeyCount; }

constexpr long kHundredthsPerDay = 8640000L;

long HundredthsOfDay(const DosTime& t) {
  return ((t.hour * 60L + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

// A mouse record's bytes, coordinates in the mouse driver's units; its size.
int MouseRecordBytes(uint8_t* bytes, uint8_t buttons, uint16_t x, uint16_t y) {
  bytes[0] = kRecordMouse;
  bytes[1] = buttons;
  bytes[2] = static_cast<uint8_t>(x);
  bytes[3] = static_cast<uint8_t>(x >> 8);
  bytes[4] = static_cast<uint8_t>(y);
  bytes[5] = static_cast<uint8_t>(y >> 8);
  return kMouseRecordSize;
}

}  // namespace

// ---- EventQueue ----

int EventQueue::Put(uint8_t b) {
  if (full_) return 1;
  data_[write_] = b;
  write_ = (write_ + 1) % kQueueSize;
  empty_ = 0;
  ++count_;
  if (count_ >= kQueueSize) full_ = 0xFF;
  return 0;
}

uint8_t EventQueue::Get() {
  if (empty_) return 0;
  uint8_t b = data_[read_];
  read_ = (read_ + 1) % kQueueSize;
  full_ = 0;
  --count_;
  if (count_ <= 0) empty_ = 0xFF;
  return b;
}

int EventQueue::PushFront(uint8_t b) {
  if (full_) return 1;
  read_ = (read_ + kQueueSize - 1) % kQueueSize;
  data_[read_] = b;
  empty_ = 0;
  ++count_;
  if (count_ >= kQueueSize) full_ = 0xFF;
  return 0;
}

uint8_t EventQueue::TakeBack() {
  if (empty_) return 0;
  write_ = (write_ + kQueueSize - 1) % kQueueSize;
  uint8_t b = data_[write_];
  full_ = 0;
  --count_;
  if (count_ <= 0) empty_ = 0xFF;
  return b;
}

void EventQueue::Reset() {
  read_ = write_ = count_ = 0;
  empty_ = 0xFF;
  full_ = 0;
}

// ---- start and stop ----

void EventInput::StartInput(uint8_t flags) {
  queue_.Reset();
  inputFlags_ = flags;
  if (flags & INPUT_MOUSE) mouse_.StartMouse();
  if (flags & INPUT_EVENTS) {
    prevButtons_ = 0;
    idleInstalled_ = false;
    EnableAllKeys();
    if (platform_.video) platform_.video->InputStartHook();
  }
}

void EventInput::StopInput() {
  if ((inputFlags_ & INPUT_EVENTS) && platform_.video) platform_.video->InputStopHook();
  mouse_.StopMouse();
}

int EventInput::SetMouseScale(uint8_t* xDiv, uint8_t* yDiv, int mode) {
  if (!xDiv || !yDiv) return 0;
  if (mode == 1) {
    xDiv_ = *xDiv;
    yDiv_ = *yDiv;
  } else if (mode == 2) {
    *xDiv = xDiv_;
    *yDiv = yDiv_;
  }
  return 0;
}

// ---- low level ----

KeyDefinition EventInput::KeyDef(int n) const { return KeyDefinition::Of(overlay_.keyTable, n); }

void EventInput::PollKeyboard() {
  KeyboardSource* kb = platform_.keyboard;
  if (!kb || !kb->KeyWaiting()) return;
  // The last 40 bytes are kept for mouse records; the key waits at the keyboard.
  if (queue_.Count() >= kKeyboardLimit) return;
  KeyPair k = kb->ReadKey();
  // While the user cannot see the screen, keys would act on menus unseen:
  // only the exit hot key still acts.
  if (kb->InputHeld() && !IsExitHotKey(k)) return;
  // Below the keyboard limit there is always room for the three bytes.
  (void)queue_.Put(kRecordKey);
  if (k.ch != 0) {
    (void)queue_.Put(0);
    (void)queue_.Put(k.ch);
  } else {
    (void)queue_.Put(1);
    (void)queue_.Put(k.scan);
  }
}

bool EventInput::IsExitHotKey(KeyPair k) const {
  if (keyStates_[KEY_EXIT] != KS_HOTKEY) return false;
  const KeyDefinition d = KeyDef(KEY_EXIT);
  if (k.ch != 0) return d.Length() == KEY_DEF_CHARACTER && d.FirstByte() == k.ch;
  return d.Length() == KEY_DEF_EXTENDED && d.FirstByte() == 0 && d.SecondByte() == k.scan;
}

bool EventInput::HasData() {
  PollKeyboard();
  return !queue_.Empty();
}

int EventInput::ReadRawEvent(Event* e) {
  if (!HasData()) return 0;
  Event raw;
  uint8_t t = queue_.Get();
  if (t == kRecordKey) {
    raw.kind = EV_KEY;
    if (queue_.Get() == 0) {
      raw.length = 1;
      raw.key[0] = queue_.Get();
    } else {
      raw.length = 2;
      raw.key[1] = queue_.Get();
    }
  } else if (t == kRecordMouse) {
    raw.kind = EV_MOUSE;
    raw.buttons = queue_.Get();
    uint16_t lo = queue_.Get();
    raw.x = static_cast<uint16_t>(lo | queue_.Get() << 8);
    lo = queue_.Get();
    raw.y = static_cast<uint16_t>(lo | queue_.Get() << 8);
    if (xDiv_ != 0 && yDiv_ != 0) {
      raw.x = static_cast<uint16_t>(raw.x / xDiv_);
      raw.y = static_cast<uint16_t>(raw.y / yDiv_);
    }
  }
  *e = raw;
  return t;
}

int EventInput::WriteRecord(const Event& e, bool front) {
  uint8_t bytes[kMouseRecordSize];
  int n = 0;
  if (e.kind == EV_KEY) {
    bytes[n++] = kRecordKey;
    if (e.length <= 1) {
      bytes[n++] = 0;
      bytes[n++] = e.key[0];
    } else {
      bytes[n++] = 1;
      bytes[n++] = e.key[1];
    }
  } else if (e.kind == EV_MOUSE) {
    uint16_t x = e.x, y = e.y;
    if (xDiv_ != 0 && yDiv_ != 0) {
      x = static_cast<uint16_t>(x * xDiv_);
      y = static_cast<uint16_t>(y * yDiv_);
    }
    n = MouseRecordBytes(bytes, e.buttons, x, y);
  } else {
    return 0;
  }
  // All or nothing: a record that does not fit is taken out again.
  for (int placed = 0; placed < n; ++placed) {
    int failed = front ? queue_.PushFront(bytes[n - 1 - placed]) : queue_.Put(bytes[placed]);
    if (failed) {
      for (int k = 0; k < placed; ++k) {
        if (front)
          queue_.Get();
        else
          queue_.TakeBack();
      }
      return 1;
    }
  }
  return 0;
}

bool EventInput::QueueMouseRecord(uint8_t buttons, uint16_t x, uint16_t y) {
  uint8_t bytes[kMouseRecordSize];
  const int n = MouseRecordBytes(bytes, buttons, x, y);
  if (queue_.Free() < n) return false;
  for (int i = 0; i < n; ++i) (void)queue_.Put(bytes[i]);
  return true;
}

int EventInput::IdleStep() {
  stuffed_ = false;
  idleRan_ = false;
  const bool nothingQueued = !HasData();
  if (nothingQueued || (idleMode_ != 0 && oneShot_)) {
    oneShot_ = false;
    idleRan_ = nothingQueued;
    idleDueMs_ = -1;
    if (idleInstalled_ && idleHook_) {
      int r = idleHook_();
      if (r < 0) {
        stuffed_ = false;
        return r < INT16_MIN ? INT16_MIN : r;
      }
      if (stuffed_) return -1;
    }
    PollKeyboard();
  }
  return 0;
}

// ---- readers ----

int EventInput::ReadEvent(Event* e) {
  for (;;) {
    const int r = ReadPendingEvent(e);
    if (r != 0) return r;
    WaitForInput(KeyboardSource::kNoTimeout);
  }
}

void EventInput::WaitForInput(int limitMs) {
  KeyboardSource* kb = platform_.keyboard;
  if (!kb || !idleRan_ || !queue_.Empty() || kb->KeyWaiting()) return;
  int wait = limitMs < 0 ? KeyboardSource::kNoTimeout : limitMs;
  if (idleDueMs_ >= 0 && (wait < 0 || idleDueMs_ < wait)) wait = idleDueMs_;
  // The hook runs again after this wait, whatever ends it.
  idleRan_ = false;
  ShowScreenBeforeSleep(wait);
  kb->WaitForInput(wait);
}

void EventInput::ShowScreenBeforeSleep(int waitMs) {
  // What was drawn is made visible before every wait that sleeps; a wait of
  // no time is only a look at the keyboard.
  if (waitMs != 0 && platform_.video) platform_.video->Flush();
}

int EventInput::WaitForEvent(int hundredths) {
  const long start = HundredthsOfDay(platform_.clock->Now());
  for (;;) {
    const int pending = EventPending();
    if (pending != 0) return pending;
    long spent = HundredthsOfDay(platform_.clock->Now()) - start;
    if (spent < 0) spent += kHundredthsPerDay;
    if (spent >= hundredths) return 0;
    WaitForInput(static_cast<int>((hundredths - spent) * 10));
  }
}

int EventInput::ReadPendingEvent(Event* e) {
  int r = IdleStep();
  if (r < 0) {
    *e = Event{};
    e->kind = static_cast<int16_t>(r);
    e->code = 128;
    return r;
  }
  Event raw;
  int t = ReadRawEvent(&raw);
  if (t == 0) return 0;
  int result = 0;
  if (t == kRecordKey) {
    result = EV_CHAR;
    raw.code = raw.length > 1 ? raw.key[1] : raw.key[0];
    for (int n = 0; n < kKeyCount; ++n) {
      const KeyDefinition d = KeyDef(n);
      if (d.Empty() || d.Length() != raw.length) continue;
      if (d.FirstByte() != raw.key[0] || (raw.length == 2 && d.SecondByte() != raw.key[1]))
        continue;
      if (keyStates_[n] == KS_COMMAND) {
        result = EV_COMMAND;
        raw.code = static_cast<uint16_t>(n);
        break;
      }
      if (keyStates_[n] == KS_HOTKEY) {
        if (hotKeyHandlers_[n]) hotKeyHandlers_[n]();
        result = 0;
      } else if (!d.PassesThrough()) {
        result = 0;
      }
    }
  } else if (t == kRecordMouse) {
    raw.changed = raw.buttons ^ prevButtons_;
    // Only the left and right buttons mean anything to the readers.
    result = ((raw.buttons | raw.changed) & (MOUSE_LEFT | MOUSE_RIGHT)) ? EV_MOUSE : 0;
    prevButtons_ = raw.buttons;
  }
  if (result == 0) return 0;
  raw.kind = static_cast<int16_t>(result);
  *e = raw;
  return result;
}

int EventInput::EventPending() {
  int r = IdleStep();
  if (r < 0) return r;
  return HasData() ? 1 : 0;
}

namespace {

// Turns a character or command event into the raw key it came from.
// False when a command key has no key sequence.
bool ToRawKey(Event* c, const uint8_t* keyTable) {
  if (c->kind == EV_CHAR) {
    c->kind = EV_KEY;
    c->length = 1;
    c->key[0] = static_cast<uint8_t>(c->code);
  } else if (c->kind == EV_COMMAND) {
    if (c->code >= kKeyCount) return false;
    const KeyDefinition d = KeyDefinition::Of(keyTable, c->code);
    if (d.Empty()) return false;
    c->kind = EV_KEY;
    c->length = d.Length();
    c->key[0] = d.FirstByte();
    c->key[1] = d.SecondByte();
  }
  return true;
}

}  // namespace

int EventInput::PushEventBack(const Event& e) {
  Event c = e;
  if (!ToRawKey(&c, overlay_.keyTable)) return -1;
  int r = WriteRecord(c, true);
  // Reading the event again must give the same changed bits.
  if (r == 0 && c.kind == EV_MOUSE) prevButtons_ = c.buttons ^ c.changed;
  return r;
}

bool EventInput::CanPushEventBack(const Event& e) const {
  Event c = e;
  if (!ToRawKey(&c, overlay_.keyTable)) return false;
  if (c.kind == EV_KEY) return queue_.Free() >= 3;
  if (c.kind == EV_MOUSE) return queue_.Free() >= kMouseRecordSize;
  return true;
}

int EventInput::AppendEvent(const Event& e) {
  Event c = e;
  if (!ToRawKey(&c, overlay_.keyTable)) return -1;
  return WriteRecord(c, false);
}

int EventInput::StuffKey(int selector, uint8_t code) {
  stuffed_ = false;
  if (selector != 0 && selector != 1) return -1;
  Event e;
  e.kind = selector == 0 ? EV_CHAR : EV_COMMAND;
  e.reserved = 0;
  e.code = static_cast<uint16_t>(static_cast<int8_t>(code));
  if (PushEventBack(e) != 0) return -1;
  stuffed_ = true;
  return 0;
}

int EventInput::ReadKeyCode(uint8_t* out) {
  for (;;) {
    Event e;
    int r = ReadEvent(&e);
    if (r < 0) {
      *out = 128;
      return r;
    }
    if (r == EV_CHAR || r == EV_COMMAND) {
      *out = static_cast<uint8_t>(e.code);
      return r == EV_CHAR ? 0 : 1;
    }
  }
}

int EventInput::ReadKeyByte(uint8_t* out) {
  for (;;) {
    Event e;
    const int t = ReadRawEvent(&e);
    if (t == 0) {
      // Nothing queued: show the screen and sleep in the keyboard's own
      // wait until input comes; no idle hook runs here.
      KeyboardSource* kb = platform_.keyboard;
      if (!kb) return -1;
      ShowScreenBeforeSleep(KeyboardSource::kNoTimeout);
      kb->WaitForInput(KeyboardSource::kNoTimeout);
      continue;
    }
    if (t != kRecordKey) continue;
    if (e.length == 1) {
      *out = e.key[0];
      return 0;
    }
    *out = 0;
    // The three bytes just taken out make room for the one-byte key.
    Event scan;
    scan.kind = EV_KEY;
    scan.length = 1;
    scan.key[0] = e.key[1];
    WriteRecord(scan, true);
    return 0;
  }
}

int EventInput::WaitKeyOrMouse(uint8_t* out) {
  for (;;) {
    Event e;
    int r = ReadEvent(&e);
    if (r < 0) {
      *out = 128;
      return r;
    }
    if (r == EV_COMMAND) {
      *out = static_cast<uint8_t>(e.code);
      return r;
    }
    if (r == EV_MOUSE) {
      *out = e.buttons;
      return r;
    }
  }
}

int EventInput::WaitForAnyKey() {
  uint8_t saved[kKeyCount + 1];
  SaveCommandKeys(saved);
  for (int n = 0; n < kKeyCount; ++n)
    if (keyStates_[n] == KS_OFF) keyStates_[n] = KS_COMMAND;
  int r;
  do {
    Event e;
    r = ReadEvent(&e);
  } while (r >= 0 && r != EV_CHAR && r != EV_COMMAND && r != EV_MOUSE);
  SetCommandKeys(saved);
  return r < 0 ? r : 0;
}

int EventInput::KeyWaiting() {
  for (;;) {
    if (EventPending() == 0) return 0;
    Event e;
    // Input that no reader would see (a swallowed key, a dropped mouse
    // record) is taken out without waiting for the next.
    int r = ReadPendingEvent(&e);
    if (r < 0) return 0;
    if (r == EV_CHAR || r == EV_COMMAND) {
      PushEventBack(e);
      return 1;
    }
  }
}

// ---- key states ----

void EventInput::EnableKey(int key) {
  if (ValidKey(key)) keyStates_[key] = KS_COMMAND;
}

void EventInput::DisableKey(int key) {
  if (ValidKey(key)) keyStates_[key] = KS_OFF;
}

void EventInput::SetHotKey(int key, HotKeyHandler handler) {
  if (!ValidKey(key)) return;
  keyStates_[key] = KS_HOTKEY;
  hotKeyHandlers_[key] = handler;
}

uint8_t EventInput::GetKeyState(int key) const {
  return ValidKey(key) ? keyStates_[key] : static_cast<uint8_t>(KS_OFF);
}

HotKeyHandler EventInput::GetHotKeyHandler(int key) const {
  return ValidKey(key) ? hotKeyHandlers_[key] : HotKeyHandler{};
}

void EventInput::SaveCommandKeys(uint8_t* list) {
  for (int n = 0; n < kKeyCount; ++n)
    if (keyStates_[n] == KS_COMMAND) *list++ = static_cast<uint8_t>(n);
  *list = 0xFF;
}

void EventInput::SetCommandKeys(const uint8_t* list) {
  ClearCommandKeys();
  for (; *list != 0xFF; ++list)
    if (ValidKey(*list)) keyStates_[*list] = KS_COMMAND;
}

void EventInput::SaveHotKeys(HotKeyPair* list) {
  // A hot key without a handler is left out: its null would end the list.
  for (int n = 0; n < kKeyCount; ++n)
    if (keyStates_[n] == KS_HOTKEY && hotKeyHandlers_[n])
      *list++ = HotKeyPair{hotKeyHandlers_[n], static_cast<uint8_t>(n)};
  *list = HotKeyPair{nullptr, 0};
}

void EventInput::SetHotKeys(const HotKeyPair* list) {
  ClearHotKeys();
  for (; list->handler; ++list) SetHotKey(list->key, list->handler);
}

void EventInput::ClearHotKeys() {
  for (uint8_t& s : keyStates_)
    if (s == KS_HOTKEY) s = KS_OFF;
}

void EventInput::ClearCommandKeys() {
  for (uint8_t& s : keyStates_)
    if (s == KS_COMMAND) s = KS_OFF;
}

void EventInput::EnableAllKeys() {
  for (uint8_t& s : keyStates_) s = KS_COMMAND;
}

void EventInput::SetIdleHook(IdleHook hook, int mode) {
  idleHook_ = hook;
  idleMode_ = mode;
  idleInstalled_ = true;
}

void EventInput::ClearIdleHook() { idleInstalled_ = false; }

bool EventInput::GetIdleHook(IdleHook* hook, int* mode) const {
  if (hook) *hook = idleHook_;
  if (mode) *mode = idleMode_;
  return idleInstalled_;
}

}  // namespace keb
