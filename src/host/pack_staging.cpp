#include "host/pack_staging.h"

#include "core/atomic_file.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <vector>

namespace trundle {

namespace fs = std::filesystem;

bool makeHiddenFolder(const fs::path& root, fs::path& out, std::error_code& ec) {
    // A cleaned character name never holds '~', so this folder never takes an id.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 8; ++attempt) {
        fs::path dir = root / (".import~" + std::to_string(rng() % 1000000000ULL));
        if (fs::create_directory(dir, ec)) {
            out = dir;
            return true;
        }
        if (ec) return false;
    }
    ec = std::make_error_code(std::errc::file_exists);
    return false;
}

bool PackStaging::nextFile(fs::path& out) {
    std::error_code ec;
    if (dir_.empty() && !makeHiddenFolder(root_, dir_, ec)) return false;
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
