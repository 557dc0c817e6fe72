// Chatter, reports to the other pets, greetings, chases and reminders.
#pragma once

#include "pet/pet.h"

namespace trundle {

void chatterTick(Pet& p, double now);
void socialTick(Pet& p, double now);
void reportSelf(Pet& p, double now);

// Handlers of `trundle:me` and `trundle:remind`.
void receiveReport(Pet& p, const Json& report);
void receiveReminder(Pet& p, const Json& payload);

void littleJump(Pet& p);

// Whether another pet counts as this one's neighbour: on the floor, standing on the same
// surface (the work area's floor or the same window) and at about the same height.
bool isNeighbour(const Pet& p, const OtherPet& other);

}  // namespace trundle
