// The characters view's decisions, without widgets: the list and its reloads, filtering,
// adding and removing pets, favourites, previews, imports and noticing changes on disk.
// A part of the panel's logic (PanelLogic::part<CharactersLogic>()), made once per panel:
// the view's page and the rail's favourites box attach while they are shown and forward the
// user's actions here.
#pragma once

#include "core/dialogs.h"
#include "panel/card_previews.h"
#include "panel/characters_cards.h"

#include <memory>
#include <string>
#include <vector>

namespace trundle::panel {

class PanelLogic;

// The characters page as the logic sees it. Cards are numbered in grid order from the last
// drawGrid.
class CharactersShell {
  public:
    virtual ~CharactersShell() = default;
    virtual void drawGrid(const GridModel& grid) = 0;
    virtual void showPicture(int card, const FramePtr& picture) = 0;  // null: no picture
    virtual void showControls(int card, const CardControls& controls) = 0;
    virtual void showStar(int card, const StarModel& star) = 0;
    // A card's settings button: open the per-character dialog for `id`.
    virtual void openCharacterSettings(const std::string& id) = 0;
};

// The rail's favourites box.
class FavoritesShell {
  public:
    virtual ~FavoritesShell() = default;
    virtual void showFavorites(const FavoritesModel& favorites) = 0;
};

class CharactersLogic {
  public:
    explicit CharactersLogic(PanelLogic& panel);
    ~CharactersLogic();
    CharactersLogic(const CharactersLogic&) = delete;
    CharactersLogic& operator=(const CharactersLogic&) = delete;

    // What the window lends the view for the panel's life: the dialogs of the import and the
    // loader of pictures. Without a loader no picture shows.
    void useServices(Dialogs* dialogs, PictureLoader* pictures);

    // A freshly built page attaches and gets its grid drawn (the old previews are forgotten);
    // it detaches when its widgets go. Detaching another page than the attached one is a no-op.
    void attachPage(CharactersShell* page);
    void detachPage(CharactersShell* page);
    // The favourites box attaches and is filled at once.
    void attachFavorites(FavoritesShell* box);
    void detachFavorites(FavoritesShell* box);

    // Draws the grid of the attached page again (and forgets the old previews).
    void renderCharacters();
    void setQuery(const std::string& query);  // a keystroke: only the grid redraws
    void showAll();                           // empties the query and redraws the view

    void toggleCard(int card);
    void addCharacter(const std::string& id);
    void removeCharacter(const std::string& id);
    // Repaints every card's controls, the favourites and the status (after every trundle:pets).
    void refreshCards();
    // The card's settings button: asks the page to open the per-character dialog.
    void openSettings(const std::string& id);

    void renderFavorites();
    void toggleFavorite(const std::string& id);
    void favoriteClicked(const std::string& id) { addCharacter(id); }

    void hover(int card, bool hovered) { previews_.setHover(card, hovered); }
    void startPreviewTimer();

    // Re-reads the list and redraws only when something changed; one run at a time.
    void syncCharacters();
    bool syncing() const { return syncing_; }

    void importInteractive();
    void importPaths(std::vector<std::string> paths);
    void afterImport(std::function<void()> resume);
    void openFolder();

    // Expires when this logic ends: widgets that may outlive it check before detaching.
    std::weak_ptr<bool> lifetime() const { return alive_; }

    const std::vector<std::string>& cards() const { return cards_; }  // ids in grid order
    const CardPreviews& previews() const { return previews_; }
    int maxPets() const;

  private:
    struct Loader : PictureLoader {
        PictureLoader* target = nullptr;
        void load(const std::string& id, std::vector<std::string> files, Done done) override {
            if (target) target->load(id, std::move(files), std::move(done));
        }
    };
    const CharacterEntry* entryOfCard(int card) const;
    void drawCards();
    bool viewShown() const;
    Translate translate() const;
    void loadList(std::function<void(const std::string& error)> done);

    PanelLogic& panel_;
    Loader loader_;
    Dialogs* dialogs_ = nullptr;
    CharactersShell* page_ = nullptr;
    FavoritesShell* favorites_ = nullptr;
    CardPreviews previews_;
    std::vector<std::string> cards_;
    bool syncing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace trundle::panel
