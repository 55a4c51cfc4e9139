// The event queue, the key table's translation into characters, command keys
// and hot keys, the idle hook, and the readers built on ReadEvent.
#pragma once

#include <cstdint>

#include "platform/keyboard_source.h"
#include "screenlib/core/types.h"
#include "screenlib/input/key_definition.h"
#include "screenlib/input/mouse.h"

namespace keb {

struct HostServices;
class Overlay;

constexpr int kQueueSize = 200;
constexpr int kKeyboardLimit = 160;

// StartInput flag bits; library start-up passes INPUT_ALL.
enum : uint8_t { INPUT_EVENTS = 0x01, INPUT_MOUSE = 0x02, INPUT_ALL = 0xFF };

// Mouse button bits, in Event::buttons and Event::changed.
enum : uint8_t { MOUSE_LEFT = 0x01, MOUSE_RIGHT = 0x02, MOUSE_MIDDLE = 0x04 };

// The 200-byte ring of key and mouse records.
class EventQueue {
 public:
  // Adds a byte at the back: 0 done, 1 when full (nothing changes).
  [[nodiscard]] int Put(uint8_t b);
  // Takes the byte at the front; 0 when empty.
  uint8_t Get();
  // Adds a byte at the front: 0 done, 1 when full (nothing changes).
  [[nodiscard]] int PushFront(uint8_t b);
  // Takes the byte at the back; 0 when empty.
  uint8_t TakeBack();
  void Reset();
  int Count() const { return count_; }
  int Free() const { return kQueueSize - count_; }
  bool Empty() const { return empty_ != 0; }
  bool Full() const { return full_ != 0; }

 private:
  int read_ = 0, write_ = 0, count_ = 0;
  uint8_t empty_ = 0xFF, full_ = 0;
  uint8_t data_[kQueueSize] = {};
};

struct HotKeyPair {
  HotKeyHandler handler;
  uint8_t key;
};

class EventInput final : public MouseRecordQueue {
 public:
  EventInput(const HostServices& platform, Overlay& overlay, Mouse& mouse)
      : platform_(platform), overlay_(overlay), mouse_(mouse) {}

  // flags: INPUT_EVENTS starts the event layer, INPUT_MOUSE the mouse.
  void StartInput(uint8_t flags);
  // Stops what StartInput's flags started.
  void StopInput();
  // Whether StartInput's flags held the bit (INPUT_EVENTS, INPUT_MOUSE).
  bool Started(uint8_t flag) const { return (inputFlags_ & flag) != 0; }
  // mode 1 stores the two divisors, mode 2 fetches them; always 0.
  int SetMouseScale(uint8_t* xDiv, uint8_t* yDiv, int mode);
  // Waits for an event: its kind (EV_CHAR, EV_COMMAND or EV_MOUSE), or a
  // negative failure code from the idle hook (e->code is then 128).
  int ReadEvent(Event* e);
  // One pass of ReadEvent that does not wait: the event's kind, a negative
  // failure code, or 0 when nothing was queued or the key or mouse record
  // was swallowed, consumed by a hot key or dropped.
  int ReadPendingEvent(Event* e);
  // A negative failure code from the idle hook, 1 when the queue holds
  // anything, else 0.
  int EventPending();
  // Sleeps in the host until input comes, the host has a signal to serve,
  // or the earliest of limitMs and the idle hook's next run passes
  // (KeyboardSource::kNoTimeout: the hook's time only, or no limit). Returns
  // at once when anything is queued or waiting at the keyboard, and when the
  // idle hook has not run since the last input (so the caller's loop runs it
  // and learns its time first). Callers loop around it: it may end early.
  void WaitForInput(int limitMs);
  // Waits up to n hundredths of a second for an event, running the idle hook
  // when it is due: EventPending's result (1 when an event came), or 0 once
  // the time has passed without one.
  int WaitForEvent(int hundredths);
  // For the idle hook: it needs to run again in ms milliseconds. A hook that
  // says nothing runs again only after input or another caller's deadline.
  void SetIdleDue(int ms) { idleDueMs_ = ms; }
  // Puts an event back at the front of the queue (PushEventBack) or at its
  // back (AppendEvent): 0 done, 1 the queue is full (nothing queued), -1 a
  // command key with no key sequence.
  int PushEventBack(const Event& e);
  int AppendEvent(const Event& e);
  // Whether PushEventBack would take the event now (0), for a step that
  // leaves it to its loop.
  bool CanPushEventBack(const Event& e) const;
  // From the idle hook: puts a character (selector 0) or command key
  // (selector 1) back, so that the waiting reader takes it. 0 done, -1 a
  // bad selector, no room, or a command key with no key sequence.
  int StuffKey(int selector, uint8_t code);
  void EnableKey(int key);
  void DisableKey(int key);
  void SetHotKey(int key, HotKeyHandler handler);
  // KS_OFF, KS_COMMAND or KS_HOTKEY; KS_OFF for a bad key number.
  uint8_t GetKeyState(int key) const;
  // The key's hot-key handler, which stays in place when the key leaves the
  // hot-key state; null for none or a bad key number.
  HotKeyHandler GetHotKeyHandler(int key) const;
  void SaveCommandKeys(uint8_t* list);          // room for 61 bytes
  void SetCommandKeys(const uint8_t* list);     // ended by FFh
  void SaveHotKeys(HotKeyPair* list);           // room for 61 pairs
  void SetHotKeys(const HotKeyPair* list);      // ended by a null handler
  void ClearHotKeys();
  void ClearCommandKeys();
  void EnableAllKeys();
  void SetIdleHook(IdleHook hook, int mode);
  void ClearIdleHook();
  bool GetIdleHook(IdleHook* hook, int* mode) const;

