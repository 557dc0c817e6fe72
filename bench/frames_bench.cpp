// Loading a character of 48 distinct 128 x 128 frames from the store on disk: read through
// read_character_file, decode, square, cap.
#include "character/frames.h"
#include "host/store_commands.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace trundle;

// Times how long a 48-frame character takes to load from disk, and how much of that is PNG
// decoding. Each benchmark builds its own Store, which draws the frames, writes them as PNG files
// beside a character.json, and registers the store commands in a command table. The first
// benchmark calls loadCharacter on that table in its timed loop; the second reads the files once
// through read_character_file and then times decodeFrame on the bytes in memory. The store is
// built before the timed loop, and a failed load, read or decode ends the process through giveUp.
constexpr int SIDE = 128;

// A benchmark of work that failed would time the failure: stop the run with an error status.
[[noreturn]] void giveUp(const std::string& why) {
    std::fprintf(stderr, "frames_bench: %s\n", why.c_str());
    std::exit(1);
}
constexpr int ANIMATIONS = 6;
constexpr int FRAMES_PER_ANIMATION = 8;

// Sprite-like art: a shaded body with an outline and a soft rim, placed a little differently
// in each frame, with a few speckles so no two frames are alike.
std::vector<std::uint8_t> sprite(int index) {
    // Seeding with the frame index makes the speckles the same on every run, so timings of two
    // builds compare the same pixels.
    std::mt19937 rng(static_cast<unsigned>(index));
    std::vector<std::uint8_t> px(static_cast<std::size_t>(SIDE) * SIDE * 4, 0);
    // The offsets repeat every 21 frames (7 x 3), so frames 0 and 21 share a centre; the blue
    // value 90 + index still tells them apart.
    int cx = SIDE / 2 + index % 7 - 3, cy = SIDE / 2 + 10 + index % 3;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            // Halving the vertical square gives an ellipse that reaches 40 pixels sideways and 56
            // up and down. With cy = 74 it would end at row 130, so the image edge cuts it off at
            // row 127.
            int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy) / 2;
            if (d2 > 40 * 40) continue;
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * SIDE + x) * 4;
            bool outline = d2 > 37 * 37;
            std::uint8_t shade = static_cast<std::uint8_t>(y < cy - 10   ? 230
                                                           : y < cy + 12 ? 190
                                                                         : 150);
            p[0] = outline ? 40 : shade;
            p[1] = outline ? 30 : static_cast<std::uint8_t>(shade - 60);
            p[2] = outline ? 50 : static_cast<std::uint8_t>(90 + index);
            // The rim, d2 from 1522 to 1600, is half transparent, so the files hold partial alpha
            // as well as fully clear and fully opaque pixels.
            p[3] = d2 > 39 * 39 ? 128 : 255;
            if (!outline && rng() % 50 == 0) p[0] = p[1] = p[2] = 255;
        }
    }
    return px;
}

void writePng(const fs::path& file, const std::vector<std::uint8_t>& rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = SIDE;
    img.height = SIDE;
    img.format = PNG_FORMAT_RGBA;
    // The row stride of 0 tells libpng that the rows are tightly packed, which matches the SIDE *
    // 4 bytes per row that sprite lays out.
    if (!png_image_write_to_file(&img, file.c_str(), 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(img.message);
    }
}

struct Store {
    fs::path root;
    HostServices host;
    CommandTable table;

    Store() {
        // The random suffix keeps stores from sharing a folder; the destructor deletes the whole
        // tree under root.
        root = fs::temp_directory_path() /
               ("trundle-frames-bench-" + std::to_string(std::random_device{}()));
        fs::path folder = root / "app" / "characters" / "bench";
        fs::create_directories(folder);
        Json doc = Json::object();
        doc["size"] = 128;
        Json anims = Json::object();
        for (int a = 0; a < ANIMATIONS; ++a) {
            Json files = Json::array();
            for (int f = 0; f < FRAMES_PER_ANIMATION; ++f) {
                // Files are numbered across animations: animation 2, frame 3 is 2 * 8 + 3 = 19, so
                // frame19.png. BM_Decode48Frames rebuilds these names, so both places must change
                // together.
                int n = a * FRAMES_PER_ANIMATION + f;
                std::string name = "frame" + std::to_string(n) + ".png";
                writePng(folder / name, sprite(n));
                files.push_back(name);
            }
            anims[a == 0 ? "idle" : "anim" + std::to_string(a)] =
                Json{{"frames", files}, {"fps", 8}};
        }
        doc["animations"] = anims;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a benchmark reads it.
        std::ofstream(folder / "character.json") << dumpJson(doc, 2);
        fs::path exe = root / "app" / "trundlings";
        // Nothing is created at this path. It only tells the store commands where the program
        // lies, with the characters folder beside it.
        host.executablePath = [exe](fs::path& out, std::string&) {
            out = exe;
            return true;
        };
        registerStoreCommands(table, host);
    }
    ~Store() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_LoadCharacter48Frames(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        std::string error;
        auto c = loadCharacter(store.table, "bench", error);
        if (!c) giveUp("the character did not load: " + error);
        benchmark::DoNotOptimize(c->size);
    }
}
BENCHMARK(BM_LoadCharacter48Frames)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The same frames decoded from memory: how much of the load is the decoder.
void BM_Decode48Frames(benchmark::State& state) {
    Store store;
    std::vector<Bytes> pngs;
    for (int n = 0; n < ANIMATIONS * FRAMES_PER_ANIMATION; ++n) {
        Json args{{"id", "bench"}, {"file", "frame" + std::to_string(n) + ".png"}};
        CommandResult read = store.table.invoke("read_character_file", args);
        if (read.failed() || read.bytes.empty()) {
            giveUp("read_character_file failed: " + read.error);
        }
        pngs.push_back(std::move(read.bytes));
    }
    // Decoding nothing would be fast: every frame must come out whole before the timing.
    for (const Bytes& b : pngs) {
        std::string error;
        auto f = decodeFrame(b, error);
        if (!f || f->w != SIDE || f->h != SIDE) giveUp("a frame did not decode: " + error);
    }
    state.counters["bytes"] = 0;
    // The counter is the total size of the 48 compressed files, not a rate; it is summed outside
    // the timed loop.
    for (const Bytes& b : pngs) state.counters["bytes"] += static_cast<double>(b.size());
    for (auto _ : state) {
        for (const Bytes& b : pngs) {
            std::string error;
            auto f = decodeFrame(b, error);
            if (!f) giveUp("a frame did not decode: " + error);
            benchmark::DoNotOptimize(f);
        }
    }
}
BENCHMARK(BM_Decode48Frames)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
