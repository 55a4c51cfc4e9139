/*
 * Checks the doubly linked entry list behind the menus: building, removing, tagging and sorting,
 * and putting whole lists aside on a stack or in slots. Each test owns a library with one current
 * list; Build appends to it, Texts reads it back in order, and ExpectConsistentLinks walks it
 * after changes to the links. Pushing, saving and beginning a list swap the state that describes
 * the current list, not the entries, so a list put aside must be brought back or left for the
 * library to free.
 */
#include "screenlib/menu/lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "screenlib/core/collation.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

class ListsTest : public ::testing::Test {
 protected:
  // Runs while t is still alive and frees just the current list. Lists left on the stack are the
  // library's to free when t goes.
  ~ListsTest() override { lists().FreeList(); }

  Lists& lists() { return t.lib().lists; }
  // Entries keep the order given and carry no data block. A failed ASSERT leaves this helper, not
  // the test that called it.
  void Build(std::initializer_list<const char*> texts) {
    for (const char* s : texts) ASSERT_NE(lists().AppendEntry(s, nullptr), nullptr);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (ListEntry* e = lists().FirstEntry(); e; e = e->next) out.push_back(e->text);
    return out;
  }
  // The links agree in both directions and head and tail are the ends.
  void ExpectConsistentLinks() {
    const ListState& s = lists().CurrentList();
    if (!s.head) {
      EXPECT_EQ(s.tail, nullptr);
      return;
    }
    EXPECT_EQ(s.head->previous, nullptr);
    EXPECT_EQ(s.tail->next, nullptr);
    ListEntry* last = nullptr;
    // last trails e by one entry, so each back link is compared with the entry just visited, and
    // after the loop it must be the tail.
    for (ListEntry* e = s.head; e; e = e->next) {
      EXPECT_EQ(e->previous, last);
      last = e;
    }
    EXPECT_EQ(last, s.tail);
  }

  TestLibrary t;
};

TEST_F(ListsTest, StackHoldsElevenListsAndRefusesMore) {
  Build({"one"});
  ListEntry* head = lists().CurrentList().head;
  for (int i = 0; i < kListStackSize; ++i) EXPECT_EQ(lists().PushList(), 1) << i;
  EXPECT_EQ(lists().PushList(), 0);
  EXPECT_EQ(lists().StackDepth(), kListStackSize);
  // Neither the successful pushes nor the refused one disturb the current list.
  EXPECT_EQ(lists().CurrentList().head, head);
  for (int i = 0; i < kListStackSize; ++i) EXPECT_EQ(lists().PopList(), 1) << i;
  EXPECT_EQ(lists().PopList(), 0);
  EXPECT_EQ(lists().CurrentList().head, head);
}

TEST_F(ListsTest, BeginListAfterPushKeepsThePushedList) {
  Build({"kept", "also"});
  lists().SetListCompare(NoSort);
  ASSERT_EQ(lists().PushList(), 1);
  // Starts an empty list with the default compare function and frees nothing; the old entries now
  // belong to the pushed state.
  lists().BeginList();
  EXPECT_EQ(lists().FirstEntry(), nullptr);
  EXPECT_EQ(lists().GetListCompare(), CompareEntryTexts);
  Build({"inner"});
  // PopList replaces the current state, so "inner" has to be freed first or nothing would point to
  // it any more.
  lists().FreeList();
  ASSERT_EQ(lists().PopList(), 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"kept", "also"}));
  EXPECT_EQ(lists().GetListCompare(), NoSort);
}

TEST_F(ListsTest, SlotsAreNumberedZeroToTen) {
  Build({"slotted"});
  ListState saved = lists().CurrentList();
  EXPECT_EQ(lists().SaveListSlot(-1), 0);
  EXPECT_EQ(lists().SaveListSlot(kListSlots), 0);
  EXPECT_EQ(lists().RestoreListSlot(kListSlots), 0);
  EXPECT_EQ(lists().SaveListSlot(10), 1);
  // Drops the head without freeing the entry, which is why the restored head can be the very same
  // pointer.
  lists().BeginList();
  EXPECT_EQ(lists().RestoreListSlot(10), 1);
  EXPECT_EQ(lists().CurrentList().head, saved.head);
  EXPECT_EQ(lists().StackDepth(), 0);
}

