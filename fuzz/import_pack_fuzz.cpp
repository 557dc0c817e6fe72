// Arbitrary archive bytes through import_pack: no crash, nothing written outside the store, and
// no staged entries left in it.
#include "host/pack_import.h"

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir =
        fs::temp_directory_path() / ("trundle-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir / "app");
    {
        std::ofstream out(dir / "pack.zip", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    trundle::HostServices host;
    host.executablePath = [](fs::path& exe, std::string&) {
        exe = dir / "app" / "trundlings";
        return true;
    };
    (void)trundle::importPack(host, (dir / "pack.zip").string());
    // Only the archive and the store may exist under the folder.
    for (const auto& e : fs::directory_iterator(dir)) {
        auto name = e.path().filename();
        if (name != "app" && name != "pack.zip") std::abort();
    }
    for (const auto& e : fs::directory_iterator(dir / "app"))
        if (e.path().filename() != "characters") std::abort();
    // Staged entries never outlive the import, whatever its outcome.
    if (fs::exists(dir / "app" / "characters"))
        for (const auto& e : fs::directory_iterator(dir / "app" / "characters"))
            if (e.path().filename().string().starts_with(".import~")) std::abort();
    fs::remove_all(dir / "app" / "characters");
    return 0;
}
