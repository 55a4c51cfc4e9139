// The event queue, the key table's translation into characters, command keys
// and hot keys, the idle hook, and the readers built on ReadEvent.
#pragma once

#include <cstdint>

#include "platform/keyboard_source.h"
#include "screenlib/core/types.h"

namespace keb {

struct Library;

constexpr int kQueueSize = 200;
constexpr int kKeyboardLimit = 160;

// The 200-byte ring of key and mouse records.
class EventQueue {
 public:
  int Put(uint8_t b);      // 0, or 1 when full
  uint8_t Get();           // 0 when empty
  int PushFront(uint8_t b);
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

class EventInput {
 public:
  explicit EventInput(Library& lib) : lib_(lib) {}

  void StartInput(uint8_t flags);
  void StopInput();
  int SetMouseScale(uint8_t* xDiv, uint8_t* yDiv, int mode);
  int ReadEvent(Event* e);
  // One pass of ReadEvent that does not wait: the event's kind, a negative
  // failure code, or 0 when nothing was queued or the key or mouse record
  // was swallowed, consumed by a hot key or dropped.
  int ReadPendingEvent(Event* e);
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
  int PushEventBack(const Event& e);
  int AppendEvent(const Event& e);
  int StuffKey(int selector, uint8_t code);
  int WaitForCancel();
  void EnableKey(int key);
  void DisableKey(int key);
  void SetHotKey(int key, HotKeyHandler handler);
  uint8_t GetKeyState(int key) const;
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
  int ReadKeyCode(uint8_t* out);
  int ReadKeyByte(uint8_t* out);
  int WaitKeyOrMouse(uint8_t* out);
  int WaitForAnyKey();
  int KeyWaiting();

  // The mouse notification routine appends its records here.
  EventQueue queue;
  uint8_t keyStates[kKeyCount] = {};
  HotKeyHandler hotKeyHandlers[kKeyCount] = {};
  uint8_t inputFlags = 0;

 private:
  void PollKeyboard();
  // The key is the exit hot key's sequence, and that key is a hot key now.
  bool IsExitHotKey(KeyPair k) const;
  bool HasData();
  int ReadRawEvent(Event* e);
  int IdleStep();
  int WriteRecord(const Event& e, bool front);
  const uint8_t* KeyDef(int n) const;

  Library& lib_;
  uint8_t xDiv_ = 0, yDiv_ = 0;
  uint8_t prevButtons_ = 0;
  IdleHook idleHook_ = nullptr;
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