TEST_F(ListsTest, AddMenuItemTakesTheFirstTildeAsHotLetter) {
  struct Case {
    const char* message;
    const char* text;
    int hotLetter;
  };
  // The first tilde is removed and its position becomes the index of the hot letter: "E~xit" gives
  // index 1, the x. Later tildes stay in the text. A tilde at the end gives an index equal to the
  // length, 3 for "Abc", and a text without one gives 255.
  const Case cases[] = {
      {"~Quit", "Quit", 0}, {"E~xit", "Exit", 1}, {"a~b~c", "ab~c", 1},
      {"Abc~", "Abc", 3},   {"Plain", "Plain", 255},
  };
  for (const Case& c : cases) {
    t.lib().messages.SetUserMessage(-2, c.message);
    ListEntry* e = lists().AddMenuItem(-2, 17, 5);
    ASSERT_NE(e, nullptr) << c.message;
    MenuItem* item = ItemOf(e);
    EXPECT_STREQ(e->text, c.text);
    EXPECT_EQ(item->hotLetter, c.hotLetter) << c.message;
    EXPECT_EQ(item->length, std::string(c.text).size()) << c.message;
    EXPECT_EQ(item->value, 17);
    EXPECT_EQ(item->helpContext, 5);
    EXPECT_EQ(item->description, -1);
    EXPECT_EQ(item->flags, 0);
    EXPECT_EQ(e->flags, 0);
  }
  EXPECT_EQ(lists().CountEntries(), 5);
}

TEST_F(ListsTest, AddMenuItemCutsTextsLongerThanTheWorkArea) {
  std::string longText = "~" + std::string(200, 'x');
  t.lib().messages.SetUserMessage(-3, longText.c_str());
  ListEntry* e = lists().AddMenuItem(-3, 1, -1);
  ASSERT_NE(e, nullptr);
  // The tilde stands first, so cutting the end cannot remove it, and the hot letter stays at index
  // 0.
  EXPECT_EQ(std::string(e->text), std::string(kMenuTextArea - 2, 'x'));
  EXPECT_EQ(ItemOf(e)->length, kMenuTextArea - 2);
  EXPECT_EQ(ItemOf(e)->hotLetter, 0);
}

TEST_F(ListsTest, BuildersLeaveTheListAsItWasWhenMemoryRunsOut) {
  t.lib().messages.SetUserMessage(-2, "Item");
  Build({"before"});
  // 0: the data block fails; 1: the entry after it fails.
  for (int after : {0, 1}) {
    // The count is set again before each builder, because the call before it has used it up. With
    // 1, the data block is obtained and the entry fails, so the half-built item must not reach the
    // list.
    lists().FailAllocationsAfterForTest(after);
    EXPECT_EQ(lists().AddMenuItem(-2, 1, -1), nullptr) << after;
    lists().FailAllocationsAfterForTest(after);
    EXPECT_EQ(lists().AddValueEntry(-2, 1), nullptr) << after;
    EXPECT_EQ(Texts(), std::vector<std::string>{"before"});
    ExpectConsistentLinks();
  }
  lists().FailAllocationsAfterForTest(-1);
  ListEntry* e = lists().AddValueEntry(-2, -300);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ValueOf(e), -300);
}

