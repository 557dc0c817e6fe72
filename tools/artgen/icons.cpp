/*
 * Makes application icons from one picture. iconAt crops it to a square and scales it;
 * writeIconPngs saves each size in a directory of its own, and writeIco packs the sizes into a
 * single file. An .ico lists the length and position of its images ahead of their data, so
 * writeIco encodes them all before it builds that list.
 */
#include "icons.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace artgen {

namespace fs = std::filesystem;

namespace {

// The smallest square around the visible pixels, the art centred in it.
Image squareCrop(const Image& art) {
    // The bounds start inside out, so the first visible pixel sets all four, and x1 stays at -1
    // when there is none.
    int x0 = art.w, y0 = art.h, x1 = -1, y1 = -1;
    for (int y = 0; y < art.h; ++y)
        for (int x = 0; x < art.w; ++x)
            if (art.at(x, y).a > 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) throw std::runtime_error("the icon art has no visible pixel");
    const int w = x1 - x0 + 1, h = y1 - y0 + 1, side = std::max(w, h);
    Image sq(side, side);
    // An odd remainder goes to the right or bottom: art 5 wide in a square of 8 starts at column 1
    // and leaves two empty columns after it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sq.set(x + (side - w) / 2, y + (side - h) / 2, art.at(x0 + x, y0 + y));
    return sq;
}

std::vector<std::uint8_t> pngBytes(const Image& img) {
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(img.w);
    info.height = static_cast<png_uint_32>(img.h);
    info.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing.
    if (!png_image_write_to_memory(&info, nullptr, &size, 0, img.px.data(), 0, nullptr))
        throw std::runtime_error(std::string("png: ") + info.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&info, out.data(), &size, 0, img.px.data(), 0, nullptr))
        throw std::runtime_error(std::string("png: ") + info.message);
    // The second call sets size to the bytes really written, so the buffer is cut to that.
    out.resize(size);
    return out;
}

// Low byte first, as the format requires: 0x1234 is stored as 0x34, 0x12. put32 builds on this by
// sending the low half first.
void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v)), b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xffff), put16(b, v >> 16);
}

// A DIB as icons store it: a header with the height doubled, BGRA rows bottom-up, then the
// 1-bit transparency mask (rows padded to 32 bits).
std::vector<std::uint8_t> dibBytes(const Image& img) {
    // Bits are rounded up to whole 32-bit words: 16 pixels take 4 bytes, 48 pixels take 8 although
    // 6 would hold them.
    const int maskRow = ((img.w + 31) / 32) * 4;
    std::vector<std::uint8_t> b;
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(img.w));
    put32(b, static_cast<std::uint32_t>(img.h * 2));
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    // Colour bytes plus mask bytes: a 16 px icon has 1024 + 64 = 1088.
    put32(b, static_cast<std::uint32_t>(img.w * img.h * 4 + maskRow * img.h));
    for (int i = 0; i < 4; ++i) put32(b, 0);
    for (int y = img.h - 1; y >= 0; --y)
        for (int x = 0; x < img.w; ++x) {
            const Rgba c = img.at(x, y);
            b.insert(b.end(), {c.b, c.g, c.r, c.a});
        }
    for (int y = img.h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<size_t>(maskRow), 0);
        // The leftmost pixel is the highest bit of its byte, and a set bit means transparent: x =
        // 10 sets 0x20 in byte 1.
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y).a == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

}  // namespace

Image iconAt(const Image& art, int size) {
    const Image sq = squareCrop(art);
    Image out(size, size);
    // Growing uses the largest whole factor that fits and centres the result: a square of 50 in a
    // 128 icon is doubled to 100 with a margin of 14.
    if (size >= sq.w) {
        const int k = size / sq.w, off = (size - sq.w * k) / 2;
        blit(out, scaledNearest(sq, k), off, off);
        return out;
    }
    // Shrinking reads the source pixel under the centre of each output pixel, in integers: from 50
    // to 16, column 0 reads column 1 and column 15 reads column 48. No colours are mixed, so edges
    // stay hard.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out.set(x, y, sq.at((2 * x + 1) * sq.w / (2 * size), (2 * y + 1) * sq.w / (2 * size)));
    return out;
}

void writeIconPngs(const Image& art, const std::string& dir) {
    for (int n : ICON_SIZES) {
        const std::string name = std::to_string(n) + "x" + std::to_string(n);
        fs::create_directories(fs::path(dir) / name);
        writePng((fs::path(dir) / name / "app.trundle.trundlings.png").string(), iconAt(art, n));
    }
}

void writeIco(const Image& art, const std::string& path) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int n : ICON_SIZES)
        images.push_back(n >= 256 ? pngBytes(iconAt(art, n)) : dibBytes(iconAt(art, n)));
    std::vector<std::uint8_t> b;
    put16(b, 0);
    put16(b, 1);
    put16(b, static_cast<unsigned>(images.size()));
    // The data starts after a 6-byte header and 16 bytes per image, which is 118 for seven sizes.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The images were pushed in the order of ICON_SIZES, so one index serves both.
        const int n = ICON_SIZES[i];
        b.push_back(static_cast<std::uint8_t>(n >= 256 ? 0 : n));  // 0 means 256
        b.push_back(static_cast<std::uint8_t>(n >= 256 ? 0 : n));
        b.push_back(0);
        b.push_back(0);
        put16(b, 1);
        put16(b, 32);
        put32(b, static_cast<std::uint32_t>(images[i].size()));
        put32(b, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& img : images) b.insert(b.end(), img.begin(), img.end());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace artgen
