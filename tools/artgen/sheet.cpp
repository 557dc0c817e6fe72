/*
 * Lays a character's animations out as rows of one PNG. A first pass over character.json loads the
 * frames into a cache and measures them; the second draws labels and enlarged frames from that
 * cache. Both passes must filter keys alike, or the sheet size and its contents disagree.
 */
#include "sheet.h"

#include "font.h"
#include "image.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace artgen {

namespace fs = std::filesystem;

namespace {

constexpr int LABEL_W = 150;
constexpr int GAP = 6;

// The squares count from the cell's own corner, so the pattern starts alike in each cell.
void checker(Image& img, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            img.set(x + i, y + j, ((i / 8 + j / 8) % 2) ? rgb(0xdfe3e8) : rgb(0xeef1f4));
}

// Drawn one pixel outside the cell, in the gap, so it covers no artwork.
void frameBox(Image& img, int x, int y, int w, int h) {
    const Rgba c = rgb(0xa0a8b4);
    fillRect(img, x - 1, y - 1, w + 2, 1, c);
    fillRect(img, x - 1, y + h, w + 2, 1, c);
    fillRect(img, x - 1, y - 1, 1, h + 2, c);
    fillRect(img, x + w, y - 1, 1, h + 2, c);
}

}  // namespace

void writeSheet(const std::string& characterDir, const std::string& outPng,
                const std::vector<std::string>& only) {
    const int SCALE = only.empty() ? 2 : 4;
    auto wanted = [&](const std::string& key) {
        return only.empty() || std::find(only.begin(), only.end(), key) != only.end();
    };
    std::ifstream in(fs::path(characterDir) / "character.json", std::ios::binary);
    if (!in) throw std::runtime_error(characterDir + ": no character.json");
    // The ordered variant keeps the rows in file order instead of sorting them by key.
    const auto doc = nlohmann::ordered_json::parse(in);
    std::map<std::string, Image> cache;
    int cell = 0;
    size_t most = 0;
    int rows = 0;
    for (const auto& [key, anim] : doc.at("animations").items()) {
        if (!wanted(key)) continue;
        ++rows;
        most = std::max(most, anim.at("frames").size());
        for (const auto& f : anim.at("frames")) {
            const std::string name = f.get<std::string>();
            // A frame used several times is read from disk once.
            if (!cache.count(name)) cache[name] = readPng((fs::path(characterDir) / name).string());
            cell = std::max({cell, cache[name].w, cache[name].h});
        }
    }
    const int side = cell * SCALE;
    // With 64-pixel frames at 2x, side is 128, so eight frames need 150 + 8 * 134 + 6 = 1228
    // pixels across.
    Image sheet(LABEL_W + static_cast<int>(most) * (side + GAP) + GAP, rows * (side + GAP) + GAP);
    fillRect(sheet, 0, 0, sheet.w, sheet.h, rgb(0xc4cad3));
    int y = GAP;
    for (const auto& [key, anim] : doc.at("animations").items()) {
        if (!wanted(key)) continue;
        drawText(sheet, 8, y + side / 2 - 10, key, 4, rgb(0x2a2f3a));
        std::string fps = anim.contains("fps") ? anim["fps"].dump() : "1";
        drawText(sheet, 8, y + side / 2 + 14, fps + " fps", 2, rgb(0x5a6070));
        int x = LABEL_W;
        for (const auto& f : anim.at("frames")) {
            const Image big = scaledNearest(cache[f.get<std::string>()], SCALE);
            checker(sheet, x, y, side, side);
            frameBox(sheet, x, y, side, side);
            // Aligns smaller frames to the cell's bottom edge, so they share a ground line.
            blit(sheet, big, x, y + side - big.h);
            x += side + GAP;
        }
        y += side + GAP;
    }
    writePng(outPng, sheet);
}

}  // namespace artgen
