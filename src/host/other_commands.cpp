/*
 * Carries out the host commands for autostart, the fixed links and the settings backup, and
 * registers them in the command table. Each function turns an error text from the platform, the
 * host services or the file system into a failed result, and answers null when there is success
 * but nothing to return. The two file commands share the same name check and size limit, so
 * whatever can be saved can be read back as long as it is valid UTF-8.
 */
#include "host/other_commands.h"

#include "core/atomic_file.h"
#include "core/text.h"
#include "platform/autostart.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace trundle {

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const std::string& utf8) {
    // The char8_t string makes the path constructor read the bytes as UTF-8 on every platform;
    // plain char would be taken in the system's own encoding on Windows.
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string lastComponent(const std::string& path) {
    std::u8string name = pathOf(path).filename().u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

const char* const NOT_JSON = "Solo se pueden usar archivos .json";

}  // namespace

bool hasJsonExtension(const std::string& path) {
    std::string name = lastComponent(path);
    auto dot = name.rfind('.');
    // A name that is only ".json" has no extension, as in std::filesystem. Looking at the last
    // component alone keeps a dot in a folder name from counting.
    if (dot == std::string::npos || dot == 0 || !isValidUtf8(name)) return false;
    return asciiLower(name.substr(dot + 1)) == "json";
}

CommandResult autostartGet() {
    bool enabled = false;
    std::string error;
    if (!platform::autostartEnabled(enabled, error)) return CommandResult::fail(error);
    return CommandResult::ok(enabled);
}

CommandResult autostartSet(const HostServices& host, bool enabled) {
    // Asked for only once the entry's location is open; an empty path is a failure too,
    // and every failure carries a message.
    auto exe = [&host](fs::path& path, std::string& error) {
        // An unset service, a failed call and an empty path all end below, where a text is filled
        // in if none was given. An empty error would otherwise read as success in the caller.
        if (host.executablePath && host.executablePath(path, error) && !path.empty()) return true;
        if (error.empty()) error = systemErrorText(ENOENT);
        return false;
    };
    std::string error = platform::setAutostart(enabled, exe);
    if (!error.empty()) return CommandResult::fail(error);
    return CommandResult::ok(nullptr);
}

CommandResult openLink(const HostServices& host, const std::string& name) {
    std::string address;
    // The caller names a link and never passes an address, so this command opens nothing but these
    // two.
    if (name == "kofi") {
        address = TRUNDLE_KOFI_URL;
    } else if (name == "youtube") {
        address = TRUNDLE_YOUTUBE_URL;
    } else {
        return CommandResult::fail("Enlace desconocido: " + name);
    }
    std::string error =
        host.launchExternal ? host.launchExternal(address) : systemErrorText(ENOSYS);
    if (!error.empty()) return CommandResult::fail(error);
    return CommandResult::ok(nullptr);
}

CommandResult saveTextFile(const std::string& path, const std::string& contents) {
    // Counts bytes, not characters. The contents are not parsed, nor checked for valid UTF-8.
    if (contents.size() > TEXT_FILE_LIMIT)
        return CommandResult::fail("El archivo sería demasiado grande");
    if (!hasJsonExtension(path)) return CommandResult::fail(NOT_JSON);
    fs::path target = pathOf(path);
    // Through a link, the file it points at is replaced, not the link.
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        // When the link points at nothing, canonical fails and the path stays as it was given.
        fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    // Written beside and renamed over: a failed write never leaves half a backup behind.
    std::string error = writeFileAtomically(target, contents);
    if (!error.empty()) return CommandResult::fail(error);
    return CommandResult::ok(nullptr);
}

CommandResult readTextFile(const std::string& path) {
    if (!hasJsonExtension(path)) return CommandResult::fail(NOT_JSON);
    fs::path source = pathOf(path);
    std::error_code ec;
    std::uintmax_t size = fs::file_size(source, ec);  // follows links
    if (ec) return CommandResult::fail(ec.message());
    const char* const TOO_BIG = "El archivo es demasiado grande para ser una copia de seguridad";
    // Refuses a large file before the buffer below is allocated and filled.
    if (size > TEXT_FILE_LIMIT) return CommandResult::fail(TOO_BIG);
    // The limit holds for the bytes actually read, also when the file grew meanwhile.
    std::ifstream in(source, std::ios::binary);
    if (!in) return CommandResult::fail(systemErrorText(errno));
    // One byte more than allowed tells a full file from one that is too long: 1000000 bytes are
    // read as such and pass, while a longer file fills all 1000001 and is refused.
    std::string text(TEXT_FILE_LIMIT + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case; only
    // bad() means a read error.
    if (in.bad()) return CommandResult::fail(systemErrorText(errno ? errno : EIO));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > TEXT_FILE_LIMIT) return CommandResult::fail(TOO_BIG);
    // Checked on the whole text, after the size, so a character cut off by the buffer's end is
    // never taken for bad encoding.
    if (!isValidUtf8(text))
        return CommandResult::fail(
            std::make_error_code(std::errc::illegal_byte_sequence).message());
    return CommandResult::ok(std::move(text));
}

void registerOtherCommands(CommandTable& table, const HostServices& host) {
    table.add("autostart_get", {}, [](const Json&) { return autostartGet(); });
    // The handlers capture `host` by value, since they run long after the reference passed in here
    // may have ended.
    table.add("autostart_set", {{"enabled", ArgType::Boolean}},
              [host](const Json& a) { return autostartSet(host, a["enabled"].get<bool>()); });
    table.add("open_link", {{"name"}},
              [host](const Json& a) { return openLink(host, a["name"].get<std::string>()); });
    table.add("save_text_file", {{"path"}, {"contents"}}, [](const Json& a) {
        return saveTextFile(a["path"].get<std::string>(), a["contents"].get<std::string>());
    });
    table.add("read_text_file", {{"path"}},
              [](const Json& a) { return readTextFile(a["path"].get<std::string>()); });
}

}  // namespace trundle