TEST_F(ListsTest, RemoveEntryReturnsTheFollowerOrTheNewTail) {
  Build({"a", "b", "c"});
  ListEntry* b = lists().EntryAt(1);
  ListEntry* c = lists().EntryAt(2);
  EXPECT_EQ(lists().RemoveEntry(b), c);
  // c is the tail by now and has no follower, so the new tail "a" comes back. Removing the last
  // entry of all gives null.
  EXPECT_EQ(lists().RemoveEntry(c)->text, std::string("a"));
  ExpectConsistentLinks();
  EXPECT_EQ(lists().RemoveEntry(lists().FirstEntry()), nullptr);
  EXPECT_EQ(lists().CurrentList().head, nullptr);
  EXPECT_EQ(lists().CurrentList().tail, nullptr);
}

TEST_F(ListsTest, EntryAtCountsStepsFromTheHead) {
  Build({"a", "b", "c"});
  EXPECT_EQ(lists().EntryAt(0), lists().CurrentList().head);
  EXPECT_EQ(lists().EntryAt(-4), lists().CurrentList().head);
  EXPECT_STREQ(lists().EntryAt(2)->text, "c");
  EXPECT_EQ(lists().EntryAt(lists().CountEntries()), nullptr);
}

TEST_F(ListsTest, InsertEntryBeforeTheHeadMakesANewHead) {
  Build({"b"});
  lists().InsertEntryBefore("a", nullptr, lists().FirstEntry());
  // A null position appends at the end, so the next line's LastEntry is "c" and "bb" goes in
  // before it.
  lists().InsertEntryBefore("c", nullptr, nullptr);
  lists().InsertEntryBefore("bb", nullptr, lists().LastEntry());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "bb", "c"}));
  ExpectConsistentLinks();
}

TEST_F(ListsTest, TagsShiftAndAreFound) {
  Build({"a", "b", "c"});
  ListEntry* b = lists().EntryAt(1);
  EXPECT_EQ(lists().AnyTagged(), 0);
  b->flags = 1;
  EXPECT_EQ(lists().AnyTagged(), 1);
  EXPECT_EQ(lists().AnyOtherTagged(b), 0);
  EXPECT_EQ(lists().AnyOtherTagged(lists().FirstEntry()), 1);
  // Shifting moves the tag from bit 0 to bit 1, where AnyTagged no longer sees it; shifting down
  // brings it back.
  lists().ShiftTagsUp();
  EXPECT_EQ(b->flags, 2);
  EXPECT_EQ(lists().AnyTagged(), 0);
  lists().ShiftTagsDown();
  EXPECT_EQ(b->flags, 1);
  lists().ClearTags();
  EXPECT_EQ(lists().AnyTagged(), 0);
}

TEST_F(ListsTest, SortOrdersByCollatingKeys) {
  // Plain byte order would put the 84h text last. The collating key files it among the a's, after
  // "Alpha" because l-p comes before l-t.
  Build({"beta", "Alpha", "\x84lter"});
  lists().SortList(CompareEntryTexts);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Alpha", "\x84lter", "beta"}));
  ExpectConsistentLinks();
}

TEST_F(ListsTest, SortLeavesOneEntryAndNoSortAlone) {
  Build({"only"});
  ListEntry* only = lists().CurrentList().head;
  // A null argument means the list's own compare function, as the NoSort case at the end of this
  // test also relies on.
  lists().SortList(nullptr);
  EXPECT_EQ(lists().CurrentList().head, only);
  EXPECT_EQ(lists().CurrentList().tail, only);
  Build({"c", "b", "a"});
  lists().SortList(NoSort);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"only", "c", "b", "a"}));
  lists().SetListCompare(NoSort);
  lists().SortList(nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"only", "c", "b", "a"}));
}

int CompareFirstLetter(const ListEntry* a, const ListEntry* b) {
  return CollateCompare(a->text, b->text, 1);
}

// Entries that compare equal show the exchanges the sort makes: the middle
// entry is the pivot, and the ends swap first.
TEST_F(ListsTest, SortExchangesAroundTheMiddleEntry) {
  Build({"a1", "a2", "a3"});
  lists().SortList(CompareFirstLetter);
  // The sort is not stable: equal entries a1, a2, a3 come back as a1, a3, a2. This exact order is
  // pinned, so another algorithm could sort correctly and still fail here.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a1", "a3", "a2"}));
  lists().FreeList();
  Build({"b1", "a1", "b2", "a2"});
  lists().SortList(CompareFirstLetter);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
  ExpectConsistentLinks();
}

