/*
 * Ties one pet's record to its window, clock, event bus, timers, stored settings and sound, from
 * the start parameters to the closing of the window. The constructor puts these services into the
 * record; start then settles scale, character, place and visibility. After that, frames, pointer
 * input and bus events are handed to free functions that work on the record. Once a menu action
 * reports that the window is going away, closed_ is set and frames, pointer input, menu actions,
 * reminders and settings are ignored. A start that cannot succeed throws with the reason.
 */
#include "pet/pet_role.h"

#include "character/frames.h"
#include "pet/geometry.h"
#include "pet/interaction.h"
#include "pet/platforms.h"
#include "pet/rules.h"
#include "pet/social.h"
#include "pet/state_machine.h"
#include "pet/tick.h"
#include "pet/window_sync.h"
#include "model/events.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace trundle {

namespace {

// The pull of a character that names none (or an unusable one), logical px/s².
constexpr double DEFAULT_GRAVITY = 2000;

// The returned function keeps only the pointer, so the command table must outlive it. A null table
// becomes an ordinary load error, which applyCharacter turns into an exception.
CharacterLoader hostLoader(const CommandTable* commands) {
    return [commands](const std::string& id, std::string& error) -> CharacterPtr {
        if (!commands) {
            error = "sin comandos";
            return nullptr;
        }
        auto loaded = loadCharacter(*commands, id, error);
        return loaded ? std::make_shared<const Character>(std::move(*loaded)) : nullptr;
    };
}

// A start parameter's number: the controller hands numbers over as text ("700", "-1");
// a plain JSON number is taken too. Anything else, or a non-finite value, is absent.
std::optional<double> startNumber(const Json& params, std::string_view key) {
    const Json* m = member(params, key);
    if (!m) return std::nullopt;
    if (isFiniteNumber(*m)) return m->get<double>();
    if (!m->is_string()) return std::nullopt;
    const std::string& text = m->get_ref<const std::string&>();
    // Text goes through the JSON parser and must again yield a finite number: "700" gives 700,
    // while text holding true or a quoted string counts as absent.
    auto parsed = parseJson(text);
    if (!parsed || !isFiniteNumber(*parsed)) return std::nullopt;
    return parsed->get<double>();
}

}  // namespace

// The initialisers read env_ and not env, which has already been moved from. The record receives
// pointers to timers_ and catalogue_, and several callbacks capture this, so the role has to stay
// at one address for its whole life. The sound player gets a function instead of a value, so
// env_.audio is read when it is asked for.
PetRole::PetRole(RoleEnv env, PetOptions options)
    : env_(std::move(env)),
      options_(std::move(options)),
      bus_(*env_.bus),
      timers_(env_.timers),
      catalogue_(env_.store, env_.label, env_.logger(), options_.languages),
      player_([this] { return env_.audio; }) {
    PetIo& io = pet_.io;
    io.label = env_.label;
    io.clock = env_.clock;
    io.random = env_.random;
    io.timers = &timers_;
    io.window = env_.window;
    io.desktop = env_.desktop;
    io.windows = env_.windows;
    io.catalogue = &catalogue_;
    io.emit = [this](const std::string& name, Json payload) {
        bus_.emit(name, std::move(payload));
    };
    if (options_.playSound) {
        io.playSound = options_.playSound;
    } else {
        io.playSound = [this](const std::string& kind, double volume) {
            player_.play(kind, volume);
        };
    }
    io.log = [log = env_.logger()](std::string_view prefix, std::string_view message) {
        log(prefix, message);
    };
    if (env_.store) pet_.settings = loadSettings(*env_.store, *env_.random);
    // The record's clock fields default to values counted from zero. Both are moved to the role's
    // clock here, so the first chase is at least 20 seconds after construction, whatever the clock
    // reads.
    pet_.last = env_.clock->now();
    pet_.nextChaseAt = pet_.last + 20000;
}

PetRole::~PetRole() {
    // Listeners and timers go before the record they point at.
    bus_.clear();
    // Delayed calls, such as the second pet's hello in socialTick, hold a bare pointer to pet_ and
    // must not run once it is gone.
    timers_.cancelAll();
}

// Registers the handlers before the character is loaded, so they can run while the record has no
// character or bounds yet. Menu actions carry a label, and those for other pets are dropped.
void PetRole::listen() {
    bus_.listen(events::MENU_ACTION, [this](const Json& payload) {
        if (closed_ || !isRecord(payload) || stringAt(payload, "label") != env_.label) return;
        if (auto id = stringAt(payload, "id")) {
            if (runMenuAction(pet_, *id)) closed_ = true;  // the window is going away
        }
    });
    bus_.listen(events::ME, [this](const Json& payload) { receiveReport(pet_, payload); });
    bus_.listen(events::REMIND, [this](const Json& payload) {
        if (!closed_) receiveReminder(pet_, payload);
    });
    // The whole list is replaced on each event, so pointers into platforms do not survive it. The
    // pet remembers the window it stands on by id and looks it up again.
    bus_.listen(events::WINDOWS,
                [this](const Json& payload) { pet_.platforms = parsePlatforms(payload); });
    bus_.listen(events::SETTINGS, [this](const Json& payload) {
        if (!closed_) applySettings(pet_, payload);
    });
}