  // Further readers.
  // A character (0) or command key (1) into *out, or a negative failure
  // code with *out 128.
  [[nodiscard]] int ReadKeyCode(uint8_t* out);
  // The next key's byte (0 first for an extended key, whose scan code comes
  // next); 0. While nothing is queued it sleeps in the keyboard's wait,
  // without the idle hook; -1 only when there is no keyboard to wait for.
  int ReadKeyByte(uint8_t* out);
  // EV_COMMAND with the key number or EV_MOUSE with the buttons in *out, or
  // a negative failure code with *out 128.
  [[nodiscard]] int WaitKeyOrMouse(uint8_t* out);
  // Reads until any key or mouse event: 0, or a negative failure code.
  int WaitForAnyKey();
  // 1 when a character or command key is waiting (it stays queued), else 0.
  int KeyWaiting();

  // For the mouse notification routine: queues a mouse record in the mouse
  // driver's coordinates. False, and nothing queued, when it does not fit.
  bool QueueMouseRecord(uint8_t buttons, uint16_t x, uint16_t y) override;
  bool MouseStarted() const override { return Started(INPUT_MOUSE); }

  // What is queued, for tests that look at the records' bytes.
  const EventQueue& Queue() const { return queue_; }
  // Test seam: the queue itself, for tests that fill or drain it by hand.
  EventQueue& QueueForTest() { return queue_; }

 private:
  // Flushes the video driver before the keyboard's wait sleeps.
  void ShowScreenBeforeSleep(int waitMs);
  void PollKeyboard();
  // The key is the exit hot key's sequence, and that key is a hot key now.
  bool IsExitHotKey(KeyPair k) const;
  bool HasData();
  int ReadRawEvent(Event* e);
  int IdleStep();
  int WriteRecord(const Event& e, bool front);
  KeyDefinition KeyDef(int n) const;
  // A modal scope saves and puts back the cancel key's state as it is.
  friend class ModalScope;

  const HostServices& platform_;
  Overlay& overlay_;
  Mouse& mouse_;
  // The mouse notification routine appends its records here too.
  EventQueue queue_;
  uint8_t keyStates_[kKeyCount] = {};
  HotKeyHandler hotKeyHandlers_[kKeyCount] = {};
  uint8_t inputFlags_ = 0;
  uint8_t xDiv_ = 0, yDiv_ = 0;
  uint8_t prevButtons_ = 0;
  IdleHook idleHook_;
  int idleMode_ = 0;
  bool idleInstalled_ = false;
  bool oneShot_ = true;
  bool stuffed_ = false;
  // The last IdleStep found nothing queued (and ran the hook, if any).
  bool idleRan_ = false;
  // When the idle hook next needs to run, in ms from its last run; -1: never.
  int idleDueMs_ = -1;
};

}  // namespace keb
