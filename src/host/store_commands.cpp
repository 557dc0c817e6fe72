/*
 * Implements the commands that list, read and write the characters in the store and open its
 * folder in the file explorer. Each command starts with locateStore, whose canonical root is the
 * base for everything else. A path built from a caller's id or file name is canonicalized as well
 * and must pass isInside before its content is touched. Nothing is cached between calls, so
 * changes made on disk show up in the next one. Failures travel back as the message of a
 * CommandResult, and registerStoreCommands ties each function to its command name.
 */
#include "host/store_commands.h"

#include "core/atomic_file.h"
#include "core/text.h"

#include <algorithm>
#include <system_error>

namespace trundle {

namespace fs = std::filesystem;

std::optional<fs::path> locateStore(const HostServices& host, std::string& error) {
    fs::path exe;
    if (!host.executablePath || !host.executablePath(exe, error)) return std::nullopt;
    fs::path dir = exe.parent_path();
    if (dir.empty()) {
        error = "No se pudo saber la carpeta del programa";
        return std::nullopt;
    }
    fs::path store = dir / "characters";
    std::error_code ec;
    fs::create_directories(store, ec);
    if (ec) {
        error = "No se pudo crear " + store.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Canonicalizing needs an existing path, so the folder is created first. With links resolved
    // here, the root can be compared component by component with other canonical paths.
    fs::path root = fs::canonical(store, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return root;
}

// Purely lexical: neither links nor ".." are resolved, so both paths must already be canonical.
// Comparing whole components keeps /a/store2 out of /a/store, which a plain string prefix test
// would let through.
bool isInside(const fs::path& root, const fs::path& path, bool allowRoot) {
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator yields an empty last component
        if (p == path.end() || *p != *r) return false;
    }
    while (p != path.end() && p->empty()) ++p;
    // All of root matched; a component left over in path means it lies below root, none means it
    // is root itself.
    return allowRoot || p != path.end();
}

namespace {

// Resolves an existing character folder inside the store.
std::optional<fs::path> characterFolder(const fs::path& root, const std::string& id,
                                        std::string& error) {
    std::error_code ec;
    // Fails when the folder does not exist, so an id never creates one. Resolving also collapses
    // ".." and follows links, and an absolute id replaces root altogether; the check below
    // therefore sees where the id really leads.
    fs::path folder = fs::canonical(root / fs::u8path(id), ec);
    if (ec) {
        error = id + ": " + ec.message();
        return std::nullopt;
    }
    // The root itself is refused too, so an id such as "." cannot stand for a character.
    if (!isInside(root, folder)) {
        error = "Ruta no permitida: " + id;
        return std::nullopt;
    }
    return folder;
}

std::string nameText(const fs::path& p) {
    return toValidUtf8(p.filename().string());
}

// The casts matter where char is signed: the first byte of "é" in UTF-8, 0xC3, would be negative
// and sort before 'a' (97), while as unsigned it is 195 and sorts after it.
bool byteLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool endsWithPng(const std::string& name) {
    // The length test comes first because size() - 4 would wrap around for shorter names.
    return name.size() >= 4 && asciiLower(name.substr(name.size() - 4)) == ".png";
}

}  // namespace

// Folders without a readable, valid UTF-8 character.json are skipped rather than failing the whole
// list. The text is returned unparsed, so malformed JSON still reaches the caller.
CommandResult listCharacters(const HostServices& host) {
    std::string error;
    auto root = locateStore(host, error);
    if (!root) return CommandResult::fail(error);
    std::error_code ec;
    fs::directory_iterator it(*root, ec);
    if (ec) return CommandResult::fail(ec.message());
    std::vector<std::pair<std::string, std::string>> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return CommandResult::fail(ec.message());
        // A separate error code, so one entry that cannot be examined, such as a broken link, is
        // passed over without ending the listing.
        std::error_code sec;
        if (!fs::is_directory(it->path(), sec)) continue;  // follows links
        std::string text;
        if (!readWholeFile(it->path() / "character.json", text)) continue;
        if (!isValidUtf8(text)) continue;
        found.emplace_back(nameText(it->path()), std::move(text));
    }
    // A failed increment turns the iterator into the end iterator, which leaves the loop; without
    // this check a partial list would pass for a complete one.
    if (ec) return CommandResult::fail(ec.message());
    // Directory order is unspecified; sorting gives callers a stable one.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return byteLess(a.first, b.first); });
    Json out = Json::array();
    for (auto& [id, text] : found) out.push_back(Json{{"id", id}, {"json", std::move(text)}});
    return CommandResult::ok(std::move(out));
}

CommandResult listCharacterFiles(const HostServices& host, const std::string& id) {
    std::string error;
    auto root = locateStore(host, error);
    if (!root) return CommandResult::fail(error);
    auto folder = characterFolder(*root, id, error);
    if (!folder) return CommandResult::fail(error);
    std::error_code ec;
    fs::directory_iterator it(*folder, ec);
    if (ec) return CommandResult::fail(ec.message());
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return CommandResult::fail(ec.message());
        std::error_code sec;
        if (!fs::is_regular_file(it->path(), sec)) continue;
        std::string name = nameText(it->path());
        if (endsWithPng(name)) names.push_back(std::move(name));
    }
    if (ec) return CommandResult::fail(ec.message());
    std::sort(names.begin(), names.end(), byteLess);
    return CommandResult::ok(Json(names));
}

