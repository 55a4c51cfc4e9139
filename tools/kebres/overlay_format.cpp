// Overlay resource file: a directory of eight words, the two palette tables,
// the 60-entry key table, the 45 display characters, the key labels, the 26
// driver entry records and the driver code image.
//
//   palette 1                      following entries go to the first table
//   entry 07 0F 70                 bytes 0-2; bytes 3-5 = the same | 80h
//   entry 07 0F 70 87 8F F0        all six bytes
//   key 0 char 1B label "Esc"      character key (length 1)
//   key 12 scan 48 label "Up"      extended key (length 2)
//   key 11 none label "-"          no key, only a label
//   key 5 scan 52 pass extra 00 00 00 01   pass-through flag, bytes 4-7
//   key 30 bytes 00 01 41 00 00 00 00 00   all eight bytes as they are
//   char 0 "─"                     display character 0 (or a hex byte: 1E)
//   chars 16..25 " "               several display characters at once
//   driver 0 0x0000 0x0000         entry record: code offset, second word
//   code "text\r\n"                appended to the code image
//   directory 16 100 ...           the eight directory words, when the
//                                  sections are not laid out one after another
#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/data_file_layout.h"
#include "tools/kebres/formats.h"

namespace keb::res {
namespace {

// Turns overlay source lines into the body that follows the file header, and turns such a body
// back into source lines. On the way in, each line fills a table in the compiler object, and
// Finish then checks the tables, works out or takes over the eight directory words and places the
// sections at those offsets. On the way out, DumpOverlayBody follows the directory words and
// prints each section in the form the compiler reads, adding a directory line when the words
// differ from Finish's own layout. The colour names serve just the trailing comments of dumped
// palette entries, so they do not affect compiled bytes.
const char* const kColourNames[16] = {
    "black",     "blue",       "green",       "cyan",       "red",      "magenta",
    "brown",     "light grey", "dark grey",   "light blue", "light green",
    "light cyan", "light red", "light magenta", "yellow",   "white"};

// The low four bits pick the text colour, the next three the background, and bit 7 adds blinking:
// 1Fh gives "white on blue", 9Fh "white on blue blinking".
std::string AttributeText(uint8_t a) {
  std::string s = std::string(kColourNames[a & 15]) + " on " + kColourNames[(a >> 4) & 7];
  if (a & 0x80) s += " blinking";
  return s;
}

// What one key line gives. The label is held apart from the eight record bytes because Finish
// writes the labels to a block of their own; the line number serves later error messages.
struct KeyDef {
  std::array<uint8_t, kKeyDefSize> bytes{};
  bool defined = false;
  bool labelled = false;
  std::string label;
  int line = 0;
};

// Collects the source in fixed slots. Keys, characters and driver entries name their slot by
// number, so their order is free; palette entries and code texts are appended, so for them the
// order of lines decides the result.
class OverlayCompiler : public BodyCompiler {
 public:
  void Line(const SourceLine& line) override {
    const std::string& d = line.Directive();
    if (d == "palette") {
      line.ExpectCount(2, 2);
      int n = static_cast<int>(line.Number(1, 1, 2, "palette table"));
      // A table can be opened once, so its entries must stand together: going back to table 1
      // after table 2 is refused.
      if (paletteSeen_[n - 1]) line.Fail("palette table " + std::to_string(n) + " is given twice");
      paletteSeen_[n - 1] = true;
      current_ = n;
    } else if (d == "entry") {
      // current_ is 0 until the first palette line, and the index current_ - 1 below would then
      // lie before the array.
      if (current_ == 0) line.Fail("'entry' must follow 'palette 1' or 'palette 2'");
      // The count includes the directive word, so 4 words mean three bytes and 7 mean six.
      if (line.size() != 4 && line.size() != 7)
        line.Fail("a palette entry has 3 bytes (the blinking forms follow) or all 6");
      std::string e;
      for (std::size_t i = 1; i < line.size(); ++i) e += static_cast<char>(line.HexByte(i, "attribute"));
      // Completes the short form: 07 0F 70 becomes 07 0F 70 87 8F F0.
      if (e.size() == 3)
        for (int i = 0; i < 3; ++i) e += static_cast<char>(static_cast<uint8_t>(e[i]) | 0x80);
      std::string& table = tables_[current_ - 1];
      // Tested before the append, so the 127th entry is still taken and the 128th fails. Finish
      // stores the count in a single byte.
      if (table.size() / kPaletteEntrySize >= kMaxPaletteEntries)
        line.Fail("palette table " + std::to_string(current_) + " holds at most 127 entries");
      table += e;
    } else if (d == "key") {
      KeyLine(line);
    } else if (d == "char" || d == "chars") {
      CharLine(line);
    } else if (d == "driver") {
      line.ExpectCount(3, 4);
      int n = static_cast<int>(line.Number(1, 0, kDriverEntryCount - 1, "driver entry number"));
      if (entrySeen_[n]) line.Fail("driver entry " + std::to_string(n) + " is given twice");
      entrySeen_[n] = true;
      unsigned offset = static_cast<unsigned>(line.Number(2, 0, 0xFFFF, "code offset"));
      // The second word may be left out and is then zero; the dump uses this and omits a zero
      // word.
      unsigned word = line.size() > 3 ? static_cast<unsigned>(line.Number(3, 0, 0xFFFF, "word")) : 0;
      std::string rec;
      AppendU16(rec, offset);
      AppendU16(rec, word);
      // Overwrites the record in place with the same length, so later records keep their
      // positions. Entry 2, for example, takes bytes 8 to 11.
      entries_.replace(kDriverEntrySize * n, kDriverEntrySize, rec);
    } else if (d == "code") {
      line.ExpectCount(2, 2);
      code_ += line.Text(1, "code text");
      // The size must fit the 16-bit directory word D7. Texts of several code lines are joined
      // with nothing between them.
      if (code_.size() > 0xFFFF) line.Fail("the code image holds at most 65535 bytes");
    } else if (d == "directory") {
      line.ExpectCount(9, 9);
      static const char* const kNames[] = {"D0 (palettes)", "D1 (keys)", "D2 (characters)",
                                            "D3 (labels)", "D4 (label block size)",
                                            "D5 (driver entries)", "D6 (code image)",
                                            "D7 (code size)"};
      for (int i = 0; i < kOverlayDirectoryWords; ++i) {
        // D4 and D7 are sizes and may use all 16 bits. The other words are offsets and must stay
        // below 8000h, since the dump takes larger ones as negative.
        bool size = i == 4 || i == 7;
        directory_[i] = line.Number(1 + i, 0, size ? 0xFFFF : 0x7FFF, kNames[i]);
      }
      explicitDirectory_ = true;
      directoryLine_ = line.number();
    } else {
      line.Fail("unknown directive '" + d + "' in an overlay file");
    }
  }

