/*
 * Writes character folders into a store and runs the panel's logic over them, with recorders
 * standing in for the window. The definition's JSON is the single source: the frame files are
 * named by reading it back, so the two cannot drift apart. A world is built, given its folders and
 * then opened; after that, tests push events and time through it and read what was sent or drawn.
 */
#include "characters_world.h"

#include "model/events.h"

#include <fstream>

namespace trundle::testing {

namespace {

// A 6×8 frame, asymmetric so a mirrored picture can be told apart: its left column is red.
Bytes framePng() {
    // The widgets test finds these two colours by fixed limits, so a change here must stay within
    // redAndBlue().
    Image img(6, 8, Rgba{40, 40, 200, 255});
    img.fill(0, 0, 1, 8, Rgba{220, 20, 20, 255});
    return encodePng(img);
}

}  // namespace

std::string definitionJson(const std::string& name, int idle, int walk, const std::string& facing,
                           int labelled) {
    Json anims = Json::object();
    auto frames = [](const std::string& key, int n) {
        Json list = Json::array();
        // Frame files count from 1: two idle frames are idle_1.png and idle_2.png.
        for (int i = 1; i <= n; ++i) list.push_back(key + "_" + std::to_string(i) + ".png");
        return Json{{"frames", list}, {"fps", 6}};
    };
    anims["idle"] = frames("idle", idle);
    if (walk > 0) anims["walk"] = frames("walk", walk);
    Json behaviors = Json::object();
    for (int i = 0; i < labelled; ++i)
        behaviors["b" + std::to_string(i)] = Json{{"label", "Walk"}, {"animation", "idle"}};
    // Present without a label whatever `labelled` is: 2 gives b0, b1 and quiet.
    behaviors["quiet"] = Json{{"animation", "idle"}};
    return dumpJson(Json{{"name", name},
                         {"facing", facing},
                         {"animations", anims},
                         {"behaviors", behaviors}},
                    2);
}

CharactersWorld::CharactersWorld() {
    // Only these three events are recorded, unlike the widgets test's tap.
    for (const char* name : {events::ADD, events::REMOVE_ONE, events::RESCAN}) {
        std::string n = name;
        world.bus.listen(n, [this, n](const Json& p) { sent.emplace_back(n, p); });
    }
    world.store->set("welcomeDone", "1", "test");
    panel = std::make_unique<PanelLogic>(env, std::vector<std::string>{"es-ES"});
    logic = &panel->part<CharactersLogic>();
    logic->useServices(&dialogs, &pictures);
    view.characters = logic;
    view.panel = panel.get();
    view.page = &shell;
}

// Ends the panel while `sent` is still alive; as the last member it would otherwise go before the
// panel, and the listeners write to it.
CharactersWorld::~CharactersWorld() {
    panel.reset();
}

void CharactersWorld::addCharacter(const std::string& id, const std::string& json, bool frames) {
    writeCharacter(store(), id, json, frames);
}

void writeCharacter(const std::filesystem::path& store, const std::string& id,
                    const std::string& json, bool frames) {
    auto folder = store / id;
    std::filesystem::create_directories(folder);
    // Written as given, before any parsing, so a broken definition still gets its folder and file,
    // just no pictures.
    std::ofstream(folder / "character.json", std::ios::binary) << json;
    if (!frames) return;
    auto doc = parseJson(json);
    if (!doc || !doc->is_object()) return;
    const Json* anims = member(*doc, "animations");
    if (!anims || !anims->is_object()) return;
    Bytes png = framePng();
    for (const auto& [key, a] : anims->items()) {
        const Json* list = member(a, "frames");
        if (!list || !list->is_array()) continue;
        for (const auto& f : *list) {
            if (!f.is_string()) continue;
            std::ofstream out(folder / f.get<std::string>(), std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.data()),
                      static_cast<std::streamsize>(png.size()));
        }
    }
}

void CharactersWorld::removeFolder(const std::string& id) {
    std::filesystem::remove_all(store() / id);
}

void CharactersWorld::open() {
    panel->run(view);
    drain();
}

// Moves the clock on each call and returns the newest text, which may be an older one if nothing
// new was announced; empty if nothing ever was.
std::string CharactersWorld::spoken() {
    world.time.advance(ANNOUNCE_DELAY_MS);
    return view.live.empty() ? std::string() : view.live.back();
}

void CharactersWorld::pets(const Json& counts) {
    world.bus.emit(events::PETS, Json{{"counts", counts}, {"max", panel->settings().maxPets}});
    drain();
}

std::vector<std::string> CharactersWorld::sentNamed(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, p] : sent)
        if (n == name) out.push_back(p.is_string() ? p.get<std::string>() : p.dump());
    return out;
}

// The card's place in the current list, or -1 when the id is not shown.
int CharactersWorld::cardOf(const std::string& id) const {
    const auto& cards = logic->cards();
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i] == id) return static_cast<int>(i);
    return -1;
}

}  // namespace trundle::testing
