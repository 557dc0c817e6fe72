// Any store.json text: the store reads it, loadSettings and sanitizeSettings never crash and
// always give a record that is its own sanitised form (saving it and loading it back changes
// nothing).
#include "core/store.h"
#include "model/settings.h"

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct NoLoop : trundle::Dispatcher {
    void post(std::function<void()>) override {}
};

// Made-up reminder ids draw from here: a fixed walk through [0, 1).
struct Steps : trundle::Random {
    double value = 0;
    double next() override {
        value += 0.377;
        if (value >= 1) value -= 1;
        return value;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path file =
        fs::temp_directory_path() / ("trundle-settings-fuzz-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    NoLoop loop;
    Steps random;
    trundle::KeyValueStore store(file, loop);
    trundle::Settings loaded = trundle::loadSettings(store, random);
    if (loaded.paused || loaded.hidden) std::abort();  // never stored, never loaded

    // The stored form, printed and read back, sanitises to the same record.
    std::string stored = trundle::dumpJson(trundle::storedSettingsJson(loaded));
    auto back = trundle::parseJson(stored);
    if (!back) std::abort();
    if (!(trundle::sanitizeSettings(*back, random) == loaded)) std::abort();

    // The raw "settings" value as a document of its own, whatever its type.
    if (auto raw = store.get(trundle::SETTINGS_KEY))
        if (auto any = trundle::parseJson(*raw)) (void)trundle::sanitizeSettings(*any, random);
    return 0;
}