  // Runs once after the last line. Offsets in the directory count from the first byte of the
  // returned body, not from the start of the file with its banner.
  std::string Finish(const std::string& file) override {
    auto fail = [&](int line, const std::string& message) -> void {
      throw ResourceError(file + ":" + std::to_string(line) + ": " + message);
    };
    // Characters have no default, unlike keys and driver entries, which stay zero when the source
    // leaves them out.
    for (int i = 0; i < kDisplayCharCount; ++i)
      if (!charSeen_[i])
        throw ResourceError(file + ": display character " + std::to_string(i) +
                            " is missing (all 45 must be given)");

    // Labels: string n belongs to key n, and the block ends at the first
    // empty string, so labels must run from key 0 without a gap.
    int labelCount = 0;
    while (labelCount < kKeyCount && keys_[labelCount].labelled) ++labelCount;
    // labelCount now is the first key without a label. With labels on keys 0, 1 and 3 it is 2, and
    // key 3 is reported because its text would land in the place of key 2.
    for (int n = labelCount; n < kKeyCount; ++n)
      if (keys_[n].labelled)
        fail(keys_[n].line, "key " + std::to_string(n) + " has a label but key " +
                                std::to_string(labelCount) +
                                " has none: labels must run from key 0 without a gap");
    // More than 58 labels without a gap means that key 58 has one, so its line number is set.
    if (labelCount > kMaxKeyLabels)
      fail(keys_[kMaxKeyLabels].line, "at most 58 key labels fit (keys 0 to 57)");
    std::string labels;
    for (int n = 0; n < labelCount; ++n) labels += keys_[n].label + '\0';
    // The closing empty text. "Esc" and "F1" take 4 + 3 + 1 = 8 bytes; with no labels the block is
    // this one zero byte.
    labels += '\0';

    // Both tables are always written, each as a count byte and its entries. A table that the
    // source leaves out is a single zero byte, which is needed because the second table is found
    // by walking over the first.
    std::string palettes;
    for (const std::string& t : tables_) {
      palettes += static_cast<char>(t.size() / kPaletteEntrySize);
      palettes += t;
    }
    std::string keyTable;
    for (const KeyDef& k : keys_) keyTable.append(k.bytes.begin(), k.bytes.end());
    std::string chars(chars_.begin(), chars_.end());

    long dir[kOverlayDirectoryWords];
    if (explicitDirectory_) {
      std::copy(directory_, directory_ + kOverlayDirectoryWords, dir);
      // The given sizes may be larger than the content, but not smaller, or the directory would
      // cut off part of it.
      if (dir[4] < static_cast<long>(labels.size()))
        fail(directoryLine_, "the label block needs " + std::to_string(labels.size()) +
                                 " bytes but D4 gives " + std::to_string(dir[4]));
      if (dir[7] < static_cast<long>(code_.size()))
        fail(directoryLine_, "the code image needs " + std::to_string(code_.size()) +
                                 " bytes but D7 gives " + std::to_string(dir[7]));
    } else {
      // Each section starts where the one before it ends. With two empty palette tables and no
      // labels, D0 to D6 are 16, 18, 498, 543, 1, 544 and 648.
      dir[0] = kOverlayDirectorySize;
      dir[1] = dir[0] + static_cast<long>(palettes.size());
      dir[2] = dir[1] + kKeyTableSize;
      dir[3] = dir[2] + kDisplayCharCount;
      dir[4] = static_cast<long>(labels.size());
      dir[5] = dir[3] + dir[4];
      dir[6] = dir[5] + kDriverEntriesSize;
      dir[7] = static_cast<long>(code_.size());
      static const char* const kSections[] = {"the palette tables", "the key table",
                                               "the display characters", "the label block",
                                               "", "the driver entries", "the code image", ""};
      // Leaves out words 4 and 7, which are sizes and not offsets.
      for (int i : {0, 1, 2, 3, 5, 6})
        if (dir[i] > 0x7FFF)
          throw ResourceError(file + ": " + kSections[i] + " would start " +
                              std::to_string(dir[i]) +
                              " bytes after the base; every section must start below 32768");
      if (dir[4] > 0xFFFF)
        throw ResourceError(file + ": the label block is larger than 65535 bytes");
    }

    ByteImage image;
    std::string directory;
    for (long d : dir) AppendU16(directory, static_cast<unsigned>(d));
    // Sections are placed by offset rather than joined, since an explicit directory may put them
    // in another order or leave gaps.
    try {
      image.Put(0, directory, nullptr, "the directory");
      image.Put(static_cast<std::size_t>(dir[0]), palettes, nullptr, "the palette tables");
      image.Put(static_cast<std::size_t>(dir[1]), keyTable, nullptr, "the key table");
      image.Put(static_cast<std::size_t>(dir[2]), chars, nullptr, "the display characters");
      image.Put(static_cast<std::size_t>(dir[3]), labels, nullptr, "the label block");
      // Uses the declared size D4, not the length of the texts, so room that an explicit directory
      // reserves after the labels counts as part of the block. The same holds for D7 and the code
      // below.
      image.Extend(static_cast<std::size_t>(dir[3] + dir[4]));
      image.Put(static_cast<std::size_t>(dir[5]), entries_, nullptr, "the driver entries");
      image.Put(static_cast<std::size_t>(dir[6]), code_, nullptr, "the code image");
      image.Extend(static_cast<std::size_t>(dir[6] + dir[7]));
    } catch (const ResourceError& e) {
      // Only an explicit directory can make sections overlap.
      fail(directoryLine_, e.what());
    }
    return image.bytes();
  }

