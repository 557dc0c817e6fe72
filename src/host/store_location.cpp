#include "host/store_location.h"

#include "core/atomic_file.h"
#include "core/json.h"
#include "core/text.h"

#include <mutex>
#include <set>
#include <system_error>

namespace trundle {

namespace fs = std::filesystem;

namespace {

struct Placement {
    fs::path store;
    fs::path data;      // the per-user data folder when the store lives there, else empty
    fs::path seedFrom;  // shipped characters to copy in, or empty
};

Placement placeStore(const HostServices& host, const fs::path& exeDir) {
    Placement beside{exeDir / "characters", {}, {}};
    if (!host.userDataDir) return beside;
    fs::path data = host.userDataDir();
    if (data.empty() || !data.is_absolute()) return beside;
    auto writable = [&](const fs::path& dir) { return !host.canWrite || host.canWrite(dir); };

    std::error_code ec;
    fs::path shipped = exeDir.parent_path() / "share" / "trundlings" / "characters";
    Placement user{data / "characters", data, {}};
    if (fs::is_directory(beside.store, ec)) {
        if (writable(beside.store)) return beside;
        user.seedFrom = beside.store;  // a read-only copy shipped beside the program
    } else if (fs::is_directory(shipped, ec)) {
        user.seedFrom = shipped;  // installed: never write into the program's own folders
    } else if (writable(exeDir)) {
        return beside;
    }
    return user;
}

// What was seeded so far; nullopt when the record exists but cannot be read as a list of ids.
std::optional<std::set<std::string>> readSeeded(const fs::path& file) {
    std::set<std::string> ids;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return ids;
    std::string text;
    if (!readWholeFile(file, text)) return std::nullopt;
    auto doc = parseJson(text);
    if (!doc || !doc->is_array()) return std::nullopt;
    for (const Json& id : *doc) {
        if (!id.is_string()) return std::nullopt;
        ids.insert(id.get<std::string>());
    }
    return ids;
}

// Copies folders and plain files with the user's own permissions, writable by the user even
// when the shipped ones are read-only.
void copyTree(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::create_directory(to, ec);
    fs::recursive_directory_iterator it(from, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().lexically_relative(from);
        std::error_code tec;
        if (it->is_directory(tec)) {
            fs::create_directory(target, ec);
        } else if (it->is_regular_file(tec)) {
            fs::copy_file(it->path(), target, ec);
            if (!ec)
                fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                                fs::perm_options::add, ec);
        }
    }
}

// Copies one character through a staging folder beside the store, so the store never holds a
// half-copied character; false when nothing was placed.
bool copyCharacter(const fs::path& from, const fs::path& staging, const fs::path& target) {
    std::error_code ec;
    fs::remove_all(staging, ec);  // left over from an interrupted run
    fs::create_directories(staging, ec);
    const fs::path copy = staging / target.filename();
    if (!ec) copyTree(from, copy, ec);
    if (!ec) fs::rename(copy, target, ec);
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return !ec;
}

// One seeding at a time: commands run on worker threads.
std::mutex seedMutex;

void seedStore(const Placement& place, const fs::path& root) {
    std::lock_guard lock(seedMutex);
    std::error_code ec;
    fs::directory_iterator it(place.seedFrom, ec);
    if (ec) return;
    const fs::path recordFile = place.data / SEEDED_RECORD;
    auto recorded = readSeeded(recordFile);
    // An unreadable record counts every shipped character as seeded: losing a record must not
    // bring back characters the user deleted.
    const bool trustRecord = recorded.has_value();
    std::set<std::string> seeded = recorded.value_or(std::set<std::string>{});
    bool changed = !trustRecord;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code sec;
        if (!fs::is_directory(it->path(), sec)) continue;
        const fs::path name = it->path().filename();
        const std::string id = toValidUtf8(name.string());
        if (seeded.count(id)) continue;
        if (trustRecord) {
            const fs::path target = root / name;
            bool present = fs::exists(fs::symlink_status(target, sec));
            // A folder of that name is the user's: keep it. A failed copy is tried again later.
            if (!present && !copyCharacter(it->path(), place.data / ".seeding", target)) continue;
        }
        seeded.insert(id);
        changed = true;
    }
    if (!changed) return;
    Json list = Json::array();
    for (const std::string& id : seeded) list.push_back(id);
    writeFileAtomically(recordFile, dumpJson(list, 2) + "\n");  // on failure: redone next call
}

}  // namespace

std::optional<fs::path> locateStore(const HostServices& host, std::string& error) {
    fs::path exe;
    if (!host.executablePath || !host.executablePath(exe, error)) return std::nullopt;
    fs::path dir = exe.parent_path();
    if (dir.empty()) {
        error = "No se pudo saber la carpeta del programa";
        return std::nullopt;
    }
    const Placement place = placeStore(host, dir);
    std::error_code ec;
    fs::create_directories(place.store, ec);
    if (ec) {
        error = "No se pudo crear " + place.store.string() + ": " + ec.message();
        return std::nullopt;
    }
    fs::path root = fs::canonical(place.store, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    if (!place.seedFrom.empty()) seedStore(place, root);
    return root;
}

}  // namespace trundle
