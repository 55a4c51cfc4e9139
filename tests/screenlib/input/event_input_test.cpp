/*
 * Drives the event reader with scripted keys and mouse reports and checks the events, queue bytes,
 * waits and hook calls that result. Keys pass from the keyboard source into a byte queue that
 * mouse reports share; a read takes a record off the front, applies key states and the mouse
 * scale, and gives an event, or a negative kind when a hook fails. The reader's tests build their
 * own rig, whose call counter the plain-function hooks reach through the library's application
 * state. A key has to be defined, and enabled or made hot, before the read that should report or
 * run it.
 */
#include "screenlib/input/event_input.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "screenlib/input/cancel_wait.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

namespace keys = test::keys;

// A library with input started and the mouse scale of library start-up.
struct Rig {
  Rig() {
    in.StartInput(0xFF);
    uint8_t eight = 8;
    in.SetMouseScale(&eight, &eight, 1);
    // Only the keys a test defines are in play.
    in.ClearCommandKeys();
    // Hooks and handlers receive only the library, so the counter has to be registered here before
    // one of them runs.
    lib.SetApplicationState(&counter);
  }
  // Writes the start of an 8-byte key table entry: pass-through flag, sequence length, then the
  // sequence. A character key gets length 1 and its code; a key with no character gets length 2, a
  // zero and its scan code, so Up becomes 2, 0, 0x48.
  void Def(int n, uint8_t pass, KeyPair k) {
    uint8_t* d = lib.overlay.keyTable + n * 8;
    d[0] = pass;
    d[1] = k.ch ? 1 : 2;
    d[2] = k.ch;
    d[3] = k.ch ? 0 : k.scan;
  }
  Event Read() {
    Event e;
    in.ReadEvent(&e);
    return e;
  }
  // Drains the queue while listing it, so a test that calls this goes on with an empty queue.
  std::vector<int> QueueBytes() {
    std::vector<int> v;
    while (!in.QueueForTest().Empty()) v.push_back(in.QueueForTest().Get());
    return v;
  }

  TestLibrary t;
  Library& lib = t.lib();
  EventInput& in = lib.input;
  struct CallCount : ApplicationState {
    int n = 0;
  } counter;
  int& calls = counter.n;
};

int& Calls(Library& lib) { return test::StateOf<Rig::CallCount>(lib).n; }
void CountingHandler(Library& lib) { ++Calls(lib); }

TEST(EventQueue, PrimitivesWrapAndKnowFullAndEmpty) {
  EventQueue q;
  EXPECT_TRUE(q.Empty());
  // An empty queue answers 0, which a stored zero byte also gives; callers tell the two apart with
  // Empty().
  EXPECT_EQ(q.Get(), 0);
  EXPECT_EQ(q.TakeBack(), 0);

  // Pushing at the front from position 0 wraps to the last byte.
  EXPECT_EQ(q.PushFront(7), 0);
  // The 7 went in at the front and the 8 at the end, so Get returns 7 and TakeBack, working from
  // the other end, returns 8.
  EXPECT_EQ(q.Put(8), 0);
  EXPECT_EQ(q.Count(), 2);
  EXPECT_EQ(q.Get(), 7);
  EXPECT_EQ(q.TakeBack(), 8);
  EXPECT_TRUE(q.Empty());

  for (int i = 0; i < kQueueSize; ++i) ASSERT_EQ(q.Put(uint8_t(i)), 0);
  EXPECT_TRUE(q.Full());
  // A full queue refuses a byte at either end with 1 and keeps its contents, as the count and the
  // read-out below confirm.
  EXPECT_EQ(q.Put(1), 1);
  EXPECT_EQ(q.PushFront(1), 1);
  EXPECT_EQ(q.Count(), kQueueSize);
  for (int i = 0; i < kQueueSize; ++i) ASSERT_EQ(q.Get(), uint8_t(i));
  EXPECT_TRUE(q.Empty());
  EXPECT_FALSE(q.Full());

  q.Reset();
  EXPECT_TRUE(q.Empty());
  EXPECT_EQ(q.Count(), 0);
}

