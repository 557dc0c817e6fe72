/*
 * Turns a .zip or a folder into one or more characters in the store. The whole source is first
 * read into a list of named entries, bounded per file and in total; the folders that hold
 * character images are then found from the entry names, and each becomes a character of its own.
 * An entry carries either its bytes or the path of a staged file, and the copying step handles
 * both. Failures travel as a false or a ZipRead value with a text in `error`, which importPack
 * turns into the command's answer.
 */
#include "host/pack_import.h"

#include "core/atomic_file.h"
#include "core/text.h"
#include "host/pack_staging.h"
#include "host/store_commands.h"
#include "importer/pack_names.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

namespace trundle {

namespace fs = std::filesystem;

namespace {

std::string tooBig(const std::string& name) {
    return name + " es demasiado grande";
}

std::string zipCodeText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // Copied before zip_error_fini, which may free the text.
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

std::string pathText(const fs::path& p) {
    auto u8 = p.u8string();
    return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

std::string slashed(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Reads at most `limit` + 1 bytes, so an entry that lies about its size is still caught.
bool readZipEntry(zip_file_t* file, std::uint64_t declared, std::string& out, std::string& error) {
    const std::uint64_t cap = MAX_PACK_FILE + 1;
    // The declared size plus one lets an honest entry finish without growing: for 100 bytes the
    // buffer is 101, and the read into the last byte returns 0. A missing size starts at one byte
    // and doubles. The cap keeps a false size from causing a huge allocation.
    out.resize(static_cast<std::size_t>(std::min(declared + 1, cap)));
    std::size_t got = 0;
    while (got < cap) {
        if (got == out.size())
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(out.size() * 2, cap)));
        zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
        if (n < 0) {
            error = zip_file_strerror(file);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // An entry over the limit also ends here with true; the caller sees it by the size,
    // MAX_PACK_FILE + 1.
    out.resize(got);
    return true;
}

enum class ZipRead { ok, failed, stagingFailed };

// Streams an entry into `target` as it is decompressed, with the same bound as readZipEntry;
// `got` is the number of bytes read. A file that cannot be written is the staging's failure,
// not the archive's.
ZipRead stageZipEntry(zip_file_t* file, const fs::path& target, std::vector<char>& buffer,
                      std::uint64_t& got, std::string& error) {
    std::ofstream out;
    // Must come before open, as the call may have no effect on a file that is already open.
    out.rdbuf()->pubsetbuf(nullptr, 0);  // whole chunks go straight to the file
    out.open(target, std::ios::binary | std::ios::trunc);
    if (!out) return ZipRead::stagingFailed;
    const std::uint64_t cap = MAX_PACK_FILE + 1;
    got = 0;
    while (got < cap) {
        // The buffer must not be empty: a request for 0 bytes would return 0 and pass for the end
        // of the entry.
        auto want = static_cast<zip_uint64_t>(std::min<std::uint64_t>(buffer.size(), cap - got));
        zip_int64_t n = zip_fread(file, buffer.data(), want);
        if (n < 0) {
            error = zip_file_strerror(file);
            return ZipRead::failed;
        }
        if (n == 0) break;
        out.write(buffer.data(), static_cast<std::streamsize>(n));
        if (!out) return ZipRead::stagingFailed;
        got += static_cast<std::uint64_t>(n);
    }
    // Closed before the check, so an error that shows only on closing still counts.
    out.close();
    return out ? ZipRead::ok : ZipRead::stagingFailed;
}

bool readFileBounded(const fs::path& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = systemErrorText(errno);
        return false;
    }
    out.clear();
    char buffer[1 << 16];
    // May run past the limit by up to one chunk, and still returns true; the caller compares the
    // size.
    while (in && out.size() <= MAX_PACK_FILE) {
        in.read(buffer, sizeof buffer);
        out.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        error = systemErrorText(errno);
        return false;
    }
    return true;
}

bool walkFolder(const fs::path& dir, const std::string& rel, int depth, std::uint64_t& total,
                std::vector<PackEntry>& entries, std::string& error) {
    // Folders that are too deep are left out silently, not treated as an error. The pack folder
    // itself is depth 0.
    if (depth > MAX_PACK_DEPTH) return true;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Links (and junctions) are neither followed nor copied; only plain files are read.
        fs::file_status status = it->symlink_status(ec);
        // Leaves `ec` set, so the check after the loop reports it; an unreadable entry fails the
        // whole folder rather than going missing.
        if (ec) break;
        std::string name = rel + slashed(toValidUtf8(pathText(it->path().filename())));
        if (fs::is_directory(status)) {
            if (!walkFolder(it->path(), name + "/", depth + 1, total, entries, error)) return false;
            continue;
        }
        if (!fs::is_regular_file(status) || !hasPackExtension(name)) continue;
        std::uintmax_t size = it->file_size(ec);
        if (ec) break;
        if (size > MAX_PACK_FILE) return error = tooBig(name), false;
        // `total` is shared by the whole recursion, so the limit holds for the pack and not for
        // each folder.
        total += size;
        if (total > MAX_PACK_TOTAL) return error = "La carpeta es demasiado grande", false;
        PackEntry entry{name, {}};
        if (!readFileBounded(it->path(), entry.bytes, error)) return false;
        // Checked again on the bytes read, because the file may have grown since its size was
        // asked.
        if (entry.bytes.size() > MAX_PACK_FILE) return error = tooBig(name), false;
        entries.push_back(std::move(entry));
    }
    if (ec) return error = ec.message(), false;
    return true;
}

using ZipPtr = std::unique_ptr<zip_t, void (*)(zip_t*)>;

}  // namespace

bool readFolderPack(const std::string& path, std::vector<PackEntry>& entries, std::string& error) {
    std::uint64_t total = 0;
    return walkFolder(fs::u8path(path), "", 0, total, entries, error);
}

namespace {

// With `staging`, entries other than action-file candidates (.xml, read again later) go to
// files in it instead of memory.
ZipRead readZipEntries(const std::string& path, std::vector<PackEntry>& entries, std::string& error,
                       PackStaging* staging) {
    auto fail = [&](std::string message) {
        error = std::move(message);
        return ZipRead::failed;
    };
    {
        // Opened once just to get the system's own message for a missing or unreadable file;
        // zip_open's failure is reported as an invalid zip.
        std::ifstream probe(fs::u8path(path), std::ios::binary);
        if (!probe) return fail(path + ": " + systemErrorText(errno));
    }
    int code = 0;
    // zip_discard closes the archive without writing anything back. Entry handles are created
    // later, inside the loop, so they close before the archive does.
    ZipPtr zip(zip_open(path.c_str(), ZIP_RDONLY, &code), [](zip_t* z) { zip_discard(z); });
    if (!zip) return fail("No es un .zip válido: " + zipCodeText(code));

    std::vector<char> buffer;
    std::uint64_t total = 0;
    zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        // Raw names come as stored, without libzip's guess at their encoding; toValidUtf8 repairs
        // them further down.
        if (zip_stat_index(zip.get(), index, ZIP_FL_ENC_RAW, &st) != 0)
            return fail(zip_strerror(zip.get()));
        // Entries are opened before their names are looked at. libzip may decode more methods
        // than packs may use, so the method is checked here.
        if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE &&
            st.comp_method != ZIP_CM_DEFLATE)
            return fail(zipCodeText(ZIP_ER_COMPNOTSUPP));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip.get(), index, 0),
                                                               zip_fclose);
        if (!file) return fail(zip_strerror(zip.get()));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(zipCodeText(ZIP_ER_ENCRNOTSUPP));

        std::string raw = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
        // From here on an unsuitable name only skips the entry. The checks above fail the whole
        // pack, even for an entry that would have been skipped here. Both slashes mark a folder,
        // since some archives store backslashes.
        if (!raw.empty() && (raw.back() == '/' || raw.back() == '\\')) continue;
        if (!isEnclosedName(raw)) continue;
        std::string name = slashed(toValidUtf8(raw));
        if (!hasPackExtension(name)) continue;
        // An unknown size counts as 0; the bound on the bytes actually read still applies.
        std::uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        if (declared > MAX_PACK_FILE) return fail(tooBig(name));
        PackEntry entry{name, {}, {}};
        std::uint64_t got = 0;
        if (staging && !asciiLower(name).ends_with(".xml")) {
            if (!staging->nextFile(entry.staged)) return ZipRead::stagingFailed;
            // Allocated at the first staged entry and reused for the rest.
            if (buffer.empty()) buffer.resize(1 << 20);
            ZipRead r = stageZipEntry(file.get(), entry.staged, buffer, got, error);
            if (r != ZipRead::ok) return r;
        } else {
            if (!readZipEntry(file.get(), declared, entry.bytes, error)) return ZipRead::failed;
            got = entry.bytes.size();
        }
        // Both readers stop one byte past the limit, so a larger `got` means the entry's declared
        // size was too small or absent.
        if (got > MAX_PACK_FILE) return fail(tooBig(name));
        total += got;
        if (total > MAX_PACK_TOTAL) return fail("El zip es demasiado grande");
        entries.push_back(std::move(entry));
    }
    return ZipRead::ok;
}

}  // namespace

