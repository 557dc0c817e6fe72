/*
 * Gives a pet its chatter and its dealings with others. Each pet reports its position on the bus
 * and stores the reports it receives by label; socialTick drops stale ones, finds the nearest pet
 * at the same level and may greet or chase it. Chatter and reminders are separate and end in a
 * speech bubble. Times are compared on the pet's own clock, and delayed speech runs through the
 * role's timers, which are cancelled before the record goes.
 */
#include "pet/social.h"

#include "pet/climbing.h"
#include "pet/drawing.h"
#include "pet/rules.h"
#include "pet/speech.h"
#include "pet/state_machine.h"
#include "model/events.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace trundle {

namespace {

std::string standingText(const std::optional<std::int64_t>& id) {
    return id ? std::to_string(*id) : std::string();
}

// Greeting and chasing start only from here. A running behaviour of the character counts as calm,
// except follow, and the surface must be the floor.
bool isCalm(const Pet& p) {
    bool known = p.state == "idle" || p.state == "walk" || p.state == "sit" || p.state == "lie" ||
                 p.behavior != nullptr;
    return known && p.surface == "floor" && p.state != "chase" && p.state != "follow";
}

// The chance applies per check, and socialTick checks at most twice a second.
double chaseChance(const Pet& p) {
    if (p.settings.activity == "calm") return 0;
    if (p.settings.activity == "playful") return 0.04;
    return 0.012;
}

void sayHello(Pet& p) {
    showBubble(p, pickPhrase(p, "hello"), 2400, true);
    sound(p, "bubble");
}

void sayReminder(Pet& p, const std::string& text) {
    showBubble(p, text, 9000, true, true);
    sound(p, "remind");
    littleJump(p);
}

}  // namespace

// A changed setting, including the first call, starts a new and shorter wait, so going from "off"
// to "often" does not use an old deadline.
void chatterTick(Pet& p, double now) {
    const std::string& chatter = p.settings.chatter;
    if (p.chatMode != chatter) {
        p.chatMode = chatter;
        p.nextChatAt =
            now + (chatter == "often" ? uniform(p, 15000, 40000) : uniform(p, 40000, 110000));
    }
    if (chatter == "off" || now < p.nextChatAt) return;
    // The next time is set before the state is checked, so a phrase that falls due while the pet
    // is held, falling, chasing or off the floor is skipped and not saved up.
    p.nextChatAt =
        now + (chatter == "often" ? uniform(p, 25000, 70000) : uniform(p, 90000, 240000));
    if (p.state == "grab" || p.state == "fall" || p.state == "chase" || p.surface != "floor")
        return;
    showBubble(p, pickPhrase(p, "chat"));
    sound(p, "bubble");
}

// Reports go out at most every 400 ms while something changes and every 1500 ms at rest. The
// longer gap stays below the 2500 ms after which socialTick forgets a pet, so a resting one
// remains known to the others.
void reportSelf(Pet& p, double now) {
    if (!p.settings.social || now - p.lastReportAt < 400) return;
    // Positions are compared as rounded pixels, so smaller movements do not count as a change.
    std::string signature = std::to_string(static_cast<long long>(roundHalfUp(p.x))) + "|" +
                            std::to_string(static_cast<long long>(roundHalfUp(p.y))) + "|" +
                            p.surface + "|" + standingText(p.standingId);
    if (signature == p.lastSignature && now - p.lastReportAt < 1500) return;
    p.lastSignature = std::move(signature);
    // Set before emitting, so a failed report also waits its turn and is not retried on every
    // call.
    p.lastReportAt = now;
    Json report = Json::object();
    report["label"] = p.io.label;
    report["id"] = p.selectedId;
    report["x"] = p.x;
    report["y"] = p.y;
    report["size"] = p.sizePx;
    report["surface"] = p.surface;
    report["standing"] = p.standingId ? Json(*p.standingId) : Json(nullptr);
    try {
        p.io.emit(events::ME, std::move(report));
    } catch (const std::exception&) {
        // Reports are best effort: the next one goes out within 1500 ms.
    }
}

