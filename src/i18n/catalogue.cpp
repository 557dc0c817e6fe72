/*
 * Gives one role its texts, pet phrases and behaviour labels in the current language, and keeps
 * that language in step with other roles. A switch made here goes through setLang, which writes it
 * to the store; one made elsewhere arrives through the store watcher in follow. Both paths change
 * lang_ first and then meet in apply, which runs the content marker and after it the listeners.
 * Text lookups read lang_ at the moment of the call and fall back to Spanish, so nothing is cached
 * that a switch would have to refresh. The listener list sits behind a shared pointer so that
 * unsubscribe operations can outlive the catalogue.
 */
#include "i18n/catalogue.h"

#include "core/loop.h"
#include "core/store.h"
#include "i18n/language.h"
#include "i18n/placeholders.h"
#include "i18n/texts.h"

#include <algorithm>
#include <exception>

namespace trundle {

// With no store and no preferred languages, lang_ keeps its initial "es" and platformLang also
// answers "es". setLang still works, but only for this object.
Catalogue::Catalogue() : log_(nullptr, {}) {}

// The watcher registered here captures `this`, which ties the registration to this object's
// address and lifetime: the class cannot be copied, and the destructor has to remove the watcher.
Catalogue::Catalogue(KeyValueStore* store, std::string role, RoleLog log,
                     std::vector<std::string> preferred)
    : store_(store),
      role_(std::move(role)),
      log_(std::move(log)),
      preferred_(std::move(preferred)) {
    // A null store is treated like a store without the key, so both cases go on to detection.
    std::optional<std::string> stored = store_ ? store_->get("lang") : std::nullopt;
    // The stored value is checked before use: a stored "fr" is ignored and the language detected
    // instead. The detected language is not written back, so the key stays as it was until a role
    // calls setLang.
    lang_ = stored && isLanguageCode(*stored) ? *stored : detectLanguage(preferred_);
    if (store_) {
        store_->watch(role_,
                      [this](const std::string& key, const std::optional<std::string>& value) {
                          // Every key reported to this watcher is passed on; follow drops those
                          // other than "lang".
                          follow(key, value);
                      });
    }
}

Catalogue::~Catalogue() {
    // The watcher's callback holds a bare `this`, so it must be gone before the members are
    // destroyed.
    if (store_) store_->unwatch(role_);
}

// The lookup has three steps: current language, Spanish, then the key itself. Whichever text wins
// goes through the placeholder pass, so a key found in neither dictionary, such as "foo.bar",
// comes out unchanged and shows up on screen as that key.
std::string Catalogue::t(std::string_view key, const Json& vars) const {
    std::optional<std::string_view> text = dictionaryText(lang_, key);
    if (!text) text = dictionaryText("es", key);
    return fillPlaceholders(text.value_or(key), vars, APP_NAME);
}

// The early return for the current language means that a repeated call neither writes to the store
// nor calls the listeners.
void Catalogue::setLang(std::string_view code) {
    if (!isLanguageCode(code) || code == lang_) return;
    // lang_ changes before the store is written, so if the write is reported back to this role,
    // follow finds the same language and stops there instead of announcing the switch twice.
    lang_ = std::string(code);
    // A failed write still switches this role; the others detect again at their next start.
    if (store_) store_->set("lang", lang_, role_);
    apply(lang_);
}

// Applies a language that is already in the store, so unlike setLang it writes nothing; writing
// here would send the change round the roles again. A removed key arrives without a value and
// leaves the current language in place.
void Catalogue::follow(const std::string& key, const std::optional<std::string>& value) {
    // Another role's switch; comparing with the current language applies each switch once.
    if (key != "lang" || !value || !isLanguageCode(*value) || *value == lang_) return;
    // Set before apply, so listeners that call t or getLang already get the new language.
    lang_ = *value;
    apply(lang_);
}

// Announces a switch that has already been made. Both callers pass lang_ itself by reference, so
// if a listener switches again, that inner switch is announced in full first and the remaining
// listeners of this round then receive the newer code.
void Catalogue::apply(const std::string& code) {
    // The marker runs before the listeners, so the content language is already marked when they
    // start to update what they show.
    if (mark_) mark_(code);
    std::vector<std::uint64_t> ids;
    // The ids are copied first because a listener may change the list, which would invalidate
    // iterators into it. An entry added during the announcement is not in this copy and is first
    // called at the next switch.
    for (const Entry& e : *listeners_) ids.push_back(e.id);
    for (std::uint64_t id : ids) {
        // A listener may unregister others (or itself) while the switch is being announced.
        auto it = std::find_if(listeners_->begin(), listeners_->end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == listeners_->end()) continue;
        // The call runs on a copy: a listener that unregisters itself destroys the stored
        // function, and one that registers another may move the whole vector, in both cases while
        // it is still running.
        Listener fn = it->fn;
        // Each listener has its own try block, so one that throws is logged and the rest still
        // hear of the switch.
        try {
            fn(code);
        } catch (const std::exception& e) {
            log_("idioma:", e.what());
        } catch (...) {
            log_("idioma:", "error desconocido");
        }
    }
}

// Adds a callback, or replaces the one held under the same non-null owner. It does not call the
// listener, so a caller that needs the current language at once has to read it itself.
Catalogue::Unsubscribe Catalogue::onLang(Listener listener, const void* owner) {
    std::uint64_t id = 0;
    // The null test inside the comparison keeps anonymous listeners apart: without it, two
    // registrations with a null owner would match and the second would replace the first.
    auto same = std::find_if(listeners_->begin(), listeners_->end(),
                             [owner](const Entry& e) { return owner && e.owner == owner; });
    if (same != listeners_->end()) {
        same->fn = std::move(listener);
        // The entry keeps its id, so an unsubscribe operation returned for the older callback also
        // removes the newer one.
        id = same->id;
    } else {
        // Ids count up from 1 and are not reused, so an unsubscribe operation called twice, or
        // late, finds nothing and cannot remove somebody else's entry.
        id = nextId_++;
        listeners_->push_back({id, owner, std::move(listener)});
    }
    // The returned operation holds only a weak pointer and the id, not `this`. Once the catalogue
    // is destroyed, the lock fails and the call does nothing.
    std::weak_ptr<Entries> weak = listeners_;
    return [weak, id] {
        if (auto list = weak.lock())
            std::erase_if(*list, [id](const Entry& e) { return e.id == id; });
    };
}

void Catalogue::setContentMarker(std::function<void(const std::string&)> mark) {
    mark_ = std::move(mark);
    // An empty function is accepted and turns marking off; this test and the one in apply then
    // skip the call.
    if (mark_) mark_(lang_);
}

// Labels are written in Spanish in the definitions, so they need a lookup only when the language
// is "en". A label the table does not know, such as one made up for a single character, is shown
// as written.
std::string Catalogue::behavior(const std::string& label) const {
    if (lang_ != "en") return label;
    std::optional<std::string_view> english = englishBehaviorLabel(label);
    return english ? std::string(*english) : label;
}

std::optional<std::string> Catalogue::phrase(std::string_view kind, Random& random) const {
    const PhraseTable& table = phraseTable();
    // Returns a pointer into the static table, so no list is copied. Null means that the language
    // or the kind is missing, which is different from a list that is present but empty.
    auto listOf = [&](std::string_view lang) -> const std::vector<std::string>* {
        auto byLang = table.find(lang);
        if (byLang == table.end()) return nullptr;
        auto byKind = byLang->second.find(kind);
        return byKind == byLang->second.end() ? nullptr : &byKind->second;
    };
    const std::vector<std::string>* list = listOf(lang_);
    // Spanish steps in only for a missing list. An empty list in the current language is kept and
    // leads to no phrase.
    if (!list) list = listOf("es");
    // The empty case must leave before the index is computed, because size() - 1 on an empty list
    // would wrap round to a huge value.
    if (!list || list->empty()) return std::nullopt;
    // Scales the draw to an index and cuts off the fraction: with the 14 "chat" texts, a draw of
    // 0.5 gives index 7 and 0.99 gives 13.
    auto i = static_cast<std::size_t>(random.next() * static_cast<double>(list->size()));
    // The clamp keeps the index in range even if the product reaches the list size: a draw of 1.0
    // over 14 texts would give 14 and is brought back to 13.
    return (*list)[std::min(i, list->size() - 1)];
}

const PhraseTable& Catalogue::phrases() const {
    return phraseTable();
}

// Runs the detection again over the list given at construction, ignoring both the store and lang_,
// so the answer can differ from the current language.
std::string Catalogue::platformLang() const {
    return detectLanguage(preferred_);
}

}  // namespace trundle