TEST(EventInput, KeyboardTransferStopsAt160QueuedBytes) {
  Rig r;
  for (int i = 0; i < 60; ++i) r.t.input.Key(keys::Char('a'));
  // Each check may move keys from the keyboard to the queue; a hundred calls show that the
  // transfer stops by the limit and not for lack of calls.
  for (int i = 0; i < 100; ++i) r.in.EventPending();
  // Whole 3-byte key records until the limit is reached or passed.
  const int full = (kKeyboardLimit + 2) / 3 * 3;
  // With a limit of 160 this is 162 bytes, or 54 keys: at 159 bytes one more whole record is still
  // let in. Six of the 60 keys stay in the keyboard.
  EXPECT_EQ(r.in.Queue().Count(), full);
  EXPECT_EQ(r.t.input.Left(), 60u - full / 3);

  EXPECT_EQ(r.Read().kind, EV_CHAR);
  // Reading one key leaves 159 bytes, below the limit, so the next check takes exactly one more
  // key and five remain.
  r.in.EventPending();
  EXPECT_EQ(r.in.Queue().Count(), full);
  EXPECT_EQ(r.t.input.Left(), 60u - full / 3 - 1);
}

TEST(EventInput, KeysWithoutDefinitionArriveAsCharacters) {
  Rig r;
  r.t.input.Keys({keys::Char('q'), keys::Up});
  Event e = r.Read();
  EXPECT_EQ(e.kind, EV_CHAR);
  EXPECT_EQ(e.code, 'q');
  EXPECT_EQ(e.length, 1);
  e = r.Read();
  EXPECT_EQ(e.kind, EV_CHAR);
  // For an extended key the code is the scan code, and only the length of 2 and the leading zero
  // byte distinguish it from the character 0x48.
  EXPECT_EQ(e.code, 0x48);
  EXPECT_EQ(e.length, 2);
  EXPECT_EQ(e.key[0], 0);
  EXPECT_EQ(e.key[1], 0x48);
}

// Key 4 is defined but off. Without pass-through its 'q' vanishes and the first event is 'z'; with
// pass-through 'q' arrives as a plain character.
TEST(EventInput, OffKeyIsSwallowedUnlessItPassesThrough) {
  struct Case {
    uint8_t pass;
    uint16_t firstCode;
  };
  for (Case c : {Case{0, 'z'}, Case{1, 'q'}}) {
    Rig r;
    r.Def(4, c.pass, keys::Char('q'));
    r.t.input.Keys({keys::Char('q'), keys::Char('z')});
    Event e = r.Read();
    EXPECT_EQ(e.kind, EV_CHAR) << int(c.pass);
    EXPECT_EQ(e.code, c.firstCode) << int(c.pass);
  }
}

TEST(EventInput, HotKeyRunsAndTheReadGoesOnWaiting) {
  Rig r;
  r.Def(3, 0, keys::Char('h'));
  r.in.SetHotKey(3, HookWith<CountingHandler>(r.lib));
  r.t.input.Keys({keys::Char('h'), keys::Char('x')});
  Event e = r.Read();
  // The handler runs inside the read and yields no event, so one call both runs it and returns the
  // 'x' behind it.
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(e.kind, EV_CHAR);
  EXPECT_EQ(e.code, 'x');
}

TEST(EventInput, HotKeyUnderLowerNumberRunsAndLowestCommandKeyIsReported) {
  Rig r;
  // Three key numbers share one sequence. Running the hot key 2 does not end the search, which
  // goes on to the enabled keys and reports 5 before 9.
  for (int n : {2, 5, 9}) r.Def(n, 0, keys::F1);
  r.in.SetHotKey(2, HookWith<CountingHandler>(r.lib));
  r.in.EnableKey(5);
  r.in.EnableKey(9);
  r.t.input.Key(keys::F1);
  Event e = r.Read();
  EXPECT_EQ(e.kind, EV_COMMAND);
  EXPECT_EQ(e.code, 5);
  EXPECT_EQ(r.calls, 1);
}

