// Windows that the window manager leaves alone, and the stacking we then keep for them
// ourselves. Needs the toolkit's own display connection, like window_move.h.
#pragma once

#include <cstdint>
#include <functional>

namespace trundle::platform {

// Whether windows that never take the focus (the pets) are kept out of the window manager's
// hands here. They are on X11: a window manager adds a round trip to every move, and Wayland
// compositors running X11 clients re-centre a managed window that asks to move. Windows
// places such windows itself, and there the toolkit's always-on-top flags do the stacking.
bool selfStackedWindows();

// Keeps an unmanaged window in a layer: above every managed window of other programs, or
// just above the desktop window (at the bottom of the stack where there is none). Applies at
// once, and again whenever the window manager changes the stacking.
void keepInLayer(std::uintptr_t window, bool bottom);
// Restacks now (a window just shown, say); cheap when everything is in place.
void restackLayers();
// A managed window of ours (the menu, the panel): the pets stay under it.
void noteOwnWindow(std::uintptr_t window);
// Before a window goes away.
void forgetWindow(std::uintptr_t window);

// The screen saver or lock as the display server sees it; false where it cannot tell.
bool screenSaverActive();
// Called on the GUI thread with the new state whenever it changes. One watcher at a time;
// an empty function stops watching.
void watchScreenSaver(std::function<void(bool active)> changed);

}  // namespace trundle::platform
