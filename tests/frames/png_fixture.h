// Small RGBA images made by the tests and encoded as PNG with libpng's simplified writer.
#pragma once

#include "core/commands.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace trundle::testing {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;

    Image(int width, int height, Rgba fill = {});
    void set(int x, int y, Rgba c);
    // Fills columns [x0, x1) of rows [y0, y1).
    void fill(int x0, int y0, int x1, int y1, Rgba c);
};

Bytes encodePng(const Image& image);

// A read_character_file that serves in-memory files of one character and counts reads.
struct FakeFiles {
    std::map<std::string, Bytes> files;
    std::map<std::string, int> reads;
    void put(const std::string& name, const Bytes& bytes) { files[name] = bytes; }
    void put(const std::string& name, const std::string& text) {
        files[name] = Bytes(text.begin(), text.end());
    }
    void registerIn(CommandTable& table);
};

}  // namespace trundle::testing
