/*
 * Turns mouse input into pet state and builds the context menu. A press enters "grab" and stores
 * the pointer's offset, each move shifts the pet and records a timed sample, and the release reads
 * those samples to choose between a pat, a throw and a plain drop. movePet and releasePet do
 * nothing outside "grab", so stray events are harmless to the other states. Menu entries carry
 * string ids, which runMenuAction later matches.
 */
#include "pet/interaction.h"

#include "i18n/catalogue.h"
#include "pet/geometry.h"
#include "pet/platforms.h"
#include "pet/rules.h"
#include "pet/speech.h"
#include "pet/state_machine.h"
#include "model/events.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace trundle {

namespace {

std::string text(const Pet& p, const char* key) {
    // Without a catalogue the key itself is shown.
    return p.io.catalogue ? p.io.catalogue->t(key) : key;
}

Json entry(const std::string& id, const std::string& label) {
    Json e = Json::object();
    e["id"] = id;
    e["text"] = label;
    return e;
}

Json separator() {
    Json s = Json::object();
    s["separator"] = true;
    return s;
}

}  // namespace

void pressPet(Pet& p, PointD pointer) {
    if (!p.character) return;
    RectI win = p.io.window->geometry();
    // The pointer's logical offset in the window, back to physical pixels.
    double inWindowX = (pointer.x - win.x) / p.dpr, inWindowY = (pointer.y - win.y) / p.dpr;
    // Holds the grip point relative to the sprite, without the padding. With the pointer at 400,
    // the window at 200 and a scale of 2, the offset is 100 logical, less 90 for the padding, so
    // 20 physical pixels.
    p.grabOffset = {(inWindowX - PAD_X) * p.dpr, (inWindowY - PAD_TOP) * p.dpr};
    p.grabAt = now(p);
    p.grabStart = {p.x, p.y};
    p.moveSamples.clear();
    hideBubble(p);
    sound(p, "grab");
    if (p.io.random->next() < 0.35) {
        Pet* pet = &p;
        // The pet may have been let go within the 120 ms, hence the state check. The callback
        // holds a plain pointer, so the Pet must still exist when the timer fires.
        p.io.timers->after(120, [pet] {
            if (pet->state == "grab") showBubble(*pet, pickPhrase(*pet, "grab"), 1400, true);
        });
    }
    // Clears what the previous motion left behind. A leftover hopVx would push the pet sideways on
    // a plain drop, and a wall surface would keep it rotated in the hand.
    p.vy = 0;
    p.hopVx = 0;
    p.thrown = false;
    p.chaseTarget.reset();
    p.standingId.reset();
    p.surface = "floor";
    p.climbPhase.clear();
    p.queuedBehavior.reset();
    setState(p, "grab");
    p.io.window->setCursorShape(CursorShape::ClosedHand);
}

void movePet(Pet& p, PointD pointer) {
    if (p.state != "grab") return;
    p.x = pointer.x - p.grabOffset.x;
    p.y = pointer.y - p.grabOffset.y;
    double t = now(p);
    p.moveSamples.push_back({t, p.x, p.y});
    // Keeps about the last 110 ms, so a throw reflects the final flick and not the whole drag. At
    // t = 150, samples at 0, 50, 100 and 150 lose the first. Two samples stay in any case, as a
    // speed needs a pair.
    while (p.moveSamples.size() > 2 && p.moveSamples.front().t < t - 110) {
        p.moveSamples.erase(p.moveSamples.begin());
    }
}

