// The rail's favourites box: its title and one row per favourite that can be shown
// (thumbnail, name, count badge), or the empty text. A row adds a pet of its character. The
// box fills itself from the characters view's logic for as long as it lives.
#pragma once

#include "panel/characters_logic.h"
#include "shell/panel/icons.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QFrame>

#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace trundle::panel {

class FavoriteRowButton : public QAbstractButton {
  public:
    FavoriteRowButton(const theme::Tokens& t, QWidget* parent);
    void setRow(const FavoriteRow& row);
    const FavoriteRow& row() const { return row_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    const theme::Tokens& tokens_;
    FavoriteRow row_;
    QLabel* badge_ = nullptr;
};

class FavoritesBox : public QFrame, public FavoritesShell {
  public:
    static constexpr int THUMB = 32;
    FavoritesBox(CharactersLogic& logic, const theme::Tokens& t, const Icons& icons);
    ~FavoritesBox() override;
    void showFavorites(const FavoritesModel& model) override;
    const std::vector<FavoriteRowButton*>& rows() const { return rows_; }
    QLabel* emptyText() const { return empty_; }

  private:
    CharactersLogic& logic_;
    std::weak_ptr<bool> logicAlive_;  // the box may be deleted after the panel's logic
    const theme::Tokens& tokens_;
    QLabel* title_ = nullptr;
    QLabel* empty_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    std::vector<FavoriteRowButton*> rows_;
};

}  // namespace trundle::panel
