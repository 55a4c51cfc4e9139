// The built data files hold what the program asks for.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "tests/support/test_library.h"
#include "tests/tools/kebres_test_util.h"

namespace keb::restest {
namespace {

// The text of a file message, as the library would read it.
std::optional<std::string> MessageText(const std::string& file, unsigned number) {
  // The low 15 bits are the index: 32770 gives 2, so its entry is 8 bytes after the base.
  std::size_t entry = BaseOf(file) + 4 * (number & 0x7FFF);
  if (entry + 4 > file.size()) return std::nullopt;
  unsigned long offset = Peek32(file, entry);
  // An offset of zero marks a number without a text.
  if (offset == 0 || BaseOf(file) + offset >= file.size()) return std::nullopt;
  // The zero byte must be among these 256 bytes, so the longest text has 255 characters; otherwise
  // the message counts as missing.
  std::string text = file.substr(BaseOf(file) + offset, 256);
  std::size_t end = text.find('\0');
  if (end == std::string::npos) return std::nullopt;
  return text.substr(0, end);
}

// The detail messages an error's code list can give.
std::optional<std::vector<unsigned>> ErrorDetails(const std::string& file, unsigned number) {
  // An error has two offsets of 4 bytes, its title and its code list, so error 32769 starts 8
  // bytes after the base.
  std::size_t base = BaseOf(file), entry = base + 8 * (number & 0x7FFF);
  if (entry + 8 > file.size()) return std::nullopt;
  unsigned long title = Peek32(file, entry), list = Peek32(file, entry + 4);
  if (title == 0 || list == 0) return std::nullopt;
  std::vector<unsigned> details;
  // The list is pairs of 16-bit words, code and message. The pair 1, 33000 gives 33000 and the
  // walk goes on. A message word of 0xFFFF stands for message 32770, and 0xFFFE means that the
  // code word is itself the message; both end the list. A list that reaches the end of the file
  // without either gives no result.
  for (std::size_t at = base + list; at + 4 <= file.size(); at += 4) {
    unsigned code = Peek16(file, at), message = Peek16(file, at + 2);
    if (message == 0xFFFF) {
      details.push_back(32770);
      return details;
    }
    details.push_back(message == 0xFFFE ? code : message);
    if (message == 0xFFFE) return details;
  }
  return std::nullopt;
}

struct Use {
  // The file name and line number, as in "menu.cpp:12", for the failure message.
  std::string where;
  unsigned number;
};

// Every Msg(NNNNN) and Err(NNNNN) literal in the program's sources.
std::map<std::string, std::vector<Use>> NumbersUsedInSources() {
  std::map<std::string, std::vector<Use>> uses;
  for (const char* folder : {"app", "screenlib"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir() / folder)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        for (const char* helper : {"Msg", "Err"}) {
          for (std::size_t at = line.find(helper); at != std::string::npos; at = line.find(helper, at + 1)) {
            // A letter, digit or underscore in front means that this is the tail of a longer name,
            // such as ShowMsg, and not the helper.
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_'))
              continue;
            // Both helper names have three letters, so this is the character after either of them.
            std::size_t p = at + 3;
            if (p >= line.size() || line[p] != '(') continue;
            // The first step passes the parenthesis itself, the further ones any blanks after it.
            do ++p;
            while (p < line.size() && line[p] == ' ');
            std::size_t digits = 0;
            while (p + digits < line.size() && std::isdigit(static_cast<unsigned char>(line[p + digits]))) ++digits;
            // The whole run of digits is counted first, so a six-digit number is not taken for its
            // first five digits. Variables and named constants have no digits here and are passed
            // over.
            if (digits != 5) continue;
            unsigned number = static_cast<unsigned>(std::stoul(line.substr(p, 5)));
            if (number >= 32768 && number <= 65524)
              uses[helper].push_back({entry.path().filename().string() + ":" + std::to_string(n), number});
          }
        }
      }
    }
  }
  return uses;
}

// The part of a text left when every formatter conversion is taken out.
std::string WithoutConversions(const std::string& text) {
  std::string rest;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      rest += text[i];
      continue;
    }
    // Follows one conversion from its flags through width and precision to its letter, without
    // changing i until the letter is known. "%-5.2d left" gives " left", and "%%" goes entirely.
    std::size_t j = i + 1;
    while (j < text.size() && std::string("-+ 0#").find(text[j]) != std::string::npos) ++j;
    auto number = [&] {
      if (j < text.size() && text[j] == '*') ++j;
      else
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    };
    number();
    if (j < text.size() && text[j] == '.') {
      ++j;
      number();
    }
    // An unknown letter, or the end of the text, keeps the percent sign, and the scan goes on
    // right after it. So "%ld" and a "%" at the end stay visible to the caller.
    if (j < text.size() && std::string("diuxXcs%").find(text[j]) != std::string::npos)
      i = j;
    else
      rest += text[i];
  }
  return rest;
}

// The program names its texts by the generated constants; a bare number in
// the sources would escape the check that the built files hold it.
TEST(KebresData, TheSourcesNameEveryMessageAndErrorNumber) {
  // Not const, because looking up a helper that has no uses adds an empty list.
  auto uses = NumbersUsedInSources();
  for (const char* helper : {"Msg", "Err"})
    for (const Use& u : uses[helper])
      ADD_FAILURE() << helper << "(" << u.number << ") at " << u.where;
}

