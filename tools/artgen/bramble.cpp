// Bramble: a round moss-green cat with a sprout; the default pet.
#include "character_art.h"
#include "poses.h"

namespace artgen {

using namespace bramble;

namespace {

// An entry without "animation" or "steps" shares its key with an animation registered in
// makeBramble, so renaming one means renaming the other. "run" borrows the "follow" animation,
// which in turn plays the "run" frame set. The steps of "nap" add up to 1500 + 1500 + 6000 + 600 =
// 9600 ms, and each of them names a registered animation too.
Json behaviours() {
    return Json::parse(R"({
      "idle": {"label": "Quedarse quieto", "weight": 30, "minMs": 2000, "maxMs": 5000},
      "walk": {"label": "Caminar", "weight": 45, "minMs": 2500, "maxMs": 7000, "speed": 48},
      "sit": {"label": "Sentarse", "weight": 15, "minMs": 3000, "maxMs": 8000},
      "lie": {"label": "Tumbarse", "weight": 10, "minMs": 4000, "maxMs": 9000},
      "run": {"label": "Correr", "animation": "follow", "weight": 5, "minMs": 1500,
              "maxMs": 3500, "speed": 130},
      "follow": {"label": "Seguir al ratón", "weight": 0, "untilChanged": true, "speed": 140},
      "climb": {"label": "Trepar por la pared", "weight": 8, "minMs": 3000, "maxMs": 8000,
                "speed": 55},
      "bounce": {"label": "Rebotar", "weight": 4, "once": true},
      "nap": {"label": "Tumbarse a dormir", "weight": 3, "steps": [
        {"animation": "sit", "ms": 1500},
        {"animation": "lie", "ms": 1500},
        {"animation": "sleep", "ms": 6000},
        {"animation": "land", "ms": 600}
      ]},
      "watch": {"label": "Sentarse y mirar al ratón", "weight": 4, "minMs": 3000,
                "maxMs": 8000, "animation": "sit", "faceMouse": true, "lookUp": "sitLookUp"},
      "split": {"label": "Dividirse en dos", "weight": 0, "once": true, "spawnCopy": true}
    })");
}

// Each occasion carries Spanish and English lists of equal length, line for line. The text is
// parsed at run time, so the compiler won't catch a slip in the JSON.
Json phrases() {
    return Json::parse(R"({
      "chat": {"es": ["Huele a lluvia.", "Mi brote ha crecido un poco.", "¿Hay musgo por aquí?"],
               "en": ["Smells like rain.", "My sprout grew a little.", "Any moss around here?"]},
      "pet": {"es": ["Prrr…", "¡Otra vez!"], "en": ["Prrr…", "Again!"]},
      "hello": {"es": ["¡Hola, vecino!"], "en": ["Hi there, neighbour!"]},
      "grab": {"es": ["¡Eh, cuidado con el brote!"], "en": ["Hey, mind the sprout!"]},
      "land": {"es": ["¡Plof!"], "en": ["Sploof!"]}
    })");
}

}  // namespace

// Joins three layers by name: frame sets, animations that play a set, and behaviours that refer to
// animations. A new movement usually needs an entry in each.
CharacterArt makeBramble() {
    const Species& sp = brambleSpecies();
    CharacterArt art;
    art.id = "bramble";
    // "lie" and "sleep" come from the same builder and differ only in its flag.
    art.sets = {{"idle", idleFrames(sp)},       {"walk", walkFrames(sp)},
                {"run", runFrames(sp)},         {"sit", sitFrames(sp)},
                {"look", sitLookUpFrames(sp)},  {"lie", lieFrames(sp, false)},
                {"sleep", lieFrames(sp, true)}, {"wall", wallFrames(sp)},
                {"ceiling", ceilingFrames(sp)}, {"grab", grabFrames(sp)},
                {"fall", fallFrames(sp)},       {"land", landFrames(sp)},
                {"bounce", bounceFrames(sp)},   {"split", splitFrames(sp)}};
    // 80 x the 1.6 growth ceiling is 128: exactly two logical pixels per image pixel.
    art.doc = {{"name", "Bramble"},
               {"size", 80},
               {"facing", "right"},
               {"physics", {{"gravity", 2000}}},
               {"events", {{"land", {{"minFall", 100}, {"durationMs", 600}}}}},
               {"animations", Json::object()}};
    // The first name is the one behaviours use, the second must be a key in art.sets. They differ
    // for "follow" (set "run"), "climb" (set "walk") and "sitLookUp" (set "look"). Walking and
    // climbing share one set at different rates, 10 and 14, so 14 sets serve 15 animations.
    art.animate("idle", "idle", 3);
    art.animate("walk", "walk", 10);
    art.animate("sit", "sit", 3);
    art.animate("lie", "lie", 2);
    art.animate("follow", "run", 12);
    art.animate("climb", "walk", 14);
    art.animate("wall", "wall", 6);
    art.animate("ceiling", "ceiling", 6);
    art.animate("grab", "grab", 6);
    art.animate("fall", "fall", 8);
    art.animate("land", "land", 5);
    art.animate("sitLookUp", "look", 2);
    art.animate("sleep", "sleep", 2);
    art.animate("bounce", "bounce", 10);
    art.animate("split", "split", 8);
    // Has to follow the assignment of art.doc above, which replaces the whole document.
    art.doc["behaviors"] = behaviours();
    art.doc["phrases"] = phrases();
    return art;
}

}  // namespace artgen