// Random lists, duplicates included: the result is ordered, every entry is
// still there with its own data, and the links agree.
TEST_F(ListsTest, SortRelinksEveryEntryIntoOrder) {
  // The fixed seed gives the same 200 lists on each run, so a failure can be repeated. Lengths run
  // from 0 to 39 and include the empty list.
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    int n = static_cast<int>(rng() % 40);
    std::set<ListEntry*> before;
    for (int k = 0; k < n; ++k) {
      std::string text(1 + rng() % 3, ' ');
      for (char& c : text) c = "aAbBcC\x84_ "[rng() % 9];
      auto* value = static_cast<int16_t*>(lists().NewDataBlock(sizeof(int16_t)));
      *value = static_cast<int16_t>(k);
      ListEntry* e = lists().AppendEntry(text.c_str(), value);
      ASSERT_NE(e, nullptr);
      before.insert(e);
    }
    std::vector<std::string> texts;
    for (ListEntry* e = lists().FirstEntry(); e; e = e->next) texts.push_back(e->text);
    lists().SortList(nullptr);
    ExpectConsistentLinks();
    std::set<ListEntry*> after;
    std::vector<std::string> sortedTexts;
    for (ListEntry* e = lists().FirstEntry(); e; e = e->next) {
      after.insert(e);
      sortedTexts.push_back(e->text);
      if (e->next) {
        EXPECT_LE(CompareEntryTexts(e, e->next), 0) << e->text << " / " << e->next->text;
      }
    }
    // Equal pointer sets show that the same entries were relinked, with none lost or copied.
    EXPECT_EQ(before, after);
    std::sort(texts.begin(), texts.end());
    std::sort(sortedTexts.begin(), sortedTexts.end());
    EXPECT_EQ(texts, sortedTexts);
    lists().FreeList();
  }
}

int AlwaysAfter(const ListEntry*, const ListEntry*) { return 1; }
int AlwaysBefore(const ListEntry*, const ListEntry*) { return -1; }
// Looks at one side alone: 'a' is 61h, odd, so it claims to come after anything, and 'c' claims
// the same of 'a'.
int EvenBeforeOdd(const ListEntry* a, const ListEntry*) { return (a->text[0] & 1) ? 1 : -1; }

// A compare function that contradicts itself gives no order, but the sort
// still ends, inside the list, with every entry kept.
TEST_F(ListsTest, SortEndsWithAnInconsistentCompare) {
  for (CompareFn f : {AlwaysAfter, AlwaysBefore, EvenBeforeOdd}) {
    Build({"a", "b", "c", "d", "e", "f", "g"});
    std::vector<std::string> texts = Texts();
    lists().SortList(f);
    ExpectConsistentLinks();
    std::vector<std::string> sorted = Texts();
    std::sort(texts.begin(), texts.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, texts);
    lists().FreeList();
  }
}

TEST_F(ListsTest, LibraryEndFreesEntriesLeftOnTheStack) {
  // A list abandoned on the stack (as after an exit from inside a menu) is
  // freed with the library; the leak checker would report it otherwise.
  t.lib().messages.SetUserMessage(-2, "Left");
  ASSERT_NE(lists().AddMenuItem(-2, 1, -1), nullptr);
  ASSERT_EQ(lists().PushList(), 1);
  // Leaves "Left" reachable through the stack alone, and the count of 1 below covers just the new
  // list.
  lists().BeginList();
  ASSERT_NE(lists().AddValueEntry(-2, 2), nullptr);
  EXPECT_EQ(lists().CountEntries(), 1);
}

}  // namespace
}  // namespace keb
