/*
 * Holds the settings page's calculations as plain functions on values, without windows or timers.
 * Typed input is normalised before it is judged, and a refusal comes back as an empty optional or
 * an outcome for the caller to explain. Text is obtained through a passed-in lookup, and the
 * current time is an argument. Functions that change something do so in the list or Settings they
 * are given; saving is left to the caller.
 */
#include "panel/settings_rules.h"

#include "core/loop.h"
#include "core/text.h"
#include "model/unicode_case.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace trundle::panel {

namespace {

// Halves toward positive infinity, as every rounding of the program.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

std::string twoDigits(long long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

bool hasForbiddenChar(std::string_view name) {
    return name.find_first_of("\\/:*?\"<>|") != std::string_view::npos;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string percentText(double value) {
    return std::to_string(static_cast<long long>(roundHalfUp(value * 100))) + " %";
}

// Steps are counted from the range's minimum, not from zero. With a minimum of 0.5 and a step of
// 0.05, 1.07 lies 11.4 steps up, snaps to 11 and gives 1.05. The step must not be 0.
double snapToStep(double value, const Range& range) {
    double steps = roundHalfUp((value - range.min) / range.step);
    double snapped = range.min + steps * range.step;
    // Keep two decimals exact so that 1.05 stores as 1.05 and not 1.0500000000000003.
    snapped = std::round(snapped * 1e6) / 1e6;
    return std::clamp(snapped, range.min, range.max);
}

std::string formatLeft(double ms) {
    // Written as a negated test so that NaN also becomes 0. Rounding up keeps "0:01" on show until
    // the time is really over: 61200 ms gives "1:02".
    if (!(ms > 0)) ms = 0;
    auto total = static_cast<long long>(std::ceil(ms / 1000));
    long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0) return std::to_string(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
    return std::to_string(m) + ":" + twoDigits(s);
}

// An off reminder has an empty bar and a waiting one a full bar. With a 30 minute period and
// 450000 ms left, the text shows "7:30" and the bar is at 0.25. An overdue time counts as 0, and
// more than a whole period left still fills the bar to 1.
Countdown reminderCountdown(const Reminder& r, std::optional<double> next, double nowMs,
                            bool paused, const TextOf& t) {
    if (!r.on) return {t("rem.off", Json::object()), 0};
    if (!next) return {t("rem.wait", Json::object()), 1};
    double left = std::max(0.0, *next - nowMs);
    double period = r.every * 60000.0;
    double fill = period > 0 ? std::min(1.0, left / period) : 0;
    Json vars = {{"t", formatLeft(left)}};
    return {t(paused ? "rem.paused" : "rem.left", vars), fill};
}

std::string newReminderId(Random& random, const std::function<bool(const std::string&)>& used) {
    constexpr std::uint64_t SPAN = 2821109907456ULL;  // 36^8
    double r = random.next();
    // NaN and negatives become 0, and the cap at SPAN - 1 keeps a draw of 1.0 within eight digits.
    // A draw of 0.5 gives "ri0000000"; if that is taken, "ri0000001" is tried next.
    if (!(r > 0)) r = 0;
    auto n = std::min(static_cast<std::uint64_t>(std::min(r, 1.0) * static_cast<double>(SPAN)),
                      SPAN - 1);
    for (;;) {
        std::string digits(8, '0');
        std::uint64_t v = n;
        for (int i = 7; i >= 0; --i, v /= 36) digits[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36];
        std::string id = "r" + digits;
        if (!used || !used(id)) return id;
        n = (n + 1) % SPAN;
    }
}

std::optional<std::string> reminderTextOf(std::string_view typed) {
    std::string text = reminderText(typed);
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<int> reminderPeriodOf(std::string_view typed) {
    std::string text = trimSpace(typed);
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "15 min" is refused. The range is tested after rounding
    // and before the cast: 0.5 becomes 1 and passes, 720.5 becomes 721 and fails.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    double rounded = roundHalfUp(v);
    if (rounded < 1 || rounded > 720) return std::nullopt;
    return static_cast<int>(rounded);
}

// Names are compared exactly, so the list must hold them in this normalised form: " Game " becomes
// "game.exe". The length limit counts UTF-16 units and includes the added ".exe". Duplicates are
// tested before the limit, so retyping a listed name in a full list is not reported as full.
AppAddResult addHideApp(std::vector<std::string>& apps, std::string_view typed) {
    std::string name = lowerCase(trimSpace(toValidUtf8(typed)));
    if (name.empty()) return {AppAdd::Empty, name};
    if (!endsWith(name, ".exe")) name += ".exe";
    std::size_t length = utf16Length(name);
    if (length < 1 || length > static_cast<std::size_t>(MAX_APP_NAME) || hasForbiddenChar(name)) {
        return {AppAdd::Bad, name};
    }
    if (std::find(apps.begin(), apps.end(), name) != apps.end()) return {AppAdd::Duplicate, name};
    if (apps.size() >= static_cast<std::size_t>(MAX_HIDE_APPS)) return {AppAdd::Full, name};
    apps.push_back(name);
    return {AppAdd::Added, name};
}

std::vector<Choice> monitorOptions(std::vector<RectI> monitors, const TextOf& t) {
    std::vector<Choice> options{{"auto", t("mon.auto", Json::object())}};
    if (monitors.size() < 2) return options;
    std::stable_sort(monitors.begin(), monitors.end(), [](const RectI& a, const RectI& b) {
        return std::tie(a.x, a.y) < std::tie(b.x, b.y);
    });
    // Points into the sorted vector, which must not change from here on. The monitor at 0,0 is the
    // primary one; without one, the first in order stands in.
    const RectI* primary = &monitors.front();
    for (const auto& m : monitors) {
        if (m.x == 0 && m.y == 0) {
            primary = &m;
            break;
        }
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const RectI& m = monitors[i];
        std::string where = &m == primary    ? "mon.primary"
                            : m.x < primary->x ? "mon.left"
                            : m.x > primary->x ? "mon.right"
                            : m.y < primary->y ? "mon.above"
                                               : "mon.below";
        std::string text = t("mon.n", {{"n", std::to_string(i + 1)}}) + " \u00b7 " +
                           std::to_string(m.w) + "\u00d7" + std::to_string(m.h) + " \u00b7 " +
                           t(where, Json::object());
        // The corner is the stored value, so a monitor that moves no longer matches and
        // shownMonitor() falls back to "auto". With monitors at 0,0 and -1280,0, the second comes
        // first as number 1, with value "-1280,0" and the "left" label.
        options.push_back({std::to_string(m.x) + "," + std::to_string(m.y), text});
    }
    return options;
}

std::string shownMonitor(const std::vector<Choice>& options, const std::string& stored) {
    for (const auto& o : options) {
        if (o.value == stored) return stored;
    }
    return "auto";
}

// The height is never reduced. In a 600 px window, a 200 px list for a button spanning 500 to 530
// has 70 px below and 500 above, so it opens upward at 296.
RectI dropdownPlacement(const RectI& button, int listHeight, int windowHeight) {
    int below = windowHeight - button.bottom();
    int above = button.y;
    if (below >= listHeight + 12 || below >= above) {
        return {button.x, button.bottom() + 4, button.w, listHeight};
    }
    return {button.x, std::max(8, button.y - 4 - listHeight), button.w, listHeight};
}

double characterFactor(const Settings& s, const std::string& id, std::string_view field) {
    for (const auto& [key, f] : s.perCharacter) {
        if (key != id) continue;
        const auto& v = field == "size" ? f.size : f.speed;
        return v.value_or(1.0);
    }
    return 1.0;
}

void setCharacterFactor(Settings& s, const std::string& id, std::string_view field, double value) {
    auto it = std::find_if(s.perCharacter.begin(), s.perCharacter.end(),
                           [&](const auto& e) { return e.first == id; });
    bool one = std::fabs(value - 1.0) < 1e-9;
    if (it == s.perCharacter.end()) {
        if (one) return;
        s.perCharacter.emplace_back(id, CharacterFactors{});
        // Adding may move the vector's storage, so the iterator is taken afresh.
        it = std::prev(s.perCharacter.end());
    }
    auto& slot = field == "size" ? it->second.size : it->second.speed;
    if (one) {
        slot.reset();
    } else {
        slot = value;
    }
    // Erasing comes last because `slot` refers into the entry. An entry holding only a size of 1.2
    // disappears when that size is set to 1.
    if (!it->second.size && !it->second.speed) s.perCharacter.erase(it);
}

void removeCharacterEntry(Settings& s, const std::string& id) {
    std::erase_if(s.perCharacter, [&](const auto& e) { return e.first == id; });
}

}  // namespace trundle::panel
