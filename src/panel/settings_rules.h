// The settings view's decisions that need no window: value texts, program names, monitor
// options, reminder edits, countdowns and per-character factors.
#pragma once

#include "core/json.h"
#include "core/window.h"
#include "model/settings.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trundle {
class Random;
}  // namespace trundle

namespace trundle::panel {

using TextOf = std::function<std::string(const std::string& key, const Json& vars)>;

// A slider value as the user reads it: the value times 100, rounded, then " %" (as "105 %").
std::string percentText(double value);
// The value a slider position stands for: snapped to the range's step, inside the range.
double snapToStep(double value, const Range& range);

// Countdown text of the time left: whole seconds rounded up, "h:mm:ss" or "m:ss".
std::string formatLeft(double ms);

struct Countdown {
    std::string text;
    double fill = 0;  // 0..1 of the bar
};
// `next` is the controller's next showing in wall-clock ms, none before it has answered.
Countdown reminderCountdown(const Reminder& r, std::optional<double> next, double nowMs,
                            bool paused, const TextOf& t);

// "r" and the first 8 base-36 digits of one random fraction, as the sanitiser makes them.
// A clash with a used id steps to the next number, so one draw always gives a fresh id.
std::string newReminderId(Random& random, const std::function<bool(const std::string&)>& used);
// The text box's committed value: the text as a reminder keeps it (reminderText), none
// when empty.
std::optional<std::string> reminderTextOf(std::string_view typed);
// The number box's committed value: rounded to a whole number, none outside 1..720 or
// when it is no number.
std::optional<int> reminderPeriodOf(std::string_view typed);

// Adding a program name that hides the pets.
enum class AppAdd { Empty, Bad, Duplicate, Full, Added };
struct AppAddResult {
    AppAdd outcome = AppAdd::Empty;
    std::string name;  // the normalised name
};
AppAddResult addHideApp(std::vector<std::string>& apps, std::string_view typed);

// The monitor picker's options: "auto", then one per monitor sorted by corner.
struct Choice {
    std::string value;
    std::string text;
    bool operator==(const Choice&) const = default;
};
std::vector<Choice> monitorOptions(std::vector<RectI> monitors, const TextOf& t);
// The option shown as chosen: the stored value when it is one of them, else "auto".
std::string shownMonitor(const std::vector<Choice>& options, const std::string& stored);

// Where an opened drop-down list lies in its window: as wide as the button, 4 px under it
// when there is room (its height plus 12) or more room than above, else 4 px above it but
// never closer than 8 px to the window's top.
RectI dropdownPlacement(const RectI& button, int listHeight, int windowHeight);

// Per-character factors: 1 when none is set.
double characterFactor(const Settings& s, const std::string& id, std::string_view field);
// Sets a factor; a value within 1e-9 of 1 removes the field, and an entry left empty goes.
void setCharacterFactor(Settings& s, const std::string& id, std::string_view field, double value);
void removeCharacterEntry(Settings& s, const std::string& id);

}  // namespace trundle::panel
