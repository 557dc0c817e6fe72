// Any character.json text: parsing, normalizeCharacter and the typed view never crash, and a
// normalised document survives the way the program writes it: read back, it gives the same typed
// view, and a second write is the same text as the first.
#include "character/definition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The parts of the typed view the engine reads, as one comparable line per item.
std::string describe(const trundle::Character& c) {
    std::string out = c.id + "|" + c.name + "|" + trundle::numberText(c.size) + "|" + c.facing + "|" +
                      trundle::numberText(c.gravity) + "\n";
    for (const auto& a : c.animations) {
        out += "a " + a.key + " " + trundle::numberText(a.fps) + " " + std::to_string(a.files.size()) + "\n";
        if (c.animation(a.key) == nullptr) std::abort();
    }
    for (const auto& b : c.behaviors) {
        out += "b " + b.name + " " + trundle::numberText(b.weight) + " " + trundle::numberText(b.minMs) + " " +
               trundle::numberText(b.maxMs) + " " + b.animation + " " + std::to_string(b.steps.size()) + "\n";
        for (const auto& s : b.steps)
            out += "  " + s.animation + " " + trundle::numberText(s.ms) + " " + trundle::numberText(s.speed) + "\n";
        if (c.behavior(b.name) == nullptr) std::abort();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto doc = trundle::parseAndNormalize("fuzz", text, error);
    if (!doc) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    trundle::Character first = trundle::readCharacter(*doc);

    auto again = trundle::parseAndNormalize("fuzz", trundle::dumpJson(*doc, 2), error);
    if (!again) std::abort();  // the program could not read back what it wrote
    if (describe(trundle::readCharacter(*again)) != describe(first)) std::abort();
    std::string written = trundle::dumpJson(*again, 2);
    auto third = trundle::parseAndNormalize("fuzz", written, error);
    if (!third || trundle::dumpJson(*third, 2) != written) std::abort();
    return 0;
}