TEST(EventInput, MouseCoordinatesScaledOnReadAndBackOnPush) {
  Rig r;
  r.lib.mouse.MouseNotify(1, 100, 50);
  Event e = r.Read();
  ASSERT_EQ(e.kind, EV_MOUSE);
  // Division by the scale drops the remainder: 100 / 8 is 12 and 50 / 8 is 6. Pushing back
  // multiplies again, so the queue holds 96 and 48, not the original position, each as two bytes
  // with the low one first.
  EXPECT_EQ(e.x, 12);
  EXPECT_EQ(e.y, 6);
  EXPECT_EQ(e.buttons, 1);
  EXPECT_EQ(e.changed, 1);
  ASSERT_EQ(r.in.PushEventBack(e), 0);
  EXPECT_EQ(r.QueueBytes(), (std::vector<int>{4, 1, 96, 0, 48, 0}));
}

TEST(EventInput, PushedBackMouseEventKeepsItsChangedButtons) {
  Rig r;
  r.lib.mouse.MouseNotify(1, 16, 24);
  Event e = r.Read();
  ASSERT_EQ(e.changed, 1);
  ASSERT_EQ(r.in.PushEventBack(e), 0);
  // A report with the same button still down normally reads as changed 0, as in a drag, so pushing
  // back must make the second read see the press as new again.
  Event again = r.Read();
  EXPECT_EQ(again.kind, EV_MOUSE);
  EXPECT_EQ(again.changed, 1);
  EXPECT_EQ(again.buttons, 1);
  EXPECT_EQ(again.x, 2);
  EXPECT_EQ(again.y, 3);
}

TEST(EventInput, MiddleButtonOnlyEventsAreDroppedDragsArrive) {
  Rig r;
  r.lib.mouse.MouseNotify(4, 8, 8);
  r.lib.mouse.MouseNotify(0, 8, 8);
  for (int x : {0, 8, 16}) r.lib.mouse.MouseNotify(1, uint16_t(x), 0);
  r.lib.mouse.MouseNotify(0, 16, 0);
  struct Want {
    uint8_t buttons, changed;
    uint16_t x;
  };
  // The middle button's press and release give no event, so the first one read is the left press.
  // The moves to 8 and 16 keep the button down and read as changed 0 in columns 1 and 2.
  for (Want w : {Want{1, 1, 0}, Want{1, 0, 1}, Want{1, 0, 2}, Want{0, 1, 2}}) {
    Event e = r.Read();
    ASSERT_EQ(e.kind, EV_MOUSE);
    EXPECT_EQ(e.buttons, w.buttons);
    EXPECT_EQ(e.changed, w.changed);
    EXPECT_EQ(e.x, w.x);
  }
  EXPECT_TRUE(r.in.Queue().Empty());
}

// Stuffs on the first call only; otherwise every idle run would queue another 'k'.
int StuffOnce(Library& lib) {
  if (Calls(lib)++ == 0) return lib.input.StuffKey(0, 'k');
  return 0;
}

TEST(EventInput, StuffKeyFromIdleHookGivesMinusOneOnceThenTheKey) {
  Rig r;
  r.in.SetIdleHook(HookWith<StuffOnce>(r.lib), 0);
  Event e = r.Read();
  // The read during which the hook stuffed the key ends without an event, with 128 as its code.
  // The key stays queued for the following read.
  EXPECT_EQ(e.kind, -1);
  EXPECT_EQ(e.code, 128);
  e = r.Read();
  EXPECT_EQ(e.kind, EV_CHAR);
  EXPECT_EQ(e.code, 'k');
}

TEST(EventInput, StuffKeyRefusesUnknownSelectorsAndEmptyCommandKeys) {
  Rig r;
  r.Def(6, 0, keys::Enter);
  r.in.EnableKey(6);
  // Selector 0 takes a character and selector 1 a command key number. Selector 2 is unknown and
  // key 4 has no sequence, so both calls fail and queue nothing.
  EXPECT_EQ(r.in.StuffKey(2, 'a'), -1);
  EXPECT_EQ(r.in.StuffKey(1, 4), -1);
  EXPECT_TRUE(r.in.Queue().Empty());
  // The key's own sequence is queued, and it reads back as a command because key 6 is enabled.
  EXPECT_EQ(r.in.StuffKey(1, 6), 0);
  Event e = r.Read();
  EXPECT_EQ(e.kind, EV_COMMAND);
  EXPECT_EQ(e.code, 6);
}

int FailingHook(Library&) { return -3; }