// A report under the pet's own label is dropped, or it would meet itself. Label and finite
// coordinates are required; other fields get defaults. The arrival time comes from the local clock
// and not from the sender.
void receiveReport(Pet& p, const Json& report) {
    if (!isRecord(report)) return;
    auto label = stringAt(report, "label");
    const Json* x = member(report, "x");
    const Json* y = member(report, "y");
    if (!label || *label == p.io.label || !x || !y || !isFiniteNumber(*x) || !isFiniteNumber(*y))
        return;
    OtherPet o;
    o.id = stringAt(report, "id").value_or("");
    o.x = x->get<double>();
    o.y = y->get<double>();
    o.size = numberAt(report, "size").value_or(0);
    o.surface = stringAt(report, "surface").value_or("");
    if (const Json* s = member(report, "standing"); s && isInteger(*s))
        o.standing = s->get<std::int64_t>();
    o.at = now(p);
    p.others[*label] = std::move(o);
}

void socialTick(Pet& p, double now) {
    if (!p.settings.social || p.settings.paused || now - p.lastSocialAt < 500) return;
    p.lastSocialAt = now;
    std::erase_if(p.others, [now](const auto& entry) { return now - entry.second.at > 2500; });
    if (!isCalm(p)) return;
    const std::string* nearest = nullptr;
    const OtherPet* other = nullptr;
    double gap = 0;
    for (const auto& [label, o] : p.others) {
        // Both must be on the floor surface with the same standing value: the same window, or none
        // for both.
        if (o.surface != "floor" || o.standing != p.standingId) continue;
        if (!(std::abs(o.y - p.y) < 0.4 * p.sizePx)) continue;
        double d = std::abs(o.x - p.x);
        if (!other || d < gap) nearest = &label, other = &o, gap = d;
    }
    if (!other) return;
    auto greeted = p.greetedAt.find(*nearest);
    double lastGreeting = greeted == p.greetedAt.end() ? 0 : greeted->second;
    // Three conditions guard a hello: closeness, 6 seconds since the last hello to anyone and 30
    // seconds since the last one to this pet. For a 100 px sprite the gap must be below 150.
    if (gap < 1.5 * p.sizePx && now >= p.nextHelloAt && now - lastGreeting > 30000) {
        p.greetedAt[*nearest] = now;
        p.nextHelloAt = now + 6000;
        p.dir = other->x > p.x ? 1 : -1;
        draw(p);
        // Two pets that greet each other compare the same two labels with opposite results, so one
        // speaks at once and the other 1100 ms later.
        if (p.io.label < *nearest) {
            sayHello(p);
        } else {
            Pet* pet = &p;
            p.io.timers->after(1100, [pet] { sayHello(*pet); });
        }
        return;
    }
    // For a 100 px sprite the gap must lie between 120 and 600. The random draw comes last, so it
    // is used only when a chase is otherwise possible.
    if (now >= p.nextChaseAt && gap > 1.2 * p.sizePx && gap < 6 * p.sizePx &&
        hasAnimation(p, "walk") && p.io.random->next() < chaseChance(p)) {
        p.nextChaseAt = now + uniform(p, 35000, 80000);
        p.chaseTarget = *nearest;
        p.chaseEndsAt = now + uniform(p, 3500, 6500);
        p.following = false;
        showBubble(p, pickPhrase(p, "chase"), 2000, true);
        setState(p, "chase");
    }
}

void receiveReminder(Pet& p, const Json& payload) {
    if (!isRecord(payload) || stringAt(payload, "label") != p.io.label) return;
    auto text = stringAt(payload, "text");
    if (!text) return;
    // Off the floor littleJump would refuse, so the pet is dropped first and speaks 1200 ms later.
    // The timer holds its own copy of the text.
    if (p.surface != "floor") {
        dropFromSurface(p);
        Pet* pet = &p;
        p.io.timers->after(1200, [pet, t = *text] { sayReminder(*pet, t); });
        return;
    }
    sayReminder(p, *text);
}

// Reuses the fall state: a negative vy starts the pet upwards, at -840 when the dpr is 2. Clearing
// hopVx and thrown removes what an earlier hop or throw left behind. A pet that is held, falling
// or off the floor is left alone.
void littleJump(Pet& p) {
    if (p.surface != "floor" || p.state == "grab" || p.state == "fall") return;
    p.vy = -420 * p.dpr;
    p.hopVx = 0;
    p.thrown = false;
    p.fallStartY = p.y;
    setState(p, "fall");
}

}  // namespace trundle
