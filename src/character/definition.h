// A character's definition: the normalised character.json document and the typed view of
// it that the engine reads. In the typed view a member of the wrong type reads as absent.
#pragma once

#include "core/json.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trundle {

struct BBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // right and bottom exclusive
    bool operator==(const BBox&) const = default;
};

// One decoded image: straight RGBA, its alpha mask and the box of pixels with alpha > 20.
struct Frame {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;   // w*h*4, row by row from the top
    std::vector<std::uint8_t> alpha;  // w*h
    std::optional<BBox> bbox;
};
using FramePtr = std::shared_ptr<Frame>;

constexpr int OPAQUE_ALPHA = 20;  // a pixel is opaque when its alpha is above this

struct Animation {
    std::string key;
    std::vector<std::string> files;
    std::vector<FramePtr> frames;  // filled by loadCharacter, same order as files
    double fps = 1;
};

struct Step {
    std::string animation;
    double ms = 1000;    // own timing: missing or zero counts as 1000
    double totalMs = 0;  // contribution to the behaviour's total: missing or zero counts as 0
    double speed = 0;
};

struct Behavior {
    std::string name;
    std::optional<std::string> label;
    double weight = 0;  // missing, zero or negative: 0
    double minMs = 2000;
    double maxMs = 5000;
    std::optional<double> speed;
    std::string animation;  // defaults to the behaviour's name
    bool once = false;
    bool untilChanged = false;
    std::vector<Step> steps;
    bool spawnCopy = false;
    bool faceMouse = false;
    std::optional<std::string> lookUp;
};

struct LandReaction {
    double minFall = 0;
    double durationMs = 0;
};

struct Character {
    std::string id;
    std::string name;
    double size = 128;  // logical pixels; after loading, the adjusted sprite side
    std::string facing = "right";
    double gravity = 2000;
    std::optional<LandReaction> land;
    std::vector<Animation> animations;  // document order
    std::vector<Behavior> behaviors;    // document order
    Json phrases;                       // raw "phrases" member (or null)
    std::optional<std::int64_t> importer;
    Json doc;  // the normalised document

    const Animation* animation(const std::string& key) const;
    Animation* animation(const std::string& key);
    const Behavior* behavior(const std::string& name) const;
};

// Completes `data` in place. Returns an empty string on success, else the failure message.
std::string normalizeCharacter(const std::string& id, Json& data);

// The typed view of a normalised document.
Character readCharacter(const Json& normalized);

// Parses character.json text and normalises it; on failure returns nullopt with the message.
std::optional<Json> parseAndNormalize(const std::string& id, const std::string& text,
                                      std::string& error);

}  // namespace trundle
