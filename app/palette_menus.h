// The main menu, the attribute and message-slot menus, the colour menus,
// and the two preview windows.
#pragma once

#include "screenlib/core/types.h"
#include "screenlib/menu/menu_engine.h"

namespace keb {

struct Library;
struct AppState;
class Overlay;
class Lists;
class ErrorSink;
class WindowManager;
class MessageWindows;
class Animation;
class DirectText;

// What the palette menus, their previews and their callbacks work on: the
// few parts of the library they use and the program's state.
struct PaletteMenus {
  PaletteMenus(Library& lib, AppState& app);
  Overlay& overlay;
  Lists& lists;
  ErrorSink& errors;
  MenuEngine& menus;
  WindowManager& windows;
  MessageWindows& messageWindows;
  Animation& animation;
  DirectText& directText;
  AppState& app;
};

// Builds and runs the main menu once, on the library's parts and the
// program's state set in it.
void RunMainMenu(Library& lib);
void RunMainMenu(PaletteMenus& m);

void EditPaletteEntry(PaletteMenus& m);
void EditMessageColours(PaletteMenus& m);
void PaletteAttributeMenu(PaletteMenus& m);
void MessageSlotMenu(PaletteMenus& m);
void BackgroundMenu(PaletteMenus& m);
void ForegroundMenu(PaletteMenus& m);
void MessageColourMenu(PaletteMenus& m);
int ShowPalettePreview(PaletteMenus& m);
int ShowMessagePreview(PaletteMenus& m);

int OnMainChoice(PaletteMenus& m, int value, ListEntry** current, const CallbackWords& words);
int OnAttributeChoice(PaletteMenus& m, int value, ListEntry** current, const CallbackWords& words);
int OnSlotChoice(PaletteMenus& m, int value, ListEntry** current, const CallbackWords& words);
int OnBackground(PaletteMenus& m, int value, ListEntry** current, const CallbackWords& words);
int OnForeground(PaletteMenus& m, int value, ListEntry** current, const CallbackWords& words);
int OnMessageColour(PaletteMenus& m, int value, ListEntry** current, const CallbackWords& words);

// The application's state, as the program set it in the library.
AppState& App(Library& lib);

}  // namespace keb