TEST(EventInput, FailingIdleHookEndsTheRead) {
  Rig r;
  r.in.SetIdleHook(HookWith<FailingHook>(r.lib), 0);
  Event e = r.Read();
  // The hook's negative result becomes the event kind, and the other two readers return it
  // unchanged. Where a code is delivered it is 128.
  EXPECT_EQ(e.kind, -3);
  EXPECT_EQ(e.code, 128);
  EXPECT_EQ(r.in.EventPending(), -3);
  uint8_t code = 0;
  EXPECT_EQ(r.in.ReadKeyCode(&code), -3);
  EXPECT_EQ(code, 128);
}

int CountingHook(Library& lib) {
  ++Calls(lib);
  return 0;
}

TEST(EventInput, HookWithModeRunsOnceEvenWhileKeysWait) {
  Rig r;
  // Mode 1 lets the hook run although a key is ready. The two reads together call it once.
  r.in.SetIdleHook(HookWith<CountingHook>(r.lib), 1);
  r.t.input.Keys({keys::Char('a'), keys::Char('b')});
  EXPECT_EQ(r.Read().code, 'a');
  EXPECT_EQ(r.Read().code, 'b');
  EXPECT_EQ(r.calls, 1);
}

TEST(EventInput, PushAndAppendWriteWholeRecordsOrNothing) {
  Rig r;
  Event ch;
  ch.kind = EV_CHAR;
  ch.code = 'b';
  Event mouse;
  mouse.kind = EV_MOUSE;
  mouse.buttons = 1;

  // Append writes at the end and push back at the front, so 'b' goes in first and still comes out
  // after 'a'.
  ASSERT_EQ(r.in.AppendEvent(ch), 0);
  ch.code = 'a';
  ASSERT_EQ(r.in.PushEventBack(ch), 0);
  EXPECT_EQ(r.QueueBytes(), (std::vector<int>{1, 0, 'a', 1, 0, 'b'}));

  while (r.in.Queue().Free() > 5) (void)r.in.QueueForTest().Put(0);
  // A mouse record takes six bytes and five are free, so both calls return 1; the free count must
  // still be 5, which rules out a partly written record.
  EXPECT_EQ(r.in.PushEventBack(mouse), 1);
  EXPECT_EQ(r.in.AppendEvent(mouse), 1);
  EXPECT_EQ(r.in.Queue().Free(), 5);
  for (int i = 0; i < 3; ++i) (void)r.in.QueueForTest().Put(0);
  // Two bytes are left now, one short of a three-byte key record.
  EXPECT_EQ(r.in.PushEventBack(ch), 1);
  EXPECT_EQ(r.in.AppendEvent(ch), 1);
  EXPECT_EQ(r.in.Queue().Free(), 2);
  // Taking one filler byte off the end frees the third byte, so the record fits exactly and fills
  // the queue. It sits at the front, ahead of the filler.
  r.in.QueueForTest().TakeBack();
  EXPECT_EQ(r.in.PushEventBack(ch), 0);
  EXPECT_TRUE(r.in.Queue().Full());
  EXPECT_EQ(r.in.QueueForTest().Get(), 1);
  EXPECT_EQ(r.in.QueueForTest().Get(), 0);
  EXPECT_EQ(r.in.QueueForTest().Get(), 'a');
}

TEST(EventInput, PushBackOfCommandKeysUsesTheirSequence) {
  Rig r;
  r.Def(7, 0, keys::Enter);
  r.Def(12, 0, keys::Up);
  Event cmd;
  cmd.kind = EV_COMMAND;
  cmd.code = 4;  // no key sequence
  // A command key without a sequence gives -1, unlike the 1 that reports a lack of room.
  EXPECT_EQ(r.in.PushEventBack(cmd), -1);
  EXPECT_EQ(r.in.AppendEvent(cmd), -1);
  cmd.code = 7;
  EXPECT_EQ(r.in.PushEventBack(cmd), 0);
  cmd.code = 12;
  EXPECT_EQ(r.in.AppendEvent(cmd), 0);
  // The second byte of a key record is 0 for a one-byte key and 1 for an extended one, so Enter
  // ends in 0, 0x0D and Up in 1, 0x48.
  EXPECT_EQ(r.QueueBytes(), (std::vector<int>{1, 0, 0x0D, 1, 1, 0x48}));
}

