// The characters view's page: toolbar (search, import, open folder), hint, the grid of cards
// with the empty message under it; the frame draws its header and the dock. It shows what
// CharactersLogic decides and forwards the user's actions to it.
#pragma once

#include "panel/characters_logic.h"
#include "shell/panel/view_page.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace trundle::panel {

class CharacterCard;
class CharactersGrid;

class CharactersPage : public ViewPage, public CharactersShell {
  public:
    explicit CharactersPage(PageContext& ctx);
    ~CharactersPage() override;

    QString build(QWidget& body) override;
    bool showsDock() const override { return true; }

    // CharactersShell
    void drawGrid(const GridModel& grid) override;
    void showPicture(int card, const FramePtr& picture) override;
    void showControls(int card, const CardControls& controls) override;
    void showStar(int card, const StarModel& star) override;
    // Not connected to the per-character dialog yet: the request is logged.
    void openCharacterSettings(const std::string& id) override;

    QLineEdit* searchBox() const { return search_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* folderButton() const { return folder_; }
    CharactersGrid* grid() const { return grid_; }
    CharacterCard* card(int index) const;
    QWidget* emptyMessage() const { return empty_; }
    QPushButton* emptyButton() const { return emptyButton_; }

    // Cards made in the turn that draws the grid; the rest follow in batches, one per turn of
    // the event loop, so that a long list never holds up the pets' frames.
    static constexpr std::size_t FIRST_CARDS = 8;
    static constexpr std::size_t CARDS_PER_TURN = 8;

  private:
    // What the logic showed on a card that is not made yet.
    struct Pending {
        FramePtr picture;
        std::optional<CardControls> controls;
        std::optional<StarModel> star;
    };
    void makeCards(std::size_t count);
    CharacterCard* newCard(std::size_t index);
    void setPicture(CharacterCard& card, const FramePtr& picture);
    void detach();
    CharactersLogic& logic() { return ctx_.logic.part<CharactersLogic>(); }

    PageContext& ctx_;
    QObject guard_;  // ends the page's connections with the page
    bool attached_ = false;
    QLineEdit* search_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* folder_ = nullptr;
    CharactersGrid* grid_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QPushButton* emptyButton_ = nullptr;
    GridModel::Empty emptyKind_ = GridModel::Empty::None;
    std::vector<CardModel> models_;  // the drawn grid's cards
    std::vector<Pending> pending_;
    unsigned drawn_ = 0;  // counts grids drawn: a batch of an older grid is dropped
    bool touch_ = false;
    QWidget* lastTab_ = nullptr;  // the last control of the cards made so far
    int pictured_ = 0;  // cards of this grid showing a picture
    int usableCards_ = 0;
};

}  // namespace trundle::panel
