// Autostart on Windows: the per-user Run value holding the executable's quoted path.
#include "platform/autostart.h"

#include "platform/win/wide_text.h"

#include <windows.h>

namespace trundle::platform {

namespace fs = std::filesystem;

namespace {

const wchar_t* const RUN_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Reads a text-typed value; false when it is missing, of another type or unreadable.
bool readText(HKEY key, const wchar_t* name, std::wstring& out) {
    // The first query fetches only the type and the size in bytes, the second the text. A value
    // that outgrows the buffer between the two makes the second fail and counts as unreadable.
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        !isText(type))
        return false;
    std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) !=
            ERROR_SUCCESS ||
        !isText(type)) {
        return false;
    }
    // The registry may store text with or without its terminating NUL, so the length comes from
    // the bytes received and trailing NULs go. A ten-character path stored with its NUL is 22
    // bytes, 11 units, and ends as 10.
    buf.resize(got / sizeof(wchar_t));
    while (!buf.empty() && buf.back() == L'\0') buf.pop_back();
    out = buf;
    return true;
}

LSTATUS writeText(HKEY key, const wchar_t* name, const std::wstring& text) {
    // The size counts the terminating NUL.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

// Without the quotes a path with spaces, such as one under Program Files, could be split at the
// first space when Windows runs the entry.
std::string quotedExecutable(const fs::path& exe) {
    std::string text = toUtf8(exe.wstring());
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

bool autostartEnabled(bool& enabled, std::string& error) {
    HKEY key = nullptr;
    LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) {
        error = lastErrorText(static_cast<DWORD>(rc));
        return false;
    }
    std::wstring text;
    // Any text value under the name counts as enabled, whatever path it holds; a missing or
    // unreadable one counts as disabled, not as an error.
    enabled = readText(key, toWide(AUTOSTART_NAME).c_str(), text);
    RegCloseKey(key);
    return true;
}

std::string setAutostart(bool enabled, const ExecutableSource& exe) {
    HKEY key = nullptr;
    LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_SET_VALUE, &key);
    // Registry calls return their error code instead of setting the thread's last error, so rc
    // itself is turned into text.
    if (rc != ERROR_SUCCESS) return lastErrorText(static_cast<DWORD>(rc));
    std::wstring name = toWide(AUTOSTART_NAME);
    if (enabled) {
        fs::path path;
        std::string error;
        if (!exe || !exe(path, error)) {
            RegCloseKey(key);
            // An empty answer would mean success, so a source that fails without a text gets the
            // system's file-not-found message.
            return error.empty() ? lastErrorText(ERROR_FILE_NOT_FOUND) : error;
        }
        rc = writeText(key, name.c_str(), toWide(quotedExecutable(path)));
    } else {
        rc = RegDeleteValueW(key, name.c_str());
        if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;  // already gone counts as deleted
    }
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string() : lastErrorText(static_cast<DWORD>(rc));
}

std::string setAutostart(bool enabled, const fs::path& exe) {
    // Capturing by reference is enough: the source is called before setAutostart returns and is
    // not kept.
    return setAutostart(enabled, [&exe](fs::path& out, std::string&) {
        out = exe;
        return true;
    });
}

void maintainAutostart(const fs::path& exe) {
    // An empty path would be written as a bare pair of quotes.
    if (exe.empty()) return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return;
    std::wstring wanted = toWide(quotedExecutable(exe));
    std::wstring name = toWide(AUTOSTART_NAME);
    std::wstring former = toWide(FORMER_AUTOSTART_NAME);
    std::wstring text;
    // The former entry shows that the user wanted autostart, so the current name is written even
    // if it did not exist. The check below then finds the wanted text and does not write it again.
    if (readText(key, former.c_str(), text)) {
        RegDeleteValueW(key, former.c_str());
        writeText(key, name.c_str(), wanted);
    }
    // An existing entry follows the executable when it moves; a missing one stays missing.
    if (readText(key, name.c_str(), text) && text != wanted) writeText(key, name.c_str(), wanted);
    RegCloseKey(key);
}

}  // namespace trundle::platform
