/*
 * Builds test images and turns them into PNG bytes, then serves such bytes through a fake read
 * command, so decoder and loader work on real PNG data without touching the disk.
 */
#include "png_fixture.h"

#include <png.h>

#include <stdexcept>

namespace trundle::testing {

Image::Image(int width, int height, Rgba c)
    : w(width), h(height), rgba(static_cast<std::size_t>(width) * height * 4) {
    fill(0, 0, width, height, c);
}

void Image::set(int x, int y, Rgba c) {
    std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Image::fill(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) set(x, y, c);
}

Bytes encodePng(const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.w);
    png.height = static_cast<png_uint_32>(image.h);
    png.format = PNG_FORMAT_RGBA;
    // A first call with no buffer yields the size needed, the second writes into a buffer of that
    // size, and the final resize trims it to what was written.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        throw std::runtime_error(png.message);
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        throw std::runtime_error(png.message);
    }
    out.resize(size);
    return out;
}

void FakeFiles::registerIn(CommandTable& table) {
    // The handler captures this, so the object must stay put and outlive the table's use of it. A
    // read is counted before the lookup, so requests for missing files count too.
    table.add("read_character_file", {{"id"}, {"file"}}, [this](const Json& a) {
        std::string file = a["file"].get<std::string>();
        ++reads[file];
        auto it = files.find(file);
        if (it == files.end())
            return CommandResult::fail(a["id"].get<std::string>() + "/" + file + ": No such file");
        return CommandResult::data(it->second);
    });
}

}  // namespace trundle::testing
