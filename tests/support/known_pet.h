// A one-frame character whose frame shows where every pixel went: for tests that read a pet
// window's pixels back.
#pragma once

#include "character/definition.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace trundle::testing {

inline constexpr int KNOWN_SIDE = 4;   // frame pixels a side
inline constexpr int KNOWN_SHOWN = 40; // the character's size: a frame pixel is a 10×10 block

// Every pixel its own colour (no two alike, no row or column the mirror of another) and one
// clear pixel, so placement, scaling, mirroring and transparency all show.
inline FramePtr knownFrame() {
    auto f = std::make_shared<Frame>();
    f->w = f->h = KNOWN_SIDE;
    f->rgba.resize(KNOWN_SIDE * KNOWN_SIDE * 4);
    f->alpha.resize(KNOWN_SIDE * KNOWN_SIDE);
    for (int y = 0; y < KNOWN_SIDE; ++y)
        for (int x = 0; x < KNOWN_SIDE; ++x) {
            int i = y * KNOWN_SIDE + x;
            bool clear = x == 3 && y == 0;
            std::uint8_t a = clear ? 0 : 255;
            std::uint8_t* p = &f->rgba[i * 4];
            p[0] = clear ? 0 : static_cast<std::uint8_t>(40 + 50 * x);
            p[1] = clear ? 0 : static_cast<std::uint8_t>(30 + 60 * y);
            p[2] = clear ? 0 : static_cast<std::uint8_t>(200 - 10 * i);
            p[3] = a;
            f->alpha[i] = a;
        }
    f->bbox = BBox{0, 0, KNOWN_SIDE, KNOWN_SIDE};
    return f;
}

// "kit": idle only, every frame `frame`, facing right, 40 pixels.
inline Character knownCharacter(const FramePtr& frame) {
    Json doc = Json::parse(R"({"size": 40, "facing": "right",
        "animations": {"idle": {"frames": ["a.png"], "fps": 1}},
        "behaviors": {"idle": {"weight": 1}}})");
    std::string error = normalizeCharacter("kit", doc);
    if (!error.empty()) throw std::runtime_error(error);
    Character c = readCharacter(doc);
    for (Animation& a : c.animations) a.frames.assign(a.files.size(), frame);
    return c;
}

}  // namespace trundle::testing
