// The speech bubble's timing and rules, the pets' phrases and the sound occasions.
#pragma once

#include "pet/pet.h"

#include <string>

namespace trundle {

void showBubble(Pet& p, const std::string& text, double ms = 3200, bool force = false,
                bool essential = false);
void hideBubble(Pet& p);
// A phrase of a kind, from the character's own phrases or the catalogue; empty when none.
std::string pickPhrase(Pet& p, const std::string& kind);
// Plays a sound kind at the set volume when sounds are on.
void sound(Pet& p, const std::string& kind);

}  // namespace trundle
