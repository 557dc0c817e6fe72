// Painting one sprite frame as a DrawCommand describes it, in the window's physical pixels.
#pragma once

#include "pet/drawing.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace trundle {

// The frame as the window shows it: scaled to w×h with nearest-neighbour sampling, mirrored
// left-to-right, then turned clockwise by `angle`. Null for angles that are not quarter turns,
// which only the transformed drawing renders exactly.
QImage preparedSprite(const QImage& frame, int w, int h, bool mirror, double angle);

// Paints cmd's sprite; `prepared` (may be null) is preparedSprite's image for it, drawn as a
// plain copy when given. `dpr` maps the painter's logical pixels to physical ones.
void paintSprite(QPainter& p, double dpr, const DrawCommand& cmd, const QImage& frame,
                 const QImage* prepared);

// Prepared sprites shared by every pet window: pets of one character show the same frames, so
// one copy serves them all. Entries whose frame is gone go first, then the least recently used
// once the budget is spent; the budget grows with the pets that use the cache, so each has about
// an animation cycle in both directions of its own at the usual sizes.
class SpriteCache {
  public:
    static constexpr std::size_t BYTES_PER_USER = 512 * 1024;
    static constexpr std::size_t MIN_BYTES = 4 * 1024 * 1024;

    // `pixels` shows `frame`'s pixels. The image stays valid until the next call.
    const QImage* get(const FramePtr& frame, const QImage& pixels, int w, int h, bool mirror,
                      double angle);
    void addUser() { ++users_; }
    void removeUser();
    std::size_t bytes() const { return bytes_; }
    std::size_t entries() const { return entries_.size(); }
    std::size_t budget() const;

  private:
    struct Entry {
        std::weak_ptr<Frame> frame;
        const Frame* key;
        int w, h;
        double angle;
        bool mirror;
        QImage image;
        std::uint64_t used;
    };
    void trim(std::size_t room);

    std::vector<Entry> entries_;
    std::uint64_t useCount_ = 0;
    std::size_t bytes_ = 0;
    int users_ = 0;
};

// The one cache the pet windows share (GUI thread only).
SpriteCache& sharedSprites();

}  // namespace trundle
