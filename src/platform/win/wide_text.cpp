/*
 * Converts between UTF-16 and UTF-8, lower-cases UTF-16 and turns error codes into text. The
 * conversions and the lower-casing call the system twice: once without a buffer to learn the
 * length, then again to fill a string of that size.
 */
#include "platform/win/wide_text.h"

namespace trundle::platform {

std::string toUtf8(std::wstring_view w) {
    // The system call treats a length of 0 as an error, so empty text returns early.
    if (w.empty()) return {};
    // Without WC_ERR_INVALID_CHARS, invalid UTF-16 is replaced rather than refused.
    int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                  nullptr, nullptr);
    // The source length is passed explicitly, so len counts no terminator: a single "é" gives 2
    // bytes.
    std::string out(static_cast<size_t>(len > 0 ? len : 0), '\0');
    if (len > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), len,
                            nullptr, nullptr);
    return out;
}

std::wstring toWide(std::string_view utf8) {
    if (utf8.empty()) return {};
    int len =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(len > 0 ? len : 0), L'\0');
    if (len > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                            len);
    return out;
}

std::string lastErrorText(DWORD err) {
    wchar_t* buf = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in buf, hence the cast
    // and the LocalFree below.
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, err, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    // A code without a system message still gives text, such as "error 12345".
    std::wstring w = n ? std::wstring(buf, n) : L"error " + std::to_wstring(err);
    if (buf) LocalFree(buf);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ')) w.pop_back();
    return toUtf8(w);
}

std::wstring lowerCase(std::wstring_view w) {
    if (w.empty()) return {};
    // Linguistic casing maps every cased letter, not only the ASCII ones.
    DWORD flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
    int len = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, w.data(), static_cast<int>(w.size()),
                            nullptr, 0, nullptr, nullptr, 0);
    // A failed mapping returns the text unchanged rather than empty.
    if (len <= 0) return std::wstring(w);
    std::wstring out(static_cast<size_t>(len), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, flags, w.data(), static_cast<int>(w.size()), out.data(),
                  len, nullptr, nullptr, 0);
    return out;
}

}  // namespace trundle::platform
