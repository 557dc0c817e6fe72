// One card of the characters grid: the stage with the live picture, the check box and the
// settings button, the name with its star, the behaviours line and the stepper. It only shows
// what the logic hands it and forwards clicks.
#pragma once

#include "panel/characters_cards.h"
#include "shell/panel/icons.h"
#include "theme/theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QPixmap>

#include <functional>
#include <vector>

class QPainter;

class QLabel;
class QToolButton;

namespace trundle::panel {

class CardStage;

// The card's check box, drawn in the theme's colours.
class CardCheck : public QCheckBox {
  public:
    CardCheck(const theme::Tokens& t, QWidget* parent);
    QSize sizeHint() const override { return {24, 24}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    const theme::Tokens& tokens_;
};

class CharacterCard : public QFrame {
  public:
    static constexpr int STAGE_HEIGHT = 104;
    static constexpr int FLOOR_HEIGHT = 18;
    static constexpr int PICTURE_HEIGHT = 76;
    static constexpr int PICTURE_LIFT = 14;  // the picture's feet above the stage's bottom

    struct Actions {
        std::function<void()> toggle;
        std::function<void()> add;
        std::function<void()> remove;
        std::function<void()> star;
        std::function<void()> settings;
        std::function<void(bool)> hover;  // pointer over the card or focus inside it
    };

    CharacterCard(const CardModel& model, Actions actions, const theme::Tokens& tokens,
                  const Icons& icons, QWidget* parent = nullptr);

    void setPicture(const FramePtr& picture);
    void setControls(const CardControls& controls);
    void setStar(const StarModel& star);
    // Touch screens show the settings button always.
    void setTouchScreen(bool touch);

    const CardModel& model() const { return model_; }
    const FramePtr& picture() const { return picture_; }
    // The picture as the stage draws it at `dpr`.
    const QImage& shownPicture(double dpr);
    const theme::Tokens& tokens() const { return tokens_; }
    bool isOn() const { return controls_.on; }
    bool settingsShown() const;
    QCheckBox* checkBox() const { return check_; }
    QToolButton* settingsButton() const { return settings_; }
    QToolButton* starButton() const { return star_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QWidget* stepper() const { return stepper_; }
    QWidget* stage() const;

  protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void updateHover();
    void updateLook();
    void placeStageButtons();
    void paintSurface(QPainter& p);
    QToolButton* iconButton(const char* icon, QWidget* parent);

    CardModel model_;
    Actions actions_;
    const theme::Tokens& tokens_;
    const Icons& icons_;
    CardControls controls_;
    FramePtr picture_;
    CardStage* stage_ = nullptr;
    CardCheck* check_ = nullptr;
    QToolButton* settings_ = nullptr;
    QToolButton* star_ = nullptr;
    QLabel* name_ = nullptr;
    QWidget* stepper_ = nullptr;
    QToolButton* minus_ = nullptr;
    QToolButton* plus_ = nullptr;
    QLabel* count_ = nullptr;
    bool pointerInside_ = false;
    bool focusInside_ = false;
    bool hovered_ = false;
    bool touch_ = false;
    // The card's surface and border as last painted, and what they were painted for: stars
    // cross the card ten times a second, and a copy costs less than the rounded shapes.
    // The tokens are fixed for the card's life, so they are not part of the key.
    struct SurfaceKey {
        QSize size;
        double dpr = 0;
        bool on = false, usable = false, hovered = false, focused = false;
        bool operator==(const SurfaceKey&) const = default;
    };
    QPixmap surface_;
    SurfaceKey surfaceKey_;
    // Pictures made ready to draw, per frame: a preview shows the same few frames over and
    // over, several times a second.
    struct Shown {
        FramePtr frame;
        double dpr = 0;
        QImage image;
    };
    std::vector<Shown> shown_;
};

}  // namespace trundle::panel
