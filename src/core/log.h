// Failures are written as "<Spanish prefix> <error text>" to stderr and to a size-bounded
// log file in the per-user data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace trundle {

class Log {
  public:
    // An empty path logs to stderr only. When the file passes maxBytes it moves to
    // "<name>.1" (replacing an older one) and a new file starts.
    explicit Log(std::filesystem::path file = {}, std::uintmax_t maxBytes = 512 * 1024);

    void write(std::string_view who, std::string_view prefix, std::string_view message);
    void setEcho(bool toStderr) { echo_ = toStderr; }

    // Last lines written, for tests.
    std::vector<std::string> recent() const;

  private:
    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    bool echo_ = true;
    mutable std::mutex mutex_;
    std::vector<std::string> recent_;
};

// A role's view of the log: every line carries the role's label.
class RoleLog {
  public:
    RoleLog(Log* log, std::string who) : log_(log), who_(std::move(who)) {}
    void operator()(std::string_view prefix, std::string_view message) const {
        if (log_) log_->write(who_, prefix, message);
    }

  private:
    Log* log_;
    std::string who_;
};

}  // namespace trundle
