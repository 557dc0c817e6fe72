#include "roles/start.h"

#include "character/definition.h"

#include <exception>
#include <stdexcept>

namespace trundle {

Available listCharacters(const RoleEnv& env) {
    Available out;
    CommandResult r = env.commands->invoke("list_characters");
    if (r.failed()) throw std::runtime_error(r.error);
    if (!r.value.is_array()) return out;
    for (const auto& entry : r.value) {
        std::string id = stringAt(entry, "id").value_or("");
        std::string text = stringAt(entry, "json").value_or("");
        std::string error;
        auto doc = parseAndNormalize(id, text, error);
        if (!doc) {
            env.logger()("Personaje \"" + id + "\" no válido:", error);
            continue;
        }
        out.push_back({id, stringAt(*doc, "name").value_or(id)});
    }
    return out;
}

std::unique_ptr<Role> start(RoleEnv& env, const RoleEntries& entries) {
    try {
        if (env.label == "panel") return entries.panel ? entries.panel(env) : nullptr;
        Available available = listCharacters(env);
        if (available.empty()) throw std::runtime_error(NO_CHARACTERS_MESSAGE);
        if (env.label == "main")
            return entries.controller ? entries.controller(env, available) : nullptr;
        if (env.label == "menu") return entries.menu ? entries.menu(env) : nullptr;
        return entries.character ? entries.character(env, available) : nullptr;
    } catch (const std::exception& e) {
        env.logger()("Error al arrancar:", e.what());
        return nullptr;
    }
}

}  // namespace trundle
