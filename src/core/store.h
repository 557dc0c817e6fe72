// The per-user key-value store shared by every role: string values, one JSON file, written
// atomically. A write notifies every other role, never the writer.
#pragma once

#include "core/loop.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace trundle {

class KeyValueStore {
  public:
    using Watcher =
        std::function<void(const std::string& key, const std::optional<std::string>& value)>;

    // Reads the file if present; an unreadable or broken file starts empty (and is kept
    // on disk untouched until the next successful write replaces it).
    KeyValueStore(std::filesystem::path file, Dispatcher& dispatcher);

    std::optional<std::string> get(const std::string& key) const;
    // Both return an empty string on success, else the error; on failure memory and disk
    // keep the previous value.
    std::string set(const std::string& key, const std::string& value, const std::string& writer);
    std::string remove(const std::string& key, const std::string& writer);

    // Watchers are keyed by role label; a role is not told of its own writes.
    void watch(const std::string& role, Watcher watcher);
    void unwatch(const std::string& role);

    // Writes the file when it does not exist yet; returns the error, if any.
    std::string ensureFile();

    const std::filesystem::path& file() const { return file_; }

  private:
    std::string commit(const std::map<std::string, std::string>& next);
    void notify(const std::string& key, const std::optional<std::string>& value,
                const std::string& writer);

    std::filesystem::path file_;
    Dispatcher& dispatcher_;
    std::map<std::string, std::string> values_;
    std::map<std::string, Watcher> watchers_;
};

}  // namespace trundle