 private:
  // Walks the words with the cursor i: the kind and its values, then the optional parts in the
  // fixed order pass, extra, label. Each part moves i past what it used, so whatever is left at
  // the end is an error.
  void KeyLine(const SourceLine& line) {
    int n = static_cast<int>(line.Number(1, 0, kKeyCount - 1, "key number"));
    KeyDef& k = keys_[n];
    if (k.defined) line.Fail("key " + std::to_string(n) + " is given twice (line " +
                             std::to_string(k.line) + ")");
    k.defined = true;
    k.line = line.number();
    const std::string& kind = line.Word(2);
    std::size_t i = 3;
    if (kind == "bytes") {
      // This form already sets the flag and the last four bytes, so just a label may follow it.
      for (int b = 0; b < kKeyDefSize; ++b) k.bytes[b] = line.HexByte(i++, "key byte");
    } else {
      // Byte 1 is the length; a character code goes to byte 2 and a scan code to byte 3, with the
      // other one left zero. 'scan 48' gives 00 02 00 48 00 00 00 00. The dump's test for the
      // readable forms relies on this.
      if (kind == "char") {
        k.bytes[1] = 1;
        k.bytes[2] = line.HexByte(i++, "character code");
      } else if (kind == "scan") {
        k.bytes[1] = 2;
        k.bytes[3] = line.HexByte(i++, "scan code");
      } else if (kind != "none") {
        line.Fail("a key is 'none', 'char HH', 'scan HH' or 'bytes' with eight hex bytes");
      }
      // IsWord is false past the end of the line, so the optional parts need no check of the word
      // count.
      if (line.IsWord(i, "pass")) {
        k.bytes[0] = 1;
        ++i;
      }
      if (line.IsWord(i, "extra")) {
        // Byte 4 comes from word i + 1 and byte 7 from word i + 4; the step of 5 then covers the
        // word 'extra' and its four values.
        for (int b = 4; b < kKeyDefSize; ++b)
          k.bytes[b] = line.HexByte(i + b - 3, "unused key byte");
        i += 5;
      }
    }
    if (line.IsWord(i, "label")) {
      k.label = line.Text(i + 1, "key label");
      if (k.label.empty())
        line.Fail("a key label cannot be empty: the label block ends at the first empty text");
      // A zero byte, possible through the escape \x00, would split the label in two and shift the
      // labels of all later keys by one.
      if (k.label.find('\0') != std::string::npos) line.Fail("a key label cannot hold a zero byte");
      k.labelled = true;
      i += 2;
    }
    if (i < line.size()) line.Fail("unexpected '" + line.at(i).text + "' in a key line");
  }

