// Pets on the fake shell: characters built from small in-memory frames, pet roles started
// with them, and a frame driver that advances virtual time.
#pragma once

#include "fake_shell.h"
#include "pet/pet_role.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trundle::test {

// A w×h frame whose pixels inside `box` have `alpha` and all others 0.
FramePtr boxFrame(int w, int h, BBox box, std::uint8_t alpha = 255);
FramePtr solidFrame(int side);

// Normalises `doc` as character `id` and gives every animation one frame per file name
// (the same name shares a frame). `frameFor` picks the frame of an animation key.
Character buildCharacter(const std::string& id, Json doc,
                         const std::function<FramePtr(const std::string& key)>& frameFor = {});

// A character of side 100 with the usual behaviours (see the .cpp).
Json basicDoc();

struct Scene {
    fake::World world;
    std::vector<std::unique_ptr<fake::FakeWindow>> windows;
    std::vector<std::unique_ptr<PetRole>> pets;
    std::vector<std::string> sounds;                 // "<label> <kind>"
    std::vector<std::pair<std::string, Json>> sent;  // every bus event, in order

    Scene();
    // Settings stored before the pet starts (merged over the defaults).
    void storeSettings(const Json& settings);
    PetRole& add(const std::string& label, const Character& c, Json params = Json::object(),
                 double dpr = 1.0);
    // Advances time by `ms` in frames of `step` ms: timers, then queued events, then a frame
    // of every pet, then the events that frame sent.
    void run(double ms, double step = 16);
    void settle() { world.loop.drain(); }
    int count(const std::string& event) const;
    std::vector<Json> payloads(const std::string& event) const;
};

}  // namespace trundle::test
