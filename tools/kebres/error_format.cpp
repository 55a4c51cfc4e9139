// Error file: an index of (title offset, code list offset) pairs by error
// index (number AND 7FFFh), zero-terminated titles, and code lists of
// (code, message) word pairs ended by a terminator pair.
//
//   error 32770 "Seek failure"         title of at most 40 characters
//     code 5 33220                     value 5 gives detail message 33220
//     default 33218                    terminator (33218, -2): detail 33218
//     default generic                  terminator (0, -1): detail 32770
//   error 32771 "X" at 0x90 codes-at 0xA0   explicit offsets (dumps of odd files)
//   error 32772 "X" name LIST_FULL     the name of its constant in generated code
//   index 40                           at least this many index entries
#include <algorithm>
#include <map>

#include "platform/data_file_layout.h"
#include "tools/kebres/formats.h"

namespace keb::res {
namespace {

// A title takes one byte more than this in the file, for its zero; the dumper's window of
// kMaxTitle + 1 bytes relies on that.
constexpr std::size_t kMaxTitle = kMaxErrorTitle;
constexpr std::size_t kEntry = kErrorIndexEntrySize;
constexpr std::size_t kPair = kErrorCodePairSize;
// The list ends as the message words they are in the file.
constexpr unsigned kEndGeneric = static_cast<uint16_t>(kCodeListEndGeneric);
// Both ends are kept as unsigned 16-bit words because pairs are compared as words: -1 is 65535 and
// -2 is 65534.
constexpr unsigned kEndWithCode = static_cast<uint16_t>(kCodeListEndWithCode);

// One pair as it goes into the file. In the pair that ends a list, message holds the end mark, and
// after kEndWithCode it is code that holds the detail message number.
struct Pair {
  unsigned code;
  unsigned message;
};

// One 'error' line and the pairs read after it. An offset of -1 means none was given: the title
// then follows the previous error's data, and the code list follows its own title.
struct ErrorEntry {
  long number = 0;
  std::string title;
  long titleAt = -1;
  long listAt = -1;
  std::vector<Pair> pairs;
  // Set by 'default'. No pair may be added afterwards, and Finish refuses an error where it is
  // still false.
  bool ended = false;
  std::size_t line = 0;  // index into lines_
};

// Folds the signed and unsigned spellings of a word into one value, so -2 and 65534 both become
// 65534.
unsigned Word16(long v) { return static_cast<unsigned>(v) & 0xFFFF; }

// Writes a word in signed form, 65531 as -5. Line accepts codes from -32768 to 65535, so the text
// compiles back to the same word.
std::string SignedText(unsigned word) {
  return std::to_string(static_cast<int16_t>(static_cast<uint16_t>(word)));
}

// A message number in a pair: file messages in their unsigned form, the
// application's own (0 and up) as they are.
std::string PairMessageText(unsigned word) { return MessageNumberText(word); }

// Line only collects, since the size of the index, and with it the place of the first title, is
// known only after the last error. Lines must arrive in source order, because 'code' and 'default'
// belong to the latest 'error'; Finish then lays everything out.
class ErrorCompiler : public BodyCompiler {
 public:
  void Line(const SourceLine& line) override {
    const std::string& d = line.Directive();
    if (d == "error") {
      // The count includes the directive: three words for the bare form, and two more for each of
      // the three options.
      line.ExpectCount(3, 9);
      ErrorEntry e;
      e.number = line.Number(1, 32768, 65535, "error number");
      e.title = line.Text(2, "error title");
      if (e.title.size() > kMaxTitle)
        line.Fail("error title has " + std::to_string(e.title.size()) +
                  " characters; at most 40 fit");
      // The zero byte ends the title in the file, so one inside it would cut the title short when
      // read.
      if (e.title.find('\0') != std::string::npos) line.Fail("a title cannot hold a zero byte");
      for (std::size_t i = 3; i < line.size(); i += 2) {
        if (line.IsWord(i, "at")) {
          e.titleAt = line.Number(i + 1, 1, kMaxFileSize, "title offset");
        } else if (line.IsWord(i, "codes-at")) {
          e.listAt = line.Number(i + 1, 1, kMaxFileSize, "code list offset");
        } else if (line.IsWord(i, "name")) {
          names_.Add(line, i + 1);
        } else {
          line.Fail("expected 'at OFFSET', 'codes-at OFFSET' or 'name NAME' after the title");
        }
      }
      auto seen = numbers_.find(e.number);
      if (seen != numbers_.end())
        line.Fail("error " + std::to_string(e.number) + " is already defined on line " +
                  std::to_string(seen->second));
      numbers_[e.number] = line.number();
      // Taken before the push, so it is the index the copy of this line gets. Finish uses it to
      // report layout errors against the 'error' line.
      e.line = lines_.size();
      lines_.push_back(line);
      errors_.push_back(e);
    } else if (d == "code" || d == "default") {
      if (errors_.empty()) line.Fail("'" + d + "' must follow an 'error' line");
      ErrorEntry& e = errors_.back();
      if (e.ended) line.Fail("the code list of error " + std::to_string(e.number) +
                             " has already ended with 'default'");
      if (d == "code") {
        line.ExpectCount(3, 3);
        unsigned code = Word16(line.Number(1, -32768, 65535, "code"));
        unsigned message = Word16(line.Number(2, -32768, 65535, "message number"));
        // The test comes after Word16, so 65535 and 65534 are refused just as -1 and -2 are. Such
        // a pair would end the list early when read back.
        if (message == kEndGeneric || message == kEndWithCode)
          line.Fail("message numbers -1 and -2 end a list: write 'default' instead");
        e.pairs.push_back({code, message});
      } else if (line.IsWord(1, "generic")) {
        line.ExpectCount(2, 3);
        // The code word of a generic end is 0 unless one is given; the dumper writes it out only
        // when it is not 0, so such files can be reproduced.
        unsigned code = line.size() > 2 ? Word16(line.Number(2, -32768, 65535, "code")) : 0;
        e.pairs.push_back({code, kEndGeneric});
        e.ended = true;
      } else {
        line.ExpectCount(2, 2);
        // Here the message number goes into the code word: 'default 33218' becomes the pair
        // (33218, 65534).
        e.pairs.push_back({Word16(line.Number(1, -32768, 65535, "message number")), kEndWithCode});
        e.ended = true;
      }
    } else if (d == "index") {
      line.ExpectCount(2, 2);
      // Only a lower bound: Finish raises it when an error needs a higher index.
      indexSize_ = line.Number(1, 0, kMaxFileIndexEntries, "index size");
    } else {
      line.Fail("unknown directive '" + d + "' in an error file");
    }
  }

