// Help file: an entry count, an index of 32-bit first-page offsets by help
// context, and pages chained by next and previous offsets.
//
//   contexts 10                  entry count (default: highest context + 1)
//   context 0                    the pages that follow are context 0's chain
//   page height 10 width 40      window of the page; other fields below
//   text "First line\n"          appended to the page text
//   context 1 uses 0 2           context 1 opens context 0's chain at page 2
//   context 2                    a context without pages: index entry 0
//
// Page fields, with their defaults: top 0, left 0, height and width (both
// required), rows height-2, cols width-2, cursor 0, frame 1, frameattr 2,
// saveunder 1, direct 0, titleattr 2, titleword 0; "at OFFSET" places the
// page at an offset of its own (dumps of odd files).
#include <algorithm>
#include <map>
#include <set>

#include "platform/data_file_layout.h"
#include "tools/kebres/formats.h"

namespace keb::res {
namespace {

// The entry count is a 16-bit word and is at least the highest context + 1, so context 65534
// already needs the largest count, 65535.
constexpr int kMaxContext = 65534;
constexpr std::size_t kPageHead = kHelpPageHeadSize;
constexpr int kFields = kWindowParamBytes;
constexpr std::size_t kIndexEntry = kHelpIndexEntrySize;

// The twelve window bytes in file order.
const char* const kFieldNames[kFields] = {"top",    "left",  "height",   "width",
                                     "rows",   "cols",  "cursor",   "frame",
                                     "frameattr", "saveunder", "direct", "titleattr"};

// One page as read. An offset of -1 places it behind the page before it in the source; line is an
// index into lines_ for error messages.
struct Page {
  uint8_t fields[kFields] = {};
  unsigned titleWord = 0;
  std::string text;
  long at = -1;
  std::size_t line = 0;
};

// One help context: it has its own pages, uses a page of another context, or has neither.
struct Context {
  // Looking a context up in the map creates it, so presence there proves nothing; this flag is
  // what reveals a second 'context' line.
  bool declared = false;
  // Indexes into pages_, in chain order.
  std::vector<std::size_t> pages;  // own chain
  long usesContext = -1;
  // Counts from 1, as in the source.
  long usesPage = 0;
  std::size_t line = 0;
};

// Rows and cols come from height (f[2]) and width (f[3]), which must be filled in first: height 10
// gives 8 rows, and height 1 gives 0 instead of wrapping. The compiler fills omitted fields from
// here and the dumper omits fields equal to it, so both must go on using the same rules.
uint8_t DefaultField(int i, const uint8_t* f) {
  switch (i) {
    case 4: return f[2] >= 2 ? static_cast<uint8_t>(f[2] - 2) : 0;
    case 5: return f[3] >= 2 ? static_cast<uint8_t>(f[3] - 2) : 0;
    case 7: return 1;
    case 8: return 2;
    case 9: return 1;
    case 11: return 2;
    default: return 0;
  }
}

// Line gathers contexts and pages; Finish fixes all page offsets first and then writes the index
// and the links. Lines must come in source order, as 'page' belongs to the latest context and
// 'text' to its latest page.
class HelpCompiler : public BodyCompiler {
 public:
  void Line(const SourceLine& line) override {
    const std::string& d = line.Directive();
    if (d == "contexts") {
      line.ExpectCount(2, 2);
      count_ = line.Number(1, 0, 0xFFFF, "entry count");
    } else if (d == "context") {
      long k = line.Number(1, 0, kMaxContext, "help context");
      Context& c = contexts_[k];
      if (c.declared) line.Fail("context " + std::to_string(k) + " is given twice");
      c.declared = true;
      c.line = lines_.size();
      lines_.push_back(line);
      // Cleared before the form of the line is known, so that after a 'uses' line a 'page' is
      // refused and does not join an earlier context.
      current_ = -1;
      if (line.size() > 2) {
        line.ExpectCount(5, 5);
        if (!line.IsWord(2, "uses")) line.Fail("expected 'uses CONTEXT PAGE'");
        c.usesContext = line.Number(3, 0, kMaxContext, "help context");
        c.usesPage = line.Number(4, 1, 0xFFFFFF, "page number");
      } else {
        current_ = k;
      }
    } else if (d == "page") {
      if (current_ < 0) line.Fail("'page' must follow a 'context' line without 'uses'");
      Page p;
      // The marks are shared by all pages and must start clear, or a field given for the last page
      // would look given here.
      for (int i = 0; i < kFields; ++i) set_[i] = false;
      p.line = lines_.size();
      lines_.push_back(line);
      for (std::size_t i = 1; i < line.size(); i += 2) {
        const std::string& name = line.Word(i);
        if (name == "at") {
          p.at = line.Number(i + 1, 1, kMaxFileSize, "page offset");
          continue;
        }
        if (name == "titleword") {
          p.titleWord = static_cast<unsigned>(line.Number(i + 1, 0, 0xFFFF, "title word"));
          continue;
        }
        int f = 0;
        while (f < kFields && name != kFieldNames[f]) ++f;
        if (f == kFields) line.Fail("unknown page field '" + name + "'");
        if (set_[f]) line.Fail("page field '" + name + "' is given twice");
        set_[f] = true;
        p.fields[f] = static_cast<uint8_t>(line.Number(i + 1, 0, 255, kFieldNames[f]));
      }
      if (!set_[2] || !set_[3]) line.Fail("a page needs its height and width");
      // Defaults wait until the whole line is read, so rows and cols come out right wherever
      // height and width stand on it.
      for (int f = 0; f < kFields; ++f)
        if (!set_[f]) p.fields[f] = DefaultField(f, p.fields);
      // The size before the push is the index the new page gets.
      contexts_[current_].pages.push_back(pages_.size());
      pages_.push_back(p);
    } else if (d == "text") {
      line.ExpectCount(2, 2);
      if (current_ < 0 || contexts_[current_].pages.empty()) line.Fail("'text' must follow a 'page' line");
      Page& p = pages_[contexts_[current_].pages.back()];
      // Several 'text' lines build one page text; nothing is put between them, so line breaks must
      // be in the quoted texts.
      p.text += line.Text(1, "page text");
      // The page head stores the length in 16 bits.
      if (p.text.size() > 0xFFFF) line.Fail("a page text holds at most 65535 characters");
    } else {
      line.Fail("unknown directive '" + d + "' in a help file");
    }
  }

