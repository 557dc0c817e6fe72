/*
 * Connects the panel's state to the characters page and the favourites box. User actions change
 * the counts, query or favourites in the panel state first, then repaint what depends on them, and
 * adding or removing a pet also emits an event on the bus. Cards are known to the page by number;
 * cards_ maps each number to an id, and the entry is looked up afresh every time because a reload
 * replaces the whole list. Reloads are asynchronous, so their callbacks hold a weak reference to
 * alive_ and check it before touching this object.
 */
#include "panel/characters_logic.h"

#include "importer/import_flow.h"
#include "model/events.h"
#include "panel/name_order.h"
#include "panel/panel_logic.h"

#include <exception>

namespace trundle::panel {

// The previews keep using loader_, which is declared before them and so is built first. The hooks
// capture this and look at page_ when called, so they follow pages that come and go.
CharactersLogic::CharactersLogic(PanelLogic& panel)
    : panel_(panel),
      previews_(loader_, *panel.env().timers,
                CardPreviews::Hooks{
                    [this](int card, const FramePtr& p) {
                        if (page_) page_->showPicture(card, p);
                    },
                    [this] { syncCharacters(); },
                    [this](const std::string& id) {
                        return countOf(panel_.state().counts, id);
                    }}) {}

CharactersLogic::~CharactersLogic() = default;

void CharactersLogic::useServices(Dialogs* dialogs, PictureLoader* pictures) {
    dialogs_ = dialogs;
    // The previews hold the forwarding loader, so the real one can be set after construction;
    // until then load requests are dropped.
    loader_.target = pictures;
}

Translate CharactersLogic::translate() const {
    // Captures the panel, not this object, so the returned function stays usable for as long as
    // the panel lives.
    PanelLogic* panel = &panel_;
    return [panel](const std::string& key, const Json& vars) { return panel->t(key, vars); };
}

int CharactersLogic::maxPets() const {
    return panel_.settings().maxPets;
}

bool CharactersLogic::viewShown() const {
    const PanelState& s = panel_.state();
    return !s.welcome && s.view == "characters";
}

void CharactersLogic::attachPage(CharactersShell* page) {
    page_ = page;
    startPreviewTimer();
    drawCards();
}

void CharactersLogic::detachPage(CharactersShell* page) {
    // A new page may attach before the old one detaches; the late call must not clear the new
    // page's cards and previews.
    if (page_ != page) return;
    page_ = nullptr;
    previews_.clear();
    cards_.clear();
}

void CharactersLogic::attachFavorites(FavoritesShell* box) {
    favorites_ = box;
    renderFavorites();
}

void CharactersLogic::detachFavorites(FavoritesShell* box) {
    if (favorites_ == box) favorites_ = nullptr;
}

void CharactersLogic::startPreviewTimer() {
    PanelView* view = panel_.view();
    // Without a view, motion is treated as not reduced.
    previews_.start(view && view->prefersReducedMotion());
}

void CharactersLogic::loadList(std::function<void(const std::string&)> done) {
    std::weak_ptr<bool> alive = alive_;
    panel_.env().commands->call(
        "list_characters", Json::object(), [this, alive, done = std::move(done)](CommandResult r) {
            if (alive.expired()) return;
            if (r.failed()) {
                // A failure leaves the old list in place and passes the error on; success passes
                // an empty text.
                if (done) done(r.error);
                return;
            }
            CharacterEntries next = readCharacterEntries(r.value);
            sortByName(next, panel_.catalogue().getLang());
            // Pointers to entries obtained before this assignment are no longer valid.
            panel_.state().characters = std::move(next);
            if (done) done({});
        });
}

const CharacterEntry* CharactersLogic::entryOfCard(int card) const {
    // Null for a number outside the grid, and also for a card whose id has gone from a list
    // reloaded since the last draw.
    if (card < 0 || card >= static_cast<int>(cards_.size())) return nullptr;
    return findEntry(panel_.state().characters, cards_[static_cast<std::size_t>(card)]);
}

void CharactersLogic::renderCharacters() {
    drawCards();
}

void CharactersLogic::setQuery(const std::string& query) {
    panel_.state().query = query;
    drawCards();
}

void CharactersLogic::showAll() {
    panel_.state().query.clear();
    // With another view in front only the query is cleared, and the next draw of the cards uses
    // it.
    if (viewShown()) panel_.render(false);
}

void CharactersLogic::drawCards() {
    // Clearing comes before the page check because the old card numbers mean nothing in the new
    // grid.
    previews_.clear();
    cards_.clear();
    if (!page_) return;
    const PanelState& s = panel_.state();
    Translate t = translate();
    GridModel grid = gridModel(s.characters, s.query, t);
    // The ids are stored before drawGrid so that a card number already resolves if the page calls
    // back while drawing.
    for (const auto& c : grid.cards) cards_.push_back(c.id);
    page_->drawGrid(grid);
    int limit = maxPets();
    for (int card = 0; card < static_cast<int>(cards_.size()); ++card) {
        const CharacterEntry* e = entryOfCard(card);
        // Unusable cards keep their number but get no controls, star or preview.
        if (!e || !e->usable()) continue;
        page_->showControls(card, cardControls(*e, s.counts, limit, t));
        page_->showStar(card, starModel(*e, s.favorites, t));
        previews_.addCard(card, *e);
    }
}

void CharactersLogic::toggleCard(int card) {
    const CharacterEntry* e = entryOfCard(card);
    if (!e || !e->usable()) return;
    // The id and the count are copied before the loop: each removal changes the count and emits an
    // event, so neither the entry pointer nor the live count is relied on. Unticking a card with 3
    // pets calls removeCharacter three times.
    std::string id = e->id;
    int n = countOf(panel_.state().counts, id);
    if (n > 0) {
        for (int k = 0; k < n; ++k) removeCharacter(id);
    } else {
        addCharacter(id);
    }
}

void CharactersLogic::addCharacter(const std::string& id) {
    PanelState& s = panel_.state();
    const CharacterEntry* e = findEntry(s.characters, id);
    if (!e || !e->usable() || isFull(s.counts, maxPets())) return;
    std::string name = e->name;
    // The count goes up before the event is sent, so the next click already sees it: with a
    // maximum of 3 and 2 on screen, a second quick click stops at isFull.
    s.counts[id] += 1;
    refreshCards();
    panel_.bus().emit(events::ADD, id);
    panel_.announce(panel_.t("chars.added", Json{{"name", name}}));
}

void CharactersLogic::removeCharacter(const std::string& id) {
    PanelState& s = panel_.state();
    auto it = s.counts.find(id);
    if (it == s.counts.end() || it->second <= 0) return;
    // An id whose count reaches zero leaves the map; the iterator is not used after the erase.
    if (--it->second <= 0) s.counts.erase(it);
    const CharacterEntry* e = findEntry(s.characters, id);
    // Pets can remain on screen after their entry has left the list; the id then serves as the
    // name.
    std::string name = e ? e->name : id;
    refreshCards();
    panel_.bus().emit(events::REMOVE_ONE, id);
    panel_.announce(panel_.t("chars.removed", Json{{"name", name}}));
}

void CharactersLogic::refreshCards() {
    const PanelState& s = panel_.state();
    if (page_) {
        Translate t = translate();
        int limit = maxPets();
        // Repaints the controls in place instead of redrawing the grid, so previews are kept.
        // Every card is visited because reaching or leaving the limit changes cards other than the
        // one clicked. Walk frames are requested only for characters with pets.
        for (int card = 0; card < static_cast<int>(cards_.size()); ++card) {
            const CharacterEntry* e = entryOfCard(card);
            if (!e || !e->usable()) continue;
            page_->showControls(card, cardControls(*e, s.counts, limit, t));
            if (countOf(s.counts, e->id) > 0) previews_.ensureWalk(card);
        }
    }
    renderFavorites();
    panel_.updateStatus();
}

void CharactersLogic::openSettings(const std::string& id) {
    const CharacterEntry* e = findEntry(panel_.state().characters, id);
    // The dialog belongs to the page, so nothing happens while no page is attached.
    if (!e || !e->usable() || !page_) return;
    page_->openCharacterSettings(id);
}

void CharactersLogic::renderFavorites() {
    if (!favorites_) return;
    const PanelState& s = panel_.state();
    FavoritesModel model = favoritesModel(s.characters, s.favorites, s.counts, maxPets(),
                                          translate());
    std::weak_ptr<bool> alive = alive_;
    for (auto& row : model.rows) {
        row.thumbnail = previews_.cachedThumbnail(row.id);
        if (row.thumbnail) continue;
        // Not null here: favoritesModel makes rows only for ids it found in this same list.
        const CharacterEntry* e = findEntry(s.characters, row.id);
        // An answer given at once is already in this model; a later one draws the box again.
        auto now = std::make_shared<bool>(true);
        previews_.thumbnail(*e, [this, alive, now](const FramePtr& p) {
            if (alive.expired() || *now || !p) return;
            renderFavorites();
        });
        *now = false;
    }
    favorites_->showFavorites(model);
}

void CharactersLogic::toggleFavorite(const std::string& id) {
    PanelState& s = panel_.state();
    const CharacterEntry* e = findEntry(s.characters, id);
    if (!e || !e->usable()) return;
    std::string name = e->name;
    bool marked = toggleFavoriteId(s.favorites, id);
    RoleEnv& env = panel_.env();
    // The whole list is stored, including ids that have no row at present, so a character that
    // comes back is still a favourite.
    env.store->set(FAVORITES_KEY, favoritesText(s.favorites), env.label);  // failure ignored
    renderFavorites();
    if (page_) {
        Translate t = translate();
        // Stars are repainted on their own, as a favourite affects neither the grid nor the
        // counts.
        for (int card = 0; card < static_cast<int>(cards_.size()); ++card) {
            const CharacterEntry* c = entryOfCard(card);
            if (c && c->usable()) page_->showStar(card, starModel(*c, s.favorites, t));
        }
    }
    panel_.announce(panel_.t(marked ? "fav.added" : "fav.removed", Json{{"name", name}}));
}

void CharactersLogic::syncCharacters() {
    // The flag stays set until the answer arrives, so requests made meanwhile are dropped, not
    // queued.
    if (syncing_) return;
    syncing_ = true;
    // Taken before the call, so the answer is compared with the list as it was when the run began.
    std::vector<std::string> before = listSignature(panel_.state().characters);
    std::weak_ptr<bool> alive = alive_;
    RoleEnv& env = panel_.env();
    env.commands->call(
        "list_characters", Json::object(),
        [this, alive, before = std::move(before)](CommandResult r) {
            if (alive.expired()) return;
            // Cleared before the result is examined, so a failed or unchanged answer does not
            // block later runs.
            syncing_ = false;
            RoleLog log = panel_.env().logger();
            if (r.failed()) {
                log("Actualizar lista:", r.error);
                return;  // the shown list stays as it was
            }
            try {
                CharacterEntries next = readCharacterEntries(r.value);
                sortByName(next, panel_.catalogue().getLang());
                // Both sides are sorted by name, so the host's listing order alone does not
                // normally count as a change. Returning here avoids a redraw and a rescan event
                // when nothing differs.
                if (listSignature(next) == before) return;
                panel_.state().characters = std::move(next);
                renderFavorites();
                if (viewShown()) panel_.render(false);
                panel_.bus().emit(events::RESCAN);
            } catch (const std::exception& e) {
                log("Actualizar lista:", e.what());
            }
        });
}

void CharactersLogic::importInteractive() {
    if (!dialogs_) return;
    std::weak_ptr<bool> alive = alive_;
    try {
        trundle::importPackInteractive(panel_.env(), translate(), *dialogs_,
                                       [this, alive](std::function<void()> resume) {
                                           // The import flow waits for resume, so it is called
                                           // even when this logic has ended.
                                           if (alive.expired()) return resume();
                                           afterImport(std::move(resume));
                                       });
    } catch (const std::exception& e) {
        panel_.env().logger()("Importar:", e.what());
    }
}

void CharactersLogic::importPaths(std::vector<std::string> paths) {
    if (!dialogs_) return;
    std::weak_ptr<bool> alive = alive_;
    try {
        trundle::importPaths(panel_.env(), translate(), *dialogs_, std::move(paths),
                             [this, alive](std::function<void()> resume) {
                                 if (alive.expired()) return resume();
                                 afterImport(std::move(resume));
                             });
    } catch (const std::exception& e) {
        panel_.env().logger()("Importar:", e.what());
    }
}

void CharactersLogic::afterImport(std::function<void()> resume) {
    std::weak_ptr<bool> alive = alive_;
    loadList([this, alive, resume = std::move(resume)](const std::string& error) {
        if (alive.expired()) return resume();
        // A failed reload is only logged: the views are drawn from the old list, the rescan is
        // still announced and the import goes on.
        if (!error.empty()) panel_.env().logger()("Leer personajes:", error);
        renderFavorites();
        if (viewShown()) panel_.render(false);
        panel_.bus().emit(events::RESCAN);
        // Called last, so the import continues with the list and the views already up to date.
        resume();
    });
}

void CharactersLogic::openFolder() {
    panel_.openCharactersFolder();
}

}  // namespace trundle::panel
