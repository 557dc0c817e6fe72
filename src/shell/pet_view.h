// The Qt side of a pet window: drives the pet's frame loop, forwards the pointer and paints
// the sprite and the speech bubble, repainting only when something shown changed. A sprite
// that is all that changed is copied from the window system's own copy where it keeps one.
#pragma once

#include "pet/pet_role.h"
#include "shell/frame_ticker.h"
#include "shell/sprite_paint.h"

#include <QFont>
#include <QImage>

#include <memory>

class QObject;

namespace trundle {

class RoleWindow;

class PetView {
  public:
    PetView(RoleWindow& window, PetRole& role);
    ~PetView();
    PetView(const PetView&) = delete;
    PetView& operator=(const PetView&) = delete;

  private:
    void onFrame();
    void paint(QPainter& p);
    void paintBubble(QPainter& p);
    static QImage imageOf(const FramePtr& frame);
    const PreparedSprite* readyImage(const DrawCommand& cmd);
    // Shows the sprite without painting where the window system keeps its picture.
    bool showKept(const DrawCommand& cmd);

    struct Shown {
        const Frame* frame = nullptr;
        RectI dest;
        bool mirror = false;
        double angle = 0;
        double opacity = 1;
        std::string bubbleText;
        bool bubbleVisible = false;
        double bubbleShownAt = -1;
        double bubbleAnchorX = 0;
        bool operator==(const Shown&) const = default;
    };

    RoleWindow& window_;
    PetRole& role_;
    FrameTicker::Id ticker_ = 0;
    std::string traceName_;  // its frames in measured runs
    std::unique_ptr<QObject> closeFilter_;
    Shown shown_;
    QFont font_;
    SpriteCache sprites_;
};

}  // namespace trundle
