/*
 * Keeps all values in memory and mirrors the whole map to one JSON file. Changes are made on a
 * copy of the map and handed to commit, so the disk is written first, and memory and watchers
 * follow only if that worked. Reads come from memory alone: edits made to the file while the
 * program runs are not seen.
 */
#include "core/store.h"

#include "core/atomic_file.h"
#include "core/json.h"

namespace trundle {

namespace fs = std::filesystem;

KeyValueStore::KeyValueStore(fs::path file, Dispatcher& dispatcher)
    : file_(std::move(file)), dispatcher_(dispatcher) {
    std::string text;
    if (!readWholeFile(file_, text)) return;
    auto doc = parseJson(text);
    if (!doc || !doc->is_object()) return;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        // Values that are not strings are skipped, so the next successful write drops them from
        // the file.
        if (it.value().is_string()) values_[it.key()] = it.value().get<std::string>();
    }
}

std::optional<std::string> KeyValueStore::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string KeyValueStore::commit(const std::map<std::string, std::string>& next) {
    Json doc = Json::object();
    for (const auto& [k, v] : next) doc[k] = v;
    std::error_code ec;
    // The error is not looked at: if the folder is still missing, the write below fails and
    // reports it.
    fs::create_directories(file_.parent_path(), ec);
    // With the default handler, dump throws on invalid UTF-8; this one writes U+FFFD to the file,
    // while memory keeps the bytes as given.
    std::string err =
        writeFileAtomically(file_, doc.dump(2, ' ', false, Json::error_handler_t::replace));
    if (err.empty()) values_ = next;
    return err;
}

std::string KeyValueStore::set(const std::string& key, const std::string& value,
                               const std::string& writer) {
    auto next = values_;
    next[key] = value;
    std::string err = commit(next);
    if (err.empty()) notify(key, value, writer);
    return err;
}

std::string KeyValueStore::remove(const std::string& key, const std::string& writer) {
    // Removing an absent key succeeds without a write or a notice.
    if (!values_.count(key)) return {};
    auto next = values_;
    next.erase(key);
    std::string err = commit(next);
    if (err.empty()) notify(key, std::nullopt, writer);
    return err;
}

std::string KeyValueStore::ensureFile() {
    std::error_code ec;
    if (std::filesystem::exists(file_, ec)) return {};
    return commit(values_);
}

void KeyValueStore::watch(const std::string& role, Watcher watcher) {
    watchers_[role] = std::move(watcher);
}

void KeyValueStore::unwatch(const std::string& role) {
    watchers_.erase(role);
}

void KeyValueStore::notify(const std::string& key, const std::optional<std::string>& value,
                           const std::string& writer) {
    for (const auto& [role, w] : watchers_) {
        if (role == writer) continue;
        // The watcher is looked up again when the work runs, so a role that stopped watching in
        // between is not called. The raw `this` means the store must outlive posted work.
        dispatcher_.post([this, role = role, key, value] {
            auto it = watchers_.find(role);
            if (it != watchers_.end()) it->second(key, value);
        });
    }
}

}  // namespace trundle
