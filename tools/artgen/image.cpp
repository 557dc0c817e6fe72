/*
 * Copies, flips, enlarges and fills pictures pixel by pixel, and converts them to and from PNG
 * files. Bounds are handled by Image itself, whose at gives transparent black outside and whose
 * set ignores such writes, so blit and fillRect may run over the edges and are clipped.
 */
#include "image.h"

#include <png.h>

#include <stdexcept>

namespace artgen {

void blit(Image& dst, const Image& src, int dx, int dy) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            const Rgba c = src.at(x, y);
            // There is no blending: a half-transparent pixel replaces the one below, alpha
            // included.
            if (c.a > 0) dst.set(x + dx, y + dy, c);
        }
}

Image mirrored(const Image& src) {
    Image out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) out.set(src.w - 1 - x, y, src.at(x, y));
    return out;
}

Image scaledNearest(const Image& src, int factor) {
    Image out(src.w * factor, src.h * factor);
    // Integer division repeats each source pixel: with factor 2, columns 4 and 5 both read column
    // 2.
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.set(x, y, src.at(x / factor, y / factor));
    return out;
}

void fillRect(Image& img, int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) img.set(i, j, c);
}

void writePng(const std::string& path, const Image& img) {
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(img.w);
    info.height = static_cast<png_uint_32>(img.h);
    info.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that rows follow each other without padding, as they do in
    // px.
    if (!png_image_write_to_file(&info, path.c_str(), 0, img.px.data(), 0, nullptr))
        throw std::runtime_error(path + ": " + info.message);
}

Image readPng(const std::string& path) {
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&info, path.c_str()))
        throw std::runtime_error(path + ": " + info.message);
    // The header has been read by now, so the size is known; setting the format makes libpng
    // convert other PNG kinds to RGBA.
    info.format = PNG_FORMAT_RGBA;
    Image img(static_cast<int>(info.width), static_cast<int>(info.height));
    if (!png_image_finish_read(&info, nullptr, img.px.data(), 0, nullptr)) {
        png_image_free(&info);
        throw std::runtime_error(path + ": " + info.message);
    }
    return img;
}

}  // namespace artgen