TEST(EventInput, CharacterFromExtendedKeyComesBackAsOneByteKey) {
  Rig r;
  r.t.input.Key(keys::Up);
  Event e = r.Read();
  ASSERT_EQ(e.length, 2);
  // Push back of a character event stores only its code, so the leading zero of the extended key
  // is lost and 0x48 returns as the letter 'H'.
  ASSERT_EQ(r.in.PushEventBack(e), 0);
  e = r.Read();
  EXPECT_EQ(e.kind, EV_CHAR);
  EXPECT_EQ(e.length, 1);
  EXPECT_EQ(e.code, 0x48);
}

TEST(EventInput, WaitForCancelEndsOnKeyZeroOrRightRelease) {
  Rig r;
  // Key 0 is defined but left off, so the wait has to turn it on for itself and put it back to off
  // afterwards. The 'x' ahead of Esc is discarded.
  r.Def(0, 0, keys::Esc);
  r.t.input.Keys({keys::Char('x'), keys::Esc});
  EXPECT_EQ(WaitForCancel(r.in), 0);
  EXPECT_TRUE(r.t.input.Done());
  EXPECT_EQ(r.in.GetKeyState(0), KS_OFF);

  r.t.input.Click(1, 1);  // left: not enough
  r.t.input.Click(2, 2, 2);
  r.t.input.Key(keys::Char('y'));
  EXPECT_EQ(WaitForCancel(r.in), 0);
  // The wait stops at the right button's release and leaves what follows for the next reader.
  EXPECT_EQ(r.Read().code, 'y');
}

TEST(EventInput, KeyStateLists) {
  Rig r;
  r.in.EnableKey(2);
  r.in.EnableKey(30);
  r.in.SetHotKey(1, HookWith<CountingHandler>(r.lib));
  r.in.SetHotKey(8, HookWith<CountingHandler>(r.lib));
  r.in.EnableKey(kKeyCount);  // out of range: ignored
  EXPECT_EQ(r.in.GetKeyState(-1), KS_OFF);

  // One entry more than there are keys, for the 0xFF that ends the list; the saved numbers come
  // out in ascending order.
  uint8_t saved[kKeyCount + 1];
  r.in.SaveCommandKeys(saved);
  EXPECT_EQ(std::vector<int>(saved, saved + 3), (std::vector<int>{2, 30, 0xFF}));

  const uint8_t mine[] = {3, 8, 0xFF};
  // The list replaces the command keys as a set: 2 goes off and 3 comes on. Hot key 1 is kept, but
  // hot key 8 is listed and turns into a command key.
  r.in.SetCommandKeys(mine);
  EXPECT_EQ(r.in.GetKeyState(2), KS_OFF);
  EXPECT_EQ(r.in.GetKeyState(3), KS_COMMAND);
  EXPECT_EQ(r.in.GetKeyState(8), KS_COMMAND);
  EXPECT_EQ(r.in.GetKeyState(1), KS_HOTKEY);

  HotKeyPair hot[kKeyCount + 1];
  r.in.SaveHotKeys(hot);
  EXPECT_EQ(hot[0].key, 1);
  EXPECT_EQ(hot[0].handler, HookWith<CountingHandler>(r.lib));
  // Only key 1 was still hot, since 8 had become a command key, so the null handler that ends the
  // list comes second.
  EXPECT_EQ(hot[1].handler, nullptr);

  const HotKeyPair other[] = {{HookWith<CountingHandler>(r.lib), 5}, {nullptr, 0}};
  // A hot key list replaces the earlier one too, so key 1, which is not in it, goes off.
  r.in.SetHotKeys(other);
  EXPECT_EQ(r.in.GetKeyState(1), KS_OFF);
  EXPECT_EQ(r.in.GetKeyState(5), KS_HOTKEY);
  r.in.SetHotKeys(hot);
  EXPECT_EQ(r.in.GetKeyState(1), KS_HOTKEY);
  EXPECT_EQ(r.in.GetKeyState(5), KS_OFF);

  r.in.SetCommandKeys(saved);
  EXPECT_EQ(r.in.GetKeyState(2), KS_COMMAND);
  EXPECT_EQ(r.in.GetKeyState(3), KS_OFF);

  r.in.ClearHotKeys();
  EXPECT_EQ(r.in.GetKeyState(1), KS_OFF);
  r.in.ClearCommandKeys();
  EXPECT_EQ(r.in.GetKeyState(30), KS_OFF);
  r.in.EnableAllKeys();
  for (int n = 0; n < kKeyCount; ++n) EXPECT_EQ(r.in.GetKeyState(n), KS_COMMAND);
}

