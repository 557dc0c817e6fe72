/*
 * Regenerates characters made by an older importer and writes back those whose content changed.
 * upgradeOldImports lists the characters, skips those that are current or already checked, and
 * passes the rest to upgradeOne one at a time. That function builds a fresh version, compares it
 * with the stored one and either writes it or records the match. The record of matches is one JSON
 * object, loaded once and shared through the loop.
 */
#include "importer/upgrade.h"

#include "importer/import_flow.h"

namespace trundle {

namespace {

constexpr const char* CHECKED_KEY = "importerChecked";

// A missing store, absent text, broken JSON or a value that is not a record all give an empty map.
// The cost is only that characters are compared again.
Json checkedMap(const KeyValueStore* store) {
    auto text = store ? store->get(CHECKED_KEY) : std::nullopt;
    auto parsed = text ? parseJson(*text) : std::nullopt;
    return parsed && isRecord(*parsed) ? *parsed : Json::object();
}

bool isOutdated(const Json& doc) {
    if (looksLikeOldImport(doc)) return true;
    const Json* by = member(doc, "generatedBy");
    auto version = by ? numberAt(*by, "importer") : std::nullopt;
    // A document without a version, or with version 0, is not outdated by this test; only
    // looksLikeOldImport can select it.
    return version && *version != 0 && *version < IMPORTER_VERSION;
}

// Only these three parts decide whether a rewrite is worthwhile, so a difference elsewhere leaves
// the file alone. A missing part compares equal to an explicit null.
std::string essence(const Json& doc) {
    auto part = [&](const char* key) { return doc.contains(key) ? doc[key] : Json(nullptr); };
    return dumpJson(
        Json{{"a", part("animations")}, {"b", part("behaviors")}, {"f", part("facing")}});
}

// Regenerates one character; the new name when it was rewritten, "" when found equal.
std::optional<std::string> upgradeOne(const RoleEnv& env, const Translate& t, const std::string& id,
                                      const Json& doc, Json& checked, std::string& error) {
    CommandResult listed = env.commands->invoke("list_character_files", Json{{"id", id}});
    if (listed.failed()) return error = listed.error, std::nullopt;
    std::vector<std::string> files;
    if (listed.value.is_array())
        for (const Json& f : listed.value)
            if (f.is_string()) files.push_back(f.get<std::string>());
    std::string name = stringAt(doc, "name").value_or(id);
    auto generated = generateCharacter(*env.commands, id, files, name, t, error);
    if (!generated) return std::nullopt;
    const Json& fresh = generated->character;
    if (essence(fresh) == essence(doc)) {
        // Storing the version rather than a flag makes the record lapse when IMPORTER_VERSION
        // changes. The whole map is saved, so earlier entries survive.
        checked[id] = IMPORTER_VERSION;
        if (env.store)
            env.store->set(CHECKED_KEY, dumpJson(checked), env.label);  // failure ignored
        return std::string();
    }
    CommandResult written =
        env.commands->invoke("write_character_json",
                             Json{{"id", id}, {"json", dumpJson(fresh, 2)}, {"overwrite", true}});
    if (written.failed()) return error = written.error, std::nullopt;
    return stringAt(fresh, "name").value_or(id);
}

}  // namespace

std::optional<std::vector<std::string>> upgradeOldImports(const RoleEnv& env, const Translate& t,
                                                          std::string& error) {
    Json checked = checkedMap(env.store);
    CommandResult listed = env.commands->invoke("list_characters");
    if (listed.failed()) return error = listed.error, std::nullopt;
    std::vector<std::string> names;
    // An answer that is not an array counts as nothing to upgrade, not as a failure.
    if (!listed.value.is_array()) return names;
    for (const Json& entry : listed.value) {
        auto id = stringAt(entry, "id");
        auto text = stringAt(entry, "json");
        if (!id || !text) continue;
        auto doc = parseJson(*text);
        if (!doc || !isOutdated(*doc)) continue;
        if (auto done = numberAt(checked, *id); done && *done == IMPORTER_VERSION) continue;
        // Kept apart from `error`, because one character's failure is logged and the loop goes on.
        std::string why;
        auto rewritten = upgradeOne(env, t, *id, *doc, checked, why);
        if (!rewritten)
            env.logger()("No se actualizó \"" + *id + "\":", why);
        else if (!rewritten->empty())
            names.push_back(*rewritten);
    }
    return names;
}

}  // namespace trundle
