/*
 * Recognises leftovers by name alone and deletes them in a sweep of one or two levels. Errors are
 * swallowed entry by entry, so cleaning up does what it can and reports only a count.
 */
#include "host/leftovers.h"

#include <string>

namespace trundle {

namespace fs = std::filesystem;

namespace {

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Exact shapes only, so a user's own file never matches: ".import~<digits>" and
// "<name>.tmp-<digits>".
bool isLeftoverName(const fs::path& name) {
    const std::string text = name.filename().string();
    static const std::string staging = ".import~", temp = ".tmp-";
    if (text.starts_with(staging)) return allDigits(text.substr(staging.size()));
    // The last ".tmp-" decides, and something must stand before it: "a.json.tmp-12" matches,
    // ".tmp-12" and "a.tmp-1b" do not.
    std::size_t at = text.rfind(temp);
    return at != std::string::npos && at > 0 && allDigits(text.substr(at + temp.size()));
}

namespace {

int sweep(const fs::path& dir, bool intoFolders) {
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code sec;
        // The status of the link itself: a link to a folder is not a directory here, so it is not
        // entered.
        fs::file_status st = fs::symlink_status(p, sec);
        if (sec) continue;
        if (isLeftoverName(p)) {
            std::error_code rec;
            // A removed folder counts as one, however much was in it.
            if (fs::remove_all(p, rec) > 0 && !rec) ++removed;
        } else if (intoFolders && fs::is_directory(st)) {
            // Passing false ends the descent after one level.
            removed += sweep(p, false);
        }
    }
    return removed;
}

}  // namespace

int removeLeftovers(const fs::path& store, const fs::path& dataDir) {
    int removed = store.empty() ? 0 : sweep(store, true);
    if (!dataDir.empty()) removed += sweep(dataDir, false);
    return removed;
}

}  // namespace trundle
