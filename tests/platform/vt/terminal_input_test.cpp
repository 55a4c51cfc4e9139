/*
 * Feeds raw terminal bytes to the input decoder and compares the keys and mouse reports that come
 * out with expected text. Table rows go from RunTable to Decode, which gives the row's reads to a
 * fresh decoder, lets it time out and has Describe turn the items into one string. A fresh decoder
 * matters because half-read sequences and held mouse buttons carry over from one read to the next.
 * What that string leaves out, such as replies and the mark on extended keys, is checked on the
 * items themselves.
 */
#include "platform/vt/terminal_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace keb {
namespace {

// Keys as "CC/SS" (character/scan, hex), mouse reports as "M<buttons>@col,row";
// the terminal's replies are no input and are left out (ReplyTest shows them).
std::string Describe(const std::vector<InputItem>& items) {
  std::string s;
  for (const InputItem& it : items) {
    char buf[32];
    // Skipped before a separator is added, so a reply leaves no stray space. A table row therefore
    // cannot tell a reply from nothing at all: "\x1b[?1;2cq" shows just the q, 71/10.
    if (it.kind == InputItem::Kind::Reply) continue;
    if (it.kind == InputItem::Kind::Key)
      std::snprintf(buf, sizeof buf, "%02X/%02X", it.key.ch, it.key.scan);
    else
      std::snprintf(buf, sizeof buf, "M%u@%u,%u", it.mouse.buttons, it.mouse.col, it.mouse.row);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

// One row of a table. The bytes come as a list because where a read ends is part of what is
// tested.
struct Case {
  const char* what;
  // One element per Feed call. The strings are built from plain literals, which end at the first
  // NUL, so a NUL byte cannot be written here.
  std::vector<std::string> reads;
  const char* expected;
};

// The same decoder takes all the reads with no timeout in between, so an ESC at the end of one
// read still joins the next. The single Timeout at the end settles what is left: a lone ESC
// becomes 1B/01, an unfinished CSI becomes nothing.
std::string Decode(const std::vector<std::string>& reads) {
  TerminalInputDecoder d;
  std::vector<InputItem> out;
  for (const std::string& r : reads) d.Feed(r, out);
  d.Timeout(out);
  return Describe(out);
}

void RunTable(const std::vector<Case>& cases) {
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the row's name
  // tells which it was.
  for (const Case& c : cases) EXPECT_EQ(Decode(c.reads), c.expected) << c.what;
}

TEST(TerminalInputDecoder, PlainAndControlCharacters) {
  // The scan code names the key and the character what it produced, so X and Ctrl-X share scan 2D
  // but give 58 and 18. Delete (7F) and Ctrl-H (08) both end as 08/0E.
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
  // Keys that type no character have 00 in front. The modifier parameter is one more than a bit
  // sum of Shift 1, Alt 2 and Ctrl 4: "1;5D" is 5 - 1 = 4, Ctrl with left, hence 73 instead of 4B.
  // Shift-up has no pair of its own and falls back to plain up. The Linux console's second bracket
  // must be taken as part of the sequence, or "[[A" would not come out as F1.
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
  // Alt gives character 00 and a scan code, so the case of the letter is lost. Before a control
  // character the ESC is no Alt prefix but a key of its own. "\x1b" "1" is written as two literals
  // because a hex escape would swallow the digit.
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
  // Without this call the x would join the held ESC and give Alt-x, 00/2D, as in the row with two
  // reads above.
  d.Timeout(out);
  d.Feed("x", out);
  EXPECT_EQ(Describe(out), "1B/01 78/2D");
  EXPECT_FALSE(d.Pending());
}

TEST(TerminalInputDecoder, SequencesSplitAcrossReads) {
  // A cut may fall anywhere, even inside a number or a character: C3 alone gives nothing, and A4
  // in the next read completes U+00E4, which is 84 in the code page.
  RunTable({
      {"esc | [A", {"\x1b", "[A"}, "00/48"},
      {"esc[ | A", {"\x1b[", "A"}, "00/48"},
      {"modifier split", {"\x1b[1;", "5D"}, "00/73"},
      {"byte by byte", {"\x1b", "[", "1", "5", "~"}, "00/3F"},
      {"utf-8 split", {"\xc3", "\xa4"}, "84/00"},
  });
}

TEST(TerminalInputDecoder, Utf8BecomesCodePage437OrIsDropped) {
  // Characters outside ASCII have no key, so their scan code is 00: C3 A9 is U+00E9 and gives
  // 82/00. The trailing a shows that a dropped character takes nothing after it along; in the cut
  // sequence the a is no continuation byte and must survive. C0 AF would spell "/" in two bytes
  // and is refused.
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
  // Far more digits than a real sequence has. The final A must still be swallowed as its end, so
  // that neither digits nor A are typed and only b, 62/30, remains.
  std::string longCsi = "\x1b[" + std::string(100, '1') + "A" + "b";
  // The letter after a bad sequence shows where decoding resumes. A control character inside ends
  // the sequence and counts as a key, so the x after it is typed rather than taken as the final
  // byte. An ESC inside drops the old sequence and begins a new one.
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
  // Columns and rows arrive counted from 1 and are given from 0. Button codes 0, 1 and 2 become
  // the bits 1, 4 and 2, and the decoder keeps the held set between reports: left then right gives
  // 1 and 3, and releasing left (final m) leaves 2. Adding 32 means motion, so 35 is motion with
  // no button and gives nothing; 64 and 65 are the wheel.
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
  // Three bytes follow the M, each with 32 added: "!" is 33, so 1, and column 0 when counted from
  // 0. The highest byte gives 255 - 32 - 1 = 222. "#" is code 3, a release that names no button,
  // so the held set 5 drops to 0 at once. A byte below 32 cannot belong to a report; it ends the
  // report and is read as a key.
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
  // The closing ESC comes out as a key, so this form also settles what is pending after its last
  // read.
  EXPECT_EQ(Describe(DecodeTerminalInput({"\x1b[<0;2;3", "M", "\x1b"})), "M1@1,2 1B/01");
}

// The kitty keyboard protocol (flag 1) and xterm's modified keys: the forms
// measured from kitty 0.26, tmux 3.3 with extended-keys on, and xterm's
// "CSI 27 ; mod ; key ~", each to the pair the PC gives for the key.
TEST(TerminalInputDecoder, ExtendedFormsGiveThePcPairs) {
  // In the "u" form the key code comes first, in xterm's form after the modifier. Modifier 197 is
  // 196 + 1: Num Lock 128, Caps Lock 64 and Ctrl 4, and the locks are ignored. A number after a
  // colon in the modifier field is the event, 2 for repeat and 3 for release; in the code field
  // the first number counts, so "97:65" is a. Meta (9 - 1 = 8) is taken as Alt. Ctrl-[ and Esc
  // share character 1B and differ only in scan code.
  RunTable({
      {"kitty Esc", {"\x1b[27u"}, "1B/01"},
      {"kitty Ctrl-Enter", {"\x1b[13;5u"}, "0A/1C"},
      {"kitty Alt-x", {"\x1b[120;3u"}, "00/2D"},
      {"kitty Alt-Shift-x", {"\x1b[120;4u"}, "00/2D"},
      {"kitty Ctrl-Shift-x", {"\x1b[120;6u"}, "18/2D"},
      {"kitty Alt-1", {"\x1b[49;3u"}, "00/78"},
      {"kitty Alt-=", {"\x1b[61;3u"}, "00/83"},
      {"kitty Ctrl-2 is NUL", {"\x1b[50;5u"}, "00/03"},
      {"kitty Ctrl-[", {"\x1b[91;5u"}, "1B/1A"},
      {"kitty Alt-Enter", {"\x1b[13;3u"}, "00/1C"},
      {"kitty Alt-Esc", {"\x1b[27;3u"}, "00/01"},
      {"kitty Ctrl-Tab", {"\x1b[9;5u"}, "00/94"},
      {"kitty Alt-Backspace", {"\x1b[127;3u"}, "00/0E"},
      {"kitty keypad Home (Num Lock off)", {"\x1b[57423u"}, "00/47"},
      {"kitty keypad 5 (Num Lock off)", {"\x1b[57427u"}, "00/4C"},
      {"kitty keypad 7 (Num Lock on)", {"\x1b[57406u"}, "37/47"},
      {"kitty keypad . (Num Lock on)", {"\x1b[57409u"}, "2E/53"},
      {"kitty Ctrl-keypad 7", {"\x1b[57406;5u"}, "00/77"},
      {"kitty keypad Enter", {"\x1b[57414u"}, "0D/1C"},
      {"kitty Alt-keypad Enter", {"\x1b[57414;3u"}, "00/A6"},
      {"kitty Ctrl-keypad +", {"\x1b[57413;5u"}, "00/90"},
      {"kitty keypad Delete", {"\x1b[57426u"}, "00/53"},
      {"kitty Ctrl-keypad Up", {"\x1b[57419;5u"}, "00/8D"},
      {"kitty with Caps Lock and Num Lock reported", {"\x1b[97;197u"}, "01/1E"},
      {"kitty repeat event is a key", {"\x1b[97;5:2u"}, "01/1E"},
      {"kitty release event is no key", {"\x1b[97;5:3u"}, ""},
      {"kitty alternate keys in the code field", {"\x1b[97:65;6u"}, "01/1E"},
      {"kitty Ctrl-Shift-Up", {"\x1b[1;6A"}, "00/8D"},
      {"kitty Shift-F5", {"\x1b[15;2~"}, "00/58"},
      {"kitty F3", {"\x1b[13~"}, "00/3D"},
      {"kitty Alt-F12", {"\x1b[24;3~"}, "00/8C"},
      {"another layout's character", {"\x1b[233u"}, "82/00"},
      {"tmux Ctrl-Enter", {"\x1b[13;5u"}, "0A/1C"},
      {"tmux Shift-Tab", {"\x1b[9;2u"}, "00/0F"},
      {"tmux Ctrl-Backspace", {"\x1b[127;5u"}, "7F/0E"},
      {"xterm Ctrl-Enter", {"\x1b[27;5;13~"}, "0A/1C"},
      {"xterm Ctrl-Tab", {"\x1b[27;5;9~"}, "00/94"},
      {"xterm Ctrl-a", {"\x1b[27;5;97~"}, "01/1E"},
      {"xterm Alt-Shift-! is Alt-1", {"\x1b[27;4;33~"}, "00/78"},
      {"xterm Meta-x counts as Alt", {"\x1b[27;9;120~"}, "00/2D"},
      {"xterm Shift-space", {"\x1b[27;2;32~"}, "20/39"},
  });
}

// What the PC has no pair for, and what cannot be a key, gives nothing;
// the bytes after it are decoded afresh.
TEST(TerminalInputDecoder, ExtendedFormsWithoutAPcPairGiveNothing) {
  // The q must come out alone as 71/10, which shows the sequence was consumed up to its final byte
  // and no further. In the last row the control character breaks the sequence off, so its rest,
  // "5u", is typed as two keys.
  RunTable({
      {"Ctrl-1", {"\x1b[49;5uq"}, "71/10"},
      {"Ctrl-;", {"\x1b[59;5uq"}, "71/10"},
      {"Alt-keypad 7 types by code", {"\x1b[57406;3uq"}, "71/10"},
      {"keypad =", {"\x1b[57415uq"}, "71/10"},
      {"F13", {"\x1b[57376uq"}, "71/10"},
      {"Shift alone", {"\x1b[57441;2uq"}, "71/10"},
      {"Alt with another layout's character", {"\x1b[233;3uq"}, "71/10"},
      {"a code beyond Unicode", {"\x1b[99999999uq"}, "71/10"},
      {"no code", {"\x1b[uq"}, "71/10"},
      {"no code with a modifier", {"\x1b[;5uq"}, "71/10"},
      {"modifier 0", {"\x1b[97;0uq"}, "71/10"},
      {"a C0 code without a key", {"\x1b[1;5uq"}, "71/10"},
      {"xterm form cut short", {"\x1b[27;5~q"}, "71/10"},
      {"xterm form with an unknown code", {"\x1b[27;5;57376~q"}, "71/10"},
      {"intermediate byte", {"\x1b[97 uq"}, "71/10"},
      {"control character inside", {"\x1b[13;\x01" "5u"}, "01/1E 35/06 75/16"},
  });
}

TEST(TerminalInputDecoder, ExtendedFormsSplitAcrossReads) {
  // Digits gather across reads: "574" and "23" must make 57423, keypad Home, and not two numbers.
  RunTable({
      {"esc | [27u", {"\x1b", "[27u"}, "1B/01"},
      {"byte by byte", {"\x1b", "[", "1", "3", ";", "5", "u"}, "0A/1C"},
      {"xterm form split in the middle", {"\x1b[27;5", ";13~"}, "0A/1C"},
      {"keypad code split", {"\x1b[574", "23u"}, "00/47"},
      {"two in one read", {"\x1b[27u\x1b[27u"}, "1B/01 1B/01"},
  });
}

// Keys in the extended forms are marked so (the keyboard tells from them
// which encoding the terminal speaks); the classic forms are not.
TEST(TerminalInputDecoder, ExtendedFormsAreMarked) {
  const struct {
    const char* bytes;
    bool extended;
  } cases[] = {
      {"\x1b[13;5u", true}, {"\x1b[27;5;13~", true}, {"\x1b[1;5A", false},
      {"\x1b\x1b", false},  {"a", false},            {"\x1b[Z", false},
  };
  for (const auto& c : cases) {
    std::vector<InputItem> out = DecodeTerminalInput({c.bytes});
    // Stops before out[0] is read from an empty list. The message starts one byte in, so that a
    // failure does not print a raw ESC to the terminal.
    ASSERT_FALSE(out.empty()) << c.bytes + 1;
    EXPECT_EQ(out[0].extended, c.extended) << c.bytes + 1;
  }
}

// The answers to the keyboard queries, whenever they come (alone, split,
// between keys, after the keys typed meanwhile), are replies and never keys;
// other answers and unknown private forms give nothing at all.
TEST(TerminalInputDecoder, RepliesToTheQueriesAreNoKeys) {
  // Names the items by kind, replies included, since Describe leaves those out. A reply other than
  // KeyboardFlags is named "attributes".
  auto replies = [](std::initializer_list<std::string_view> reads) {
    std::string s;
    for (const InputItem& it : DecodeTerminalInput(reads)) {
      if (!s.empty()) s += ' ';
      if (it.kind == InputItem::Kind::Reply)
        s += it.reply == TerminalReply::KeyboardFlags ? "flags" : "attributes";
      else if (it.kind == InputItem::Kind::Key)
        s += "key";
      else
        s += "mouse";
    }
    return s;
  };
  // The reply counts whatever flags it carries: 0 here, 31 and 1 below. Both answers may arrive in
  // one read and keep their order.
  EXPECT_EQ(replies({"\x1b[?0u\x1b[?62;22c"}), "flags attributes");
  EXPECT_EQ(replies({"\x1b[?1;2c"}), "attributes");
  // The cut falls right after the "?", before it is known which answer this is, and the keys on
  // both sides keep their places.
  EXPECT_EQ(replies({"a\x1b[?", "31u", "b"}), "key flags key");
  EXPECT_EQ(replies({"\x1b", "[", "?", "6", "4", ";", "c"}), "attributes");
  EXPECT_EQ(replies({"\x1b[>1;4000;0c"}), "");  // secondary attributes
  // A private "m", a mode report with an intermediate "$" and an unknown final byte: all are
  // consumed whole, with none of their characters typed.
  EXPECT_EQ(replies({"\x1b[?4;2m\x1b[?2026;2$y\x1b[?x"}), "");
  EXPECT_EQ(replies({"\x1b[?1u"}), "flags");
}

}  // namespace
}  // namespace keb
