/*
 * Keeps one countdown per enabled reminder and, when it runs out, draws a pet label to show the
 * text. The schedule belongs to the caller: entries without a listed reminder leave first, then
 * each reminder's entry is added, removed, restarted, postponed or fired. The returned flag covers
 * all of these, so a caller can tell when the state from remindersStateJson is stale.
 */
#include "roles/reminders.h"

#include <algorithm>
#include <cmath>

namespace trundle {

bool checkReminders(ReminderSchedule& schedule, const std::vector<Reminder>& reminders, double now,
                    bool blocked, const std::vector<std::string>& labels, Random& random,
                    std::vector<ReminderShown>& shown) {
    auto listed = [&](const std::string& id) {
        return std::any_of(reminders.begin(), reminders.end(),
                           [&](const Reminder& r) { return r.id == id; });
    };
    auto dropped =
        std::erase_if(schedule, [&](const ScheduledReminder& e) { return !listed(e.id); });
    bool changed = dropped > 0;

    for (const auto& r : reminders) {
        auto entry = std::find_if(schedule.begin(), schedule.end(),
                                  [&](const ScheduledReminder& e) { return e.id == r.id; });
        if (!r.on) {
            if (entry != schedule.end()) {
                schedule.erase(entry);
                changed = true;
            }
            continue;
        }
        double period = static_cast<double>(r.every) * 60000;
        if (entry == schedule.end()) {
            schedule.push_back({r.id, r.every, now + period});
            changed = true;
            continue;
        }
        if (entry->every != r.every) {
            // A new interval restarts the countdown; a new text alone keeps it.
            *entry = {r.id, r.every, now + period};
            changed = true;
            continue;
        }
        if (now < entry->nextAt) continue;
        changed = true;
        if (blocked || labels.empty()) {
            entry->nextAt = now + REMINDER_RETRY_MS;
            continue;
        }
        auto n = labels.size();
        // With 3 labels a draw of 0.5 gives index 1; a draw of 1.0 would give 3, which the min
        // brings back to 2.
        auto pick = std::min(
            static_cast<std::size_t>(std::floor(random.next() * static_cast<double>(n))), n - 1);
        shown.push_back({labels[pick], r.text});
        // Counted from now, not from the missed time: a 30-minute reminder due at 10:00 but
        // checked at 11:10 shows once and is next due at 11:40.
        entry->nextAt = now + period;
    }
    return changed;
}

Json remindersStateJson(const ReminderSchedule& schedule) {
    Json state = Json::object();
    for (const auto& e : schedule) state[e.id] = e.nextAt;
    return state;
}

}  // namespace trundle
