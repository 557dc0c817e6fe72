/*
 * Turns character.json text into a completed document and then into the typed Character.
 * parseAndNormalize parses the text and lets normalizeCharacter check for a usable idle animation
 * and fill in missing members; readCharacter then copies the result into plain structs.
 * Normalising replaces only absent or null members, so values of a wrong type stay in the document
 * and readCharacter has to apply its own fallbacks. Keep the defaults of both steps equal.
 */
#include "character/definition.h"

namespace trundle {

namespace {

// An explicit null counts as missing, so "size": null gets the default just as no size at all
// does.
bool absentOrNull(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || it->is_null();
}

// The entry names no animation, so readCharacter falls back to the behaviour's name, "idle", which
// is the one animation a document must have.
Json defaultBehaviors() {
    Json idle = Json::object();
    idle["label"] = "Quedarse quieto";
    idle["weight"] = 1;
    idle["minMs"] = 2000;
    idle["maxMs"] = 5000;
    Json b = Json::object();
    b["idle"] = idle;
    return b;
}

}  // namespace

std::string normalizeCharacter(const std::string& id, Json& data) {
    // An array passes this test and fails the next one.
    if (!data.is_object() && !data.is_array()) return "character.json no es un objeto";
    const Json* anims = member(data, "animations");
    const Json* idle = anims ? member(*anims, "idle") : nullptr;
    const Json* frames = idle ? member(*idle, "frames") : nullptr;
    // "length 0": an array or string that is empty, or anything without a length.
    bool hasFrames = frames && ((frames->is_array() && !frames->empty()) ||
                                (frames->is_string() && !frames->get<std::string>().empty()));
    // Nothing has been written to data up to here, so a refused document stays as it was.
    if (!hasFrames) return "falta la animación \"idle\" (con al menos una imagen en \"frames\")";

    // The caller's id replaces whatever id the document carries, while the members below keep a
    // value that is present.
    data["id"] = id;
    if (absentOrNull(data, "name")) data["name"] = id;
    if (absentOrNull(data, "size")) data["size"] = 128;
    if (absentOrNull(data, "facing")) data["facing"] = "right";
    if (absentOrNull(data, "physics")) data["physics"] = Json::object();
    // A physics member of another type, such as a number, is left alone: indexing it by key would
    // fail.
    if (data["physics"].is_object() && absentOrNull(data["physics"], "gravity"))
        data["physics"]["gravity"] = 2000;
    // An empty behaviors object counts as present and stays empty.
    if (absentOrNull(data, "behaviors")) data["behaviors"] = defaultBehaviors();
    // The idle check above has already found a member inside animations, so it is an object here.
    // Its other entries may be of any type, hence the test in the loop.
    for (auto& [key, anim] : data["animations"].items()) {
        (void)key;
        if (anim.is_object() && absentOrNull(anim, "fps")) anim["fps"] = 1;
    }
    return {};
}

std::optional<Json> parseAndNormalize(const std::string& id, const std::string& text,
                                      std::string& error) {
    auto doc = parseJson(text, &error);
    if (!doc) return std::nullopt;
    // Overwrites the caller's error in both cases, so a message left from an earlier call is
    // cleared on success.
    error = normalizeCharacter(id, *doc);
    if (!error.empty()) return std::nullopt;
    return doc;
}

// Returns the first match, or null. The pointer leads into the vector, so adding or removing
// animations invalidates it.
const Animation* Character::animation(const std::string& key) const {
    for (const auto& a : animations)
        if (a.key == key) return &a;
    return nullptr;
}

Animation* Character::animation(const std::string& key) {
    for (auto& a : animations)
        if (a.key == key) return &a;
    return nullptr;
}

const Behavior* Character::behavior(const std::string& name) const {
    for (const auto& b : behaviors)
        if (b.name == name) return &b;
    return nullptr;
}

// Never refuses a document: members that can't be used fall back to a default or are left out.
Character readCharacter(const Json& doc) {
    Character c;
    c.doc = doc;
    c.id = stringAt(doc, "id").value_or("");
    c.name = stringAt(doc, "name").value_or(c.id);
    c.size = numberAt(doc, "size").value_or(128);
    c.facing = stringAt(doc, "facing").value_or("right");
    if (const Json* physics = member(doc, "physics"))
        c.gravity = numberAt(*physics, "gravity").value_or(2000);
    if (const Json* events = member(doc, "events")) {
        if (const Json* land = member(*events, "land"); land && land->is_object()) {
            auto minFall = numberAt(*land, "minFall");
            auto duration = numberAt(*land, "durationMs");
            // Both numbers are needed; with only one of them there is no land reaction.
            if (minFall && duration) c.land = LandReaction{*minFall, *duration};
        }
    }
    if (const Json* anims = member(doc, "animations"); anims && anims->is_object()) {
        for (auto it = anims->begin(); it != anims->end(); ++it) {
            if (!it.value().is_object()) continue;
            Animation a;
            a.key = it.key();
            if (const Json* frames = member(it.value(), "frames"); frames && frames->is_array()) {
                for (const auto& f : *frames)
                    if (f.is_string()) a.files.push_back(f.get<std::string>());
            }
            double fps = numberAt(it.value(), "fps").value_or(1);
            // Zero and negative rates become 1, so the frame rate is positive for later division.
            a.fps = fps > 0 ? fps : 1;
            // Only string entries were collected: ["a.png", 3] gives one file, and [3] gives none,
            // which drops the animation so that looking up its key returns null.
            if (a.files.empty()) continue;
            c.animations.push_back(std::move(a));
        }
    }
    if (const Json* behaviors = member(doc, "behaviors"); behaviors && behaviors->is_object()) {
        for (auto it = behaviors->begin(); it != behaviors->end(); ++it) {
            const Json& v = it.value();
            if (!v.is_object()) continue;
            Behavior b;
            b.name = it.key();
            b.label = stringAt(v, "label");
            b.weight = std::max(0.0, numberAt(v, "weight").value_or(0));
            b.minMs = numberAt(v, "minMs").value_or(2000);
            b.maxMs = numberAt(v, "maxMs").value_or(5000);
            b.speed = numberAt(v, "speed");
            b.animation = stringAt(v, "animation").value_or(b.name);
            b.once = boolAt(v, "once").value_or(false);
            b.untilChanged = boolAt(v, "untilChanged").value_or(false);
            if (const Json* steps = member(v, "steps"); steps && steps->is_array()) {
                for (const auto& s : *steps) {
                    if (!s.is_object()) continue;
                    Step step;
                    step.animation = stringAt(s, "animation").value_or("idle");
                    double ms = numberAt(s, "ms").value_or(0);
                    // The two fields differ only without a positive ms: steps of 500 and 0 get
                    // timings of 500 and 1000 but add 500 and 0 to the total.
                    step.ms = ms > 0 ? ms : 1000;
                    step.totalMs = ms > 0 ? ms : 0;
                    step.speed = std::max(0.0, numberAt(s, "speed").value_or(0));
                    b.steps.push_back(step);
                }
            }
            b.spawnCopy = boolAt(v, "spawnCopy").value_or(false);
            b.faceMouse = boolAt(v, "faceMouse").value_or(false);
            b.lookUp = stringAt(v, "lookUp");
            c.behaviors.push_back(std::move(b));
        }
    }
    // The const document can't gain a missing key through [], so the key is checked first and null
    // stands in for it.
    c.phrases = doc.contains("phrases") ? doc["phrases"] : Json();
    if (const Json* gen = member(doc, "generatedBy"); gen && gen->is_object()) {
        // Stays empty unless the value is an integer, so no importer number is made up for other
        // documents.
        if (const Json* imp = member(*gen, "importer"); imp && isInteger(*imp))
            c.importer = imp->get<std::int64_t>();
    }
    return c;
}

}  // namespace trundle
