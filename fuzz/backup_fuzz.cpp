// Any bytes as the file a user picks in the restore dialog, through the restore button's own
// path: the dialog's answer, the host's read_text_file command, the parser, the backup check and
// applyEverything, on the panel's fake shell with a real store in a temporary folder. After
// each input the promises of a restore are checked:
//  - a file that is no backup gets one message box and changes nothing;
//  - a backup gets the one "imported" box; the settings stored on disk read back as the panel's
//    copy, keep every field rule and sanitise to themselves; favourites are the backup's first
//    200 distinct texts in order; the theme and language are known ones, the backup's when it
//    names one; paused and hidden are those from before the restore.
#include "core/store.h"
#include "core/text.h"
#include "host/other_commands.h"
#include "model/events.h"
#include "model/settings.h"
#include "panel/backup.h"
#include "panel_world.h"
#include "roles/menu_theme.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace trundle;

namespace {

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "backup_fuzz: %s\n", what);
    std::abort();
}

// The folder the picked file lies in, one per process, removed at exit.
struct PickFolder {
    fs::path dir = fs::temp_directory_path() / ("trundle-backup-fuzz-" + std::to_string(::getpid()));
    PickFolder() { fs::create_directories(dir); }
    ~PickFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The state before the restore varies with the input, apart from the file's bytes.
std::uint64_t hashOf(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ULL;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ULL;
    return h;
}

// What the product calls a backup, said independently of isBackup.
bool looksLikeBackup(const Json& doc) {
    if (!doc.is_object()) return false;
    auto app = doc.find("app");
    if (app == doc.end() || !app->is_string()) return false;
    if (*app != "Trundlings" && *app != "Pebblewit") return false;
    auto s = doc.find("settings");
    return s != doc.end() && s->is_object();
}

bool inRange(double v, const Range& r) { return std::isfinite(v) && v >= r.min && v <= r.max; }

bool oneOf(const std::string& v, std::initializer_list<const char*> accepted) {
    return std::any_of(accepted.begin(), accepted.end(), [&](const char* a) { return v == a; });
}

bool isMonitor(const std::string& m) {
    if (m == "auto") return true;
    auto comma = m.find(',');
    if (comma == std::string::npos) return false;
    auto coordinate = [](std::string s) {
        if (!s.empty() && s[0] == '-') s.erase(0, 1);
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return coordinate(m.substr(0, comma)) && coordinate(m.substr(comma + 1));
}

// The field rules a stored record must keep, checked field by field.
void requireFieldRules(const Settings& s) {
    require(inRange(s.size, SIZE_RANGE), "size out of range");
    require(inRange(s.speed, SPEED_RANGE), "speed out of range");
    require(inRange(s.opacity, OPACITY_RANGE), "opacity out of range");
    require(inRange(s.soundVolume, SOUND_RANGE), "soundVolume out of range");
    require(inRange(s.maxPets, MAX_PETS_RANGE), "maxPets out of range");
    require(isMonitor(s.monitor), "monitor is no monitor value");
    require(oneOf(s.startWith, {"last", "none"}), "startWith unknown");
    require(oneOf(s.activity, {"calm", "normal", "playful"}), "activity unknown");
    require(oneOf(s.layer, {"top", "bottom"}), "layer unknown");
    require(oneOf(s.chatter, {"off", "rare", "often"}), "chatter unknown");

    require(s.hideApps.size() <= static_cast<std::size_t>(MAX_HIDE_APPS), "too many hidden apps");
    std::set<std::string> apps;
    for (const auto& a : s.hideApps) {
        require(!a.empty() && isValidUtf8(a), "empty or broken app name");
        require(utf16Length(a) <= static_cast<std::size_t>(MAX_APP_NAME), "app name too long");
        require(a.find_first_of("\\/:*?\"<>|") == std::string::npos, "app name with a path character");
        require(apps.insert(a).second, "app name twice");
    }

    require(s.reminders.size() <= static_cast<std::size_t>(MAX_REMINDERS), "too many reminders");
    std::set<std::string> ids;
    for (const auto& r : s.reminders) {
        require(!r.id.empty() && ids.insert(r.id).second, "reminder id empty or twice");
        require(!r.text.empty() && isValidUtf8(r.text), "reminder text empty or broken");
        require(utf16Length(r.text) <= 80, "reminder text too long");
        require(r.every >= 1 && r.every <= 720, "reminder period out of range");
    }

    std::set<std::string> characters;
    for (const auto& [id, f] : s.perCharacter) {
        require(characters.insert(id).second, "character factors twice");
        require(f.size || f.speed, "character entry without a factor");
        require(!f.size || (*f.size != 1 && inRange(*f.size, PER_CHARACTER_SIZE_RANGE)),
                "character size out of range");
        require(!f.speed || (*f.speed != 1 && inRange(*f.speed, PER_CHARACTER_SPEED_RANGE)),
                "character speed out of range");
    }
}

const char* const KEYS[] = {SETTINGS_KEY, "favorites", "theme", "lang"};

std::map<std::string, std::optional<std::string>> snapshot(const KeyValueStore& store) {
    std::map<std::string, std::optional<std::string>> out;
    for (const char* k : KEYS) out[k] = store.get(k);
    return out;
}

// The backup's first 200 distinct text entries, in order: what a restore keeps.
std::vector<std::string> expectedFavorites(const Json& doc) {
    std::vector<std::string> out;
    auto list = doc.find("favorites");
    if (list == doc.end() || !list->is_array()) return out;
    std::set<std::string> seen;
    for (const Json& item : *list) {
        if (out.size() == 200) break;
        if (item.is_string() && seen.insert(item.get<std::string>()).second)
            out.push_back(item.get<std::string>());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PickFolder folder;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path picked = folder.dir / "copia.json";
    {
        std::ofstream out(picked, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A user with settings, favourites, a theme and a language of their own.
    const std::uint64_t h = hashOf(data, size);
    const std::string priorTheme = THEMES[(h >> 2) % THEMES.size()];
    const std::string priorLang = (h >> 5) & 1 ? "en" : "es";
    testing::PanelWorld w({{SETTINGS_KEY, R"({"size":1.5,"maxPets":3,"layer":"bottom",)"
                                          R"("reminders":[{"id":"rold","text":"Agua","every":30}]})"},
                           {"favorites", R"(["ann","bob"])"},
                           {"theme", priorTheme},
                           {"lang", priorLang}});
    w.settings = loadSettings(*w.world.store, w.world.random);
    w.settings.paused = h & 1;
    w.settings.hidden = (h >> 1) & 1;
    w.theme = priorTheme;
    w.favorites = {"ann", "bob"};
    registerOtherCommands(w.world.commands, HostServices{});
    w.settle();

    const Settings before = w.settings;
    const auto storedBefore = snapshot(*w.world.store);
    const std::size_t sentBefore = w.sent.size();

    panel::BackupActions actions(w.ctx);
    w.dialogs.nextPath = picked.string();
    actions.importBackup();
    w.settle();

    require(w.dialogs.boxes.size() == 1, "a restore says one thing, once");
    const auto& box = w.dialogs.boxes.front();

    std::optional<Json> doc;
    if (isValidUtf8(bytes)) doc = parseJson(bytes);
    if (!doc || !looksLikeBackup(*doc)) {
        require(box.kind == (doc ? MessageKind::Warning : MessageKind::Error),
                "a file that is no backup is refused with the wrong kind of box");
        require(w.settings == before, "a refused file changed the settings");
        require(snapshot(*w.world.store) == storedBefore, "a refused file changed the store");
        require(w.sent.size() == sentBefore, "a refused file was announced");
        require(w.theme == priorTheme && w.catalogue->getLang() == priorLang,
                "a refused file changed the theme or language");
        require(w.favorites == std::vector<std::string>({"ann", "bob"}),
                "a refused file changed the favourites");
        return 0;
    }

    require(box.kind == MessageKind::Info && box.text == w.catalogue->t("bk.imported"),
            "a backup did not restore cleanly");

    // The store as the next start reads it from disk.
    fake::Loop otherLoop;
    KeyValueStore disk(w.world.store->file(), otherLoop);
    for (const char* k : KEYS)
        require(disk.get(k) == w.world.store->get(k), "the file on disk differs from the store");

    // Settings: the panel's copy, paused and hidden as before, stored as their own sanitised
    // form and inside every field rule.
    require(w.settings.paused == before.paused && w.settings.hidden == before.hidden,
            "paused or hidden changed");
    auto storedText = disk.get(SETTINGS_KEY);
    require(storedText.has_value(), "no settings stored");
    auto stored = parseJson(*storedText);
    require(stored && stored->is_object(), "stored settings do not parse as a record");
    require(!stored->contains("paused") && !stored->contains("hidden"),
            "run-time switches were stored");
    fake::ScriptedRandom draws;
    Settings reread = sanitizeSettings(*stored, draws);
    require(draws.draws() == 0, "stored reminders lack ids of their own");
    Settings expected = w.settings;
    expected.paused = expected.hidden = false;
    require(reread == expected, "stored settings differ from the panel's");
    require(loadSettings(disk, draws) == expected, "loading the store gives other settings");
    requireFieldRules(w.settings);
    // Made-up reminder ids come from the same draws (the fake's 0.5), so the backup's record,
    // sanitised, is the restored one whole.
    Settings fromBackup = sanitizeSettings((*doc)["settings"], draws);
    fromBackup.paused = before.paused, fromBackup.hidden = before.hidden;
    require(w.settings == fromBackup, "the restored settings are not the backup's");

    // The broadcast carries the whole record, switches included.
    require(w.sent.size() > sentBefore, "the restore was not announced");
    const Json* last = nullptr;
    for (std::size_t i = sentBefore; i < w.sent.size(); ++i)
        if (w.sent[i].name == events::SETTINGS) last = &w.sent[i].payload;
    require(last && *last == settingsToJson(w.settings), "the announced record is not the panel's");

    // Favourites: unique texts, at most 200, the backup's in order, told to the characters view.
    auto favText = disk.get("favorites");
    require(favText.has_value(), "no favourites stored");
    auto favs = parseJson(*favText);
    require(favs && favs->is_array() && favs->size() <= 200, "stored favourites are no short list");
    std::vector<std::string> favList;
    for (const Json& f : *favs) {
        require(f.is_string(), "a stored favourite is no text");
        favList.push_back(f.get<std::string>());
    }
    require(std::set<std::string>(favList.begin(), favList.end()).size() == favList.size(),
            "a favourite stored twice");
    require(favList == expectedFavorites(*doc), "the stored favourites are not the backup's");
    require(w.favorites == favList, "the characters view has other favourites");

    // Theme and language: known ones, the backup's when it names one.
    auto theme = disk.get("theme");
    require(theme && std::find(THEMES.begin(), THEMES.end(), *theme) != THEMES.end(),
            "the stored theme is unknown");
    const auto given = doc->find("theme");
    const bool knownTheme = given != doc->end() && given->is_string() &&
                            std::find(THEMES.begin(), THEMES.end(), given->get<std::string>()) != THEMES.end();
    require(*theme == (knownTheme ? given->get<std::string>() : priorTheme), "the wrong theme is stored");
    require(w.theme == *theme, "the panel shows another theme than the stored one");

    const std::string lang = w.catalogue->getLang();
    require(lang == "es" || lang == "en", "the language is unknown");
    require(disk.get("lang") == lang, "the stored language is not the current one");
    const auto language = doc->find("language");
    const bool knownLang = language != doc->end() && language->is_string() &&
                           (*language == "es" || *language == "en");
    require(lang == (knownLang ? language->get<std::string>() : priorLang), "the wrong language");
    return 0;
}
