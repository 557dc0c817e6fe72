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

}  // namespace trundle
