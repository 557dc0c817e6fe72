// The message catalogue: every user-visible text in Spanish and English, the pets' phrases
// and the behaviour label table. Each role keeps its own Catalogue and current language;
// roles agree through the store key "lang".
#pragma once

#include "core/json.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace trundle {

class KeyValueStore;
class RoleLog;

inline constexpr const char* APP_NAME = "Trundlings";

using TextParams = std::map<std::string, std::string>;

class Catalogue {
public:
    using Listener = std::function<void(const std::string& lang)>;

    // Starts in the stored "lang" when it is "es" or "en", else the detected platform language.
    Catalogue();

    // `t(key, params)`: the text in the current language (Spanish when English lacks it, the
    // key itself when both lack it), with {app} always the product name, each {name} found in
    // params replaced once (values are not rescanned) and unknown placeholders kept as they are.
    std::string t(const std::string& key, const TextParams& params = {}) const;

    const std::string& getLang() const { return lang_; }
    // Switches this role's language (only "es" or "en"; anything else is ignored) and tells
    // the listeners. Does not write the store: see switchLanguage.
    void setLang(const std::string& lang);
    // Registers a listener; returns a token for removal.
    int onLang(Listener listener);
    void offLang(int token);

    // The English label of a Spanish behaviour label when the language is English and the
    // table has it; otherwise the label unchanged.
    std::string behavior(const std::string& label) const;
    // A random phrase of a kind from the catalogue's table in the current language
    // (Spanish when missing); empty when the kind is unknown.
    std::string phrase(const std::string& kind, double r) const;
    const std::vector<std::string>& phrases(const std::string& kind) const;

    // Follows "lang" changes that other roles write (each change applied once).
    void attachStore(KeyValueStore& store, const std::string& role, RoleLog log);

    // All keys of a language's dictionary (for checks and tools).
    static std::vector<std::string> keys(const std::string& lang);
    static bool hasKey(const std::string& lang, const std::string& key);

private:
    std::string lang_ = "es";
    int nextToken_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
    RoleLog* log_ = nullptr;
};

// The language of the user's interface: "es" when the first preferred language is Spanish,
// otherwise "en". `preferred` is the ordered list of the user's UI languages (BCP 47 or POSIX
// forms such as "es-MX", "es_ES.UTF-8").
std::string detectLanguage(const std::vector<std::string>& preferred);
// The user's preferred UI languages from the platform (environment on Linux, the user default
// UI language on Windows).
std::vector<std::string> platformLanguages();

}  // namespace trundle
