// The Qt side of a pet window: drives the pet's frame loop, forwards the pointer and paints
// the sprite and the speech bubble, repainting only when something shown changed.
#pragma once

#include "pet/pet_role.h"
#include "shell/frame_ticker.h"

#include <QFont>
#include <QImage>

#include <map>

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
    const QImage& imageOf(const FramePtr& frame);

    struct Shown {
        const Frame* frame = nullptr;
        RectI dest;
        bool mirror = false;
        double angle = 0;
        double opacity = 1;
        std::string bubbleText;
        bool bubbleVisible = false;
        double bubbleShownAt = -1;
        bool operator==(const Shown&) const = default;
    };

    RoleWindow& window_;
    PetRole& role_;
    FrameTicker::Id ticker_ = 0;
    Shown shown_;
    QFont font_;
    std::map<const Frame*, QImage> images_;
};

}  // namespace trundle
