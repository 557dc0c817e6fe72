/*
 * Turns the host's answer into the panel's entries, and answers questions about such a list. Each
 * item's raw text is parsed first; what a card needs is then taken from the normalised definition,
 * while a parse failure leaves an entry that carries the error and uses its id as its name.
 * Filtering, change detection and lookup read the finished list without changing it.
 */
#include "panel/character_entries.h"

#include "character/definition.h"
#include "core/text.h"
#include "model/unicode_case.h"

#include <algorithm>

namespace trundle::panel {

namespace {

// Needs e.definition to be filled already. The file names are copied into the entry because the
// parsed character is local to this call.
void readCardFacts(CharacterEntry& e) {
    Character c = readCharacter(e.definition);
    e.mirrored = c.facing == "left";
    e.labelledBehaviors =
        static_cast<int>(std::count_if(c.behaviors.begin(), c.behaviors.end(),
                                       [](const Behavior& b) { return b.label.has_value(); }));
    const Animation* idle = c.animation("idle");
    if (idle && !idle->files.empty()) e.idleFile = idle->files.front();
    const Animation* walk = c.animation("walk");
    // Without walk frames the preview uses the idle ones; with neither, walkFiles stays empty.
    if (!walk || walk->files.empty()) walk = idle;
    if (walk) {
        // Takes at most the first eight frames: 12 files give 8, 3 files give 3.
        std::size_t n = std::min(walk->files.size(), WALK_PREVIEW_FRAMES);
        e.walkFiles.assign(walk->files.begin(), walk->files.begin() + static_cast<long>(n));
    }
}

}  // namespace

CharacterEntries readCharacterEntries(const Json& listed) {
    CharacterEntries out;
    if (!listed.is_array()) return out;
    for (const auto& item : listed) {
        auto id = stringAt(item, "id");
        auto raw = stringAt(item, "json");
        if (!id || !raw) continue;
        CharacterEntry e;
        e.id = *id;
        e.raw = *raw;
        std::string error;
        auto doc = parseAndNormalize(e.id, e.raw, error);
        if (doc) {
            // A name that is not text sorts, searches and shows as the id.
            e.name = stringAt(*doc, "name").value_or(e.id);
            // The name is read above, before this move takes the document away; readCardFacts then
            // reads it from the entry.
            e.definition = std::move(*doc);
            readCardFacts(e);
        } else {
            e.name = e.id;
            e.error = error;
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool matchesQuery(const std::string& name, const std::string& query) {
    // Only the ends are trimmed, so inner spaces must match: " CAT " becomes "cat" and finds
    // "Tomcat". A blank query shows every name.
    std::string q = lowerCase(trimSpace(query));
    if (q.empty()) return true;
    return lowerCase(name).find(q) != std::string::npos;
}

// The raw text is included so that an edit inside a folder whose id stays the same still changes
// the signature. Two entries give four texts: id, raw, id, raw.
std::vector<std::string> listSignature(const CharacterEntries& entries) {
    std::vector<std::string> sig;
    sig.reserve(entries.size() * 2);
    for (const auto& e : entries) {
        sig.push_back(e.id);
        sig.push_back(e.raw);
    }
    return sig;
}

// The pointer leads into the vector, so it must not be used after the list is replaced or sorted.
// Null when no entry has the id.
const CharacterEntry* findEntry(const CharacterEntries& entries, const std::string& id) {
    for (const auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

}  // namespace trundle::panel