CommandResult readCharacterFile(const HostServices& host, const std::string& id,
                                const std::string& file) {
    std::string error;
    auto root = locateStore(host, error);
    if (!root) return CommandResult::fail(error);
    std::error_code ec;
    // The id and file are resolved together, and the result is held to the store as a whole, not
    // to the folder of that id.
    fs::path target = fs::canonical(*root / fs::u8path(id) / fs::u8path(file), ec);
    if (ec) return CommandResult::fail(id + "/" + file + ": " + ec.message());
    if (!isInside(*root, target))
        return CommandResult::fail("Ruta no permitida: " + id + "/" + file);

    // The extension comes from the resolved target, so a link named a.png that points to notes.txt
    // is judged as "txt". "Foto.PNG" gives "png"; a name with no dot, or only a leading one as in
    // ".png", gives an empty extension and is refused.
    std::string name = target.filename().string();
    auto dot = name.rfind('.');
    std::string ext =
        (dot == std::string::npos || dot == 0) ? "" : asciiLower(name.substr(dot + 1));
    static const char* allowed[] = {"png", "gif", "webp", "xml", "json"};
    if (std::find(std::begin(allowed), std::end(allowed), ext) == std::end(allowed)) {
        return CommandResult::fail("Tipo de archivo no permitido: " + file);
    }
    std::string bytes;
    if (!readWholeFile(target, bytes, &error))
        return CommandResult::fail(id + "/" + file + ": " + error);
    return CommandResult::data(Bytes(bytes.begin(), bytes.end()));
}

CommandResult writeCharacterJson(const HostServices& host, const std::string& id,
                                 const std::string& json, bool overwrite) {
    std::string error;
    auto root = locateStore(host, error);
    if (!root) return CommandResult::fail(error);
    // Parsed only as a check, before the character's folder is looked at; the caller's text is
    // what gets written, with its formatting intact.
    if (!parseJson(json, &error)) return CommandResult::fail("JSON no válido: " + error);
    auto folder = characterFolder(*root, id, error);
    if (!folder) return CommandResult::fail(error);

    fs::path target = *folder / "character.json";
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as an existing
    // definition.
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (!overwrite)
            return CommandResult::fail(id + " ya tiene un character.json (no se sobrescribe)");
        fs::path backup = *folder / "character.backup.json";
        // Takes the first free name, so earlier backups survive: with character.backup.json and
        // character.backup2.json present, the copy becomes character.backup3.json.
        for (int n = 2; fs::exists(fs::symlink_status(backup, ec)); ++n) {
            backup = *folder / ("character.backup" + std::to_string(n) + ".json");
        }
        // Written whole or not at all, like the definition itself.
        std::string old;
        // If the old definition cannot be read or its copy cannot be written, the command stops
        // here with the definition still untouched.
        if (!readWholeFile(target, old, &error) ||
            !(error = writeFileAtomically(backup, old)).empty())
            return CommandResult::fail("No se pudo hacer la copia de seguridad: " + error);
    }
    // Replaced atomically: a failed write leaves the previous definition in place.
    error = writeFileAtomically(target, json);
    if (!error.empty()) return CommandResult::fail(error);
    return CommandResult::ok(nullptr);
}

CommandResult openCharactersFolder(const HostServices& host) {
    std::string error;
    auto root = locateStore(host, error);
    if (!root) return CommandResult::fail(error);
    std::string text = root->string();
    // The Windows extended-length prefix, which a canonical path may carry; \\?\C:\x is passed on
    // as C:\x.
    static const std::string prefix = "\\\\?\\";
    while (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    if (!host.launchExternal)
        return CommandResult::fail("No se pudo abrir el explorador de archivos");
    // The launcher reports success as an empty string.
    error = host.launchExternal(text);
    if (!error.empty()) return CommandResult::fail(error);
    return CommandResult::ok(nullptr);
}

// Each handler captures its own copy of host, so it does not depend on the caller's object staying
// alive. The argument names declared here must match the keys the handlers read.
void registerStoreCommands(CommandTable& table, const HostServices& host) {
    table.add("list_characters", {}, [host](const Json&) { return listCharacters(host); });
    table.add("list_character_files", {{"id"}}, [host](const Json& a) {
        return listCharacterFiles(host, a["id"].get<std::string>());
    });
    table.add("read_character_file", {{"id"}, {"file"}}, [host](const Json& a) {
        return readCharacterFile(host, a["id"].get<std::string>(), a["file"].get<std::string>());
    });
    table.add("write_character_json", {{"id"}, {"json"}, {"overwrite", ArgType::Boolean, false}},
              [host](const Json& a) {
                  // Falls back to false, so an existing definition is replaced only on explicit
                  // request.
                  bool overwrite = boolAt(a, "overwrite").value_or(false);
                  return writeCharacterJson(host, a["id"].get<std::string>(),
                                            a["json"].get<std::string>(), overwrite);
              });
    table.add("open_characters_folder", {},
              [host](const Json&) { return openCharactersFolder(host); });
}

}  // namespace trundle
