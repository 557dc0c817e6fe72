/*
 * Builds the list of usable characters by running each stored document through parseAndNormalize.
 */
#include "model/available.h"

#include "character/definition.h"

#include <stdexcept>

namespace trundle {

Available listCharacters(const RoleEnv& env) {
    Available out;
    CommandResult r = env.commands->invoke("list_characters");
    // A failed listing throws, so callers must be ready for it, whereas one bad character is only
    // logged and skipped.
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
        // The id stands in for a missing name.
        out.push_back({id, stringAt(*doc, "name").value_or(id)});
    }
    return out;
}

}  // namespace trundle