// Loads a character and places it at a random spot on the floor. Loading and reading the monitor
// can both throw, and they come before the first change to the record, so a failure leaves the
// record as it was; the window may already have its new size.
void PetRole::applyCharacter(const std::string& id) {
    CharacterLoader load = options_.loader ? options_.loader : hostLoader(env_.commands);
    std::string error;
    CharacterPtr loaded = load(id, error);
    if (!loaded) throw std::runtime_error(error);
    // Falls and hops need a pull downwards: zero gives NaN, a negative one never lands.
    if (!(std::isfinite(loaded->gravity) && loaded->gravity > 0)) {
        env_.logger()("Gravedad:", id + ": " + numberText(loaded->gravity) + ", se usa " +
                                       numberText(DEFAULT_GRAVITY));
        // Loaded characters are shared read-only: this rare one gets a copy of its own.
        auto fixed = std::make_shared<Character>(*loaded);
        fixed->gravity = DEFAULT_GRAVITY;
        loaded = std::move(fixed);
    }
    Pet& p = pet_;
    // Three factors multiply into the logical side: a character of size 100 with a general size of
    // 1.5 and its own factor of 2 is shown at 300, which sidePx then combines with the dpr.
    double shown = loaded->size * p.settings.size * p.settings.sizeFactorOf(id);
    int side = sidePx(shown, p.dpr);
    PointI size = windowSize(p, side);
    env_.window->setSize(size.x, size.y);
    auto bounds = readBounds(p, side);
    if (!bounds) throw std::runtime_error(NO_MONITOR_MESSAGE);
    p.character = std::move(loaded);
    // The cached boxes belong to the former character's frames and would be wrong for the new one.
    p.bboxCache.clear();
    p.sizePx = side;
    p.bounds = bounds;
    p.x = uniform(p, bounds->minX, bounds->maxX);
    p.y = bounds->groundY;
    p.vy = 0;
    p.standingId.reset();
    p.surface = "floor";
    p.queuedBehavior.reset();
    // Comes last because character, size, bounds and position have to agree before a state is
    // resumed.
    resumeAfterInterruption(p);
}

void PetRole::start(const Available& available) {
    Pet& p = pet_;
    if (available.empty()) throw std::runtime_error(NO_CHARACTERS_MESSAGE);
    // Scale and padding are set before applyCharacter, which needs them for the sprite side and
    // the window size.
    p.dpr = env_.window->dpr();
    p.padX = padPx(PAD_X, p.dpr);
    p.padTop = padPx(PAD_TOP, p.dpr);
    p.bubble = {};
    Json params = env_.window->params();
    auto wanted = stringAt(params, "char");
    // The first available character is the fallback when "char" is missing or names one that is
    // not in the list.
    p.selectedId = available.front().id;
    if (wanted && std::any_of(available.begin(), available.end(),
                              [&](const AvailableCharacter& c) { return c.id == *wanted; })) {
        p.selectedId = *wanted;
    }
    p.dir = env_.random->next() < 0.5 ? -1 : 1;
    if (stringAt(params, "hidden") == std::optional<std::string>("1")) p.settings.hidden = true;
    timers_.every(BOUNDS_REFRESH_MS, [this] { refreshBounds(pet_); });
    listen();
    applyCharacter(p.selectedId);
    applyLayer(p);
    if (auto x = startNumber(params, "x")) {
        // A sprite wider than the work area has maxX below minX, and std::clamp requires ordered
        // limits. With minX 0 and maxX -20 the upper limit becomes 0, so the pet lands at 0. A
        // "dir" parameter counts only together with a valid "x".
        p.x = std::clamp(*x, p.bounds->minX, std::max(p.bounds->minX, p.bounds->maxX));
        if (auto dir = startNumber(params, "dir"); dir && (*dir == 1 || *dir == -1))
            p.dir = static_cast<int>(*dir);
        if (behaviorNamed(p, "walk")) {
            p.stateEndsAt = env_.clock->now() + 1500;
            setState(p, "walk");
        }
    }
    // The first position is sent directly and recorded in lastSent as the sprite's pixel, before
    // windowPos converts it to the window's position. Showing the window comes last, so it appears
    // already sized and in place.
    int px = pixelOf(p.x).value_or(0), py = pixelOf(p.y).value_or(0);
    p.lastSent = std::pair{px, py};
    PointI at = windowPos(p, px, py);
    env_.window->setPosition(at.x, at.y);
    env_.window->setCursorShape(CursorShape::OpenHand);
    if (!p.settings.hidden) env_.window->show();
}

// False once the role is closed, without running another tick.
bool PetRole::frame(double now) {
    return !closed_ && tick(pet_, now);
}

void PetRole::pointerPress(PointerButton button, double x, double y) {
    if (closed_ || button != PointerButton::Primary || !pet_.character) return;
    // Only a press on the sprite grabs the pet.
    double lx = x - pet_.x, ly = y - pet_.y;
    // The right and bottom edges are exclusive: a 100 px sprite accepts offsets from 0 up to but
    // not including 100.
    if (lx < 0 || ly < 0 || lx >= pet_.sizePx || ly >= pet_.sizePx) return;
    pressPet(pet_, {x, y});
}

void PetRole::pointerMove(double x, double y) {
    if (!closed_) movePet(pet_, {x, y});
}

void PetRole::pointerRelease() {
    if (!closed_) releasePet(pet_);
}

void PetRole::contextMenuRequest(double x, double y) {
    if (!closed_) requestContextMenu(pet_, {x, y});
}

void PetRole::closeRequested() {
    // Closing the window takes the same path as the menu's "bye", and a second request after it
    // has succeeded does nothing.
    if (!closed_ && runMenuAction(pet_, "bye")) closed_ = true;
}

std::unique_ptr<PetRole> runCharacter(RoleEnv& env, const Available& available,
                                      PetOptions options) {
    // If start throws, the unique_ptr destroys the role, which removes the listeners and timers
    // registered so far.
    auto role = std::make_unique<PetRole>(env, std::move(options));
    role->start(available);
    return role;
}

}  // namespace trundle
