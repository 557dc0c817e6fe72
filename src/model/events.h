// Names of the broadcast events between roles.
#pragma once

namespace trundle::events {

// Senders and listeners should both use these constants, since a misspelt literal would compile
// without complaint. All the texts differ and share the "trundle:" prefix.
inline constexpr const char* SETTINGS = "trundle:settings";
inline constexpr const char* ADD = "trundle:add";
inline constexpr const char* GONE = "trundle:gone";
inline constexpr const char* REDUCE = "trundle:reduce";
inline constexpr const char* CLEAR = "trundle:clear";
inline constexpr const char* MENU_SHOW = "trundle:menu-show";
inline constexpr const char* MENU_ACTION = "trundle:menu-action";
// CharacterLibrary::listen registers for this name and empties its cache when it arrives.
// Characters already handed out stay alive through their shared pointers.
inline constexpr const char* RESCAN = "trundle:rescan";
inline constexpr const char* REMOVE_ONE = "trundle:remove-one";
inline constexpr const char* PETS = "trundle:pets";
inline constexpr const char* ME = "trundle:me";
inline constexpr const char* REMINDERS_STATE = "trundle:reminders-state";
inline constexpr const char* REMINDERS_REQUEST = "trundle:reminders-request";
inline constexpr const char* REMIND = "trundle:remind";
inline constexpr const char* PETS_REQUEST = "trundle:pets-request";
inline constexpr const char* WINDOWS = "trundle:windows";
inline constexpr const char* OPEN_PANEL = "trundle:open-panel";

}  // namespace trundle::events
