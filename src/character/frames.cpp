/*
 * Turns a character's JSON and PNG bytes into a Character whose animations hold decoded frames.
 * loadCharacter gets the JSON through the command table and hands it to loadCharacterFrom, which
 * normalises it, loads the listed images through loadFrame, and then fits the canvas and the
 * sprite size. One image that fails to load ends the whole load.
 */
#include "character/frames.h"

#include "core/text.h"

#include <png.h>

#include <algorithm>
#include <map>

namespace trundle {

namespace {

// One pass over the pixels: the alpha mask and the box of pixels with alpha above 20.
std::optional<BBox> alphaAndBox(const std::vector<std::uint8_t>& rgba, int w, int h,
                                std::vector<std::uint8_t>& alpha) {
    alpha.resize(static_cast<std::size_t>(w) * h);
    // The box starts inside out, so min and max need no special first case; x1 still at -1 after
    // the loop means no pixel passed the threshold.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* from = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        std::uint8_t* to = alpha.data() + static_cast<std::size_t>(y) * w;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            std::uint8_t a = from[x * 4 + 3];
            to[x] = a;
            if (a > OPAQUE_ALPHA) {
                if (first < 0) first = x;
                last = x;
            }
        }
        // Without this skip, a row with no opaque pixel would pull x0 down to -1.
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        if (y0 == h) y0 = y;
        y1 = y;
    }
    if (x1 < 0) return std::nullopt;
    // Right and bottom are exclusive: a single opaque pixel at x 5, y 7 gives 5, 7, 6, 8, a box
    // one pixel wide and high.
    return BBox{x0, y0, x1 + 1, y1 + 1};
}

// UTF-8 as a browser's decoder reads it: a leading byte-order mark dropped, bad bytes replaced.
std::string decodeUtf8(const Bytes& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return toValidUtf8(text);
}

}  // namespace

CommandResult readCharacterFile(const CommandTable& commands, const std::string& id,
                                const std::string& file) {
    Json args = Json::object();
    args["id"] = id;
    args["file"] = file;
    CommandResult r = commands.invoke("read_character_file", args);
    // A command may succeed with a JSON value instead of bytes; making that a failure lets callers
    // use r.bytes after checking failed() alone.
    if (!r.failed() && r.kind != CommandResult::Kind::Bytes) {
        return CommandResult::fail(id + "/" + file + ": respuesta sin bytes");
    }
    return r;
}

// Needs rgba to hold w * h * 4 bytes already, and leaves bbox as it was.
void computeAlpha(Frame& f) {
    std::size_t n = static_cast<std::size_t>(f.w) * f.h;
    f.alpha.resize(n);
    for (std::size_t i = 0; i < n; ++i) f.alpha[i] = f.rgba[i * 4 + 3];
}

std::optional<Frame> decodeFrame(const Bytes& png, std::string& error) {
    png_image image{};
    // libpng rejects the image unless the struct is zeroed and carries this version.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    // Only the header has been read here, so the limit applies before any pixel memory is
    // reserved: at most 4096 x 4096 x 4 bytes, or 64 MiB.
    if (image.width > static_cast<png_uint_32>(MAX_FRAME_SIDE) ||
        image.height > static_cast<png_uint_32>(MAX_FRAME_SIDE)) {
        error = "imagen demasiado grande (" + std::to_string(image.width) + "x" +
                std::to_string(image.height) + ")";
        png_image_free(&image);
        return std::nullopt;
    }
    // 8-bit sRGB RGBA without premultiplication.
    image.format = PNG_FORMAT_RGBA;
    Frame f;
    f.w = static_cast<int>(image.width);
    f.h = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE depends on image.format, so the format must be set first.
    f.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which alphaAndBox relies on. A successful
    // finish frees the decoder's state itself, so only the failure paths call png_image_free.
    if (!png_image_finish_read(&image, nullptr, f.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    f.bbox = alphaAndBox(f.rgba, f.w, f.h, f.alpha);
    return f;
}

FramePtr loadFrame(const CommandTable& commands, const std::string& id, const std::string& file,
                   std::string& error) {
    CommandResult r = readCharacterFile(commands, id, file);
    if (r.failed()) {
        error = r.error;
        return nullptr;
    }
    std::string why;
    auto frame = decodeFrame(r.bytes, why);
    if (!frame) {
        // The decoder's message does not say which image failed, so the id and file name are put
        // in front; a read error above passes through unchanged.
        error = id + "/" + file + ": " + why;
        return nullptr;
    }
    return std::make_shared<Frame>(std::move(*frame));
}

std::optional<Character> loadCharacter(const CommandTable& commands, const std::string& id,
                                       std::string& error) {
    CommandResult r = readCharacterFile(commands, id, "character.json");
    if (r.failed()) {
        error = r.error;
        return std::nullopt;
    }
    return loadCharacterFrom(commands, id, r.bytes, error);
}

std::optional<Character> loadCharacterFrom(const CommandTable& commands, const std::string& id,
                                           const Bytes& json, std::string& error) {
    auto doc = parseAndNormalize(id, decodeUtf8(json), error);
    if (!doc) return std::nullopt;
    Character c = readCharacter(*doc);
    const Animation* idle = c.animation("idle");
    if (!idle || idle->files.empty()) {
        // Normalisation accepts a non-empty string as idle frames; it names no frame list.
        error = "falta la animación \"idle\" (con al menos una imagen en \"frames\")";
        return std::nullopt;
    }

    // One Frame per file name for this load: a name used again shares the first Frame.
    std::map<std::string, FramePtr> cache;
    for (Animation& a : c.animations) {
        a.frames.clear();
        a.frames.reserve(a.files.size());
        for (const std::string& file : a.files) {
            // An empty slot marks the first use of a name. Files a, b, a cause two loads and three
            // entries, the first and third pointing to the same Frame.
            FramePtr& slot = cache[file];
            if (!slot) {
                slot = loadFrame(commands, id, file, error);
                if (!slot) return std::nullopt;
            }
            a.frames.push_back(slot);
        }
    }
    // Squaring comes first because capVisibleSize takes the size from the first idle frame, which
    // must already have its final canvas. The idle check above guarantees that this frame exists.
    squareFrames(c);
    capVisibleSize(c);
    return c;
}

}  // namespace trundle
