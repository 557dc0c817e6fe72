// RGBA pictures in straight alpha, read and written with libpng's simplified API.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), 255};
}

struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;

    Image() = default;
    Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(w * h)) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgba at(int x, int y) const {
        return inside(x, y) ? px[static_cast<size_t>(y * w + x)] : Rgba{};
    }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) px[static_cast<size_t>(y * w + x)] = c;
    }
};

// Copies src onto dst at (dx, dy); opaque source pixels replace, transparent ones are skipped.
void blit(Image& dst, const Image& src, int dx, int dy);
Image mirrored(const Image& src);
Image scaledNearest(const Image& src, int factor);
void fillRect(Image& img, int x, int y, int w, int h, Rgba c);

// Writes an 8-bit RGBA PNG; throws std::runtime_error on failure.
void writePng(const std::string& path, const Image& img);
Image readPng(const std::string& path);

}  // namespace artgen
