/*
 * Places character cards in equal columns and moves the keyboard focus among them. Replacing,
 * appending and resizing all end in relayout(), which sets the column count, the geometry of the
 * cards and the grid's own minimum height. The arrow keys step by that same column count, so Up
 * and Down follow the rows on screen.
 */
#include "shell/panel/characters_grid.h"

#include "shell/panel/character_card.h"

#include <QKeyEvent>
#include <QLayout>

#include <algorithm>

namespace trundle::panel {

// n cards have n - 1 gaps between them, so one GAP is added to the width before dividing: 464
// gives 474 / 158 = 3 columns, 463 gives 2. A width too small for one card still gives 1.
int CharactersGrid::columnsFor(int width) {
    return std::max(1, (width + GAP) / (MIN_COLUMN + GAP));
}

CharactersGrid::CharactersGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("charactersGrid");
}

void CharactersGrid::setCards(std::vector<CharacterCard*> cards) {
    for (CharacterCard* c : cards_) c->deleteLater();
    // deleteLater() waits for the event loop; without hiding, the old cards would stay visible
    // under the new ones until then.
    for (CharacterCard* c : cards_) c->hide();
    cards_.clear();
    appendCards(std::move(cards));
}

void CharactersGrid::appendCards(std::vector<CharacterCard*> cards) {
    for (CharacterCard* c : cards) {
        c->setParent(this);
        c->show();
        cards_.push_back(c);
    }
    relayout();
}

void CharactersGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void CharactersGrid::relayout() {
    columns_ = columnsFor(width());
    int cardWidth = std::max(1, (width() - GAP * (columns_ - 1)) / columns_);
    int y = 0;
    int rowHeight = 0;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        int col = static_cast<int>(i) % columns_;
        // The row above is complete here, so its tallest card decides where this row starts.
        if (col == 0 && i > 0) {
            y += rowHeight + GAP;
            rowHeight = 0;
        }
        CharacterCard* c = cards_[i];
        int h = c->sizeHint().height();
        // A wrapped reason needs the height it takes at this width.
        if (c->layout() && c->layout()->hasHeightForWidth())
            h = std::max(h, c->layout()->totalHeightForWidth(cardWidth));
        h = std::max(h, c->minimumSizeHint().height());
        c->setGeometry(col * (cardWidth + GAP), y, cardWidth, h);
        rowHeight = std::max(rowHeight, h);
    }
    int total = cards_.empty() ? 0 : y + rowHeight;
    if (minimumHeight() != total) setMinimumHeight(total);
}

void CharactersGrid::keyPressEvent(QKeyEvent* e) {
    int step = 0;
    switch (e->key()) {
        case Qt::Key_Left: step = -1; break;
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up: step = -columns_; break;
        case Qt::Key_Down: step = columns_; break;
        default: QWidget::keyPressEvent(e); return;
    }
    QWidget* f = focusWidget();
    // The focus may sit on a button inside a card; that counts as the card itself.
    auto it = std::find_if(cards_.begin(), cards_.end(),
                           [f](CharacterCard* c) { return c == f || c->isAncestorOf(f); });
    if (it == cards_.end()) return QWidget::keyPressEvent(e);
    // With 7 cards in 3 columns, Down from index 4 gives 7, past the end, and the focus stays.
    long target = (it - cards_.begin()) + step;
    if (target < 0 || target >= static_cast<long>(cards_.size())) return;
    // Skip to the nearest card that can take the focus in the direction of travel.
    int dir = step > 0 ? 1 : -1;
    // The search goes on card by card even after a vertical step: if Down from 1 lands on a 4 that
    // takes no focus, 5 is tried next.
    while (target >= 0 && target < static_cast<long>(cards_.size()) &&
           cards_[static_cast<std::size_t>(target)]->focusPolicy() == Qt::NoFocus)
        target += dir;
    if (target < 0 || target >= static_cast<long>(cards_.size())) return;
    CharacterCard* next = cards_[static_cast<std::size_t>(target)];
    next->setFocus(Qt::OtherFocusReason);
    if (reveal) reveal(next);
}

}  // namespace trundle::panel
