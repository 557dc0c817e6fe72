// The settings view's lasting logic inside the panel: the context its handlers edit through,
// the row handlers and the backup actions. Made once per panel as a part of PanelLogic, so a
// slider's pending broadcast or the countdowns survive the page being rebuilt.
#pragma once

#include "panel/backup.h"
#include "panel/panel_context.h"
#include "panel/panel_logic.h"
#include "panel/settings_editor.h"
#include "sounds/sounds.h"

#include <string>

namespace trundle::panel {

class SettingsPart {
  public:
    explicit SettingsPart(PanelLogic& logic);
    ~SettingsPart();
    SettingsPart(const SettingsPart&) = delete;
    SettingsPart& operator=(const SettingsPart&) = delete;

    PanelContext& context() { return ctx_; }
    SettingsEditor& editor() { return editor_; }
    BackupActions& backup() { return backup_; }

    // Where the settings page was scrolled when one of its own actions redrew it; the next
    // page takes it once (entering the view by navigation starts at the top).
    int takeScroll() {
        int y = keepScroll_;
        keepScroll_ = 0;
        return y;
    }
    void keepScroll(int y) { keepScroll_ = y; }

    // A redraw, a pause, a theme or a backup action asked from inside a row's own handler
    // runs from the loop, once the handler has returned: the redraw replaces the row.
    void later(std::function<void()> fn);

  private:
    PanelContext makeContext();

    PanelLogic& logic_;
    PanelContext ctx_;
    SoundPlayer sounds_;
    SettingsEditor editor_;
    BackupActions backup_;
    std::vector<Timers::Id> pending_;
    int keepScroll_ = 0;
};

// Opens the per-character dialog of a listed character (its settings button on the
// characters view's card). Returns false, opening nothing, for an id the panel doesn't list.
bool openCharacterSettings(PanelLogic& logic, const std::string& id);

}  // namespace trundle::panel
