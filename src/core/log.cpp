/*
 * Formats each message as one stamped line, then echoes it, remembers it and appends it to the
 * file. The line is built before the lock is taken; the output steps run under it, so lines from
 * several threads do not mix.
 */
#include "core/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace trundle {

namespace fs = std::filesystem;

Log::Log(fs::path file, std::uintmax_t maxBytes) : file_(std::move(file)), maxBytes_(maxBytes) {}

void Log::write(std::string_view who, std::string_view prefix, std::string_view message) {
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);

    std::string line;
    line.reserve(prefix.size() + message.size() + 48);
    line.append(stamp).append(" [").append(who).append("] ").append(prefix);
    if (!prefix.empty() && !message.empty()) line.push_back(' ');
    line.append(message);

    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    recent_.push_back(line);
    // Keeps the last 200 lines, dropping the oldest.
    if (recent_.size() > 200) recent_.erase(recent_.begin());
    if (file_.empty()) return;

    std::error_code ec;
    // A failed file_size returns the largest possible value, so ec must be checked after the
    // comparison. The size is tested before appending, so the file may pass maxBytes by its last
    // line.
    if (fs::exists(file_, ec) && fs::file_size(file_, ec) > maxBytes_ && !ec) {
        fs::path old = file_;
        old += ".1";
        fs::rename(file_, old, ec);
    }
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
}

std::vector<std::string> Log::recent() const {
    std::lock_guard lock(mutex_);
    return recent_;
}

}  // namespace trundle
