// The main menu, the attribute and message-slot menus, the colour menus,
// and the two preview windows.
#pragma once

#include "screenlib/core/types.h"
#include "screenlib/menu/menu_engine.h"

namespace keb {

struct Library;
struct AppState;

// Builds and runs the main menu once.
void RunMainMenu(Library& lib);

void EditPaletteEntry(Library& lib);
void EditMessageColours(Library& lib);
void PaletteAttributeMenu(Library& lib);
void MessageSlotMenu(Library& lib);
void BackgroundMenu(Library& lib);
void ForegroundMenu(Library& lib);
void MessageColourMenu(Library& lib);
int ShowPalettePreview(Library& lib);
int ShowMessagePreview(Library& lib);

int OnMainChoice(Library& lib, int value, ListEntry** current, const CallbackWords& words);
int OnAttributeChoice(Library& lib, int value, ListEntry** current, const CallbackWords& words);
int OnSlotChoice(Library& lib, int value, ListEntry** current, const CallbackWords& words);
int OnBackground(Library& lib, int value, ListEntry** current, const CallbackWords& words);
int OnForeground(Library& lib, int value, ListEntry** current, const CallbackWords& words);
int OnMessageColour(Library& lib, int value, ListEntry** current, const CallbackWords& words);

// The application's state, reached from the library the callbacks are given.
AppState& App(Library& lib);

}  // namespace keb
