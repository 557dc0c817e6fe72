/*
 * Saves the user's preferences, favourites, theme and language to one JSON file, restores them
 * from it, or resets them. Export and restore run as a chain of callbacks: a file dialog, then a
 * file command, then a message box. Each link is wrapped so that it does nothing once the
 * BackupActions object is gone. Restore and reset both end in applyEverything, which updates the
 * live record and the store before it broadcasts. Exceptions caught along the way end in one error
 * box.
 */
#include "panel/backup.h"

#include "core/commands.h"
#include "i18n/catalogue.h"
#include "i18n/language.h"
#include "core/dialogs.h"
#include "roles/menu_theme.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

namespace trundle::panel {

namespace {

const std::vector<FileFilter> JSON_FILTER{{"JSON", {"json"}}};

// Wraps a callback so that it runs only while the owner's token exists. The token is held weakly
// on purpose: a strong copy inside a pending callback would keep it alive and the test would
// always pass.
template <class Fn>
auto guarded(const std::shared_ptr<bool>& alive, Fn fn) {
    return [weak = std::weak_ptr<bool>(alive), fn = std::move(fn)](auto&&... args) mutable {
        if (weak.lock()) fn(std::forward<decltype(args)>(args)...);
    };
}

bool isTheme(const std::string& name) {
    return std::any_of(THEMES.begin(), THEMES.end(), [&](const char* t) { return name == t; });
}

}  // namespace

std::string isoTimestamp(double wallMs) {
    using namespace std::chrono;
    // Rounding down, here and for the day, keeps times before 1970 right: -1 ms falls on
    // 1969-12-31 with 86399999 ms into the day, which prints as 23:59:59.999.
    auto ms = static_cast<long long>(std::floor(wallMs));
    sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(ms)));
    year_month_day ymd(day);
    // Milliseconds since midnight UTC, from 0 to 86399999. For a wallMs of 90061001.9 the day is
    // 1970-01-02 and 3661001 ms remain, giving 01:01:01.001.
    long long inDay = ms - duration_cast<milliseconds>(day.time_since_epoch()).count();
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), inDay / 3600000, inDay / 60000 % 60,
                  inDay / 1000 % 60, inDay % 1000);
    return out;
}

Json backupData(const Settings& s, const std::vector<std::string>& favorites,
                const std::string& theme, const std::string& language, double savedAtMs) {
    Json out = Json::object();
    out["app"] = APP_NAME;
    out["version"] = 1;
    out["savedAt"] = isoTimestamp(savedAtMs);
    out["settings"] = storedSettingsJson(s);
    out["favorites"] = favorites;
    // A theme name that is not in THEMES is written as the default, so the file holds a name that
    // applyEverything accepts. The language is written as given and checked only on restore.
    out["theme"] = isTheme(theme) ? theme : DEFAULT_THEME;
    out["language"] = language;
    return out;
}

// The version number is not looked at, so a file with another version is accepted if its name and
// settings fit.
bool isBackup(const Json& data) {
    if (!data.is_object()) return false;
    auto app = stringAt(data, "app");
    if (!app || (*app != APP_NAME && *app != FORMER_APP_NAME)) return false;
    const Json* settings = member(data, "settings");
    return settings && isRecord(*settings);
}

std::vector<std::string> cleanFavorites(const Json* list) {
    std::vector<std::string> out;
    if (!list || !list->is_array()) return out;
    for (const Json& item : *list) {
        // The limit counts kept ids, not entries read: duplicates and non-text entries use up no
        // places. It also bounds the linear search below to 200 comparisons per entry.
        if (out.size() >= static_cast<std::size_t>(MAX_FAVORITES)) break;
        if (!item.is_string()) continue;
        std::string id = item.get<std::string>();
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(std::move(id));
    }
    return out;
}

// Prefers the live list from the context and falls back to the stored one. Only the stored text is
// cleaned; if it is missing or unparsable, the result is empty.
std::vector<std::string> BackupActions::favorites() const {
    if (ctx_.favorites) return ctx_.favorites();
    auto text = ctx_.env->store->get("favorites");
    if (!text) return {};
    auto parsed = parseJson(*text);
    return parsed ? cleanFavorites(&*parsed) : std::vector<std::string>{};
}

std::string BackupActions::theme() const {
    if (ctx_.currentTheme) return ctx_.currentTheme();
    return themeOrDefault(ctx_.env->store->get(THEME_KEY));
}

Json BackupActions::backupData() const {
    return panel::backupData(*ctx_.settings, favorites(), theme(),
                               ctx_.catalogue ? ctx_.catalogue->getLang() : "es",
                               ctx_.env->wall->nowMs());
}

// Called from catch blocks and from callbacks, so it must not throw itself. If the error box or
// its text fails too, the exception is swallowed.
void BackupActions::failed(const std::string& why) {
    try {
        ctx_.dialogs->messageBox(APP_NAME, ctx_.t("bk.failed", {{"why", why}}), MessageKind::Error,
                                 {});
    } catch (...) {
        // Nothing more can be said.
    }
}