TEST(EventInput, ReadKeyByteSplitsExtendedKeysAndSkipsMouse) {
  Rig r;
  r.lib.mouse.MouseNotify(1, 0, 0);
  r.t.input.Keys({keys::Up, keys::Char('a')});
  // A value no expected byte has, so a first call that leaves it unwritten fails the check.
  uint8_t b = 0xEE;
  // An extended key is handed out over two calls, 0 and then its scan code, so the reader holds
  // the second byte in between. The mouse event queued first is passed over.
  for (int want : {0, 0x48, int('a')}) {
    EXPECT_EQ(r.in.ReadKeyByte(&b), 0);
    EXPECT_EQ(b, want);
  }
}

// A keyboard whose key arrives after a number of waits, and that counts how
// often it is looked at. Looking at it without ever waiting is spinning: it
// throws then, so a spinning reader fails instead of hanging the test.
class LateKeyboard : public KeyboardSource {
 public:
  explicit LateKeyboard(int waitsBeforeKey) : waitsBeforeKey_(waitsBeforeKey) {}
  bool KeyWaiting() override {
    if (++checks > 1000) throw std::runtime_error("the reader spins on the keyboard");
    // The key shows up once the given number of waits has been made, and it can be taken only
    // once.
    return !taken_ && static_cast<int>(waits.size()) >= waitsBeforeKey_;
  }
  KeyPair ReadKey() override {
    taken_ = true;
    return keys::Char('k');
  }
  // Records the time limit and returns at once, so the test checks the sleeping without spending
  // any time on it.
  void WaitForInput(int timeoutMs) override { waits.push_back(timeoutMs); }
  int checks = 0;
  std::vector<int> waits;

 private:
  int waitsBeforeKey_;
  bool taken_ = false;
};

TEST(EventInput, ReadKeyByteSleepsInTheKeyboardsWaitUntilAKeyComes) {
  Rig r;
  r.in.SetIdleHook(HookWith<CountingHook>(r.lib), 0);
  LateKeyboard late(2);
  r.lib.platform.keyboard = &late;
  uint8_t b = 0;
  EXPECT_EQ(r.in.ReadKeyByte(&b), 0);
  // The late keyboard is destroyed before the rig, so the library must get its own keyboard back
  // before the scope ends.
  r.lib.platform.keyboard = &r.t.input;
  EXPECT_EQ(b, 'k');
  // Two waits without a time limit, one look before each and after.
  EXPECT_EQ(late.waits, (std::vector<int>{KeyboardSource::kNoTimeout, KeyboardSource::kNoTimeout}));
  EXPECT_LE(late.checks, 6);
  EXPECT_EQ(r.calls, 0);  // no idle hook
}

// The library shows what was drawn before each wait that sleeps, on every
// host alike: the keyboards do not flush.
TEST(EventInput, TheScreenIsFlushedBeforeEveryWaitThatSleeps) {
  struct CountingScreen : CellScreen {
    void Flush() override { ++flushes; }
    int flushes = 0;
  };
  struct WaitLog : LateKeyboard {
    WaitLog(CountingScreen& s) : LateKeyboard(2), screen(s) {}
    void WaitForInput(int ms) override {
      // The count is noted before the wait is recorded, so it holds the flushes made up to the
      // moment of sleeping.
      flushesAtWait.push_back(screen.flushes);
      LateKeyboard::WaitForInput(ms);
    }
    CountingScreen& screen;
    std::vector<int> flushesAtWait;
  };
  for (bool idle : {false, true}) {
    SCOPED_TRACE(idle ? "ReadEvent" : "ReadKeyByte");
    Rig r;
    CountingScreen screen;
    WaitLog keyboard(screen);
    r.lib.platform.video = &screen;
    r.lib.platform.keyboard = &keyboard;
    uint8_t b = 0;
    if (idle)
      EXPECT_GT(r.Read().kind, 0);
    else
      EXPECT_EQ(r.in.ReadKeyByte(&b), 0);
    r.lib.platform.keyboard = &r.t.input;
    r.lib.platform.video = &r.t.screen;
    // The key needs two waits, with one flush ahead of each. The second flush happens although
    // nothing was drawn in between.
    EXPECT_EQ(keyboard.flushesAtWait, (std::vector<int>{1, 2}));
  }
}

