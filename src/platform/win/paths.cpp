/*
 * Finds the executable and the user's data folder, tests whether a folder can be written to, and
 * opens a target through explorer. The functions share no state and ask the system anew on each
 * call.
 */
#include "platform/platform.h"

#include "platform/win/wide_text.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace trundle::platform {

namespace fs = std::filesystem;

bool executablePath(fs::path& exe, std::string& error) {
    std::wstring buf(MAX_PATH, L'\0');
    // A result equal to the buffer size means the path was cut off, so the buffer doubles (260,
    // 520, 1040) and the call is repeated. A smaller result is the length without the terminator.
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) {
            error = lastErrorText(GetLastError());
            return false;
        }
        if (n < buf.size()) {
            buf.resize(n);
            exe = fs::path(buf);
            return true;
        }
        buf.resize(buf.size() * 2);
    }
}

fs::path userDataDir() {
    PWSTR roaming = nullptr;
    fs::path base;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)))
        base = fs::path(roaming);
    // The shell allocates this string and leaves it to the caller to free.
    if (roaming) CoTaskMemFree(roaming);
    // If the lookup failed, base is empty and the result is a relative path.
    return base / APP_ID;
}

bool canWriteFolder(const fs::path& dir) {
    // Access lists decide (Program Files refuses ordinary users): try a file that deletes itself.
    std::wstring probe =
        (dir / (L".trundlings-write-" + std::to_wstring(GetCurrentProcessId()))).wstring();
    HANDLE h = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

std::string launchDetached(const std::string& target) {
    // explorer with one argument, found through the search path; not waited for.
    std::wstring arg = fs::u8path(target).wstring();
    std::wstring cmd = L"explorer \"" + arg + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may modify the command line in place, so it needs cmd's own writable buffer.
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return lastErrorText(GetLastError());
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return {};
}

}  // namespace trundle::platform
