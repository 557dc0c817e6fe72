/*
 * Builds the character document from a pack's action text and its list of frame files. convertPack
 * first picks poses for the core keys such as idle and walk, and returns nothing if Stand yields
 * no frames. It then fills one Build with animations and behaviours: the core ones, the standard
 * table, the pack's own actions and last the sequences. That order matters, because later stages
 * look up in keyOf what earlier ones registered. The name predicates keep the later stages from
 * repeating what the core mapping and the table already cover.
 */
#include "importer/convert.h"

#include "importer/convert_internal.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace trundle {

using namespace convert_detail;

namespace convert_detail {

// Run, for example, becomes "run" with weight 6, lasts 2000 to 5000 ms and moves at 100 when its
// poses imply no speed. An action named here also counts as handled, so addExtras skips it. The
// size 12 is repeated in the extern declaration, so a new row means changing both.
const StandardRow STANDARD_BEHAVIORS[12] = {
    {"Run", "run", "Correr", 6, 2000, 5000, false, true, 100, false, false},
    {"Dash", "dash", "Correr muy rápido", 2, 1500, 3500, false, true, 200, false, false},
    {"SitAndLookUp", "sitLookUp", "Sentarse mirando arriba", 4, 2500, 6000, false, false, 0, false,
     false},
    {"SitAndSpinHeadAction", "sitSpinHead", "Sentarse girando la cabeza", 4, 0, 0, true, false, 0,
     true, false},
    {"SitWithLegsUp", "sitLegsUp", "Sentarse con las piernas arriba", 3, 3000, 7000, false, false,
     0, false, false},
    {"SitWithLegsDown", "sitLegsDown", "Sentarse con las piernas abajo", 3, 3000, 7000, false,
     false, 0, false, false},
    {"SitAndDangleLegs", "sitDangle", "Sentarse balanceando las piernas", 5, 3000, 8000, false,
     false, 0, false, false},
    {"Creep", "crawl", "Arrastrarse", 3, 2000, 5000, false, true, 15, false, false},
    {"Tripping", "trip", "Tropezar", 2, 0, 0, true, true, 100, true, false},
    {"Bouncing", "bounce", "Rebotar", 3, 0, 0, true, false, 0, true, false},
    {"Divide1", "split", "Dividirse en dos", 0, 0, 0, true, false, 0, true, true},
    {"PullUpTrundle1", "pullUp", "Sacar otro del suelo", 0, 0, 0, true, false, 0, true, true},
};

// The anchor comes from the first kept pose alone. front() relies on pickAnimation returning at
// least one pose.
Json animationJson(const PickedAnimation& a, bool withAnchor) {
    Json out = Json::object();
    out["frames"] = a.frames;
    out["fps"] = a.fps;
    if (withAnchor && a.poses.front().anchor) {
        out["anchor"] =
            Json::array({a.poses.front().anchor->first, a.poses.front().anchor->second});
    }
    return out;
}

// An Animate action is picked in full, keeping repeated frames up to 48 in total. Other types
// collapse consecutive repeats, so A, A, B gives A, B, and stop at 12 frames.
std::optional<PickedAnimation> pickFor(const Build& b, const std::string& action,
                                       const std::string& type) {
    return pickAnimation(b.actions, b.files, {action}, {12, type == "Animate"});
}

}  // namespace convert_detail

// The built-in wording fills only the first mark for each variable and skips values that are not
// strings, so callers pass numbers as text: w "128" and h "96" turn {w}x{h} into 128x96.
std::string localText(const Translate& t, const std::string& key, const Json& vars) {
    if (t) return t(key, vars);
    std::string text = key;
    if (key == "imp.noStand")
        text = "el pack no tiene la acción \"Stand\" con una imagen que exista";
    if (key == "imp.noAction") text = "no se encontró la acción {name}: usará la imagen quieta";
    if (key == "imp.notSquare") text = "las imágenes no son cuadradas ({w}x{h}); puede verse mal";
    for (const auto& [name, value] : vars.items()) {
        std::string mark = "{" + name + "}";
        auto at = text.find(mark);
        if (at != std::string::npos && value.is_string())
            text.replace(at, mark.size(), value.get<std::string>());
    }
    return text;
}

