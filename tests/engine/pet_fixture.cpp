/*
 * Builds what the engine tests run on: synthetic frames, characters read from JSON, and a scene
 * that drives pets on a simulated clock. Characters pass through the program's own normalizing and
 * reading code, and only their images are made up. A scene's run() advances time, drains the loop
 * and ticks the pets, while the scene records bus events and sounds for tests to check afterwards.
 */
#include "pet_fixture.h"

#include "model/settings.h"

#include <map>

namespace trundle::test {

// The box is half-open: {10, 0, 60, 100} fills columns 10 to 59 and rows 0 to 99. Pixels outside
// stay fully transparent, and colour stays black throughout.
FramePtr boxFrame(int w, int h, BBox box, std::uint8_t alpha) {
    auto f = std::make_shared<Frame>();
    f->w = w;
    f->h = h;
    f->rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    f->alpha.assign(static_cast<std::size_t>(w) * h, 0);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            f->alpha[i] = alpha;
            f->rgba[i * 4 + 3] = alpha;
        }
    }
    // An empty box or an alpha not above OPAQUE_ALPHA leaves bbox at its default, as there are no
    // opaque pixels to bound.
    if (alpha > OPAQUE_ALPHA && box.x1 > box.x0 && box.y1 > box.y0) f->bbox = box;
    return f;
}

FramePtr solidFrame(int side) {
    return boxFrame(side, side, {0, 0, side, side});
}

Character buildCharacter(const std::string& id, Json doc,
                         const std::function<FramePtr(const std::string& key)>& frameFor) {
    std::string error = normalizeCharacter(id, doc);
    // A document that fails to normalize throws, so a mistake in test data stops the test at once.
    if (!error.empty()) throw std::runtime_error(error);
    Character c = readCharacter(doc);
    std::map<std::string, FramePtr> byFile;
    for (Animation& a : c.animations) {
        for (const std::string& file : a.files) {
            auto& f = byFile[file];
            // One frame per file name, shared by the animations that list it. frameFor is
            // therefore asked with the key of the first animation naming the file.
            if (!f) f = frameFor ? frameFor(a.key) : solidFrame(100);
            a.frames.push_back(f);
        }
    }
    return c;
}

Json basicDoc() {
    return Json::parse(R"({
        "size": 100,
        "facing": "right",
        "animations": {
            "idle": {"frames": ["i1.png", "i2.png"], "fps": 4},
            "walk": {"frames": ["w1.png", "w2.png"], "fps": 8},
            "fall": {"frames": ["f1.png"]},
            "grab": {"frames": ["g1.png"]},
            "sit": {"frames": ["s1.png"]},
            "climb": {"frames": ["c1.png"]}
        },
        "behaviors": {
            "idle": {"label": "Quedarse quieto", "weight": 30},
            "walk": {"label": "Caminar", "weight": 45, "speed": 60},
            "sit": {"label": "Sentarse", "weight": 15},
            "lie": {"weight": 10, "animation": "sit"},
            "climb": {"label": "Trepar", "weight": 8, "speed": 80},
            "follow": {"label": "Seguir", "speed": 120, "animation": "walk", "untilChanged": true}
        },
        "phrases": {"chat": ["bla"], "pet": ["purr"], "hello": ["hi"], "chase": ["run"],
                    "caught": ["got you"], "grab": ["hey"], "land": ["oof"]}
    })");
}

Scene::Scene() {
    // The tap goes in before any pet is added, so events sent while a pet starts are recorded too.
    // It holds this, so the scene must stay at its address.
    world.bus.setTap(
        [this](const std::string& name, const Json& payload) { sent.emplace_back(name, payload); });
}

void Scene::storeSettings(const Json& settings) {
    Settings s = sanitizeSettings(settings, world.random);
    saveSettings(s, *world.store, "test");
    // Lets work queued by the save finish before the caller goes on.
    world.loop.drain();
}

PetRole& Scene::add(const std::string& label, const Character& c, Json params, double dpr) {
    auto window = std::make_unique<fake::FakeWindow>(label, dpr, std::move(params));
    window->monitor = world.desktop.monitorList.front();
    RoleEnv env = world.env(label, window.get());
    PetOptions options;
    // Captures the character by value and ignores the requested id, so the pet can load it after
    // the caller's object is gone.
    options.loader = [c](const std::string&, std::string&) -> std::optional<Character> {
        return c;
    };
    options.playSound = [this, label](const std::string& kind, double) {
        sounds.push_back(label + " " + kind);
    };
    Available available{{c.id, c.name}};
    pets.push_back(runCharacter(env, available, std::move(options)));
    // The role already holds the raw window pointer. Moving the owning pointer leaves the window
    // at the same address and keeps it alive with the scene.
    windows.push_back(std::move(window));
    return *pets.back();
}

void Scene::run(double ms, double step) {
    double end = world.time.now() + ms;
    // The last step is shortened to end on time: 100 ms at step 16 gives six full steps and one of
    // 4. The 1e-9 stops a rounding remainder from adding an extra frame.
    while (world.time.now() + 1e-9 < end) {
        world.time.advance(std::min(step, end - world.time.now()));
        // Draining before the frames delivers what has come due by now; draining again after them
        // delivers what the pets have just sent, before time moves on.
        world.loop.drain();
        for (auto& pet : pets) pet->frame(world.time.now());
        world.loop.drain();
    }
}

int Scene::count(const std::string& event) const {
    int n = 0;
    for (const auto& [name, payload] : sent) n += name == event;
    return n;
}

// Copies the payloads in the order they were sent, over the whole life of the scene.
std::vector<Json> Scene::payloads(const std::string& event) const {
    std::vector<Json> out;
    for (const auto& [name, payload] : sent)
        if (name == event) out.push_back(payload);
    return out;
}

}  // namespace trundle::test
