#include "platform/platform.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace trundle::platform {

namespace fs = std::filesystem;

namespace {

std::string lastErrorText(DWORD err) {
    wchar_t* buf = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, err, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::wstring w = n ? std::wstring(buf, n) : L"error " + std::to_wstring(err);
    if (buf) LocalFree(buf);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n')) w.pop_back();
    int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), len, nullptr, nullptr);
    return out;
}

}  // namespace

bool executablePath(fs::path& exe, std::string& error) {
    std::wstring buf(MAX_PATH, L'\0');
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
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) base = fs::path(roaming);
    if (roaming) CoTaskMemFree(roaming);
    return base / APP_ID;
}

std::string launchDetached(const std::string& target) {
    // explorer with one argument, found through the search path; not waited for.
    std::wstring arg = fs::u8path(target).wstring();
    std::wstring cmd = L"explorer \"" + arg + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        return lastErrorText(GetLastError());
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return {};
}

}  // namespace trundle::platform
