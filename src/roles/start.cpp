/*
 * Turns a window's label into a running role. The panel is dispatched before the characters are
 * listed, so it starts even when there are none; the other roles need a non-empty list.
 */
#include "roles/start.h"

#include <exception>
#include <stdexcept>

namespace trundle {

std::unique_ptr<Role> start(RoleEnv& env, const RoleEntries& entries) {
    try {
        if (env.label == "panel") return entries.panel ? entries.panel(env) : nullptr;
        Available available = listCharacters(env);
        if (available.empty()) throw std::runtime_error(NO_CHARACTERS_MESSAGE);
        if (env.label == "main")
            return entries.controller ? entries.controller(env, available) : nullptr;
        if (env.label == "menu") return entries.menu ? entries.menu(env) : nullptr;
        // A label that is none of the three names above belongs to a pet.
        return entries.character ? entries.character(env, available) : nullptr;
    } catch (const std::exception& e) {
        env.logger()("Error al arrancar:", e.what());
        return nullptr;
    }
}

}  // namespace trundle
