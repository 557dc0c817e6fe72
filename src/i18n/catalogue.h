// The message catalogue: every user-visible text in Spanish and English, the pets' phrases
// and the behaviour label table. Each role keeps its own Catalogue and current language;
// roles agree through the store key "lang".
#pragma once

#include "core/json.h"
#include "core/log.h"
#include "i18n/phrases.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trundle {

class KeyValueStore;
class Random;

inline constexpr const char* APP_NAME = "Trundlings";

class Catalogue {
  public:
    using Listener = std::function<void(const std::string& lang)>;
    using Unsubscribe = std::function<void()>;

    // A catalogue on its own: Spanish, with no store to share the language through.
    Catalogue();
    // A role's catalogue. It starts in the stored "lang" when that is "es" or "en", else in the
    // language detected from `preferred` (the user's interface languages, most preferred first).
    // It then follows "lang" as other roles write it: it watches the store under `role`, which
    // is also the writer name of its own writes, so it takes the role's one store watcher.
    Catalogue(KeyValueStore* store, std::string role, RoleLog log,
              std::vector<std::string> preferred);
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // The text of `key` in the current language (Spanish when English lacks it, the key itself
    // when both do) with its placeholders filled from `vars`, an object of names to values.
    std::string t(std::string_view key, const Json& vars = Json::object()) const;

    const std::string& getLang() const { return lang_; }
    // Switches to "es" or "en" (anything else, or the current language, does nothing), stores
    // it for the other roles (a failed write is ignored), marks the content language and calls
    // every listener in registration order.
    void setLang(std::string_view code);
    // Called with the new language after every switch. A non-null `owner` names the callback:
    // registering again under the same owner keeps one entry, in its first place, with the
    // newer callback. The returned operation unregisters it and is safe to call at any time.
    Unsubscribe onLang(Listener listener, const void* owner = nullptr);

    // How the window marks its content language (for screen readers); called at once with the
    // current language and again after every switch.
    void setContentMarker(std::function<void(const std::string& lang)> mark);

    // The label to show for a behaviour label of a character definition.
    std::string behavior(const std::string& label) const;
    // One phrase of `kind` in the current language (Spanish when that language has no such
    // list), chosen uniformly with `random`; none, and no draw, when the list is missing or empty.
    std::optional<std::string> phrase(std::string_view kind, Random& random) const;
    const PhraseTable& phrases() const;

    // The language the platform asks for, as at a first start (used by the reset).
    std::string platformLang() const;

  private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Listener fn;
    };
    using Entries = std::vector<Entry>;

    void apply(const std::string& code);
    void follow(const std::string& key, const std::optional<std::string>& value);

    KeyValueStore* store_ = nullptr;
    std::string role_;
    RoleLog log_;
    std::vector<std::string> preferred_;
    std::string lang_ = "es";
    std::uint64_t nextId_ = 1;
    std::shared_ptr<Entries> listeners_ = std::make_shared<Entries>();
    std::function<void(const std::string&)> mark_;
};

}  // namespace trundle