  std::string Finish(const std::string&) override {
    long count = indexSize_;
    for (const ErrorEntry& e : errors_) {
      if (!e.ended)
        lines_[e.line].Fail("the code list of error " + std::to_string(e.number) +
                            " has no end: finish it with 'default MESSAGE' or 'default generic'");
      // The index must reach the highest error: 32771 has index 3 and so needs 4 entries.
      count = std::max(count, (e.number & kFileIndexMask) + 1);
    }
    const std::size_t indexBytes = kEntry * static_cast<std::size_t>(count);
    ByteImage image;
    image.Extend(indexBytes);
    std::size_t cursor = indexBytes;
    std::vector<std::size_t> titles;
    for (const ErrorEntry& e : errors_) {
      const SourceLine& line = lines_[e.line];
      // Without 'at' a title starts where the previous error's data ended. An explicit offset
      // moves the cursor too, so the errors after it follow on from there.
      std::size_t titleAt = e.titleAt >= 0 ? static_cast<std::size_t>(e.titleAt) : cursor;
      if (titleAt < indexBytes) line.Fail("the title offset lies inside the index");
      image.Put(titleAt, e.title + '\0', &line, "the title");
      titles.push_back(titleAt);
      cursor = titleAt + e.title.size() + 1;
      // By default the list starts right behind the title's zero byte, with no alignment. "Seek
      // failure" has 12 characters, so its list begins 13 bytes after the title; two pairs take 8
      // bytes, and the next title comes 21 bytes after this one.
      std::size_t listAt = e.listAt >= 0 ? static_cast<std::size_t>(e.listAt) : cursor;
      if (listAt < indexBytes) line.Fail("the code list offset lies inside the index");
      std::string list;
      for (const Pair& p : e.pairs) {
        AppendU16(list, p.code);
        AppendU16(list, p.message);
      }
      image.Put(listAt, list, &line, "the code list");
      cursor = listAt + list.size();
      std::size_t k = static_cast<std::size_t>(e.number & kFileIndexMask);
      // The entry's place depends on the error number alone, so the errors may stand in the source
      // in any order.
      image.PutU32(kEntry * k, titleAt, &line, "the index entry");
      image.PutU32(kEntry * k + kErrorListOffsetAt, listAt, &line, "the index entry");
    }
    // A title is read with one read that must give at least 2 bytes.
    for (std::size_t at : titles) image.Extend(at + kMinTextRead);
    return image.bytes();
  }

