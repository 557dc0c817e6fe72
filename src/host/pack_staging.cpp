#include "host/pack_staging.h"

#include "core/atomic_file.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <vector>

namespace trundle {

namespace fs = std::filesystem;

bool PackStaging::nextFile(fs::path& out) {
    if (dir_.empty()) {
        // A cleaned character name never holds '~', so this folder never takes an id.
        static thread_local std::mt19937_64 rng{std::random_device{}()};
        for (int attempt = 0; attempt < 8 && dir_.empty(); ++attempt) {
            fs::path dir = root_ / (".import~" + std::to_string(rng() % 1000000000ULL));
            std::error_code ec;
            if (fs::create_directory(dir, ec))
                dir_ = dir;
            else if (ec)
                return false;
        }
        if (dir_.empty()) return false;
    }
    out = dir_ / std::to_string(count_++);
    return true;
}

void PackStaging::discard() {
    if (dir_.empty()) return;
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
}

std::string placeStagedFile(const fs::path& staged, const fs::path& target, bool move) {
    std::error_code ec;
    if (move) {
        fs::rename(staged, target, ec);
        if (!ec) return {};
        // A folder in the way fails the copy below the same way.
    }
    // Opened first, so a target that cannot be written fails as a plain write would.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return systemErrorText(errno);
    std::ifstream in(staged, std::ios::binary);
    if (!in) return systemErrorText(errno);
    std::vector<char> buffer(1 << 20);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.write(buffer.data(), in.gcount());
        if (!out) return systemErrorText(errno);
    }
    if (in.bad()) return systemErrorText(errno);
    out.close();
    if (!out) return systemErrorText(errno);
    return {};
}

}  // namespace trundle