// Every generated constant names a text of the built message library or an
// entry of the built error file.
TEST(KebresData, EveryNamedNumberExistsInTheBuiltFiles) {
  const std::string messages = ReadFileBytes(BinDir() / "KEB$MSG.DAT");
  const std::string errors = ReadFileBytes(BinDir() / "KEB$ERR.DAT");
  for (const char* header : {"message_numbers.h", "error_numbers.h"}) {
    std::ifstream in(BinDir().parent_path() / "generated" / "data" / header);
    ASSERT_TRUE(in) << header;
    int constants = 0;
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex(R"(std::int16_t ((MSG|ERR)_\w+) = (-?\d+);)")))
        continue;
      ++constants;
      // The constants are signed 16-bit values, so numbers from 32768 up are written as negatives:
      // -32766 becomes 32770 again.
      unsigned number = static_cast<unsigned>(std::stoi(m[3])) & 0xFFFF;
      if (m[2] == "MSG")
        EXPECT_TRUE(MessageText(messages, number)) << m[1] << " = " << number;
      else
        EXPECT_TRUE(ErrorDetails(errors, number)) << m[1] << " = " << number;
    }
    // Guards the pattern: if the generated lines took another form, no constant would match and
    // the loop would pass without checking anything.
    EXPECT_GT(constants, 10) << header;
  }
}

TEST(KebresData, EveryErrorDetailIsAMessageOfTheFile) {
  const std::string messages = ReadFileBytes(BinDir() / "KEB$MSG.DAT");
  const std::string errors = ReadFileBytes(BinDir() / "KEB$ERR.DAT");
  int checked = 0;
  // Probes the numbers one by one, since the file may have gaps; numbers without an entry are
  // skipped, and the count shows that some were found.
  for (unsigned number = 32768; number < 32768 + 512; ++number) {
    auto details = ErrorDetails(errors, number);
    if (!details) continue;
    ++checked;
    for (unsigned d : *details) EXPECT_TRUE(MessageText(messages, d)) << "error " << number << " detail " << d;
  }
  EXPECT_GT(checked, 0);
}

// Message texts are formats for the library's formatter.
TEST(KebresData, MessageTextsUseOnlyTheFormatterConversions) {
  const std::string messages = ReadFileBytes(BinDir() / "KEB$MSG.DAT");
  int texts = 0;
  for (unsigned number = 32768; number < 32768 + 1024; ++number) {
    auto text = MessageText(messages, number);
    if (!text) continue;
    ++texts;
    // A percent sign still left after the known conversions are removed belongs to one the
    // formatter does not have.
    EXPECT_EQ(WithoutConversions(*text).find('%'), std::string::npos) << number << ": " << *text;
    EXPECT_LE(text->size(), 255u);
  }
  EXPECT_GT(texts, 0);
}

TEST(KebresData, MenusHaveADistinctHotLetterOnEveryItem) {
  const std::string messages = ReadFileBytes(BinDir() / "KEB$MSG.DAT");
  // One list for each menu. A letter may return in another menu, so the set of letters starts
  // empty for each list.
  const std::vector<std::vector<unsigned>> menus = {
      {33130, 33131, 33132, 33133, 33134, 33135, 33194},
      {33189, 33156, 33190, 33152, 33153},
      {33195, 33196, 33197, 33198, 33199, 33200, 33201},
      {33143, 33136, 33139, 33141, 33137, 33140, 33151, 33149, 33150, 33144, 33145, 33146, 33147,
       33148, 33138, 33142},
  };
  for (const auto& items : menus) {
    std::set<int> letters;
    for (unsigned n : items) {
      auto text = MessageText(messages, n);
      ASSERT_TRUE(text) << n;
      std::size_t tilde = text->find('~');
      // Makes sure that a character follows the tilde before the next line reads it.
      ASSERT_TRUE(tilde != std::string::npos && tilde + 1 < text->size()) << *text;
      // Case is folded first, so "~Save" and "~sort" would clash; insert reports false for a
      // letter already in the set.
      EXPECT_TRUE(letters.insert(std::toupper(static_cast<unsigned char>((*text)[tilde + 1]))).second)
          << "hot letter of " << *text << " is taken";
    }
  }
}

TEST(KebresData, OverlayDefinesTheStandardKeysWithLabels) {
  const std::string overlay = ReadFileBytes(BinDir() / "$KEB.OVL");
  const std::size_t base = BaseOf(overlay);
  const std::size_t keys = base + Peek16(overlay, base + 2);
  const std::size_t labels = base + Peek16(overlay, base + 6);
  std::size_t at = labels;
  // Labels stand one after another, each ended by a zero byte, so a label is reached only by
  // passing those before it. A zero where a label should start means that it is empty.
  for (int k = 0; k < 24; ++k) {
    ASSERT_NE(overlay.at(at), '\0') << "key " << k << " has no label";
    at = overlay.find('\0', at) + 1;
  }
  std::set<std::pair<unsigned, unsigned>> sequences;
  for (int k : {0, 1, 3, 7, 8, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
    // A key entry has 8 bytes, with the sequence length at 1 and the sequence itself from 2.
    unsigned length = Peek8(overlay, keys + 8 * k + 1);
    EXPECT_TRUE(length == 1 || length == 2) << "key " << k;
    // A two-byte sequence is known by its second byte plus 0x100: 3B gives 0x13B, which no
    // one-byte key can equal.
    unsigned key =
        length == 1 ? Peek8(overlay, keys + 8 * k + 2) : 0x100 + Peek8(overlay, keys + 8 * k + 3);
    EXPECT_TRUE(sequences.insert({length, key}).second) << "key " << k << " repeats another key";
    // A blank would be taken from the type-ahead of menus and lists.
    EXPECT_FALSE(length == 1 && key == ' ') << "key " << k;
  }
}

}  // namespace
}  // namespace keb::restest