TEST(EventInput, ReadKeyCodeAndWaitKeyOrMouse) {
  Rig r;
  r.Def(7, 0, keys::Enter);
  r.in.EnableKey(7);
  uint8_t b = 0;
  r.t.input.Keys({keys::Char('a'), keys::Enter});
  // The return value tells what the byte means: 0 for a character, 1 for a command key number.
  EXPECT_EQ(r.in.ReadKeyCode(&b), 0);
  EXPECT_EQ(b, 'a');
  EXPECT_EQ(r.in.ReadKeyCode(&b), 1);
  EXPECT_EQ(b, 7);

  r.t.input.Keys({keys::Char('a'), keys::Enter});
  // The plain 'a' is skipped, as this wait ends only on a command key or the mouse. For the mouse
  // the byte holds the buttons.
  EXPECT_EQ(r.in.WaitKeyOrMouse(&b), EV_COMMAND);
  EXPECT_EQ(b, 7);
  r.t.input.Mouse(2, 0, 0);
  EXPECT_EQ(r.in.WaitKeyOrMouse(&b), EV_MOUSE);
  EXPECT_EQ(b, 2);
}

TEST(EventInput, WaitForAnyKeyTakesEvenOffKeysAndRestoresStates) {
  Rig r;
  r.Def(9, 0, keys::Char('s'));  // off, no pass-through: normally swallowed
  r.in.EnableKey(2);
  r.t.input.Key(keys::Char('s'));
  // The key counts only because its state is changed during the wait, so the states must be
  // restored: 9 off, 2 still a command key.
  EXPECT_EQ(r.in.WaitForAnyKey(), 0);
  EXPECT_TRUE(r.t.input.Done());
  EXPECT_EQ(r.in.GetKeyState(9), KS_OFF);
  EXPECT_EQ(r.in.GetKeyState(2), KS_COMMAND);
}

TEST(EventInput, KeyWaitingLooksPastMouseEventsAndKeepsTheKey) {
  Rig r;
  EXPECT_EQ(r.in.KeyWaiting(), 0);
  r.lib.mouse.MouseNotify(1, 0, 0);
  r.t.input.Key(keys::Char('w'));
  EXPECT_EQ(r.in.KeyWaiting(), 1);
  // The check discarded the mouse event ahead of the key but left the key itself queued, so it is
  // the next event read.
  EXPECT_EQ(r.Read().code, 'w');
}

// A swallowed key or a dropped mouse record is no event: the check says so
// at once instead of waiting for the next key.
TEST(EventInput, KeyWaitingDoesNotWaitBehindSwallowedInput) {
  Rig r;
  r.Def(9, 0, keys::Char('s'));  // off, no pass-through
  r.t.input.Key(keys::Char('s'));
  EXPECT_EQ(r.in.KeyWaiting(), 0);
  r.lib.mouse.MouseNotify(4, 0, 0);  // middle button only
  EXPECT_EQ(r.in.KeyWaiting(), 0);
  EXPECT_TRUE(r.in.Queue().Empty());
}

TEST(EventInput, MouseScaleStoresAndFetches) {
  Rig r;
  uint8_t x = 4, y = 2;
  EXPECT_EQ(r.in.SetMouseScale(&x, &y, 1), 0);
  uint8_t gx = 0, gy = 0;
  // Mode 1 stores the scale and mode 2 fetches it. Mode 3 still returns 0 but touches neither the
  // arguments nor the stored values.
  EXPECT_EQ(r.in.SetMouseScale(&gx, &gy, 3), 0);
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(r.in.SetMouseScale(&gx, &gy, 2), 0);
  EXPECT_EQ(gx, 4);
  EXPECT_EQ(gy, 2);
  r.lib.mouse.MouseNotify(1, 40, 40);
  Event e = r.Read();
  EXPECT_EQ(e.x, 10);
  EXPECT_EQ(e.y, 20);
}