// IE in capitals counts anywhere in the name, while Ie must be a camel-case word of its own.
// ThrowIe and WalkIeLeft match; Ielse does not, as a small letter follows.
bool isWindowAction(const std::string& name) {
    if (name.find("IE") != std::string::npos) return true;
    for (std::size_t at = name.find("Ie"); at != std::string::npos; at = name.find("Ie", at + 1)) {
        bool startsWord = at == 0 || (name[at - 1] >= 'a' && name[at - 1] <= 'z');
        bool endsWord = at + 2 == name.size() || (name[at + 2] >= 'A' && name[at + 2] <= 'Z');
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Being handled means that addExtras leaves the name alone, not that it has an animation: Look and
// Offset are listed, yet convertPack picks neither. stepFor also uses this to tell whether a
// sequence contains anything of the pack's own.
bool isHandledAction(const std::string& name) {
    static const char* core[] = {"Stand",       "Walk",         "Run",
                                 "Dash",        "Sit",          "Sprawl",
                                 "LieDown",     "Falling",      "Fall",
                                 "Pinched",     "Resisting",    "Dragged",
                                 "Bouncing",    "Tripping",     "Look",
                                 "Offset",      "GrabWall",     "ClimbWall",
                                 "GrabCeiling", "ClimbCeiling", "SitAndLookAtMouse"};
    for (const char* n : core)
        if (name == n) return true;
    for (const StandardRow& row : STANDARD_BEHAVIORS)
        if (name == row.action) return true;
    return false;
}

// One animation or behaviour key outside these sets is enough for false, as with "wall". Behaviors
// may be absent, but animations must be a non-empty object.
bool looksLikeOldImport(const Json& doc) {
    if (!isRecord(doc) || doc.contains("generatedBy")) return false;
    static const std::set<std::string> animationKeys = {"idle",  "walk", "sit",  "lie", "follow",
                                                        "climb", "grab", "fall", "land"};
    static const std::set<std::string> behaviorNames = {"idle", "walk",   "sit",
                                                        "lie",  "follow", "climb"};
    const Json* animations = member(doc, "animations");
    if (!animations || !isRecord(*animations) || animations->empty()) return false;
    for (auto it = animations->begin(); it != animations->end(); ++it)
        if (!animationKeys.count(it.key())) return false;
    if (const Json* behaviors = member(doc, "behaviors"); behaviors && isRecord(*behaviors)) {
        for (auto it = behaviors->begin(); it != behaviors->end(); ++it)
            if (!behaviorNames.count(it.key())) return false;
    }
    return true;
}

namespace {

Json timed(const char* label, double weight, double minMs, double maxMs) {
    return Json{{"label", label}, {"weight", weight}, {"minMs", minMs}, {"maxMs", maxMs}};
}

// Rows whose action is missing from the pack, or has no image present, are left out without a
// warning. The keyOf entry lets a later sequence step reuse the animation instead of making an
// extra.
void addStandard(Build& b) {
    for (const StandardRow& row : STANDARD_BEHAVIORS) {
        auto picked = pickAnimation(b.actions, b.files, {row.action}, {12, row.full});
        if (!picked) continue;
        b.animations[row.key] = animationJson(*picked);
        b.keyOf[row.action] = row.key;
        Json behavior = Json{{"label", row.label}, {"weight", row.weight}};
        if (row.once) {
            behavior["once"] = true;
        } else {
            behavior["minMs"] = row.minMs;
            behavior["maxMs"] = row.maxMs;
        }
        if (row.moves) behavior["speed"] = speedOf(picked->poses, row.fallbackSpeed);
        if (row.spawnCopy) behavior["spawnCopy"] = true;
        b.behaviors[row.key] = std::move(behavior);
    }
}

}  // namespace

std::optional<ConvertResult> convertPack(const ConvertInput& input, std::string& error,
                                         const Translate& t) {
    ActionMap actions = parseActions(input.actionsXml);
    std::set<std::string> files(input.files.begin(), input.files.end());
    auto pick = [&](std::vector<std::string> names, std::size_t maxFrames = 8) {
        return pickAnimation(actions, files, names, {maxFrames, false});
    };
    auto idle = pick({"Stand"});
    auto walk = pick({"Walk"});
    auto run = pick({"Run", "Dash"});
    // A pack with neither Run nor Dash follows with its walk frames.
    if (!run) run = walk;
    auto sit = pick({"Sit"});
    auto lie = pick({"Sprawl", "LieDown"});
    auto fall = pick({"Falling", "Fall"});
    auto grab = pick({"Resisting", "Pinched", "Dragged"}, 6);
    auto land = pick({"Bouncing", "Tripping"}, 4);
    auto wall = pick({"ClimbWall", "GrabWall"});
    auto ceiling = pick({"ClimbCeiling", "GrabCeiling"});
    if (!idle) {
        error = localText(t, "imp.noStand");
        return std::nullopt;
    }

    // Build only refers to actions and files, so both locals must outlive it.
    Build b{actions, files};
    auto put = [&](const char* key, const std::optional<PickedAnimation>& a, bool anchor = false) {
        if (a) b.animations[key] = animationJson(*a, anchor);
    };
    put("idle", idle);
    put("walk", walk);
    put("sit", sit);
    put("lie", lie);
    put("follow", run);
    // climb reuses the walk frames; wall and ceiling hold the pack's own climbing poses and are
    // the two written with an anchor.
    put("climb", walk);
    put("wall", wall, true);
    put("ceiling", ceiling, true);
    put("grab", grab);
    put("fall", fall);
    put("land", land);

    // The first walk pose alone decides facing and speed. A vx of -2 gives left and 2 * 25 = 50
    // pixels per second; 0 gives left and the fallback of 50. With no walk, the assumed -1 gives
    // left and 25.
    double walkVx = walk ? walk->poses.front().vx : -1;
    std::string facing = walkVx > 0 ? "right" : "left";
    double walkSpeed = roundHalfUp(std::fabs(walkVx) * TICKS_PER_SECOND);
    if (walkSpeed == 0) walkSpeed = 50;
    // The doubled speed stays only when the run's first pose has no horizontal motion. With walk
    // at -2, a run at 0 leaves 100, while a run at -6 gives 150.
    double followSpeed = walkSpeed * 2;
    if (run && run->poses.front().vx != 0)
        followSpeed = roundHalfUp(std::fabs(run->poses.front().vx) * TICKS_PER_SECOND);

    b.behaviors["idle"] = timed("Quedarse quieto", 30, 1500, 4000);
    if (walk) {
        b.behaviors["walk"] = timed("Caminar", 45, 2000, 6000);
        b.behaviors["walk"]["speed"] = walkSpeed;
    }
    if (sit) b.behaviors["sit"] = timed("Sentarse", 15, 3000, 8000);
    if (lie) b.behaviors["lie"] = timed("Tumbarse", 10, 4000, 9000);
    if (run) {
        b.behaviors["follow"] = Json{{"label", "Seguir al ratón"},
                                     {"weight", 0},
                                     {"untilChanged", true},
                                     {"speed", followSpeed}};
    }
    if (walk) {
        b.behaviors["climb"] = timed("Trepar por la pared", 8, 4000, 9000);
        b.behaviors["climb"]["speed"] = roundHalfUp(walkSpeed * 1.2);
    }

    // This assignment replaces the whole map, so it must come before addStandard adds its entries.
    // Sprawl and LieDown share a key because lie is picked from either.
    b.keyOf = {
        {"Stand", "idle"}, {"Walk", "walk"}, {"Sit", "sit"}, {"Sprawl", "lie"}, {"LieDown", "lie"}};
    addStandard(b);
    // This needs the sitLookUp animation that addStandard creates, so it cannot move above that
    // call. The action's own poses are not read: the behaviour is put together from sit and
    // sitLookUp.
    if (actions.has("SitAndLookAtMouse") && sit && b.animations.contains("sitLookUp")) {
        b.behaviors["sitLookMouse"] = Json{{"label", "Sentarse y mirar al ratón"},
                                           {"animation", "sit"},
                                           {"lookUp", "sitLookUp"},
                                           {"faceMouse", true},
                                           {"weight", 3},
                                           {"minMs", 3000},
                                           {"maxMs", 8000}};
    }
    // Extras go first so that sequence steps find them in keyOf. Both draw on the same counter, so
    // extras can use up the limit before a sequence is tried.
    addExtras(b);
    addSequences(b);

    ConvertResult result;
    const std::pair<const char*, const std::optional<PickedAnimation>*> expected[] = {
        {"(Walk)", &walk},
        {"(Sit)", &sit},
        {"(Falling)", &fall},
        {"(Pinched/Resisting)", &grab},
        {"(Bouncing)", &land}};
    // A missing lie, wall or ceiling is not reported.
    for (const auto& [label, animation] : expected) {
        if (!*animation)
            result.warnings.push_back(localText(t, "imp.noAction", Json{{"name", label}}));
    }

    Json& doc = result.character;
    doc = Json::object();
    // With this member present, looksLikeOldImport returns false for the document.
    doc["generatedBy"] = Json{{"importer", IMPORTER_VERSION}};
    doc["name"] = input.name;
    // generateFromText later replaces this with the width of the first idle frame.
    doc["size"] = input.imageSize;
    doc["facing"] = facing;
    doc["physics"] = Json{{"gravity", 2000}};
    doc["events"] = Json{{"land", Json{{"minFall", 100}, {"durationMs", 800}}}};
    doc["animations"] = std::move(b.animations);
    doc["behaviors"] = std::move(b.behaviors);
    return result;
}

}  // namespace trundle