// The outer try covers only what happens while the dialog is being opened. A callback that runs
// later is outside it, which is why the inner steps catch for themselves.
void BackupActions::exportBackup() {
    try {
        ctx_.dialogs->saveFile(
            ctx_.t("bk.exportTitle"), BACKUP_FILE_NAME, JSON_FILTER,
            guarded(alive_, [this](std::optional<std::string> path) {
                // No path means the dialog was closed without a choice, so nothing is written and
                // no message appears.
                if (!path) return;
                try {
                    // The data is gathered when the path arrives, not when the button is pressed,
                    // so changes made while the dialog was open are included.
                    Json args = {{"path", *path}, {"contents", dumpJson(backupData(), 2)}};
                    ctx_.env->commands->call(
                        "save_text_file", std::move(args), guarded(alive_, [this](CommandResult r) {
                            if (r.failed()) return failed(r.error);
                            try {
                                ctx_.dialogs->messageBox(APP_NAME, ctx_.t("bk.exported"),
                                                         MessageKind::Info, {});
                            } catch (const std::exception& e) {
                                failed(e.what());
                            }
                        }));
                } catch (const std::exception& e) {
                    failed(e.what());
                }
            }));
    } catch (const std::exception& e) {
        failed(e.what());
    }
}

void BackupActions::importBackup() {
    try {
        ctx_.dialogs->openFile(
            ctx_.t("bk.importTitle"), JSON_FILTER,
            guarded(alive_, [this](std::optional<std::string> path) {
                if (!path) return;
                ctx_.env->commands->call(
                    "read_text_file", {{"path", *path}}, guarded(alive_, [this](CommandResult r) {
                        try {
                            std::string why;
                            std::optional<Json> data;
                            if (r.failed()) {
                                why = r.error;
                            } else if (!r.value.is_string()) {
                                // The read succeeded but did not return text, so there is no error
                                // message to quote in the box.
                                why = "?";
                            } else {
                                data = parseJson(r.value.get<std::string>(), &why);
                            }
                            // Both refusals return before applyEverything, so a file that cannot
                            // be parsed or is not a backup changes nothing.
                            if (!data) {
                                ctx_.dialogs->messageBox(APP_NAME,
                                                         ctx_.t("bk.badFile", {{"why", why}}),
                                                         MessageKind::Error, {});
                                return;
                            }
                            if (!isBackup(*data)) {
                                ctx_.dialogs->messageBox(APP_NAME, ctx_.t("bk.notBackup"),
                                                         MessageKind::Warning, {});
                                return;
                            }
                            applyEverything(*data);
                            ctx_.dialogs->messageBox(APP_NAME, ctx_.t("bk.imported"),
                                                     MessageKind::Info, {});
                        } catch (const std::exception& e) {
                            failed(e.what());
                        }
                    }));
            }));
    } catch (const std::exception& e) {
        failed(e.what());
    }
}

void BackupActions::resetEverything() {
    try {
        ctx_.dialogs->ask(APP_NAME, ctx_.t("bk.resetAsk"), MessageKind::Warning,
                          guarded(alive_, [this](bool yes) {
                              if (!yes) return;
                              try {
                                  ctx_.env->store->remove("lang", ctx_.env->label);
                                  std::string detected = ctx_.catalogue
                                                             ? ctx_.catalogue->platformLang()
                                                             : detectLanguage({});
                                  // The reset is phrased as a backup with empty settings and
                                  // favourites, so it takes the same path as a restore and
                                  // sanitizeSettings supplies the default preferences.
                                  applyEverything({{"settings", Json::object()},
                                                   {"favorites", Json::array()},
                                                   {"theme", DEFAULT_THEME},
                                                   {"language", detected}});
                                  ctx_.dialogs->messageBox(APP_NAME, ctx_.t("bk.resetDone"),
                                                           MessageKind::Info, {});
                              } catch (const std::exception& e) {
                                  failed(e.what());
                              }
                          }));
    } catch (const std::exception& e) {
        failed(e.what());
    }
}

// Expects settings, save and broadcast to be set in the context; the other hooks are tested before
// use. Data that lacks a settings member gives default preferences.
void BackupActions::applyEverything(const Json& data) {
    Settings& s = *ctx_.settings;
    const Json* given = member(data, "settings");
    Settings clean = sanitizeSettings(given ? *given : Json::object(), *ctx_.env->random);
    // sanitizeSettings returns both switches as false. Without these two copies, a restore would
    // resume paused pets and show hidden ones.
    clean.paused = s.paused;
    clean.hidden = s.hidden;
    s = clean;

    // A missing or malformed list comes back empty and is still stored, so it clears the
    // favourites. A missing or unknown theme or language, by contrast, leaves the current one in
    // place.
    std::vector<std::string> favs = cleanFavorites(member(data, "favorites"));
    ctx_.env->store->set("favorites", dumpJson(Json(favs)), ctx_.env->label);
    if (ctx_.setFavorites) ctx_.setFavorites(favs);

    ctx_.save();

    // When the hook is present it takes over the whole change, and the theme key is not written
    // here.
    if (auto theme = stringAt(data, "theme"); theme && isTheme(*theme)) {
        if (ctx_.applyTheme) {
            ctx_.applyTheme(*theme);
        } else {
            ctx_.env->store->set(THEME_KEY, *theme, ctx_.env->label);
        }
    }
    if (auto lang = stringAt(data, "language"); lang && isLanguageCode(*lang) && ctx_.catalogue) {
        ctx_.catalogue->setLang(*lang);
    }
    // Comes after the settings, favourites, theme and language are in place, so whoever reacts
    // finds the new state.
    ctx_.broadcast();
    if (ctx_.updateSky) ctx_.updateSky();
    if (ctx_.refreshCards) ctx_.refreshCards();
    if (ctx_.renderView) ctx_.renderView();
}

}  // namespace trundle::panel
