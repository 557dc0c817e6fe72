// The mouse on the sprite (press, carry, pat, throw, drop) and the context menu.
#pragma once

#include "pet/pet.h"

#include <string>

namespace trundle {

// Pointer positions are physical screen pixels.
void pressPet(Pet& p, PointD pointer);
void movePet(Pet& p, PointD pointer);
void releasePet(Pet& p);

Json contextItems(const Pet& p);
void requestContextMenu(Pet& p, PointD pointer);
// Returns true when the pet asked for its own window to close (nothing may follow).
bool runMenuAction(Pet& p, const std::string& id);

}  // namespace trundle
