#include "platform/vt/terminal_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace keb {
namespace {

// Keys as "CC/SS" (character/scan, hex), mouse reports as "M<buttons>@col,row".
std::string Describe(const std::vector<InputItem>& items) {
  std::string s;
  for (const InputItem& it : items) {
    char buf[32];
    if (it.kind == InputItem::Kind::Key)
      std::snprintf(buf, sizeof buf, "%02X/%02X", it.key.ch, it.key.scan);
    else
      std::snprintf(buf, sizeof buf, "M%u@%u,%u", it.mouse.buttons, it.mouse.col, it.mouse.row);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

struct Case {
  const char* what;
  std::vector<std::string> reads;
  const char* expected;
};

std::string Decode(const std::vector<std::string>& reads) {
  TerminalInputDecoder d;
  std::vector<InputItem> out;
  for (const std::string& r : reads) d.Feed(r, out);
  d.Timeout(out);
  return Describe(out);
}

void RunTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Decode(c.reads), c.expected) << c.what;
}

TEST(TerminalInputDecoder, PlainAndControlCharacters) {
  RunTable({
      {"letter", {"a"}, "61/1E"},
      {"capital", {"X"}, "58/2D"},
      {"digit", {"1"}, "31/02"},
      {"shifted digit", {"@"}, "40/03"},
      {"space", {" "}, "20/39"},
      {"punctuation", {"/"}, "2F/35"},
      {"enter", {"\r"}, "0D/1C"},
      {"line feed counts as enter", {"\n"}, "0D/1C"},
      {"delete is backspace", {"\x7f"}, "08/0E"},
      {"ctrl-h is backspace", {"\x08"}, "08/0E"},
      {"tab", {"\t"}, "09/0F"},
      {"ctrl-x", {"\x18"}, "18/2D"},
      {"ctrl-a", {"\x01"}, "01/1E"},
      {"several in one read", {"ok\r"}, "6F/18 6B/25 0D/1C"},
  });
}

TEST(TerminalInputDecoder, CursorEditingAndFunctionKeys) {
  RunTable({
      // xterm and tmux
      {"up", {"\x1b[A"}, "00/48"},
      {"down", {"\x1b[B"}, "00/50"},
      {"right", {"\x1b[C"}, "00/4D"},
      {"left", {"\x1b[D"}, "00/4B"},
      {"up, application mode", {"\x1bOA"}, "00/48"},
      {"home", {"\x1b[H"}, "00/47"},
      {"end", {"\x1b[F"}, "00/4F"},
      {"home, application mode", {"\x1bOH"}, "00/47"},
      {"home, tmux", {"\x1b[1~"}, "00/47"},
      {"end, tmux", {"\x1b[4~"}, "00/4F"},
      {"insert", {"\x1b[2~"}, "00/52"},
      {"delete", {"\x1b[3~"}, "00/53"},
      {"page up", {"\x1b[5~"}, "00/49"},
      {"page down", {"\x1b[6~"}, "00/51"},
      {"shift-tab", {"\x1b[Z"}, "00/0F"},
      {"f1", {"\x1bOP"}, "00/3B"},
      {"f4", {"\x1bOS"}, "00/3E"},
      {"f5", {"\x1b[15~"}, "00/3F"},
      {"f10", {"\x1b[21~"}, "00/44"},
      {"f11", {"\x1b[23~"}, "00/85"},
      {"f12", {"\x1b[24~"}, "00/86"},
      // modifiers
      {"ctrl-left", {"\x1b[1;5D"}, "00/73"},
      {"ctrl-right", {"\x1b[1;5C"}, "00/74"},
      {"ctrl-home", {"\x1b[1;5H"}, "00/77"},
      {"ctrl-end", {"\x1b[1;5F"}, "00/75"},
      {"ctrl-page up", {"\x1b[5;5~"}, "00/84"},
      {"ctrl-page down", {"\x1b[6;5~"}, "00/76"},
      {"shift-f1", {"\x1b[1;2P"}, "00/54"},
      {"ctrl-f5", {"\x1b[15;5~"}, "00/62"},
      {"alt-f12", {"\x1b[24;3~"}, "00/8C"},
      {"shift-up is up", {"\x1b[1;2A"}, "00/48"},
      // Linux console
      {"console f1", {"\x1b[[A"}, "00/3B"},
      {"console f5", {"\x1b[[E"}, "00/3F"},
      {"console f6", {"\x1b[17~"}, "00/40"},
  });
}

TEST(TerminalInputDecoder, EscapeAltAndTheirTimeout) {
  RunTable({
      {"lone esc", {"\x1b"}, "1B/01"},
      {"two escs", {"\x1b\x1b"}, "1B/01 1B/01"},
      {"alt-x", {"\x1bx"}, "00/2D"},
      {"alt-shift-x", {"\x1bX"}, "00/2D"},
      {"alt-1", {"\x1b" "1"}, "00/78"},
      {"alt-0", {"\x1b" "0"}, "00/81"},
      {"alt-x in two reads", {"\x1b", "x"}, "00/2D"},
      {"esc before a control character", {"\x1b\x01"}, "1B/01 01/1E"},
  });

  // Once the wait for the rest has run out, the ESC is a key of its own.
  TerminalInputDecoder d;
  std::vector<InputItem> out;
  d.Feed("\x1b", out);
  EXPECT_TRUE(d.OnlyEscPending());
  d.Timeout(out);
  d.Feed("x", out);
  EXPECT_EQ(Describe(out), "1B/01 78/2D");
  EXPECT_FALSE(d.Pending());
}

TEST(TerminalInputDecoder, SequencesSplitAcrossReads) {
  RunTable({
      {"esc | [A", {"\x1b", "[A"}, "00/48"},
      {"esc[ | A", {"\x1b[", "A"}, "00/48"},
      {"modifier split", {"\x1b[1;", "5D"}, "00/73"},
      {"byte by byte", {"\x1b", "[", "1", "5", "~"}, "00/3F"},
      {"utf-8 split", {"\xc3", "\xa4"}, "84/00"},
  });
}

TEST(TerminalInputDecoder, Utf8BecomesCodePage437OrIsDropped) {
  RunTable({
      {"e acute", {"\xc3\xa9"}, "82/00"},
      {"box drawing", {"\xe2\x94\x80"}, "C4/00"},
      {"not in the code page", {"\xe2\x82\xac" "a"}, "61/1E"},
      {"stray continuation byte", {"\x80" "a"}, "61/1E"},
      {"cut sequence", {"\xc3" "a"}, "61/1E"},
      {"overlong form", {"\xc0\xaf" "a"}, "61/1E"},
      {"surrogate", {"\xed\xa0\x80" "a"}, "61/1E"},
      // Glyphs of the codes below 20h would act as control keys.
      {"left arrow is not Esc", {"\xe2\x86\x90" "a"}, "61/1E"},
      {"note is not Enter", {"\xe2\x99\xaa" "a"}, "61/1E"},
      {"house is not Delete", {"\xe2\x8c\x82" "a"}, "61/1E"},
  });
}

TEST(TerminalInputDecoder, MalformedSequencesAreDroppedKeysAfterThemKept) {
  std::string longCsi = "\x1b[" + std::string(100, '1') + "A" + "b";
  RunTable({
      {"unknown tilde key", {"\x1b[99~a"}, "61/1E"},
      {"terminal reply", {"\x1b[?1;2cq"}, "71/10"},
      {"intermediate byte", {"\x1b[1 qz"}, "7A/2C"},
      {"control character inside", {"\x1b[1;5\x01x"}, "01/1E 78/2D"},
      {"esc inside", {"\x1b[1\x1b[B"}, "00/50"},
      {"unfinished csi is never typed", {"\x1b[1;"}, ""},
      {"unfinished ss3 is never typed", {"\x1bO"}, ""},
      {"overlong sequence", {longCsi}, "62/30"},
      {"too many parameters", {"\x1b[1;2;3;4;5;6;7;8;9;10Ak"}, "6B/25"},
      {"cursor position report", {"\x1b[12;40Rw"}, "77/11"},
      {"focus report", {"\x1b[Iy"}, "79/15"},
      {"bracketed paste marks", {"\x1b[200~p\x1b[201~"}, "70/19"},
  });
}

TEST(TerminalInputDecoder, SgrMouseReports) {
  RunTable({
      {"left press", {"\x1b[<0;3;4M"}, "M1@2,3"},
      {"press and release", {"\x1b[<0;3;4M\x1b[<0;3;4m"}, "M1@2,3 M0@2,3"},
      {"right", {"\x1b[<2;1;1M"}, "M2@0,0"},
      {"middle", {"\x1b[<1;1;1M"}, "M4@0,0"},
      {"drag", {"\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;1M"}, "M1@0,0 M1@1,0 M1@2,0"},
      {"movement with no button", {"\x1b[<35;5;5M"}, ""},
      {"wheel", {"\x1b[<64;1;1M\x1b[<65;1;1M"}, ""},
      {"modifier bits ignored", {"\x1b[<16;2;2M"}, "M1@1,1"},
      {"two buttons", {"\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m"}, "M1@0,0 M3@0,0 M2@0,0"},
      {"large cells", {"\x1b[<0;300;100M"}, "M1@299,99"},
      {"split across reads", {"\x1b[<0;1", "0;20M"}, "M1@9,19"},
      {"split after esc", {"\x1b", "[<0;5;6M"}, "M1@4,5"},
      {"cut report is not typed", {"\x1b[<0;12;"}, ""},
  });
}

TEST(TerminalInputDecoder, X10MouseReports) {
  RunTable({
      {"left press", {"\x1b[M !!"}, "M1@0,0"},
      {"release clears every button", {"\x1b[M !!\x1b[M!!!\x1b[M#++"}, "M1@0,0 M5@0,0 M0@10,10"},
      {"drag", {"\x1b[M \"\"\x1b[M@##"}, "M1@1,1 M1@2,2"},
      {"high coordinates", {"\x1b[M \xff\xff"}, "M1@222,222"},
      {"split across reads", {"\x1b[M", " ", "!", "%"}, "M1@0,4"},
      {"wheel", {"\x1b[M`!!"}, ""},
      {"cut report", {"\x1b[M \x01"}, "01/1E"},
  });
}

TEST(TerminalInputDecoder, PureFunctionFormMatchesTheDecoder) {
  EXPECT_EQ(Describe(DecodeTerminalInput({"\x1b[<0;2;3", "M", "\x1b"})), "M1@1,2 1B/01");
}

}  // namespace
}  // namespace keb