 private:
  std::vector<ErrorEntry> errors_;
  std::vector<SourceLine> lines_;
  // Error number to the source line that defined it, for the message about a duplicate.
  std::map<long, int> numbers_;
  NumberNames names_;
  long indexSize_ = 0;
};

}  // namespace

std::unique_ptr<BodyCompiler> MakeErrorCompiler() { return std::make_unique<ErrorCompiler>(); }

// Writes source that Finish would lay out the same way: errors go out in file order, and an offset
// is written only where it differs from the one the compiler would choose.
std::string DumpErrorBody(const ByteReader& body) {
  std::size_t limit = body.size();
  std::size_t count = 0;
  // The file does not state the index size. Every title and list lies behind the index, so the
  // smallest offset seen so far bounds it, and the bound shrinks while entries are read.
  while (count < kMaxFileIndexEntries && kEntry * (count + 1) <= limit) {
    unsigned long t = body.U32(kEntry * count, "an index entry");
    unsigned long l = body.U32(kEntry * count + kErrorListOffsetAt, "an index entry");
    if (t != 0 && l != 0) limit = std::min<std::size_t>(limit, std::min(t, l));
    ++count;
  }
  // An entry may point back into entries already counted. If the fourth entry holds an offset just
  // one entry long, four were counted but only one remains.
  count = std::min(count, limit / kEntry);

  struct Entry {
    std::size_t index;
    std::size_t title;
    std::size_t list;
  };
  std::vector<Entry> entries;
  std::size_t highest = 0;
  for (std::size_t k = 0; k < count; ++k) {
    unsigned long t = body.U32(kEntry * k, "an index entry");
    unsigned long l = body.U32(kEntry * k + kErrorListOffsetAt, "an index entry");
    // An entry with either offset zero stands for no error, the same test as in the loop that
    // sized the index.
    if (t == 0 || l == 0) continue;
    std::string number = std::to_string(0x8000 + k);
    // Also needed for the window below, where body.size() - e.title would wrap around for a title
    // past the end.
    if (t >= body.size()) body.Fail("the title of error " + number + " lies past the end of the file");
    if (l >= body.size())
      body.Fail("the code list of error " + number + " lies past the end of the file");
    entries.push_back({k, static_cast<std::size_t>(t), static_cast<std::size_t>(l)});
    highest = k + 1;
  }
  // Titles in file order let the running cursor match most offsets; the index breaks ties so that
  // the output is always the same.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.title != b.title ? a.title < b.title : a.index < b.index;
  });

  std::string out;
  // Needed only when empty entries follow the last error, as the compiler would not create those
  // by itself. With 40 entries and the last error at index 2, 'index 40' is written.
  if (count != highest) out += "index " + std::to_string(count) + "\n";
  std::size_t cursor = kEntry * count;
  for (const Entry& e : entries) {
    std::string number = std::to_string(0x8000 + e.index);
    std::size_t window = std::min<std::size_t>(kMaxTitle + 1, body.size() - e.title);
    std::string title = body.Slice(e.title, window, "a title");
    std::size_t end = title.find('\0');
    if (end == std::string::npos)
      body.Fail("the title of error " + number + " has no zero byte within 41 bytes");
    title.resize(end);
    out += "error " + number + " " + QuoteText(title);
    if (e.title != cursor) out += " at " + HexNumber(e.title);
    cursor = e.title + end + 1;
    if (e.list != cursor) out += " codes-at " + HexNumber(e.list);
    out += "\n";
    std::size_t at = e.list;
    for (;;) {
      // Each turn moves on by one pair, so a list without an end stops here at the end of the
      // file.
      if (!body.Has(at, kPair))
        body.Fail("the code list of error " + number + " runs to the end of the file without its end");
      unsigned code = body.U16(at, "a code");
      unsigned message = body.U16(at + 2, "a message number");
      at += kPair;
      if (message == kEndGeneric) {
        out += code == 0 ? "  default generic\n" : "  default generic " + SignedText(code) + "\n";
        break;
      }
      // The code word carries the detail message, so (33218, 65534) is written as 'default 33218'.
      if (message == kEndWithCode) {
        out += "  default " + PairMessageText(code) + "\n";
        break;
      }
      out += "  code " + SignedText(code) + " " + PairMessageText(message) + "\n";
    }
    cursor = at;
  }
  return out;
}

}  // namespace keb::res
