/*
 * Builds the frames, archives, action files and hosts that the import tests feed on, using
 * libpng's simplified API, libzip and the shell. Errors are reported through gtest, but an ASSERT
 * in a helper leaves only that helper, and the calling test runs on. hostIn and storeIn belong
 * together: both assume the app folder inside the temporary directory.
 */
#include "pack_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace trundle::testing {

std::string pngBytes(int w, int h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // Four bytes per pixel, all 255, give opaque white. The product is computed as int before the
    // cast, so the sides must stay small enough for w * h * 4 to fit.
    std::vector<png_byte> pixels(static_cast<std::size_t>(w * h * 4), 255);
    png_alloc_size_t size = 0;
    // With no output buffer libpng only works out the size needed. The second call writes into a
    // string of that size and sets size to the bytes really used, hence the resize after it.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

void writeZip(const std::filesystem::path& file, const std::vector<ZipItem>& items) {
    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr) << code;
    for (const ZipItem& item : items) {
        // The final 0 tells libzip not to free the buffer. It doesn't copy it either, so items
        // must stay alive until zip_close has read them.
        zip_source_t* src = zip_source_buffer(zip, item.bytes.data(), item.bytes.size(), 0);
        ASSERT_NE(src, nullptr);
        // The raw flag keeps libzip from interpreting the name's encoding, so backslashes and
        // non-ASCII bytes reach the archive as given.
        zip_int64_t index = zip_file_add(zip, item.name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(zip);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 item.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
    }
    // libzip compresses and writes the entries here, so this check also catches errors in the data
    // added above.
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

void writeZeroZip(const std::filesystem::path& file,
                  const std::vector<std::pair<std::string, std::uint64_t>>& entries) {
    std::uint64_t largest = 0;
    for (const auto& e : entries) largest = std::max(largest, e.second);
    static std::vector<char> zeros;
    // The buffer is kept between calls and replaced only when a larger entry turns up: after a 30
    // MiB entry, a 20 MiB one reuses it. Replacing it is fine because the previous archive was
    // closed before its call ended.
    if (zeros.size() < largest) zeros.assign(largest, 0);
    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr) << code;
    for (const auto& [name, size] : entries) {
        zip_source_t* src = zip_source_buffer(zip, zeros.data(), size, 0);
        zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(zip);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// The result is 0 when both cd and the command succeed. The directory stands in single quotes, so
// its path may hold spaces but no single quote.
int runIn(const std::filesystem::path& dir, const std::string& command) {
    return std::system(("cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1").c_str());
}

std::string actionList(const std::string& actions) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Mascot><ActionList>\n" + actions +
           "</ActionList></Mascot>\n";
}

std::string standAction(const std::vector<std::string>& images) {
    std::string poses;
    for (const auto& image : images)
        poses += "<Pose Image=\"/" + image + "\" Velocity=\"0,0\" Duration=\"5\"/>";
    return "<Action Name=\"Stand\" Type=\"Stay\" BorderType=\"Floor\"><Animation>" + poses +
           "</Animation></Action>\n";
}

HostServices hostIn(const TempDir& dir) {
    HostServices host;
    std::filesystem::path exe = dir / "app" / "trundlings";
    // Captures the path by value, so the returned host does not depend on this function's locals.
    // The executable itself is not created.
    host.executablePath = [exe](std::filesystem::path& out, std::string&) {
        out = exe;
        return true;
    };
    return host;
}

std::filesystem::path storeIn(const TempDir& dir) {
    return dir / "app" / "characters";
}

std::string readText(const std::filesystem::path& file) {
    // Binary mode keeps the bytes exact for comparison with PNG data. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace trundle::testing
