// The library's current list of entries, the list stack and slots, sorting
// and the entry builders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "screenlib/core/types.h"

namespace keb {

class MessageLibrary;

// ListEntry flag bits.
enum : uint8_t { LE_TAGGED = 0x01 };

struct ListEntry {
  uint8_t flags = 0;  // LE_TAGGED
  ListEntry* previous = nullptr;
  ListEntry* next = nullptr;
  void* data = nullptr;  // owned block: MenuItem, or one int16_t value
  char* text = nullptr;  // owned copy, NUL-terminated
};

using CompareFn = int (*)(const ListEntry*, const ListEntry*);

struct ListState {
  ListEntry* head = nullptr;
  ListEntry* tail = nullptr;
  CompareFn compare = nullptr;
};

// MenuItem flag bits.
enum : uint8_t { MI_SEPARATOR_ABOVE = 0x01 };

struct MenuItem {
  uint8_t flags = 0;  // MI_SEPARATOR_ABOVE
  uint8_t hotLetter = 0xFF;
  uint8_t row = 0;
  uint8_t col = 0;
  uint8_t length = 0;
  int16_t value = 0;
  int16_t helpContext = -1;
  MessageNumber description = -1;
};

constexpr int kListStackSize = 11;
constexpr int kListSlots = 11;
constexpr int kMenuTextArea = 82;

// Comparisons: negative, 0 or positive as a sorts before, with or after b.
// CompareEntryTexts collates the texts (collation.h); NoSort keeps the order.
int CompareEntryTexts(const ListEntry* a, const ListEntry* b);
int NoSort(const ListEntry* a, const ListEntry* b);

inline MenuItem* ItemOf(ListEntry* e) { return static_cast<MenuItem*>(e->data); }
inline int16_t ValueOf(const ListEntry* e) { return e && e->data ? *static_cast<int16_t*>(e->data) : 0; }

class Lists {
 public:
  explicit Lists(MessageLibrary& messages) : messages_(messages) {
    current_.compare = CompareEntryTexts;
  }
  // Frees every entry still alive, in any list.
  ~Lists();

  // Empties the current list (frees nothing); 0.
  int BeginList();
  // The list stack and slots: 1 done, 0 when nothing changed (the stack
  // full or empty, a slot outside 0 to 10). Success is 1 here, unlike the
  // 0 of most operations.
  [[nodiscard]] int PushList();
  [[nodiscard]] int PopList();
  int SaveListSlot(int slot);
  int RestoreListSlot(int slot);
  void StoreListState(ListState* record) const { *record = current_; }
  void LoadListState(const ListState& record) { current_ = record; }
  // Both 0.
  static int ResetListState(ListState* record);
  int FreeList();
  ListEntry* AppendEntry(const char* text, void* data);
  ListEntry* InsertEntryBefore(const char* text, void* data, ListEntry* before);
  ListEntry* RemoveEntry(ListEntry* e);
  ListEntry* FirstEntry();
  ListEntry* LastEntry();
  // Whether e is an entry of the current list. Compares addresses only, so
  // an entry that was freed (by a callback, say) is never read.
  bool Contains(const ListEntry* e);
  ListEntry* EntryAt(int steps);
  // From FirstEntry to the end.
  int CountEntries();
  void ClearTags();
  void ShiftTagsUp();
  void ShiftTagsDown();
  // 1 when some entry (other than e) is tagged, else 0.
  int AnyTagged();
  int AnyOtherTagged(const ListEntry* e);
  CompareFn SetListCompare(CompareFn f);
  CompareFn GetListCompare() const { return current_.compare; }
  void SortList(CompareFn f);
  ListEntry* AddMenuItem(MessageNumber m, int value, int helpContext);
  ListEntry* AddValueEntry(MessageNumber m, int value);

  // A data block for AppendEntry or InsertEntryBefore. The entry that takes
  // it frees it, so a caller's own blocks must come from here. Null when no
  // memory is left.
  void* NewDataBlock(std::size_t size) { return Allocate(size); }
  // Frees a block from NewDataBlock that no entry took.
  void FreeDataBlock(void* block);

  int StackDepth() const { return depth_; }
  // The current list's ends and comparison, for tests that check them.
  const ListState& CurrentList() const { return current_; }

  // Test seam: the next allocations fail after this many succeed; -1 never.
  void FailAllocationsAfterForTest(int count) { failAllocationsAfter_ = count; }

 private:
  void* Allocate(std::size_t size);
  ListEntry* NewEntry(const char* text, void* data);
  void DeleteEntry(ListEntry* e);
  void Exchange(ListEntry* a, ListEntry* b);
  void SortRange(ListEntry* first, ListEntry* last, CompareFn f);

  MessageLibrary& messages_;
  ListState current_;
  int failAllocationsAfter_ = -1;
  // Every entry not yet freed, whichever list holds it, so that the library's
  // end can free what nested menus left behind (an exit from deep inside a
  // menu, for instance) without walking lists that may share entries.
  std::unordered_set<ListEntry*> live_;
  ListState stack_[kListStackSize];
  int depth_ = 0;
  ListState slots_[kListSlots];
};

}  // namespace keb
