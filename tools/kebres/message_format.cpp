// Message library: an index of 32-bit text offsets by message index
// (number AND 7FFFh), then zero-terminated texts.
//
//   message 33192 "Save changes?"      one text; number 32768..65535
//   message 33193 "Other" at 0x6A8     the same, at an offset of its own
//   message 33192 "Save?" name SAVE    the same, with the name of its constant
//   index 500                          at least this many index entries
#include <algorithm>
#include <map>

#include "platform/data_file_layout.h"
#include "tools/kebres/formats.h"

namespace keb::res {
namespace {

constexpr int kMaxText = kMaxMessageText;
constexpr long kEntry = kMessageIndexEntrySize;

struct Text {
  long number = 0;
  std::string bytes;
  long at = -1;  // -1: after the previous text
};

class MessageCompiler : public BodyCompiler {
 public:
  void Line(const SourceLine& line) override {
    if (line.Directive() == "message") {
      line.ExpectCount(3, 7);
      Text t;
      t.number = line.Number(1, 32768, 65535, "message number");
      t.bytes = line.Text(2, "message text");
      if (t.bytes.size() > kMaxText)
        line.Fail("message " + std::to_string(t.number) + " has " +
                  std::to_string(t.bytes.size()) + " characters; at most 255 fit");
      if (t.bytes.find('\0') != std::string::npos)
        line.Fail("a message text cannot hold a zero byte");
      for (std::size_t i = 3; i < line.size(); i += 2) {
        if (line.IsWord(i, "at")) {
          t.at = line.Number(i + 1, 1, kMaxFileSize, "offset");
        } else if (line.IsWord(i, "name")) {
          names_.Add(line, i + 1);
        } else {
          line.Fail("expected 'at OFFSET' or 'name NAME' after the text");
        }
      }
      if (!numbers_.insert({t.number, line.number()}).second)
        line.Fail("message " + std::to_string(t.number) + " is already defined on line " +
                  std::to_string(numbers_[t.number]));
      texts_.push_back(t);
      lines_.push_back(line);
    } else if (line.Directive() == "index") {
      line.ExpectCount(2, 2);
      indexSize_ = line.Number(1, 0, kMaxFileIndexEntries, "index size");
    } else {
      line.Fail("unknown directive '" + line.Directive() + "' in a message library");
    }
  }

  std::string Finish(const std::string&) override {
    long count = indexSize_;
    for (const Text& t : texts_) count = std::max(count, (t.number & kFileIndexMask) + 1);
    ByteImage image;
    image.Extend(static_cast<std::size_t>(kEntry * count));
    std::size_t cursor = static_cast<std::size_t>(kEntry * count);
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const Text& t = texts_[i];
      std::size_t at = t.at >= 0 ? static_cast<std::size_t>(t.at) : cursor;
      if (at < static_cast<std::size_t>(kEntry * count))
        lines_[i].Fail("offset " + HexNumber(at) + " lies inside the index (" +
                       std::to_string(kEntry * count) + " bytes)");
      image.PutU32(static_cast<std::size_t>(kEntry * (t.number & kFileIndexMask)), at, &lines_[i],
                   "the index entry");
      image.Put(at, t.bytes + '\0', &lines_[i], "the message text");
      places.push_back(at);
      cursor = at + t.bytes.size() + 1;
    }
    // The library reads a text with one read of up to 256 bytes and wants
    // at least 2, so an empty text may not be the file's very last byte.
    for (std::size_t at : places) image.Extend(at + kMinTextRead);
    return image.bytes();
  }

 private:
  std::vector<Text> texts_;
  std::vector<SourceLine> lines_;
  std::map<long, int> numbers_;
  NumberNames names_;
  long indexSize_ = 0;
};

}  // namespace

std::unique_ptr<BodyCompiler> MakeMessageCompiler() { return std::make_unique<MessageCompiler>(); }

std::string MessageNumberText(unsigned word) {
  word &= 0xFFFF;
  return std::to_string(word);
}

std::string DumpMessageBody(const ByteReader& body) {
  // The index is not counted in the file: it ends where the first text
  // begins (or at the end of the file).
  std::size_t limit = body.size();
  std::size_t count = 0;
  while (count < kMaxFileIndexEntries && kEntry * (count + 1) <= limit) {
    unsigned long v = body.U32(kEntry * count, "an index entry");
    if (v != 0 && v < limit) limit = static_cast<std::size_t>(v);
    ++count;
  }
  count = std::min(count, limit / kEntry);

  struct Entry {
    std::size_t offset;
    std::size_t index;
  };
  std::vector<Entry> entries;
  std::size_t highest = 0;
  for (std::size_t k = 0; k < count; ++k) {
    unsigned long v = body.U32(kEntry * k, "an index entry");
    if (v == 0) continue;
    if (v >= body.size())
      body.Fail("message " + std::to_string(0x8000 + k) + " points past the end of the file");
    entries.push_back({static_cast<std::size_t>(v), k});
    highest = k + 1;
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.index < b.index;
  });

  std::string out;
  if (count != highest) out += "index " + std::to_string(count) + "\n";
  std::size_t cursor = kEntry * count;
  for (const Entry& e : entries) {
    std::string number = std::to_string(0x8000 + e.index);
    std::size_t window = std::min<std::size_t>(kMaxText + 1, body.size() - e.offset);
    std::string text = body.Slice(e.offset, window, "a message text");
    std::size_t end = text.find('\0');
    if (end == std::string::npos) {
      if (window <= kMaxText)
        body.Fail("message " + number + " runs to the end of the file without its zero byte");
      body.Fail("message " + number + " has no zero byte within 256 bytes");
    }
    text.resize(end);
    out += "message " + number + " " + QuoteText(text);
    if (e.offset != cursor) out += " at " + HexNumber(e.offset);
    out += "\n";
    cursor = e.offset + end + 1;
  }
  return out;
}

}  // namespace keb::res
