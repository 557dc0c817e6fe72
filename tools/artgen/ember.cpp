// Ember: a small orange fox-like critter with a bushy cream-tipped tail.
#include "character_art.h"
#include "paint.h"
#include "poses.h"

namespace artgen {

using namespace bramble;

namespace {

// The four sitting phases run twice beneath one sweep of the face, which goes left to -6 at frame
// 2, returns, and overshoots to 2 at frame 5.
std::vector<Image> spinFrames(const Species& sp) {
    std::vector<Image> out;
    const double shift[] = {0, -3, -6, -3, 0, 2, 0, 0};
    for (int i = 0; i < 8; ++i) {
        Pose p = sitting(sp, i % 4);
        p.face.x += shift[i];
        // The tilt follows the shift in proportion: -6 pixels give a tilt of -9.
        p.tilt = shift[i] * 1.5;
        p.eyes = i == 2 ? Eyes::Happy : i == 7 ? Eyes::Blink : Eyes::Open;
        out.push_back(draw(p));
    }
    return out;
}

// Frames 0 to 5 dig with flying dirt, frames 6 and 7 show the finished pile. makeEmber's play
// order for "dig" relies on this split.
std::vector<Image> digFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 8; ++i) {
        Pose p = squashed(sp, 18, 12);
        p.tilt = 12;
        p.eyes = i < 6 ? Eyes::Squeeze : Eyes::Happy;
        // The sign flips with each frame and the two legs get opposite offsets, so the feet swap
        // places: frame 0 moves foot 3 by -3 and foot 1 by 3, frame 1 does the reverse.
        const double k = i % 2 ? 3 : -3;
        p.legs[3].foot.x += k;
        p.legs[1].foot.x -= k;
        p.tail = {{14, 52}, {8, 44}, {7, 36}, {10, 30}};
        // The pose is drawn first so that the dirt lands on top of it.
        Image img = draw(p);
        if (i < 6) {
            const Rgba dirt = rgb(0x6b4a2e);
            // This clump climbs two pixels a frame while drifting over three columns: (52, 50) in
            // frame 0, (53, 48) in frame 1, (54, 40) in frame 5. The second clump climbs one pixel
            // a frame.
            pixels(img, 52 + (i % 3), 50 - i * 2, {{0, 0}, {1, 0}, {0, 1}}, dirt);
            pixels(img, 57 - (i % 2), 56 - i, {{0, 0}, {1, 1}}, dirt);
        } else {
            pixels(img, 54, 58, {{0, 0}, {1, 0}, {2, 0}, {-1, 1}, {3, 1}}, rgb(0x6b4a2e));
        }
        out.push_back(img);
    }
    return out;
}

// A behaviour's "animation" and "lookUp" values are keys that makeEmber registers with animate, so
// renaming a key there means changing it here too. An entry with neither "animation" nor "steps"
// has a key of its own name.
Json behaviours() {
    // The text is parsed at run time, and a syntax error throws from here when makeEmber is
    // called.
    return Json::parse(R"({
      "idle": {"label": "Quedarse quieto", "weight": 25, "minMs": 1500, "maxMs": 4000},
      "walk": {"label": "Caminar", "weight": 45, "minMs": 2000, "maxMs": 6000, "speed": 56},
      "sit": {"label": "Sentarse", "weight": 12, "minMs": 3000, "maxMs": 7000},
      "lie": {"label": "Tumbarse", "weight": 8, "minMs": 4000, "maxMs": 9000},
      "dash": {"label": "Correr muy rápido", "animation": "follow", "weight": 4,
               "minMs": 1200, "maxMs": 2500, "speed": 190},
      "follow": {"label": "Seguir al ratón", "weight": 0, "untilChanged": true, "speed": 150},
      "climb": {"label": "Trepar por la pared", "weight": 10, "minMs": 2500, "maxMs": 6000,
                "speed": 70},
      "spin": {"label": "Sentarse girando la cabeza", "weight": 4, "once": true},
      "trip": {"label": "Tropezar", "weight": 3, "steps": [
        {"animation": "follow", "ms": 900, "speed": 120},
        {"animation": "land", "ms": 600, "speed": 30},
        {"animation": "lie", "ms": 1500}
      ]},
      "watch": {"label": "Sentarse y mirar al ratón", "weight": 4, "minMs": 3000,
                "maxMs": 7000, "animation": "sit", "faceMouse": true, "lookUp": "sitLookUp"},
      "dig": {"label": "Sacar otro del suelo", "weight": 0, "once": true, "spawnCopy": true}
    })");
}

// Each event holds an "es" and an "en" list of equal length, with the lines in matching order.
Json phrases() {
    return Json::parse(R"({
      "chat": {"es": ["¿Alguien ha visto mi cola?", "Hoy huele a castañas.", "¡Qué suelo tan liso!"],
               "en": ["Has anyone seen my tail?", "Smells like chestnuts today.",
                      "Such a smooth floor!"]},
      "pet": {"es": ["¡Ji, ji!", "Justo detrás de la oreja…"],
              "en": ["Hee hee!", "Right behind the ear…"]},
      "chase": {"es": ["¡Te pillo!"], "en": ["Gotcha soon!"]},
      "caught": {"es": ["¡Pillado!"], "en": ["Caught you!"]},
      "land": {"es": ["¡Aterrizaje perfecto!"], "en": ["Perfect landing!"]}
    })");
}

}  // namespace

CharacterArt makeEmber() {
    const Species& sp = emberSpecies();
    CharacterArt art;
    art.id = "ember";
    art.sets = {
        {"idle", idleFrames(sp)}, {"walk", walkFrames(sp)},       {"run", runFrames(sp)},
        {"sit", sitFrames(sp)},   {"look", sitLookUpFrames(sp)},  {"lie", lieFrames(sp, false)},
        {"wall", wallFrames(sp)}, {"ceiling", ceilingFrames(sp)}, {"grab", grabFrames(sp)},
        {"fall", fallFrames(sp)}, {"land", landFrames(sp)},       {"spin", spinFrames(sp)},
        {"dig", digFrames(sp)}};
    // The document is assigned before the animate calls, because replacing it later would drop the
    // animations they add.
    art.doc = {{"name", "Ember"},
               {"size", 80},
               {"facing", "right"},
               {"physics", {{"gravity", 2200}}},
               {"events", {{"land", {{"minFall", 120}, {"durationMs", 600}}}}},
               {"animations", Json::object()}};
    art.animate("idle", "idle", 4);
    art.animate("walk", "walk", 11);
    art.animate("sit", "sit", 3);
    art.animate("lie", "lie", 2);
    art.animate("follow", "run", 13);
    // Climbing replays the walk frames at 15 instead of 11 frames a second; no extra pictures are
    // written for it.
    art.animate("climb", "walk", 15);
    art.animate("wall", "wall", 7);
    art.animate("ceiling", "ceiling", 7);
    art.animate("grab", "grab", 6);
    art.animate("fall", "fall", 8);
    art.animate("land", "land", 5);
    art.animate("sitLookUp", "look", 2);
    art.animate("spin", "spin", 8);
    // The first four digging frames play twice before the rest: 12 steps at 8 frames a second last
    // 1.5 seconds.
    art.animate("dig", "dig", 8, {0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7});
    // The JSON type keeps insertion order, so these two sections come after "animations" in the
    // written file.
    art.doc["behaviors"] = behaviours();
    art.doc["phrases"] = phrases();
    return art;
}

}  // namespace artgen