  std::string Finish(const std::string& file) override {
    long count = count_;
    // Without 'contexts' the highest context decides: contexts 0 to 2 give 3 entries. A smaller
    // 'contexts' value is raised in the same way.
    for (const auto& [k, c] : contexts_) count = std::max(count, k + 1);
    if (count > 0xFFFF) throw ResourceError(file + ": more than 65535 help contexts");
    const std::size_t indexBytes = kHelpCountSize + kIndexEntry * static_cast<std::size_t>(count);

    // Lay the pages out in source order.
    std::vector<std::size_t> offsets(pages_.size());
    // Offsets are settled in a pass of their own because a next link or a 'uses' may refer to a
    // page that comes later in the source.
    std::size_t cursor = indexBytes;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      const Page& p = pages_[i];
      std::size_t at = p.at >= 0 ? static_cast<std::size_t>(p.at) : cursor;
      if (at < indexBytes) lines_[p.line].Fail("the page offset lies inside the index");
      offsets[i] = at;
      // Must match the bytes written for a page below, head and text, or the following page would
      // be placed wrongly.
      cursor = at + kPageHead + p.text.size();
    }

    ByteImage image;
    image.PutU16(0, static_cast<unsigned>(count), nullptr, "the entry count");
    image.Extend(indexBytes);
    for (const auto& [k, c] : contexts_) {
      const SourceLine& line = lines_[c.line];
      // Zero in the index marks a context without pages.
      std::size_t first = 0;
      if (c.usesContext >= 0) {
        auto owner = contexts_.find(c.usesContext);
        // The other context must own pages itself. A 'uses' that names another 'uses' is refused,
        // so one lookup is enough and no loop can arise; the owner may come later in the source.
        if (owner == contexts_.end() || owner->second.usesContext >= 0 || owner->second.pages.empty())
          line.Fail("context " + std::to_string(c.usesContext) + " has no pages of its own to use");
        if (c.usesPage > static_cast<long>(owner->second.pages.size()))
          line.Fail("context " + std::to_string(c.usesContext) + " has only " +
                    std::to_string(owner->second.pages.size()) + " pages");
        // Page numbers count from 1: 'uses 0 2' takes pages[1] of context 0.
        first = offsets[owner->second.pages[static_cast<std::size_t>(c.usesPage - 1)]];
      } else if (!c.pages.empty()) {
        first = offsets[c.pages[0]];
      }
      image.PutU32(kHelpCountSize + kIndexEntry * static_cast<std::size_t>(k), first, &line,
                   "the index entry");
      // Pages are written only through their owner. A context with 'uses' has no pages of its own,
      // so the loop does nothing for it.
      for (std::size_t i = 0; i < c.pages.size(); ++i) {
        const Page& p = pages_[c.pages[i]];
        std::string head;
        // The next offset comes first and then the previous one; 0 marks the end of the chain in
        // either direction. In a chain of two pages the first has (second, 0) and the second has
        // (0, first).
        AppendU32(head, i + 1 < c.pages.size() ? offsets[c.pages[i + 1]] : 0);
        AppendU32(head, i > 0 ? offsets[c.pages[i - 1]] : 0);
        // Copied as they are, so the order of kFieldNames is also the order in the file.
        head.append(reinterpret_cast<const char*>(p.fields), kFields);
        AppendU16(head, p.titleWord);
        AppendU16(head, static_cast<unsigned>(p.text.size()));
        image.Put(offsets[c.pages[i]], head + p.text, &lines_[p.line], "the page");
      }
    }
    return image.bytes();
  }

