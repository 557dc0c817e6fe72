// Autostart on Linux: an XDG autostart entry in $XDG_CONFIG_HOME/autostart (default
// ~/.config/autostart) whose Exec is the quoted executable path.
#include "platform/autostart.h"

#include "core/atomic_file.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <vector>

namespace trundle::platform {

namespace fs = std::filesystem;

namespace {

// Picks the folder without creating it or checking that it exists. It fails only when neither
// variable gives a usable path, and dir is then left untouched.
bool autostartDir(fs::path& dir, std::string& error) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME would depend on the working directory, so it is passed over for
    // HOME, as an unset or empty one is.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        dir = fs::path(xdg) / "autostart";
        return true;
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // No system call failed here, so an error code is chosen to give the caller some text.
        error = systemErrorText(ENOENT);
        return false;
    }
    dir = fs::path(home) / ".config" / "autostart";
    return true;
}

fs::path entryPath(const fs::path& dir) {
    return dir / (std::string(APP_ID) + ".desktop");
}
fs::path formerEntryPath(const fs::path& dir) {
    return dir / (std::string(FORMER_AUTOSTART_NAME) + ".desktop");
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each line gets its newline back, so a file that lacked a final one gains it.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out.append(l).push_back('\n');
    return out;
}

std::string freshEntry(const fs::path& exe) {
    return "[Desktop Entry]\nType=Application\nName=Trundlings\nExec=" + quotedExecutable(exe) +
           "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
}

// Index of the key's line inside the [Desktop Entry] group, or -1.
long findKey(const std::vector<std::string>& lines, const std::string& key) {
    // Keys before the first group header are ignored.
    bool inMain = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (!l.empty() && l[0] == '[') {
            // Any other header ends the search area, so an Exec line in a later group such as an
            // action is not mistaken for the main one.
            inMain = l == "[Desktop Entry]";
            continue;
        }
        if (!inMain) continue;
        auto eq = l.find('=');
        if (eq == std::string::npos) continue;
        // Spaces before the equals sign are not part of the key: "Hidden =true" matches "Hidden".
        // The first match wins.
        std::string k = l.substr(0, eq);
        while (!k.empty() && k.back() == ' ') k.pop_back();
        if (k == key) return static_cast<long>(i);
    }
    return -1;
}

// Expects a line found by findKey, which contains an equals sign. Leading spaces are dropped and
// trailing ones kept: "Hidden= true" gives "true".
std::string valueOf(const std::string& line) {
    std::string v = line.substr(line.find('=') + 1);
    std::size_t b = v.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : v.substr(b);
}

}  // namespace

std::string quotedExecutable(const fs::path& exe) {
    // Two layers: the Exec quoting rule (backslash before " ` $ \ inside quotes), then the
    // desktop-file value escapes (\\ \n \t \r); % is doubled so it is no field code.
    std::string quoted = "\"";
    for (char c : exe.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    std::string out;
    // This pass must come second, because it also doubles the backslashes added by the first. For
    // /opt/a$b the first pass gives "/opt/a\$b" and this one "/opt/a\\$b"; a backslash in the path
    // itself ends up as four.
    for (char c : quoted) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '%':
                out += "%%";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// Returns false only when the folder cannot be determined, and enabled is then not set.
bool autostartEnabled(bool& enabled, std::string& error) {
    fs::path dir;
    if (!autostartDir(dir, error)) return false;
    std::string text, readError;
    if (!readWholeFile(entryPath(dir), text, &readError)) {
        enabled = false;  // a missing or unreadable entry means off
        return true;
    }
    // A user who switched the entry off in the desktop's settings gets Hidden=true.
    auto lines = splitLines(text);
    long hidden = findKey(lines, "Hidden");
    // An entry without a Hidden key counts as on, and only the exact value "true" turns it off.
    enabled = !(hidden >= 0 && valueOf(lines[static_cast<std::size_t>(hidden)]) == "true");
    return true;
}

// An empty string means success. The executable is looked up only when switching on, so switching
// off works even if it cannot be found.
std::string setAutostart(bool enabled, const ExecutableSource& exe) {
    fs::path dir;
    std::string error;
    if (!autostartDir(dir, error)) return error;
    std::error_code ec;
    if (!enabled) {
        fs::remove(entryPath(dir), ec);  // a missing entry counts as removed
        return ec ? ec.message() : std::string();
    }
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    fs::path path;
    if (!exe || !exe(path, error)) return error.empty() ? systemErrorText(ENOENT) : error;
    // The entry is written from scratch, so an earlier Hidden=true disappears and autostart is on
    // again.
    return writeFileAtomically(entryPath(dir), freshEntry(path));
}

std::string setAutostart(bool enabled, const fs::path& exe) {
    // Capturing exe by reference is enough, because the source is called before this function
    // returns.
    return setAutostart(enabled, [&exe](fs::path& out, std::string&) {
        out = exe;
        return true;
    });
}

// Brings an existing entry in line with the current executable path. It reports nothing: failed
// writes are dropped.
void maintainAutostart(const fs::path& exe) {
    fs::path dir;
    std::string error;
    if (exe.empty() || !autostartDir(dir, error)) return;
    std::error_code ec;
    fs::path former = formerEntryPath(dir);
    // An entry under the former name means autostart was set up, so it is replaced by one under
    // the current name, which the code below then reads.
    if (fs::is_regular_file(former, ec)) {
        fs::remove(former, ec);
        (void)writeFileAtomically(entryPath(dir), freshEntry(exe));
    }
    std::string text;
    if (!readWholeFile(entryPath(dir), text)) return;  // no entry: autostart stays off
    auto lines = splitLines(text);
    std::string wanted = "Exec=" + quotedExecutable(exe);
    // Without an Exec line in the main group there is nothing to edit, and the whole entry is
    // written anew.
    long exec = findKey(lines, "Exec");
    // The whole line is compared, so the file is not rewritten when the path is already right.
    if (exec >= 0 && lines[static_cast<std::size_t>(exec)] == wanted) return;
    // Only the Exec line changes, so the user's other keys (Hidden among them) are kept.
    if (exec >= 0) {
        lines[static_cast<std::size_t>(exec)] = wanted;
        (void)writeFileAtomically(entryPath(dir), joinLines(lines));
    } else {
        (void)writeFileAtomically(entryPath(dir), freshEntry(exe));
    }
}

}  // namespace trundle::platform