bool readZipPack(const std::string& path, std::vector<PackEntry>& entries, std::string& error) {
    // Without staging every entry keeps its bytes in memory, and stagingFailed cannot occur.
    return readZipEntries(path, entries, error, nullptr) == ZipRead::ok;
}

namespace {

std::string writeBytes(const fs::path& target, const std::string& bytes) {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return systemErrorText(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a full disk may show only now; the check has to follow it.
    out.close();
    if (!out) return systemErrorText(errno);
    return {};
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The probes are ASCII-led, so a byte search finds them exactly where a search in the text
// with invalid bytes replaced would.
bool looksLikeActionFile(const std::string& bytes) {
    auto has = [&](const char* s) { return bytes.find(s) != std::string::npos; };
    // The action element and the standing action's name must both be present, either both in
    // English or both in Japanese.
    return (has("<Action") && has("Name=\"Stand\"")) || (has("<動作") && has("名前=\"立つ\""));
}

// Copies the largest qualifying action file found in `conf` beside the image folder or in a
// folder above it. False with the message on a write failure.
bool bringActionFile(const std::vector<PackEntry>& entries, std::string folder,
                     const fs::path& target, std::string& error) {
    // Goes up one folder per round: for "a/b" it tries "a/b/conf/", "a/conf/" and then "conf/",
    // and stops at the first level with a match. Finding none is a success.
    for (;;) {
        std::string prefix = folder.empty() ? "conf/" : folder + "/conf/";
        const PackEntry* best = nullptr;
        for (const PackEntry& e : entries) {
            if (!startsWith(e.name, prefix)) continue;
            std::string rest = e.name.substr(prefix.size());
            // Only files directly in `conf` count, not those in its subfolders.
            if (rest.empty() || rest.find('/') != std::string::npos ||
                !asciiLower(rest).ends_with(".xml"))
                continue;
            if (!looksLikeActionFile(e.bytes)) continue;
            // On equal sizes the earlier entry stays.
            if (!best || e.bytes.size() > best->bytes.size()) best = &e;
        }
        if (best) {
            std::error_code ec;
            fs::create_directories(target / "conf", ec);
            if (ec) return error = ec.message(), false;
            // Stored as actions.xml whatever it was called in the pack.
            error = writeBytes(target / "conf" / "actions.xml", best->bytes);
            return error.empty();
        }
        if (folder.empty()) return true;
        std::size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    }
}

// Removes a character's hidden building folder unless it was renamed into place.
struct HiddenFolderGuard {
    // Empty once the folder has been renamed; the destructor then does nothing. Until then each
    // early return removes the partly built folder.
    fs::path dir;
    ~HiddenFolderGuard() {
        if (dir.empty()) return;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

CommandResult importPack(const HostServices& host, const std::string& path) {
    std::string error;
    auto root = locateStore(host, error);
    if (!root) return CommandResult::fail(error);
    std::string fallback = fallbackName(path);

    std::vector<PackEntry> entries;
    std::error_code ec;
    // Declared outside the branches because the entries point at its files until the last
    // character has been built.
    PackStaging staging(*root);
    bool ok;
    // A path that does not exist is no directory, so it goes to the zip reader, which reports the
    // system's error.
    if (fs::is_directory(fs::u8path(path), ec)) {
        ok = readFolderPack(path, entries, error);
    } else {
        ZipRead r = readZipEntries(path, entries, error, &staging);
        if (r == ZipRead::stagingFailed) {
            // No room or no access for the staged files: read again into memory, so the
            // outcome is what it would have been without them.
            entries.clear();
            staging.discard();
            r = readZipEntries(path, entries, error, nullptr);
        }
        ok = r == ZipRead::ok;
    }
    if (!ok) return CommandResult::fail(error);
    // Names become paths below the building folder later on, so those that fail the check must go
    // before anything is looked up or written by name.
    std::erase_if(entries, [](const PackEntry& e) { return !isSafeEntryName(e.name); });

    std::vector<std::string> names;
    for (const PackEntry& e : entries) names.push_back(e.name);
    auto folders = imageFolders(names);
    if (folders.empty())
        return CommandResult::fail(
            "No parece un pack de Trundle-ee: no se encontró ningún wimble1.png");

    // A staged file is renamed into the last folder that takes it and copied into the others.
    std::vector<std::size_t> lastUse(entries.size(), 0);
    for (std::size_t f = 0; f < folders.size(); ++f) {
        std::string prefix = folders[f].empty() ? "" : folders[f] + "/";
        // With the folders "" and "a", the file "a/x.png" belongs to both and gets 1: it is copied
        // for the first and moved for the second. Moving it earlier would leave nothing to copy.
        // The initial 0 of an entry that no folder takes is never used.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].staged.empty() && startsWith(entries[i].name, prefix)) lastUse[i] = f;
    }

    Json records = Json::array();
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const std::string& folder = folders[f];
        std::string clean = cleanBaseName(baseNameOf(folder, fallback));
        std::string id = clean;
        // Looks at the link itself, so a dangling link also counts as taken. If "Cat" exists, "Cat
        // (2)" is tried, then "Cat (3)". Characters of this same import are already in place by
        // now, so two folders with the same base name get different ids.
        for (int n = 2; fs::exists(fs::symlink_status(*root / fs::u8path(id), ec)); ++n)
            id = clean + " (" + std::to_string(n) + ")";
        fs::path target = *root / fs::u8path(id);
        // Each character is built in a hidden folder and renamed into place when whole, so an
        // interrupted import never leaves a half-made character in the store.
        fs::path building;
        if (!makeHiddenFolder(*root, building, ec))
            return CommandResult::fail("No se pudo crear " + pathText(target) + ": " +
                                       ec.message());
        HiddenFolderGuard guard{building};

        std::string prefix = folder.empty() ? "" : folder + "/";
        std::vector<std::string> frames;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const PackEntry& e = entries[i];
            if (!startsWith(e.name, prefix)) continue;
            std::string rest = e.name.substr(prefix.size());
            fs::path file = building / fs::u8path(rest);
            // An entry may lie in subfolders, which have to exist before it is written.
            fs::create_directories(file.parent_path(), ec);
            if (ec) return CommandResult::fail(ec.message());
            error = e.staged.empty() ? writeBytes(file, e.bytes)
                                     : placeStagedFile(e.staged, file, lastUse[i] == f);
            if (!error.empty())
                return CommandResult::fail(pathText(target / fs::u8path(rest)) + ": " + error);
            // Images in subfolders are copied but not listed as frames.
            if (rest.find('/') == std::string::npos && endsWithPngName(rest))
                frames.push_back(rest);
        }
        // unique drops only neighbouring repeats, so the sort must come first. The order is by
        // bytes: "wimble10.png" stands before "wimble2.png".
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()),
                     frames.end());  // repeated entry names

        // An actions.xml the pack holds in the character's own `conf` wins; the search runs only
        // without one.
        if (!fs::exists(fs::symlink_status(building / "conf" / "actions.xml", ec))) {
            if (!bringActionFile(entries, folder, building, error))
                return CommandResult::fail(error);
        }
        // From here the character is in the store and stays there, even if a later folder fails
        // and the command answers with an error.
        fs::rename(building, target, ec);
        if (ec)
            return CommandResult::fail("No se pudo crear " + pathText(target) + ": " +
                                       ec.message());
        guard.dir.clear();
        records.push_back(Json{{"id", id}, {"files", frames}});
    }
    return CommandResult::ok(std::move(records));
}

void registerPackCommand(CommandTable& table, const HostServices& host) {
    table.add(
        "import_pack", {{"path"}},
        [host](const Json& a) { return importPack(host, a["path"].get<std::string>()); },
        /*slow*/ true);
}

}  // namespace trundle
