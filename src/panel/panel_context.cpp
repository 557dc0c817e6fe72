/*
 * Passes translation, saving and broadcasting on to the objects the context points to; saving and
 * broadcasting need env and settings to be set.
 */
#include "panel/panel_context.h"

#include "i18n/catalogue.h"
#include "model/events.h"

namespace trundle::panel {

std::string PanelContext::t(const std::string& key, const Json& vars) const {
    // Without a catalogue the key itself is shown.
    return catalogue ? catalogue->t(key, vars) : key;
}

void PanelContext::save() const { saveSettings(*settings, *env->store, env->label); }

void PanelContext::broadcast() const { env->bus->emit(events::SETTINGS, settingsToJson(*settings)); }

}  // namespace trundle::panel
