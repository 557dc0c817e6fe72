// The characters loaded in this process, decoded once and handed out read-only: pets of one
// character, the menu and the panel's previews share one set of frames. Files are still read
// through read_character_file; a character is read again when its character.json changes
// and after trundle:rescan (which follows every import).
#pragma once

#include "character/frames.h"
#include "core/bus.h"
#include "core/commands.h"

#include <map>
#include <string>

namespace trundle {

class CharacterLibrary {
  public:
    explicit CharacterLibrary(const CommandTable& commands) : commands_(commands) {}
    ~CharacterLibrary();
    CharacterLibrary(const CharacterLibrary&) = delete;
    CharacterLibrary& operator=(const CharacterLibrary&) = delete;

    // The fully loaded character `id`; null with the error on failure. Its character.json is
    // read on every call: the same text gives the character already loaded.
    CharacterPtr get(const std::string& id, std::string& error);
    // Forgets every loaded character, so the next request reads all its files again. Holders
    // keep what they were given.
    void forgetAll() { loaded_.clear(); }
    // Forgets on every trundle:rescan sent on `bus` from now on.
    void listen(EventBus& bus);

  private:
    struct Entry {
        std::string json;  // the text it was loaded from
        CharacterPtr character;
    };
    const CommandTable& commands_;
    std::map<std::string, Entry> loaded_;
    EventBus* bus_ = nullptr;
    EventBus::ListenerId listener_ = 0;
};

}  // namespace trundle
