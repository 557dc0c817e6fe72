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
#include <stdexcept>

namespace trundle {

namespace {

CharacterLoader hostLoader(const CommandTable* commands) {
    return [commands](const std::string& id, std::string& error) -> std::optional<Character> {
        if (!commands) {
            error = "sin comandos";
            return std::nullopt;
        }
        return loadCharacter(*commands, id, error);
    };
}

}  // namespace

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
    pet_.last = env_.clock->now();
    pet_.nextChaseAt = pet_.last + 20000;
}

PetRole::~PetRole() {
    // Listeners and timers go before the record they point at.
    bus_.clear();
    timers_.cancelAll();
}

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
    bus_.listen(events::WINDOWS,
                [this](const Json& payload) { pet_.platforms = parsePlatforms(payload); });
    bus_.listen(events::SETTINGS, [this](const Json& payload) {
        if (!closed_) applySettings(pet_, payload);
    });
}

void PetRole::applyCharacter(const std::string& id) {
    CharacterLoader load = options_.loader ? options_.loader : hostLoader(env_.commands);
    std::string error;
    std::optional<Character> loaded = load(id, error);
    if (!loaded) throw std::runtime_error(error);
    Pet& p = pet_;
    double shown = loaded->size * p.settings.size * p.settings.sizeFactorOf(id);
    int side = sidePx(shown, p.dpr);
    PointI size = windowSize(p, side);
    env_.window->setSize(size.x, size.y);
    auto bounds = readBounds(p, side);
    if (!bounds) throw std::runtime_error(NO_MONITOR_MESSAGE);
    p.character = std::move(loaded);
    p.bboxCache.clear();
    p.sizePx = side;
    p.bounds = bounds;
    p.x = uniform(p, bounds->minX, bounds->maxX);
    p.y = bounds->groundY;
    p.vy = 0;
    p.standingId.reset();
    p.surface = "floor";
    p.queuedBehavior.reset();
    resumeAfterInterruption(p);
}

void PetRole::start(const Available& available) {
    Pet& p = pet_;
    if (available.empty()) throw std::runtime_error(NO_CHARACTERS_MESSAGE);
    p.dpr = env_.window->dpr();
    p.padX = padPx(PAD_X, p.dpr);
    p.padTop = padPx(PAD_TOP, p.dpr);
    p.bubble = {};
    Json params = env_.window->params();
    auto wanted = stringAt(params, "char");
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
    if (auto x = numberAt(params, "x")) {
        p.x = std::clamp(*x, p.bounds->minX, std::max(p.bounds->minX, p.bounds->maxX));
        if (auto dir = numberAt(params, "dir"); dir && (*dir == 1 || *dir == -1))
            p.dir = static_cast<int>(*dir);
        if (behaviorNamed(p, "walk")) {
            p.stateEndsAt = env_.clock->now() + 1500;
            setState(p, "walk");
        }
    }
    int px = static_cast<int>(roundHalfUp(p.x)), py = static_cast<int>(roundHalfUp(p.y));
    p.lastSent = std::pair{px, py};
    PointI at = windowPos(p, px, py);
    env_.window->setPosition(at.x, at.y);
    env_.window->setCursorShape(CursorShape::OpenHand);
    if (!p.settings.hidden) env_.window->show();
}

void PetRole::frame(double now) {
    if (!closed_) tick(pet_, now);
}

void PetRole::pointerPress(PointerButton button, double x, double y) {
    if (closed_ || button != PointerButton::Primary || !pet_.character) return;
    // Only a press on the sprite grabs the pet.
    double lx = x - pet_.x, ly = y - pet_.y;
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

std::unique_ptr<PetRole> runCharacter(RoleEnv& env, const Available& available,
                                      PetOptions options) {
    auto role = std::make_unique<PetRole>(env, std::move(options));
    role->start(available);
    return role;
}

}  // namespace trundle
