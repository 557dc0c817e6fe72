// The settings backup: the file's object, what counts as one, and the three buttons of the
// backup group (export, restore, reset), each from its button press to its message box.
#pragma once

#include "core/json.h"
#include "panel/panel_context.h"

#include <memory>
#include <string>
#include <vector>

namespace trundle::panel {

inline constexpr const char* BACKUP_FILE_NAME = "trundlings-ajustes.json";
inline constexpr const char* FORMER_APP_NAME = "Pebblewit";
inline constexpr int MAX_FAVORITES = 200;

// "2026-12-14T02:05:26.123Z" for wall-clock milliseconds.
std::string isoTimestamp(double wallMs);

// app, version, savedAt, settings (persistent fields in stored order), favorites, theme,
// language, in that order.
Json backupData(const Settings& s, const std::vector<std::string>& favorites,
                const std::string& theme, const std::string& language, double savedAtMs);

// Parses as JSON, is not null, names this product or its former name, and has a settings
// record.
bool isBackup(const Json& data);

// Text entries, first occurrence of each, at most 200; anything but a list gives none.
std::vector<std::string> cleanFavorites(const Json* list);

class BackupActions {
  public:
    explicit BackupActions(PanelContext& ctx) : ctx_(ctx) {}

    Json backupData() const;
    void exportBackup();
    void importBackup();
    void resetEverything();
    // Applies a backup object (settings sanitised; paused and hidden kept), stores it and
    // tells every window.
    void applyEverything(const Json& data);

  private:
    std::vector<std::string> favorites() const;
    std::string theme() const;
    void failed(const std::string& why);

    PanelContext& ctx_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace trundle::panel