  // Brings both directives to an inclusive range first..last; 'char' is a range of one.
  void CharLine(const SourceLine& line) {
    line.ExpectCount(3, 3);
    int first, last;
    if (line.Directive() == "char") {
      first = last =
          static_cast<int>(line.Number(1, 0, kDisplayCharCount - 1, "display character index"));
    } else {
      const std::string& range = line.Word(1);
      std::size_t dots = range.find("..");
      if (dots == std::string::npos) line.Fail("'chars' takes a range such as 16..25");
      // Wraps the two halves as lines of their own so that Number can parse and check them: 16..25
      // gives "16" and "25". A missing half gives an empty word, which Number rejects.
      SourceLine a("", line.number(), {Token{false, range.substr(0, dots), 0}});
      SourceLine b("", line.number(), {Token{false, range.substr(dots + 2), 0}});
      try {
        first = static_cast<int>(a.Number(0, 0, kDisplayCharCount - 1, "range start"));
        last = static_cast<int>(b.Number(0, 0, kDisplayCharCount - 1, "range end"));
      } catch (const ResourceError&) {
        // The helper lines carry no file name, so their error is replaced by one from the real
        // line.
        line.Fail("'" + range + "' is not a range of display characters 0..44");
      }
      if (last < first) line.Fail("the range " + range + " runs backwards");
    }
    uint8_t value;
    if (line.at(2).quoted) {
      const std::string& t = line.Text(2, "display character");
      // The text is already in code page 437 here, so a character that takes three bytes in the
      // UTF-8 source, such as "─", counts as one.
      if (t.size() != 1) line.Fail("a display character is one character");
      value = static_cast<uint8_t>(t[0]);
    } else {
      value = line.HexByte(2, "display character");
    }
    for (int i = first; i <= last; ++i) {
      // Tested for each character, so a range that overlaps an earlier line is refused as well.
      if (charSeen_[i]) line.Fail("display character " + std::to_string(i) + " is given twice");
      charSeen_[i] = true;
      chars_[i] = value;
    }
  }

