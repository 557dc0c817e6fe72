// The controller's reminder schedule: when each enabled reminder is next due, and which
// pets show the due ones.
#pragma once

#include "core/json.h"
#include "core/loop.h"
#include "model/settings.h"

#include <string>
#include <vector>

namespace trundle {

struct ScheduledReminder {
    std::string id;
    int every = 0;      // minutes
    double nextAt = 0;  // wall-clock milliseconds
    bool operator==(const ScheduledReminder&) const = default;
};

// Insertion order, one entry per enabled reminder.
using ReminderSchedule = std::vector<ScheduledReminder>;

struct ReminderShown {
    std::string label;  // the pet that shows it
    std::string text;
    bool operator==(const ReminderShown&) const = default;
};

inline constexpr double REMINDER_RETRY_MS = 60000;

// Brings `schedule` in line with `reminders` at wall time `now` and picks a pet from `labels`
// for each due reminder (appended to `shown`). While `blocked` (paused or hidden) or without
// pets a due reminder is retried a minute later. Returns whether the schedule changed.
bool checkReminders(ReminderSchedule& schedule, const std::vector<Reminder>& reminders, double now,
                    bool blocked, const std::vector<std::string>& labels, Random& random,
                    std::vector<ReminderShown>& shown);

// The payload of trundle:reminders-state: reminder id to its next time.
Json remindersStateJson(const ReminderSchedule& schedule);

}  // namespace trundle
