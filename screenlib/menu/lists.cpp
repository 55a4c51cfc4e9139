/*
 * Keeps doubly linked lists of text entries, where the list being worked on is just the head, tail
 * and compare function in current_. Pushing, popping and the slots copy that small record and not
 * the entries, so two records can refer to the same entries. Entries are created through NewEntry,
 * which also registers them in live_; DeleteEntry unregisters and frees them, and the destructor
 * frees those still registered. Sorting relinks entries in place, so pointers to them stay valid.
 */
#include "screenlib/menu/lists.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "screenlib/core/collation.h"
#include "screenlib/core/message_library.h"

namespace keb {

int CompareEntryTexts(const ListEntry* a, const ListEntry* b) {
  return CollateCompare(a->text, b->text, 32767);
}

// Serves as a marker: SortList recognises its address and returns without calling it.
int NoSort(const ListEntry*, const ListEntry*) { return -1; }

// Works from live_ and not from current_, so entries of pushed, slotted or abandoned lists are
// freed too.
Lists::~Lists() {
  for (ListEntry* e : live_) {
    std::free(e->data);
    e->~ListEntry();
    std::free(e);
  }
}

void* Lists::Allocate(std::size_t size) {
  // A negative count sets no limit. With 2, two allocations go ahead and each later one returns
  // null, because the count stays at 0.
  if (failAllocationsAfter_ >= 0) {
    if (failAllocationsAfter_ == 0) return nullptr;
    --failAllocationsAfter_;
  }
  // malloc(0) may return null, which callers would take for a failure.
  return std::malloc(size ? size : 1);
}

void Lists::FreeDataBlock(void* block) { std::free(block); }

// On success the entry owns data, which is later released with free and so must come from malloc.
// On failure null is returned and data still belongs to the caller.
ListEntry* Lists::NewEntry(const char* text, void* data) {
  if (!text) text = "";
  std::size_t length = std::strlen(text);
  // One block: the record, then its text.
  void* block = Allocate(sizeof(ListEntry) + length + 1);
  if (!block) return nullptr;
  auto* e = new (block) ListEntry;
  // The text sits directly behind the record, so freeing the entry frees it as well.
  e->text = reinterpret_cast<char*>(e + 1);
  std::memcpy(e->text, text, length + 1);
  e->data = data;
  try {
    live_.insert(e);
  } catch (const std::bad_alloc&) {
    e->~ListEntry();
    std::free(block);
    return nullptr;
  }
  return e;
}

// Does not unlink e: the caller reads the neighbours first and repairs the links and list ends
// itself.
void Lists::DeleteEntry(ListEntry* e) {
  live_.erase(e);
  std::free(e->data);
  e->~ListEntry();
  std::free(e);
}

// Forgets the current list without freeing it. Its entries stay allocated, reachable only through
// a saved record or pointers held elsewhere.
int Lists::BeginList() {
  ResetListState(&current_);
  return 0;
}

// The current list stays current after a push; BeginList must follow to start a separate one. A
// full stack gives 0 and changes nothing.
int Lists::PushList() {
  if (depth_ >= kListStackSize) return 0;
  stack_[depth_++] = current_;
  return 1;
}

// Overwrites current_ without freeing its entries, so a temporary list needs FreeList before this.
int Lists::PopList() {
  if (depth_ <= 0) return 0;
  current_ = stack_[--depth_];
  return 1;
}

int Lists::SaveListSlot(int slot) {
  if (slot < 0 || slot >= kListSlots) return 0;
  slots_[slot] = current_;
  return 1;
}

int Lists::RestoreListSlot(int slot) {
  if (slot < 0 || slot >= kListSlots) return 0;
  current_ = slots_[slot];
  return 1;
}

int Lists::ResetListState(ListState* record) {
  record->head = nullptr;
  record->tail = nullptr;
  record->compare = CompareEntryTexts;
  return 0;
}

// Saved copies of this list's record are not updated and must not be used afterwards. The compare
// function is kept.
int Lists::FreeList() {
  ListEntry* e = current_.head;
  while (e) {
    ListEntry* next = e->next;
    DeleteEntry(e);
    e = next;
  }
  current_.head = nullptr;
  current_.tail = nullptr;
  return 0;
}

ListEntry* Lists::AppendEntry(const char* text, void* data) {
  ListEntry* e = NewEntry(text, data);
  if (!e) return nullptr;
  if (!current_.head || !current_.tail) {
    current_.head = current_.tail = e;
  } else {
    e->previous = current_.tail;
    current_.tail->next = e;
    current_.tail = e;
  }
  return e;
}

ListEntry* Lists::InsertEntryBefore(const char* text, void* data, ListEntry* before) {
  // before must belong to the current list, since only that list's head is adjusted below.
  if (!before || !current_.head) return AppendEntry(text, data);
  ListEntry* e = NewEntry(text, data);
  if (!e) return nullptr;
  e->previous = before->previous;
  e->next = before;
  if (before->previous) before->previous->next = e;
  before->previous = e;
  if (current_.head == before) current_.head = e;
  return e;
}

// Returns the entry that can take over a selection: the next one, the previous one if e was last,
// or null once the list is empty.
ListEntry* Lists::RemoveEntry(ListEntry* e) {
  if (!e) return nullptr;
  ListEntry* previous = e->previous;
  ListEntry* next = e->next;
  if (previous) previous->next = next;
  if (next) next->previous = previous;
  if (current_.head == e) current_.head = next;
  if (current_.tail == e) current_.tail = previous;
  DeleteEntry(e);
  return next ? next : previous;
}

ListEntry* Lists::FirstEntry() {
  ListEntry* e = current_.head;
  if (!e) return nullptr;
  while (e->previous) e = e->previous;
  current_.head = e;
  return e;
}

// Compares addresses only and does not read through e, so a pointer to an already deleted entry
// may be tested.
bool Lists::Contains(const ListEntry* e) {
  if (!e) return false;
  for (const ListEntry* x = FirstEntry(); x; x = x->next)
    if (x == e) return true;
  return false;
}

ListEntry* Lists::LastEntry() {
  ListEntry* e = current_.tail;
  if (!e) return nullptr;
  while (e->next) e = e->next;
  current_.tail = e;
  return e;
}

// In a list of three, 2 gives the third entry and 3 gives null; zero or negative steps give the
// head.
ListEntry* Lists::EntryAt(int steps) {
  ListEntry* e = current_.head;
  while (e && steps > 0) {
    e = e->next;
    --steps;
  }
  return e;
}

int Lists::CountEntries() {
  int n = 0;
  for (ListEntry* e = FirstEntry(); e; e = e->next) ++n;
  return n;
}

void Lists::ClearTags() {
  for (ListEntry* e = current_.head; e; e = e->next) e->flags = 0;
}

// Shifts the whole flags byte, so the top bit is lost: 0x81 becomes 0x02, and ShiftTagsDown then
// gives 0x01.
void Lists::ShiftTagsUp() {
  for (ListEntry* e = current_.head; e; e = e->next) e->flags = static_cast<uint8_t>(e->flags << 1);
}

void Lists::ShiftTagsDown() {
  for (ListEntry* e = current_.head; e; e = e->next) e->flags = static_cast<uint8_t>(e->flags >> 1);
}

int Lists::AnyTagged() {
  for (ListEntry* e = current_.head; e; e = e->next) {
    if (e->flags & LE_TAGGED) return 1;
  }
  return 0;
}

int Lists::AnyOtherTagged(const ListEntry* other) {
  for (ListEntry* e = current_.head; e; e = e->next) {
    if (e != other && (e->flags & LE_TAGGED)) return 1;
  }
  return 0;
}

CompareFn Lists::SetListCompare(CompareFn f) {
  current_.compare = f;
  return f;
}

// Swaps the places of a and b (a before b) by relinking them.
void Lists::Exchange(ListEntry* a, ListEntry* b) {
  ListEntry* ap = a->previous;
  ListEntry* bn = b->next;
  // Neighbours need their own case: the general relinking would make b->next point to b itself.
  if (a->next == b) {
    b->previous = ap;
    b->next = a;
    a->previous = b;
    a->next = bn;
    if (ap) ap->next = b;
    if (bn) bn->previous = a;
  } else {
    ListEntry* an = a->next;
    ListEntry* bp = b->previous;
    b->previous = ap;
    b->next = an;
    a->previous = bp;
    a->next = bn;
    if (ap) ap->next = b;
    an->previous = b;
    bp->next = a;
    if (bn) bn->previous = a;
  }
  if (current_.head == a) {
    current_.head = b;
  } else if (current_.head == b) {
    current_.head = a;
  }
  if (current_.tail == a) {
    current_.tail = b;
  } else if (current_.tail == b) {
    current_.tail = a;
  }
}

// A quicksort on links: it partitions around a pivot, recurses into the left part and loops on the
// right. Both ends must be in the same chain, first not after last.
void Lists::SortRange(ListEntry* first, ListEntry* last, CompareFn f) {
  while (first != last) {
    // The pivot is the middle entry: p and q walk towards each other.
    ListEntry* p = first;
    // For A B C D, p reaches B, q reaches C, then p reaches C, which becomes the pivot.
    ListEntry* q = last;
    while (p != q) {
      p = p->next;
      if (p == q) break;
      q = q->previous;
    }
    ListEntry* pivot = p;

    ListEntry* i = first;
    ListEntry* j = last;
    for (;;) {
      bool met = false;
      while (f(i, pivot) < 0) {
        i = i->next;
        if (i == j) {
          met = true;
          break;
        }
      }
      if (met) break;
      while (f(j, pivot) > 0) {
        j = j->previous;
        if (j == i) {
          met = true;
          break;
        }
      }
      if (met) break;
      ListEntry* formerI = i;
      ListEntry* formerJ = j;
      Exchange(formerI, formerJ);
      // first and last mark the ends of the range, so they must follow the entry now standing
      // there.
      if (formerI == first) first = formerJ;
      if (formerJ == last) last = formerI;
      j = formerI;
      i = formerJ->next;
      if (i == j) break;
    }

    // With a sound compare function, entries before s are not above the pivot and those from s on
    // are not below it.
    ListEntry* s = i;
    // s is never the range's first with a sound compare function. With an
    // inconsistent one it can be; the range then shrinks by its first entry,
    // or the same range would be sorted again without end.
    if (s == first) s = first->next;
    if (s->previous != first) SortRange(first, s->previous, f);
    if (s == last) return;
    first = s;
  }
}

void Lists::SortList(CompareFn f) {
  if (f == NoSort) return;
  ListEntry* first = FirstEntry();
  ListEntry* last = LastEntry();
  if (first == last) return;
  if (!f) f = current_.compare;
  if (!f) f = CompareEntryTexts;
  // Tested again because the list's own compare function may be NoSort too.
  if (f == NoSort) return;
  SortRange(first, last, f);
}

ListEntry* Lists::AddMenuItem(MessageNumber m, int value, int helpContext) {
  // The text is fetched before the block is taken: a failed lookup may end
  // the program, and nothing may be left allocated then. Texts longer than
  // the work area are cut.
  char work[kMenuTextArea];
  const char* text = messages_.GetMessage(m);
  std::size_t length = 0;
  if (text) {
    while (length < sizeof work - 1 && text[length]) ++length;
    std::memcpy(work, text, length);
  }
  work[length] = '\0';

  void* block = Allocate(sizeof(MenuItem));
  if (!block) return nullptr;
  auto* item = new (block) MenuItem;

  item->value = static_cast<int16_t>(value);
  item->helpContext = static_cast<int16_t>(helpContext);
  for (std::size_t k = 0; k < length; ++k) {
    // Only the first '~' is removed, and its index becomes that of the letter after it: "E~xit" is
    // stored as "Exit" with hotLetter 1 and length 4.
    if (work[k] == '~') {
      item->hotLetter = static_cast<uint8_t>(k);
      // length - k bytes include the terminating NUL.
      std::memmove(work + k, work + k + 1, length - k);
      --length;
      break;
    }
  }
  item->length = static_cast<uint8_t>(length);

  ListEntry* e = AppendEntry(work, item);
  // A failed append has not taken ownership of the block.
  if (!e) std::free(block);
  return e;
}

// The value is narrowed to 16 bits and kept in a block of its own, so the entry's data points to
// an int16_t and is freed with the entry.
ListEntry* Lists::AddValueEntry(MessageNumber m, int value) {
  const char* text = messages_.GetMessage(m);  // first, as in AddMenuItem
  void* block = Allocate(sizeof(int16_t));
  if (!block) return nullptr;
  auto* v = static_cast<int16_t*>(block);
  *v = static_cast<int16_t>(value);
  ListEntry* e = AppendEntry(text, block);
  if (!e) std::free(block);
  return e;
}

}  // namespace keb
