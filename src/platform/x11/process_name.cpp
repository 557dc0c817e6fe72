/*
 * Follows a process's link in /proc to its executable and reduces the path to a lower-case file
 * name.
 */
#include "platform/x11/process_name.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <filesystem>
#include <system_error>

namespace trundle::platform::x11 {

namespace fs = std::filesystem;

std::string lowerCaseName(std::string_view utf8) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::string out;
    // The root locale keeps the result independent of the user's language; Turkish rules would
    // turn "I" into a dotless i.
    text.toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

std::optional<std::string> processName(std::uint32_t pid) {
    if (pid == 0) return std::nullopt;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec) return std::nullopt;
    std::string name = exe.filename().string();
    // The kernel marks an executable replaced on disk (an upgrade) this way.
    static const std::string deleted = " (deleted)";
    // "foo (deleted)" has 13 characters and loses 10, leaving "foo". A name that is nothing but
    // the suffix stays whole.
    if (name.size() > deleted.size() &&
        name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0) {
        name.resize(name.size() - deleted.size());
    }
    if (name.empty()) return std::nullopt;
    return lowerCaseName(name);
}

}  // namespace trundle::platform::x11