void releasePet(Pet& p) {
    if (p.state != "grab") return;
    p.io.window->setCursorShape(CursorShape::OpenHand);
    double t = now(p);
    // Both limits must hold: under 350 ms and under 8 logical pixels, which is 12 physical ones at
    // a scale of 1.5.
    bool clickLike =
        t - p.grabAt < 350 && std::hypot(p.x - p.grabStart.x, p.y - p.grabStart.y) < 8 * p.dpr;
    p.fallStartY = p.y;
    if (clickLike) {
        // A click undoes the tiny drag and then makes the pet jump; negative vy points up.
        p.x = p.grabStart.x;
        p.y = p.grabStart.y;
        setState(p, "fall");
        p.vy = -420 * p.dpr;
        sound(p, "pet");
        showBubble(p, pickPhrase(p, "pet"), 2200, true);
    } else {
        setState(p, "fall");
        if (!p.moveSamples.empty()) {
            const MoveSample& first = p.moveSamples.front();
            const MoveSample& last = p.moveSamples.back();
            double seconds = (last.t - first.t) / 1000;
            // The samples must span more than 20 ms for a usable speed, and the last must be
            // recent: holding still for 120 ms before letting go makes a drop, not a throw.
            if (seconds > 0.02 && t - last.t < 120) {
                double vx = (last.x - first.x) / seconds, vyT = (last.y - first.y) / seconds;
                double speed = std::hypot(vx, vyT);
                if (speed > 250 * p.dpr) {
                    // Scales both axes alike, so the cap keeps the direction. At scale 1 a flick
                    // of 6400 px/s gives k = 0.5, and after the factor 0.9 the pet leaves at 2880
                    // px/s.
                    double k = speed > 3200 * p.dpr ? 3200 * p.dpr / speed : 1;
                    p.hopVx = vx * k * 0.9;
                    p.vy = vyT * k * 0.9;
                    p.thrown = true;
                }
            }
        }
    }
    // The pet may have been carried to another monitor, and refreshBounds skips it while grabbed.
    // If the read fails, the previous bounds stay in use.
    try {
        auto bounds = readBounds(p, p.sizePx);
        if (!bounds) throw std::runtime_error(NO_MONITOR_MESSAGE);
        p.bounds = bounds;
        p.x = std::clamp(p.x, bounds->minX, std::max(bounds->minX, bounds->maxX));
    } catch (const std::exception& e) {
        p.io.log("readBounds:", e.what());
    }
}

Json contextItems(const Pet& p) {
    Json items = Json::array();
    items.push_back(entry("another", text(p, "ctx.another")));
    items.push_back(entry("bye", text(p, "ctx.bye")));
    items.push_back(separator());
    items.push_back(entry("only-one", text(p, "ctx.onlyOne")));
    items.push_back(entry("everyone", text(p, "ctx.everyone")));
    items.push_back(separator());
    Json children = Json::array();
    if (p.character) {
        for (const Behavior& b : p.character->behaviors) {
            // Only behaviours with a label, not switched off and not built-in states can be chosen
            // by hand.
            if (!b.label || abilityOff(p, b.name, b) || isBuiltInState(b.name)) continue;
            std::string label = p.io.catalogue ? p.io.catalogue->behavior(*b.label) : *b.label;
            children.push_back(entry("behavior:" + b.name, label));
        }
    }
    Json group = Json::object();
    group["text"] = text(p, "ctx.behaviors");
    group["children"] = std::move(children);
    items.push_back(std::move(group));
    return items;
}

void requestContextMenu(Pet& p, PointD pointer) {
    // The area below is built from the bounds, and a pet being carried opens no menu.
    if (!p.character || !p.bounds || p.state == "grab") return;
    const Bounds& b = *p.bounds;
    Json area = Json::object();
    area["left"] = b.minX;
    area["top"] = b.minY;
    // maxX and groundY limit the sprite's top-left corner, so its size is added to get the real
    // right and bottom edges.
    area["right"] = b.maxX + p.sizePx;
    area["bottom"] = b.groundY + p.sizePx;
    Json payload = Json::object();
    payload["label"] = p.io.label;
    payload["items"] = contextItems(p);
    payload["x"] = pointer.x;
    payload["y"] = pointer.y;
    payload["area"] = std::move(area);
    try {
        p.io.emit(events::MENU_SHOW, std::move(payload));
    } catch (const std::exception& e) {
        p.io.log("menú:", e.what());
    }
}

bool runMenuAction(Pet& p, const std::string& id) {
    try {
        if (id == "another") {
            p.io.emit(events::ADD, p.selectedId);
        } else if (id == "bye") {
            // The event goes out before the window is destroyed, and the early return tells the
            // caller to leave the pet alone from here on.
            p.io.emit(events::GONE, p.io.label);
            if (p.io.windows) p.io.windows->destroy(p.io.label);
            return true;
        } else if (id == "only-one") {
            p.io.emit(events::REDUCE, p.io.label);
        } else if (id == "everyone") {
            p.io.emit(events::CLEAR, nullptr);
        } else if (id.starts_with("behavior:")) {
            // Drops the nine characters of "behavior:" and keeps the name that contextItems put
            // after it.
            forceBehavior(p, id.substr(9));
        }
    } catch (const std::exception& e) {
        // An action that throws is logged and reported as false, so the caller carries on with the
        // pet.
        p.io.log("Acción del menú:", e.what());
    }
    return false;
}

}  // namespace trundle
