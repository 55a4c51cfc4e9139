/*
 * Drives the palette menus through scripted input and checks what they leave on the screen, in the
 * palette table and in the application state. A test builds and starts a session, queues picks and
 * keys, then calls RunMainMenu, which works through that queue until the menus are left. Stages
 * are callbacks placed in the same queue: they run while a menu is open, so they can inspect it
 * and queue the keys that follow. A few tests call preview or menu functions directly for states
 * the menus themselves do not offer. A fresh session per case keeps edits from carrying over.
 */
#include "app/palette_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/app_session.h"
#include "tools/kebres/resource_compiler.h"

namespace keb::apptest {
namespace {

using test::ScriptedInput;
namespace keys = test::keys;

using Bytes = std::vector<uint8_t>;

// Colour names by colour number.
constexpr MessageNumber kColourNames[16] = {
    Msg(33143), Msg(33136), Msg(33139), Msg(33141), Msg(33137), Msg(33140),
    Msg(33151), Msg(33149), Msg(33150), Msg(33144), Msg(33145), Msg(33146),
    Msg(33147), Msg(33148), Msg(33138), Msg(33142),
};

// Indexed by message slot. The preview checks compare these texts cell by cell with the screen, so
// a changed sample in the program must be changed here too.
const char* const kSamples[kMessageSlots] = {
    "To: Header Text", "Re: Extended...", "In a message to", " JT> Quoted...",
    "Not Quoted...",   "--- KEB 286/OVL", " * Origin: LUN",
};

// Positions in the main menu and the attribute menu.
constexpr int kMessageColoursItem = 6;
// Items 0 to 2 of the attribute menu set the foreground of the normal, intense and reverse byte.
// Item 3 sets one background for the normal and intense bytes together, item 4 that of the reverse
// byte.
constexpr int kNormalForegroundItem = 0;
constexpr int kNormalBackgroundItem = 3;
constexpr int kReverseBackgroundItem = 4;

// The message colour menu leaves out black (0) and dark grey (8).
int MessageColourPosition(int colour) { return colour - (colour > 8 ? 2 : 1); }

// Looks the texts up by message number, so the expectations follow the library's own wording. The
// order of the numbers is kept, because callers compare the result with the items from top to
// bottom.
std::vector<std::string> Texts(Library& lib, const std::vector<MessageNumber>& messages) {
  std::vector<std::string> out;
  for (MessageNumber m : messages) out.push_back(ItemText(lib, m));
  return out;
}

// Expected items of a colour menu: 8 gives the background colours, 16 the foreground colours. With
// withoutLetterless, 0 and 8 drop out, so a count of 16 yields the 14 items of the message colour
// menu.
std::vector<MessageNumber> Colours(int count, bool withoutLetterless = false) {
  std::vector<MessageNumber> out;
  for (int v = 0; v < count; ++v)
    if (!withoutLetterless || (v != 0 && v != 8)) out.push_back(kColourNames[v]);
  return out;
}

// Both ends are included, and a last number below the first gives an empty list. The short table
// test relies on that: with no entries it asks for 33130 to 33129.
std::vector<MessageNumber> Range(unsigned first, unsigned last) {
  std::vector<MessageNumber> out;
  for (unsigned m = first; m <= last; ++m) out.push_back(Msg(m));
  return out;
}

TEST(PaletteMenus, EachMenuShowsItsItemsInPlace) {
  struct Case {
    const char* what;
    std::vector<int> path;  // items picked to reach the menu
    int top, left;          // where its window stands
    MessageNumber title;
    std::vector<MessageNumber> items;
  };
  // Six palette entries come first, then the message colours item, which therefore stands at
  // position 6.
  std::vector<MessageNumber> mainItems = Range(33130, 33135);
  mainItems.push_back(Msg(33194));
  const std::vector<MessageNumber> attributeItems = {Msg(33189), Msg(33156), Msg(33190),
                                                     Msg(33152), Msg(33153)};
  const Case cases[] = {
      {"main", {}, 4, 30, 3, mainItems},
      {"attribute", {1}, 4, 0, Msg(33191), attributeItems},
      {"message slot", {kMessageColoursItem}, 4, 4, Msg(33191), Range(33195, 33201)},
      {"background", {1, kNormalBackgroundItem}, 8, 55, Msg(33193), Colours(8)},
      {"foreground", {1, kNormalForegroundItem}, 4, 56, Msg(33193), Colours(16)},
      {"message colour", {kMessageColoursItem, 2}, 5, 56, Msg(33193), Colours(16, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppSession s;
    s.t.Start();
    for (int position : c.path) Pick(s.t.input, position);
    // Set inside the stage and checked after the run. If the picks led nowhere and the stage did
    // not run, its expectations would be skipped without a failure.
    bool reached = false;
    s.t.input.Stage([&] {
      reached = true;
      Window* w = s.Current();
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(ShownItems(s.t.screen, *w), Texts(s.lib, c.items));
      EXPECT_EQ(w->titleText, ItemText(s.lib, c.title));
      // The frame takes the window's top row, so the title is looked for one row below it, on the
      // screen as well as in the window's data.
      EXPECT_NE(s.t.screen.Row(w->params.top + 1).find(ItemText(s.lib, c.title)), std::string::npos);
      EXPECT_EQ(w->params.top, c.top);
      EXPECT_EQ(w->params.left, c.left);
      // One Escape for each menu opened by the path and one more for the main menu. The path {1,
      // 3} needs three: background, attribute, main.
      for (std::size_t i = 0; i <= c.path.size(); ++i) s.t.input.Key(keys::Esc);
    });
    RunMainMenu(s.lib);
    EXPECT_TRUE(reached);
    // 0xFF is the choice left behind when the main menu is ended with Escape.
    EXPECT_EQ(s.app.mainChoice, 0xFF);
    EXPECT_EQ(s.app.paletteChanged, 0);
  }
}

TEST(PaletteMenus, ALetterChoosesTheMainItemOfThatHotLetterOnly) {
  // "Message colours" has the hot letter C: M, the first letter of its text,
  // names no item and beeps; C opens its menu, T the title line's.
  struct Case {
    std::string typed;
    int bells;
    int chosen;               // the main item chosen, or -1: none
    MessageNumber firstItem;  // the first item of the menu that opens
  };
  const Case cases[] = {
      {"m", 1, -1, 0},
      {"c", 0, kMessageColoursItem, Msg(33195)},
      {"C", 0, kMessageColoursItem, Msg(33195)},
      {"mt", 1, 1, Msg(33189)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AppSession s;
    s.t.Start();
    // Drops what start-up wrote to the console, so that the text compared at the end holds nothing
    // but the bells of the typed letters.
    s.t.console.text.clear();
    s.t.input.Text(c.typed.c_str());
    int chosen = -1;
    s.t.input.Stage([&] {
      Window* w = s.Current();
      ASSERT_NE(w, nullptr);
      // Message 3 is the main menu's title. If it is still showing, the letter chose nothing and
      // chosen stays -1; any other title means a submenu has opened.
      if (w->titleText != ItemText(s.lib, 3)) {
        chosen = s.app.mainChoice;
        EXPECT_EQ(ShownItems(s.t.screen, *w).at(0), ItemText(s.lib, c.firstItem));
      }
      // The first Escape closes the submenu and the second the main menu. When no submenu opened,
      // the first one already ends the run.
      s.t.input.Keys({keys::Esc, keys::Esc});
    });
    RunMainMenu(s.lib);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(s.t.console.text, std::string(c.bells, '\x07'));
  }
}

// Entry 2 as loaded: a blinking normal byte, an intense byte, a blinking
// reverse byte, and blink bytes that do not follow them yet.
const Bytes kLoaded = {0x9E, 0x2B, 0xC4, 0x01, 0x02, 0x03};

// In an attribute byte the low four bits are the foreground, the next three the background and the
// top bit blink. Bytes 3 to 5 are the blinking copies of bytes 0 to 2. Foreground 15 on 0x9E keeps
// background 1 and clears blink, giving 0x1F, and its copy becomes 0x9F. Copies of bytes that were
// not edited keep their loaded 0x02 and 0x03. Choosing the colour already set writes nothing, so
// even a stale copy stays.
TEST(PaletteMenus, ColourChoicesEditTheEntryBytes) {
  struct Case {
    const char* what;
    int attributeItem;
    int colour;  // -1: take the colour the menu starts on
    Bytes expected;
  };
  const Case cases[] = {
      {"normal foreground white", 0, 15, {0x1F, 0x2B, 0xC4, 0x9F, 0x02, 0x03}},
      {"intense foreground blue", 1, 1, {0x9E, 0x21, 0xC4, 0x01, 0xA1, 0x03}},
      {"reverse foreground black", 2, 0, {0x9E, 0x2B, 0x40, 0x01, 0x02, 0xC0}},
      {"normal and intense background cyan", 3, 3, {0x3E, 0x3B, 0xC4, 0xBE, 0xBB, 0x03}},
      {"reverse background brown", 4, 6, {0x9E, 0x2B, 0x64, 0x01, 0x02, 0xE4}},
      {"normal foreground already yellow", 0, 14, kLoaded},
      {"intense foreground already light cyan", 1, 11, kLoaded},
      {"reverse foreground already red", 2, 4, kLoaded},
      // The pair's background is compared with the normal byte.
      {"normal background already blue", 3, 1, kLoaded},
      {"reverse background already red", 4, 4, kLoaded},
      // Foreground menus start on the current colour.
      {"normal foreground as it starts", 0, -1, kLoaded},
      {"reverse foreground as it starts", 2, -1, kLoaded},
      // The pair's menu starts on the intense byte's background (green).
      {"pair background as it starts", 3, -1, {0x2E, 0x2B, 0xC4, 0xAE, 0xAB, 0x03}},
      // A blinking byte matches no colour: the menu starts on black.
      {"reverse background as it starts", 4, -1, {0x9E, 0x2B, 0x04, 0x01, 0x02, 0x84}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppSession s;
    s.t.Start();
    s.SetEntry(2, kLoaded);
    // Taken before the menus run, because they edit the table in place and the untouched entries
    // are compared with these values afterwards.
    const PaletteTable before = s.lib.overlay.second;
    ScriptedInput& in = s.t.input;
    Pick(in, 2);
    Pick(in, c.attributeItem);
    // In these menus an item's position equals its colour number, so the colour can be picked
    // directly. Enter alone accepts the item the menu starts on.
    if (c.colour >= 0)
      Pick(in, c.colour);
    else
      in.Key(keys::Enter);
    // Choosing a colour returns to the attribute menu, so two Escapes remain: one for that menu
    // and one for the main menu. Done() then confirms that no key was left over.
    in.Keys({keys::Esc, keys::Esc});
    RunMainMenu(s.lib);
    EXPECT_TRUE(in.Done());
    EXPECT_EQ(s.app.mainChoice, 0xFF);
    EXPECT_EQ(s.Entry(2), c.expected);
    // The flag must stay 0 when the choice changed no byte, not merely when no choice was made.
    EXPECT_EQ(s.app.paletteChanged, c.expected == kLoaded ? 0 : 1);
    for (int e = 0; e < before.count; ++e) {
      if (e == 2) continue;
      EXPECT_EQ(s.Entry(e), Bytes(before.entries[e].attr, before.entries[e].attr + 6)) << e;
    }
    EXPECT_EQ(std::string(s.app.colourLetters), "CGBwYMR");
  }
}

// A slot's colour and its letter must change together. Dark colours have small letters and bright
// ones capitals: 1 is b and 9 is B. Colour 5 is n, while its bright partner 13 is M. The last two
// cases choose the colour a slot already has, by Enter and by position, and must not count as a
// change.
TEST(PaletteMenus, MessageSlotsTakeTheChosenColourAndItsLetter) {
  struct Case {
    int slot;
    int colour;  // -1: take the colour the menu starts on
    const char* letters;
  };
  const Case cases[] = {
      {0, 1, "bGBwYMR"},  {1, 2, "CgBwYMR"},  {2, 7, "CGwwYMR"}, {3, 9, "CGBBYMR"},
      {4, 6, "CGBwyMR"},  {5, 5, "CGBwYnR"},  {6, 15, "CGBwYMW"}, {3, -1, "CGBwYMR"},
      {0, 11, "CGBwYMR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " colour " << c.colour);
    AppSession s;
    s.t.Start();
    const PaletteTable before = s.lib.overlay.second;
    ScriptedInput& in = s.t.input;
    Pick(in, kMessageColoursItem);
    Pick(in, c.slot);
    // The menu lacks colours 0 and 8, so positions and colour numbers differ: colour 7 is at
    // position 6, 9 at 7 and 15 at 13.
    if (c.colour >= 0)
      Pick(in, MessageColourPosition(c.colour));
    else
      in.Key(keys::Enter);
    in.Keys({keys::Esc, keys::Esc});
    RunMainMenu(s.lib);
    EXPECT_TRUE(in.Done());
    // The colours a session starts with, which match the letters CGBwYMR slot by slot. Only the
    // slot under test may differ from them.
    uint16_t want[kMessageSlots] = {11, 10, 9, 7, 14, 13, 12};
    if (c.colour >= 0) want[c.slot] = static_cast<uint16_t>(c.colour);
    for (int slot = 0; slot < kMessageSlots; ++slot) EXPECT_EQ(s.app.messageColours[slot], want[slot]) << slot;
    EXPECT_EQ(std::string(s.app.colourLetters), c.letters);
    // Comparing the letters is enough to tell whether an edit took place, since each colour
    // offered has a letter of its own.
    EXPECT_EQ(s.app.paletteChanged, std::string(c.letters) != "CGBwYMR" ? 1 : 0);
    for (int e = 0; e < before.count; ++e)
      EXPECT_EQ(s.Entry(e), Bytes(before.entries[e].attr, before.entries[e].attr + 6)) << e;
  }
}

// Calls the callback directly, because the menu does not list black or dark grey and cannot
// deliver 16 or -2. Slot 2 starts with colour 9 and must keep it, along with its letter and the
// unchanged flag.
TEST(PaletteMenus, ColoursWithoutALetterAreNeverStored) {
  for (int colour : {0, 8, 16, -2}) {
    SCOPED_TRACE(colour);
    AppSession s;
    s.t.Start();
    s.app.slotChoice = 2;
    EXPECT_EQ(OnMessageColour(s.menus, colour, nullptr, CallbackWords{}), 0);
    EXPECT_EQ(s.app.messageColours[2], 9);
    EXPECT_EQ(std::string(s.app.colourLetters), "CGBwYMR");
    EXPECT_EQ(s.app.paletteChanged, 0);
  }
}

// Checks the palette preview: frame and title at its place, the three
// sample rows in the attributes of the entry's first three bytes.
void ExpectPalettePreview(AppSession& s, const Bytes& entry) {
  static const char* const kRows[3] = {"Normal", "Intense", "Reverse"};
  const CellScreen& screen = s.t.screen;
  Window* w = s.lib.windows.WindowAt(s.app.previewWindow);
  ASSERT_NE(w, nullptr);
  // The height of 7 is made up of two frame rows, the title, its separator and three samples. The
  // width of 20 is two frame columns and 18 columns of text.
  EXPECT_EQ(w->params.top, 16);
  EXPECT_EQ(w->params.left, 4);
  EXPECT_EQ(w->params.height, 7);
  EXPECT_EQ(w->params.width, 20);
  EXPECT_EQ(TrimRight(screen.Text(17, 5, 18)), " Current Palette");
  // Below the title and its separator: rows 19 to 21, columns 5 to 22.
  EXPECT_EQ(w->innerTop, 19);
  EXPECT_EQ(w->innerLeft, 5);
  for (int r = 0; r < 3; ++r) {
    const std::string text = kRows[r];
    // The label is padded to the full 18 columns, so leftovers behind a short word would show up.
    // The attribute loop covers the same width, blanks included.
    EXPECT_EQ(screen.Text(19 + r, 5, 18), text + std::string(18 - text.size(), ' '));
    for (int col = 5; col < 23; ++col) EXPECT_EQ(screen.AttrAt(19 + r, col), entry[r]) << r << "," << col;
  }
}

TEST(PaletteMenus, PalettePreviewShowsTheEntryAndFollowsEachEdit) {
  for (int entry : {1, 5}) {
    SCOPED_TRACE(entry);
    AppSession s;
    s.t.Start();
    const Bytes loaded = {0x4A, 0x5B, 0x6C, 0xCA, 0xDB, 0xEC};
    s.SetEntry(entry, loaded);
    // Row 19 is the preview's first sample row. Its contents before the run show later whether the
    // closed window gave the screen back.
    const std::string backdrop = s.t.screen.Row(19);
    ScriptedInput& in = s.t.input;
    Pick(in, entry);
    s.t.input.Stage([&] {
      ExpectPalettePreview(s, loaded);
      Pick(in, kNormalForegroundItem);
      Pick(in, 14);
    });
    // The picks queued by the first stage are used up before this one runs, so it sees the preview
    // after the edit. Yellow (14) turns 0x4A into 0x4E and its blinking copy 0xCA into 0xCE.
    s.t.input.Stage([&] {
      ExpectPalettePreview(s, {0x4E, 0x5B, 0x6C, 0xCE, 0xDB, 0xEC});
      in.Keys({keys::Esc, keys::Esc});
    });
    RunMainMenu(s.lib);
    // Proves that both stages ran, and with them the expectations they contain.
    EXPECT_EQ(s.t.input.StagesLeft(), 0u);
    // Leaving the attribute menu takes the preview away.
    EXPECT_EQ(s.t.screen.Row(19), backdrop);
    EXPECT_EQ(s.lib.windows.WindowAt(s.app.previewWindow), nullptr);
  }
}

// Compares the whole attribute with the slot's colour number. As that number is at most 15, a
// match also means a black background without blink. The colours are read from the session at the
// time of the call, so the same check serves before and after an edit.
void ExpectMessagePreview(AppSession& s) {
  const CellScreen& screen = s.t.screen;
  for (int slot = 0; slot < kMessageSlots; ++slot) {
    const std::string sample = kSamples[slot];
    EXPECT_EQ(screen.Text(16 + slot, 6, static_cast<int>(sample.size())), sample) << slot;
    for (int i = 0; i < static_cast<int>(sample.size()); ++i)
      EXPECT_EQ(screen.AttrAt(16 + slot, 6 + i), s.app.messageColours[slot]) << slot << "," << i;
  }
}

TEST(PaletteMenus, MessagePreviewWritesEachSampleInItsColourOnBlack) {
  AppSession s;
  s.t.Start();
  // Each value differs from the slot's starting colour, so a preview drawn from the starting
  // colours instead of the current ones would fail.
  const uint16_t loaded[kMessageSlots] = {1, 2, 3, 4, 5, 6, 15};
  std::copy(loaded, loaded + kMessageSlots, s.app.messageColours);
  const std::string backdrop = s.t.screen.Row(16);
  ScriptedInput& in = s.t.input;
  Pick(in, kMessageColoursItem);
  s.t.input.Stage([&] {
    ExpectMessagePreview(s);
    Pick(in, 0);
    Pick(in, MessageColourPosition(14));
  });
  s.t.input.Stage([&] {
    // Pins the edit itself, since the preview check follows whatever colour is stored and would
    // also pass if nothing had changed.
    EXPECT_EQ(s.app.messageColours[0], 14);
    ExpectMessagePreview(s);
    in.Keys({keys::Esc, keys::Esc});
  });
  RunMainMenu(s.lib);
  EXPECT_EQ(s.t.input.StagesLeft(), 0u);
  EXPECT_EQ(s.t.screen.Row(16), backdrop);
}

TEST(PaletteMenus, EscapeInAColourMenuChangesNothingAndRebuildsThePreview) {
  struct Case {
    const char* what;
    int mainItem, subItem;
    int row, col;  // a cell of the preview's samples
    std::string sample;
  };
  // The cells follow from the preview layouts: the Reverse sample is the third row from 19, hence
  // 21, and message slot 4 stands at 16 + 4 = 20.
  const Case cases[] = {
      {"foreground", 0, kNormalForegroundItem, 19, 5, "Normal"},
      {"background", 3, kReverseBackgroundItem, 21, 5, "Reverse"},
      {"message colour", kMessageColoursItem, 4, 20, 6, "Not Quoted..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppSession s;
    s.t.Start();
    const PaletteTable before = s.lib.overlay.second;
    ScriptedInput& in = s.t.input;
    Pick(in, c.mainItem);
    Pick(in, c.subItem);
    const std::string scribble(c.sample.size(), 'x');
    s.t.input.Stage([&] {
      // Spoil the preview on the screen: only rebuilding it brings it back.
      s.t.screen.PutText(c.row, c.col, reinterpret_cast<const uint8_t*>(scribble.data()),
                         static_cast<int>(scribble.size()));
      in.Key(keys::Esc);
    });
    // Runs back in the parent menu, after the Escape has closed the colour menu and the preview
    // has been drawn again.
    s.t.input.Stage([&] {
      EXPECT_EQ(s.t.screen.Text(c.row, c.col, static_cast<int>(c.sample.size())), c.sample);
      in.Keys({keys::Esc, keys::Esc});
    });
    RunMainMenu(s.lib);
    EXPECT_EQ(s.t.input.StagesLeft(), 0u);
    EXPECT_EQ(s.app.paletteChanged, 0);
    for (int e = 0; e < before.count; ++e)
      EXPECT_EQ(s.Entry(e), Bytes(before.entries[e].attr, before.entries[e].attr + 6)) << e;
    EXPECT_EQ(std::string(s.app.colourLetters), "CGBwYMR");
  }
}

// When no window can be opened, a preview must report a negative result and leave the selected
// window, its contents, the palette and the screen as they were. Otherwise it would write its
// samples into somebody else's window.
TEST(PaletteMenus, PreviewWithoutAWindowLeavesNoTrace) {
  struct Case {
    const char* what;
    int (*show)(PaletteMenus&);
  };
  const Case cases[] = {{"palette", ShowPalettePreview}, {"message", ShowMessagePreview}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppSession s;
    s.t.Start();
    s.app.mainChoice = 1;
    // Take every free window slot.
    int last = -1;
    // Opens windows until a negative handle reports that none is free. The last good handle is
    // kept, so that there is a known window to select and watch.
    for (;;) {
      int h = s.lib.windows.OpenWindow(2, 50, 3, 10, 1, 8, 0, nullptr, 0, 1, 0, 0, 0);
      if (h < 0) break;
      last = h;
    }
    ASSERT_GE(last, 0);
    s.lib.windows.SelectWindow(last);
    s.lib.windows.WinPutText(0, 0, "mine", 4);
    s.lib.windows.RefreshWindow();
    Window* mine = s.Current();
    ASSERT_NE(mine, nullptr);
    // A copy of the contents, since the window's own buffer is what a misdirected preview would
    // change.
    const std::vector<uint8_t> buffer = mine->buffer;
    std::vector<std::string> screen;
    // Text and attributes are joined, so a change of colour alone is noticed too.
    for (int r = 0; r < 25; ++r) screen.push_back(s.t.screen.Row(r) + s.t.screen.AttrRow(r));
    const int palette = s.lib.windows.GetWindowPalette();

    EXPECT_LT(c.show(s.menus), 0);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(s.t.screen.Row(r) + s.t.screen.AttrRow(r), screen[r]) << r;
    EXPECT_EQ(s.Current(), mine);
    EXPECT_EQ(mine->buffer, buffer);
    EXPECT_EQ(s.lib.windows.GetWindowPalette(), palette);
  }
}

// The overlay with only the first entries of its second palette table.
std::string OverlayWithSecondTable(int entries) {
  // Filters the overlay's source text line by line and compiles what remains, so the result is a
  // well-formed overlay that differs only in the length of its second table.
  std::string source = ReadFileBytes(SourceDir() / "data" / "overlay.txt");
  std::string out;
  bool inSecond = false;
  int kept = 0;
  std::size_t pos = 0;
  while (pos < source.size()) {
    std::size_t end = source.find('\n', pos);
    // The line end is kept with its line, so copied lines stay byte for byte the same. A last line
    // without one runs to the end of the text.
    end = end == std::string::npos ? source.size() : end + 1;
    const std::string line = source.substr(pos, end - pos);
    pos = end;
    // Each line starting with "palette" begins a new section, which ends the second table as well
    // as starting it.
    if (line.rfind("palette", 0) == 0) inSecond = line.rfind("palette 2", 0) == 0;
    // Entry lines may be indented. The npos test comes first because compare would throw for a
    // line with nothing but spaces.
    const bool entry = line.find_first_not_of(' ') != std::string::npos &&
                       line.compare(line.find_first_not_of(' '), 5, "entry") == 0;
    // The counter moves only for entry lines of the second table, as && stops before it otherwise.
    // With entries = 3, counts 0 to 2 are kept and the fourth entry onwards is dropped; with 0
    // none is kept.
    if (inSecond && entry && kept++ >= entries) continue;
    out += line;
  }
  return res::Compile(out, "overlay.txt");
}

TEST(PaletteMenus, ShortSecondTableOffersOnlyTheEntriesItHolds) {
  for (int count : {3, 1, 0}) {
    SCOPED_TRACE(count);
    AppSession s;
    const auto dir = s.t.UseTempDir();
    // Must be written before Start, which loads the overlay; the assertion on the count confirms
    // that this file was the one used.
    WriteFileBytes(dir / "$KEB.OVL", OverlayWithSecondTable(count));
    s.t.Start();
    ASSERT_EQ(s.lib.overlay.second.count, count);
    ScriptedInput& in = s.t.input;
    s.t.input.Stage([&] {
      std::vector<MessageNumber> items = Range(33130, 33130 + count - 1);
      items.push_back(Msg(33194));
      Window* w = s.Current();
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(ShownItems(s.t.screen, *w), Texts(s.lib, items));
      // The last item still leads to the message colours.
      in.Keys({keys::End, keys::Enter});
    });
    s.t.input.Stage([&] {
      // The choice is 6 whatever the item's position. With three entries the message colours stand
      // at position 3, yet must not be taken for a palette entry.
      EXPECT_EQ(s.app.mainChoice, 6);
      in.Keys({keys::Esc, keys::Esc});
    });
    RunMainMenu(s.lib);
    EXPECT_EQ(s.t.input.StagesLeft(), 0u);
    EXPECT_EQ(s.app.mainChoice, 0xFF);

    // Entries past the table are left alone: no menu, no byte written.
    const PaletteTable before = s.lib.overlay.second;
    for (int slot : {0, 1, 2, 3, 4}) {
      // Entries count from 0, so count itself is the first index past the table. The menu offers
      // no such item, which is why the choice is set by hand and the functions are called
      // directly.
      s.app.mainChoice = static_cast<uint8_t>(count);
      s.app.slotChoice = static_cast<int8_t>(slot);
      EXPECT_NO_THROW(slot < 2 ? BackgroundMenu(s.menus) : ForegroundMenu(s.menus));
      EXPECT_EQ(OnBackground(s.menus, 5, nullptr, CallbackWords{}), 0);
      EXPECT_EQ(OnForeground(s.menus, 5, nullptr, CallbackWords{}), 0);
    }
    // The loop below covers just the entries the table holds, so the size is checked separately to
    // catch an entry added by a write past the end.
    ASSERT_EQ(s.lib.overlay.second.entries.size(), before.entries.size());
    for (int e = 0; e < count; ++e)
      EXPECT_EQ(s.Entry(e), Bytes(before.entries[e].attr, before.entries[e].attr + 6)) << e;
    EXPECT_EQ(s.app.paletteChanged, 0);
  }
}

TEST(PaletteMenus, FullListStackSkipsTheMenu) {
  AppSession s;
  s.t.Start();
  int pushed = 0;
  while (s.lib.lists.PushList() != 0) ++pushed;
  // The depth with the stack full. A menu that failed to push its list must not pop one either, or
  // it would take away a list belonging to its caller.
  const int depth = s.lib.lists.StackDepth();
  bool reported = false;
  s.t.input.Stage([&] {
    // The error window waits for its key; no menu is open.
    reported = true;
    s.t.input.Key(keys::Esc);
  });
  RunMainMenu(s.lib);
  EXPECT_TRUE(reported);
  EXPECT_EQ(s.app.mainChoice, 0);  // the program shows the menu again
  EXPECT_EQ(s.lib.lists.StackDepth(), depth);
  // Each list pushed above must still be there to pop, which also empties the stack of this test's
  // lists.
  for (int i = 0; i < pushed; ++i) EXPECT_EQ(s.lib.lists.PopList(), 1);
}

TEST(PaletteMenus, MouseAloneEditsAnEntry) {
  AppSession s;
  s.t.Start();
  const Bytes loaded = s.Entry(1);
  ScriptedInput& in = s.t.input;
  // Left press and release on an item chooses it.
  auto clickItem = [&](int item) {
    // The position comes from the window open at that moment, so this has to be called from a
    // stage. Before the run there is no menu to measure.
    Window* w = s.Current();
    ASSERT_NE(w, nullptr);
    in.Click(w->innerLeft + 4, w->innerTop + item);
  };
  // The right button serves as Escape here. The bottom left corner is clicked, away from the menu
  // items.
  auto rightClick = [&] { in.Click(0, 24, 2); };
  // The five stages take one menu step each: entry 1, its normal foreground, colour 4, then two
  // right clicks to leave the attribute menu and the main menu.
  s.t.input.Stage([&] { clickItem(1); });
  s.t.input.Stage([&] { clickItem(kNormalForegroundItem); });
  s.t.input.Stage([&] { clickItem(4); });
  s.t.input.Stage(rightClick);
  s.t.input.Stage(rightClick);
  RunMainMenu(s.lib);
  EXPECT_EQ(s.t.input.StagesLeft(), 0u);
  EXPECT_EQ(s.app.mainChoice, 0xFF);
  Bytes want = loaded;
  // The mask 0x70 keeps the background and drops both blink and the old foreground. A loaded 0x1E,
  // for example, would become 0x14, with 0x94 as its blinking copy in byte 3.
  want[0] = static_cast<uint8_t>((loaded[0] & 0x70) | 4);
  want[3] = want[0] | 0x80;
  EXPECT_EQ(s.Entry(1), want);
  EXPECT_EQ(s.app.paletteChanged, 1);
}

}  // namespace
}  // namespace keb::apptest
