// The cards laid out in as many columns as fit at 148 px each, 10 px apart; arrow keys move
// the focus between cards.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace trundle::panel {

class CharacterCard;

class CharactersGrid : public QWidget {
  public:
    static constexpr int MIN_COLUMN = 148;
    static constexpr int GAP = 10;
    static int columnsFor(int width);

    explicit CharactersGrid(QWidget* parent = nullptr);
    // Replaces every card (the old ones are deleted).
    void setCards(std::vector<CharacterCard*> cards);
    // Adds cards after the last one: a long list arrives in batches.
    void appendCards(std::vector<CharacterCard*> cards);
    const std::vector<CharacterCard*>& cards() const { return cards_; }
    int columns() const { return columns_; }
    std::function<void(QWidget*)> reveal;  // scrolls a focused card into view

  protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    void relayout();
    std::vector<CharacterCard*> cards_;
    int columns_ = 1;
};

}  // namespace trundle::panel