  bool paletteSeen_[2] = {false, false};
  // The number, 1 or 2, of the table that takes the next entry; 0 before the first palette line.
  int current_ = 0;
  // Entries without the count byte, which Finish derives from the length.
  std::string tables_[2];
  std::array<KeyDef, kKeyCount> keys_{};
  std::array<uint8_t, kDisplayCharCount> chars_{};
  // Needed beside chars_ because 00 is a valid character value and cannot stand for "not given".
  bool charSeen_[kDisplayCharCount] = {};
  bool entrySeen_[kDriverEntryCount] = {};
  // Has its full size from the start, so entries that the source leaves out are zero records.
  std::string entries_ = std::string(kDriverEntriesSize, '\0');
  std::string code_;
  long directory_[kOverlayDirectoryWords] = {};
  bool explicitDirectory_ = false;
  int directoryLine_ = 0;
};

// Gives a quoted text where the character is visible in the source, otherwise two hex digits, with
// the glyph as a comment for 01h to 1Fh: 1Eh becomes 1E followed by "# ▲". CharLine reads both
// forms.
std::string CharValueText(uint8_t b) {
  if ((b >= 0x20 && b < 0x7F) || (b >= 0x80 && b < 0xFF)) return QuoteText(std::string(1, static_cast<char>(b)));
  std::string s = Hex2(b);
  if (b > 0 && b < 0x20) s += std::string("    # ") + Cp437ToUtf8(b);
  return s;
}

}  // namespace

// Each source needs a new object, since the tables are only added to and never reset.
std::unique_ptr<BodyCompiler> MakeOverlayCompiler() { return std::make_unique<OverlayCompiler>(); }

// Reads the sections at the offsets the directory gives, whatever their order, and applies the
// compiler's limits so that the printed lines can be compiled again. The 'type' line is left to
// Dump.
std::string DumpOverlayBody(const ByteReader& body) {
  long dir[kOverlayDirectoryWords];
  for (int i = 0; i < kOverlayDirectoryWords; ++i)
    dir[i] = static_cast<long>(body.U16(2 * i, "the directory"));
  for (int i : {0, 1, 2, 3, 5, 6})
    if (dir[i] > 0x7FFF)
      body.Fail("directory word D" + std::to_string(i) + " is negative: the section would lie before the base");

  std::string out;
  std::size_t at = static_cast<std::size_t>(dir[0]);
  // The directory that Finish would work out for the same content. It is filled at the end, when
  // the lengths of the palettes and labels are known.
  long canonical[kOverlayDirectoryWords];
  canonical[0] = kOverlayDirectorySize;
  std::size_t paletteBytes = 0;
  for (int t = 1; t <= 2; ++t) {
    uint8_t count = body.U8(at, "a palette table count");
    if (count > kMaxPaletteEntries)
      body.Fail("palette table " + std::to_string(t) + " has the count " + std::to_string(count) +
                "; at most 127 entries are allowed");
    std::string table =
        body.Slice(at + 1, std::size_t{kPaletteEntrySize} * count, "a palette table");
    out += "palette " + std::to_string(t) + "\n";
    for (std::size_t e = 0; e < count; ++e) {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(table.data()) + kPaletteEntrySize * e;
      bool blinkForms = true;
      // The short form is printed only if all three blinking bytes follow the rule; 07 0F 70 87 8F
      // 70 needs all six because its last byte is not F0.
      for (int i = 0; i < 3; ++i) blinkForms = blinkForms && b[3 + i] == (b[i] | 0x80);
      out += "  entry";
      // One append each: GCC 12 warns falsely (-Wrestrict) of " " + a string.
      for (int i = 0; i < (blinkForms ? 3 : 6); ++i) out.append(" ").append(Hex2(b[i]));
      out += "    # " + std::to_string(e) + ": " + AttributeText(b[0]) + ", " + AttributeText(b[1]) +
             ", " + AttributeText(b[2]) + "\n";
    }
    // The second table has no directory word of its own and starts right after the first: a table
    // of 2 entries moves the position by 13.
    at += 1 + std::size_t{kPaletteEntrySize} * count;
    paletteBytes += 1 + std::size_t{kPaletteEntrySize} * count;
  }

  std::string keys = body.Slice(static_cast<std::size_t>(dir[1]), kKeyTableSize, "the key table");
  std::string chars =
      body.Slice(static_cast<std::size_t>(dir[2]), kDisplayCharCount, "the display characters");
  std::string block = body.Slice(static_cast<std::size_t>(dir[3]), static_cast<std::size_t>(dir[4]),
                                 "the label block");
  std::vector<std::string> labels;
  std::size_t pos = 0;
  // pos stands at the start of a text on each pass. For "Esc" and "F1" it is 0, 4 and then 7,
  // where the zero byte ends the list. Reaching the end of the block first means damage.
  for (;;) {
    if (pos >= block.size()) body.Fail("the label block has no end (no empty text within its D4 bytes)");
    if (block[pos] == '\0') break;
    std::size_t end = block.find('\0', pos);
    if (end == std::string::npos) body.Fail("the label block has no end (a label runs past D4)");
    // Tested before the label is added, so 58 pass and a 59th fails.
    if (labels.size() == kMaxKeyLabels) body.Fail("the label block holds more than 58 labels");
    labels.push_back(block.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string entries =
      body.Slice(static_cast<std::size_t>(dir[5]), kDriverEntriesSize, "the driver entries");
  std::string code = body.Slice(static_cast<std::size_t>(dir[6]), static_cast<std::size_t>(dir[7]),
                                "the code image");

  out += "\n";
  for (int n = 0; n < kKeyCount; ++n) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(keys.data()) + kKeyDefSize * n;
    bool hasLabel = n < static_cast<int>(labels.size());
    bool zero = std::all_of(b, b + kKeyDefSize, [](uint8_t v) { return v == 0; });
    // The compiler makes the same eight zero bytes for a key without a line. A zero key with a
    // label must still be printed, as 'none' with its label.
    if (zero && !hasLabel) continue;
    std::string line = "key " + std::to_string(n);
    // The word forms are used only if they give back all eight bytes. 00 01 41 00 can be 'char
    // 41', but 00 01 41 1E holds a scan code too and must be written as bytes.
    bool readable = b[0] <= 1 && ((b[1] == 0 && b[2] == 0 && b[3] == 0) || (b[1] == 1 && b[3] == 0) ||
                                  (b[1] == 2 && b[2] == 0));
    if (readable) {
      line += b[1] == 0 ? " none" : b[1] == 1 ? " char " + Hex2(b[2]) : " scan " + Hex2(b[3]);
      if (b[0]) line += " pass";
      if (b[4] || b[5] || b[6] || b[7])
        line += " extra " + Hex2(b[4]) + " " + Hex2(b[5]) + " " + Hex2(b[6]) + " " + Hex2(b[7]);
    } else {
      line += " bytes";
      for (int i = 0; i < kKeyDefSize; ++i) line.append(" ").append(Hex2(b[i]));
    }
    if (hasLabel) line += " label " + QuoteText(labels[n]);
    out += line + "\n";
  }

  out += "\n";
  for (int i = 0; i < kDisplayCharCount;) {
    // Extends j over equal neighbours, so ten blanks from 16 on become one line 'chars 16..25'.
    int j = i;
    while (j + 1 < kDisplayCharCount && chars[j + 1] == chars[i]) ++j;
    uint8_t v = static_cast<uint8_t>(chars[i]);
    if (j > i)
      out += "chars " + std::to_string(i) + ".." + std::to_string(j) + " " + CharValueText(v) + "\n";
    else
      out += "char " + std::to_string(i) + " " + CharValueText(v) + "\n";
    i = j + 1;
  }

  out += "\n";
  for (int n = 0; n < kDriverEntryCount; ++n) {
    const std::size_t r = static_cast<std::size_t>(kDriverEntrySize * n);
    // Low byte first. The casts keep a byte of 80h or more from becoming negative and spoiling the
    // high bits.
    unsigned offset =
        static_cast<uint8_t>(entries[r]) | (static_cast<uint8_t>(entries[r + 1]) << 8);
    unsigned word =
        static_cast<uint8_t>(entries[r + 2]) | (static_cast<uint8_t>(entries[r + 3]) << 8);
    out += "driver " + std::to_string(n) + " " + HexNumber(offset);
    if (word) out.append(" ").append(HexNumber(word));
    out += "\n";
  }

  if (!code.empty()) out += "\n";
  for (std::size_t p = 0; p < code.size();) {
    // Pieces of up to 64 bytes, cut after a line feed if one comes sooner: "ab\ncd" gives "ab\n"
    // and "cd". A piece has at least one byte, so the loop ends.
    std::size_t n = std::min<std::size_t>(64, code.size() - p);
    std::size_t nl = code.find('\n', p);
    if (nl != std::string::npos && nl < p + n) n = nl - p + 1;
    out += "code " + QuoteText(code.substr(p, n)) + "\n";
    p += n;
  }

  // Counts as Finish does: each label with its zero byte, and one for the closing empty text.
  std::size_t labelBytes = 1;
  for (const std::string& l : labels) labelBytes += l.size() + 1;
  // These sums must stay in step with those in Finish; otherwise files with the plain layout would
  // be dumped with a directory line they do not need.
  canonical[1] = canonical[0] + static_cast<long>(paletteBytes);
  canonical[2] = canonical[1] + kKeyTableSize;
  canonical[3] = canonical[2] + kDisplayCharCount;
  canonical[4] = static_cast<long>(labelBytes);
  canonical[5] = canonical[3] + canonical[4];
  canonical[6] = canonical[5] + kDriverEntriesSize;
  canonical[7] = static_cast<long>(code.size());
  // A D4 larger than the labels need also counts as a difference, so the reserved size survives
  // the round trip.
  if (!std::equal(dir, dir + kOverlayDirectoryWords, canonical)) {
    std::string d = "directory";
    for (long v : dir) d += " " + std::to_string(v);
    out = d + "\n\n" + out;
  }
  return out;
}

}  // namespace keb::res