// While the screen cannot be seen, typed keys are dropped before they are
// queued; only the exit hot key still acts. Afterwards keys count again.
TEST(EventInput, WhileInputIsHeldOnlyTheExitHotKeyActs) {
  Rig r;
  r.Def(KEY_EXIT, 0, keys::AltX);
  r.Def(5, 0, keys::Char('a'));
  r.in.SetHotKey(KEY_EXIT, HookWith<CountingHandler>(r.lib));
  r.in.EnableKey(5);
  r.t.input.inputHeld = true;
  r.t.input.Keys({keys::Char('a'), keys::Enter, keys::AltX, keys::Char('a')});
  // Once every key is used, the screen can be seen again; the fallback key
  // (Esc, a plain character here) is then the first event the reader gives.
  bool queueEmptyWhileHeld = false;
  const auto seeAgain = [&] {
    queueEmptyWhileHeld = r.in.Queue().Empty();
    r.t.input.inputHeld = false;
  };
  r.t.input.Stage(seeAgain);
  Event e;
  // Key 5 is enabled for 'a', so an 'a' kept from the held time would arrive here as a command
  // instead of the fallback character.
  ASSERT_EQ(r.in.ReadEvent(&e), EV_CHAR);
  EXPECT_EQ(e.code, 0x1B);
  EXPECT_EQ(r.calls, 1);
  EXPECT_TRUE(r.t.input.Done());
  EXPECT_TRUE(queueEmptyWhileHeld);
  EXPECT_EQ(r.t.input.fallbacksTaken, 1);

  // A disabled exit key is dropped like the rest.
  r.in.DisableKey(KEY_EXIT);
  r.t.input.inputHeld = true;
  r.t.input.Key(keys::AltX);
  r.t.input.Stage(seeAgain);
  ASSERT_EQ(r.in.ReadEvent(&e), EV_CHAR);
  EXPECT_EQ(e.code, 0x1B);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.t.input.fallbacksTaken, 2);

  r.t.input.inputHeld = false;
  r.t.input.Key(keys::Char('a'));
  EXPECT_EQ(r.Read().kind, EV_COMMAND);
}

// With nothing queued a reader sleeps in the host, once, for as long as the
// idle hook asks; without a hook's time it sleeps without limit.
int HookDueInHalfASecond(Library& lib) {
  ++Calls(lib);
  // Asks to be run again in 500 ms; the reader uses this as the time limit of its next wait.
  lib.input.SetIdleDue(500);
  return 0;
}

TEST(EventInput, AnEmptyQueueSleepsUntilTheIdleHookIsDue) {
  Rig r;
  r.in.SetIdleHook(HookWith<HookDueInHalfASecond>(r.lib), 0);
  r.t.input.emptyPollLimit = 3;
  Event e;
  // The fourth wait on the used-up script ends with the fallback key.
  EXPECT_EQ(r.in.ReadEvent(&e), EV_CHAR);
  EXPECT_EQ(r.t.input.waits, (std::vector<int>{500, 500, 500, 500}));
  // The hook ran before each wait.
  EXPECT_EQ(r.calls, 4);

  r.in.ClearIdleHook();
  r.t.input.waits.clear();
  EXPECT_EQ(r.in.ReadEvent(&e), EV_CHAR);
  // Clearing the hook also drops its 500 ms, so the reader sleeps without a limit, and one wait is
  // enough to bring the fallback key.
  EXPECT_EQ(r.t.input.waits, (std::vector<int>{KeyboardSource::kNoTimeout}));
  EXPECT_EQ(r.t.input.fallbacksTaken, 2);
}

// Keys already queued are read without any wait.
TEST(EventInput, QueuedKeysAreReadWithoutWaiting) {
  Rig r;
  r.in.SetIdleHook(HookWith<HookDueInHalfASecond>(r.lib), 0);
  r.t.input.Keys({keys::Char('a'), keys::Char('b')});
  EXPECT_EQ(r.Read().code, 'a');
  EXPECT_EQ(r.Read().code, 'b');
  EXPECT_TRUE(r.t.input.waits.empty());
}

}  // namespace
}  // namespace keb
