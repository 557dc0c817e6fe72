/*
 * Caches loaded characters by id, using the text of character.json to tell whether an entry is
 * still current.
 */
#include "model/character_library.h"

#include "character/frames.h"
#include "model/events.h"

namespace trundle {

CharacterLibrary::~CharacterLibrary() {
    // The callback holds `this`, so it must be removed before the object goes; the bus therefore
    // has to outlive the library.
    if (bus_) bus_->unlisten(listener_);
}

CharacterPtr CharacterLibrary::get(const std::string& id, std::string& error) {
    CommandResult r = readCharacterFile(commands_, id, "character.json");
    if (r.failed()) {
        error = r.error;
        return nullptr;
    }
    std::string json(r.bytes.begin(), r.bytes.end());
    if (auto it = loaded_.find(id); it != loaded_.end() && it->second.json == json)
        return it->second.character;
    auto loaded = loadCharacterFrom(commands_, id, r.bytes, error);
    if (!loaded) {
        // Drops the outdated entry, so a failed reload leaves no old character behind.
        loaded_.erase(id);
        return nullptr;
    }
    CharacterPtr character = std::make_shared<const Character>(std::move(*loaded));
    loaded_[id] = Entry{std::move(json), character};
    return character;
}

void CharacterLibrary::listen(EventBus& bus) {
    if (bus_) bus_->unlisten(listener_);
    bus_ = &bus;
    listener_ = bus.listen(events::RESCAN, [this](const Json&) { forgetAll(); });
}

}  // namespace trundle