 private:
  long count_ = 0;
  std::map<long, Context> contexts_;
  std::vector<Page> pages_;
  std::vector<SourceLine> lines_;
  // The context that takes the next 'page', or -1 when none may follow.
  long current_ = -1;
  bool set_[kFields] = {};
};

// A run of linked pages from its first page on, with the context whose index entry opens it there.
struct Chain {
  long owner = -1;
  std::vector<std::size_t> pages;  // offsets
};

// How an index entry reaches its pages. For a context that is not the owner, position is the page
// number, from 1, that goes into its 'uses' line.
struct ContextRef {
  int chain = -1;
  std::size_t position = 0;  // 0: owner of the chain
  bool used = false;
};

}  // namespace

std::unique_ptr<BodyCompiler> MakeHelpCompiler() { return std::make_unique<HelpCompiler>(); }

// Checks all links first, then groups the pages into chains with one owner each, and only then
// writes source. The later steps rely on the earlier checks and read page heads without repeating
// them.
std::string DumpHelpBody(const ByteReader& body) {
  std::size_t count = body.U16(0, "the entry count");
  std::size_t indexBytes = kHelpCountSize + kIndexEntry * count;
  if (!body.Has(0, indexBytes)) body.Fail("the index of " + std::to_string(count) + " entries runs past the end of the file");

  std::vector<ContextRef> refs(count);
  // The head must be known to fit before the text length is read from it, and the length before
  // the text is checked.
  auto checkPage = [&](std::size_t at, const char* what) {
    if (at < indexBytes) body.Fail(std::string(what) + " " + HexNumber(at) + " points into the index");
    if (!body.Has(at, kPageHead)) body.Fail(std::string(what) + " " + HexNumber(at) + " lies past the end of the file");
    std::size_t length = body.U16(at + kHelpPageTextLengthAt, "a page text length");
    if (!body.Has(at + kPageHead, length))
      body.Fail("the text of the page at " + HexNumber(at) + " runs past the end of the file");
  };

  // Walk every chain from its index entry once; a page met again in the
  // same walk is a cycle, a page met from an earlier walk ends the walk.
  std::map<std::size_t, std::size_t> next;  // page -> next page
  std::map<std::size_t, int> incoming;      // page -> how many pages lead to it
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t first = body.U32(kHelpCountSize + kIndexEntry * k, "an index entry");
    // A page already in next was walked from an earlier entry, along with all that follows it.
    if (first == 0 || next.count(first)) continue;
    std::set<std::size_t> walk;
    for (std::size_t at = first; at != 0;) {
      if (!walk.insert(at).second) body.Fail("the pages from " + HexNumber(first) + " form a cycle");
      // Stops before the page is handled again; otherwise its following page would be counted
      // twice in incoming and reported as having two pages leading to it.
      if (next.count(at)) break;
      checkPage(at, "page");
      std::size_t previous = body.U32(at + kHelpPagePreviousAt, "a previous-page offset");
      if (previous != 0) checkPage(previous, "the previous page");
      std::size_t following = body.U32(at + kHelpPageNextAt, "a next-page offset");
      // A page can have one predecessor at most, since the source can only express separate
      // chains.
      if (following != 0 && ++incoming[following] > 1)
        body.Fail("two pages lead on to the page at " + HexNumber(following));
      next[at] = following;
      at = following;
    }
  }

  // Every chain starts at a page that no page leads to; its owner is the
  // first context opening it there, and other contexts use it.
  std::map<std::size_t, std::pair<int, std::size_t>> where;  // page -> chain, position
  std::vector<Chain> chains;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t first = body.U32(kHelpCountSize + kIndexEntry * k, "an index entry");
    if (first == 0) continue;
    refs[k].used = true;
    // The entry opens a page inside a chain, or a first page that already has an owner. The test
    // needs incoming to be complete, which is why all entries were walked before.
    if (incoming.count(first) || where.count(first)) continue;
    int id = static_cast<int>(chains.size());
    chains.push_back({static_cast<long>(k), {}});
    // Ends for certain, as the first walk refused cycles.
    for (std::size_t at = first; at != 0; at = next.at(at)) {
      where[at] = {id, chains[id].pages.size()};
      chains[id].pages.push_back(at);
    }
  }
  for (std::size_t k = 0; k < count; ++k) {
    if (!refs[k].used) continue;
    // Found for every entry in use: without cycles or shared successors, going back from any
    // opened page leads to a first page that some entry opens, and its chain was recorded above.
    const auto& place = where.at(body.U32(kHelpCountSize + kIndexEntry * k, "an index entry"));
    refs[k].chain = place.first;
    bool owner = chains[place.first].owner == static_cast<long>(k);
    // The stored position counts from 0. An entry for the second page of a chain has place.second
    // 1 and becomes page 2; a second context opening the first page becomes page 1, which keeps it
    // apart from the owner's 0.
    refs[k].position = owner ? 0 : place.second + 1;
  }

  // Pages may not overlap one another; this also keeps the dump no larger
  // than the file.
  std::size_t end = 0;
  // The map is sorted by offset, so comparing each page with the end of the one before it finds
  // every overlap.
  for (const auto& [at, place] : where) {
    if (at < end) body.Fail("the page at " + HexNumber(at) + " overlaps the page before it");
    end = at + kPageHead + body.U16(at + kHelpPageTextLengthAt, "a page text length");
  }

  std::size_t highest = 0;
  for (std::size_t k = 0; k < count; ++k)
    if (refs[k].used) highest = k + 1;
  std::string out;
  // Empty entries after the last used context would be lost without this line, since the compiler
  // counts only up to the highest context. Empty contexts before it need no line.
  if (highest != count) out += "contexts " + std::to_string(count) + "\n";
  std::size_t cursor = indexBytes;
  for (std::size_t k = 0; k < count; ++k) {
    const ContextRef& r = refs[k];
    if (!r.used) continue;
    const Chain& chain = chains[r.chain];
    if (r.position != 0) {
      out += "context " + std::to_string(k) + " uses " + std::to_string(chain.owner) + " " +
             std::to_string(r.position) + "\n";
      continue;
    }
    out += "context " + std::to_string(k) + "\n";
    for (std::size_t at : chain.pages) {
      uint8_t f[kFields];
      for (int i = 0; i < kFields; ++i) f[i] = body.U8(at + kHelpPageWindowAt + i, "a page field");
      std::string line = "  page height " + std::to_string(f[2]) + " width " + std::to_string(f[3]);
      // Height and width are always written because the compiler requires them. The rest appear
      // only when they differ from their default: with height 10, rows 8 is left out and rows 7 is
      // written.
      for (int i = 0; i < kFields; ++i)
        if (i != 2 && i != 3 && f[i] != DefaultField(i, f))
          line += std::string(" ") + kFieldNames[i] + " " + std::to_string(f[i]);
      unsigned titleWord = body.U16(at + kHelpPageTitleWordAt, "a page title word");
      if (titleWord) line += " titleword " + HexNumber(titleWord);
      // The cursor follows the compiler's own placing, so an offset is written only for a page
      // that does not start where the one written before it ended.
      if (at != cursor) line += " at " + HexNumber(at);
      out += line + "\n";
      std::size_t length = body.U16(at + kHelpPageTextLengthAt, "a page text length");
      std::string text = body.Slice(at + kPageHead, length, "a page text");
      // The text is split for reading only; the compiler joins the pieces again. A page with empty
      // text gets no 'text' line.
      for (std::size_t p = 0; p < text.size();) {
        std::size_t n = std::min<std::size_t>(64, text.size() - p);
        std::size_t nl = text.find('\n', p);
        // A piece ends after a newline or at 64 bytes, whichever comes first. A text of 100 bytes
        // whose only newline is at position 10 gives pieces of 11, 64 and 25 bytes.
        if (nl != std::string::npos && nl < p + n) n = nl - p + 1;
        out += "  text " + QuoteText(text.substr(p, n)) + "\n";
        p += n;
      }
      cursor = at + kPageHead + length;
    }
  }
  return out;
}

}  // namespace keb::res
