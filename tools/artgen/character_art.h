// A generated character: its frame sets and its character.json document.
#pragma once

#include "image.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace artgen {

using Json = nlohmann::ordered_json;

constexpr int FRAME = 64;  // side of every frame, image pixels

struct FrameSet {
    std::string name;  // files are <name>_<n>.png, n from 1
    std::vector<Image> frames;
};

struct CharacterArt {
    std::string id;
    std::vector<FrameSet> sets;
    Json doc;

    const FrameSet* set(const std::string& name) const;
    // Adds an animation that plays frames of one set, by index (all when empty).
    void animate(const std::string& key, const std::string& setName, double fps,
                 std::vector<int> order = {});
};

std::string frameFile(const std::string& setName, int index);

CharacterArt makeBramble();
CharacterArt makeEmber();

// Writes PNG frames and character.json into dir, clearing the PNGs of an earlier run.
void writeCharacter(const CharacterArt& art, const std::string& dir);

}  // namespace artgen
