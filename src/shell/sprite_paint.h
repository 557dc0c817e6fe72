// Painting one sprite frame as a DrawCommand describes it, in the window's physical pixels.
#pragma once

#include "pet/drawing.h"
#include "platform/window_pictures.h"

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

// A prepared picture, and its copy kept by the window system once a window has shown it
// without painting. Once the window system holds that copy, ours of the pixels is let go: copies
// into windows read the server's, and a paint that still needs the pixels (a bubble, a fade, an
// exposure) makes them again. Pixels made again stay for the next paints, the most recently used
// first, up to REMADE_BYTES across every picture: otherwise, one bubble at a time, every picture
// the pets keep would come to hold its pixels twice again.
struct PreparedSprite {
    static constexpr std::size_t REMADE_BYTES = std::size_t(1) << 20;

    mutable QImage image;  // empty while only the window system's copy is kept
    int w = 0, h = 0;
    bool mirror = false;
    double angle = 0;
    mutable std::unique_ptr<platform::WindowPicture> kept;
    mutable bool keepTried = false;

    PreparedSprite(QImage prepared, bool mirror, double angle);
    ~PreparedSprite();
    PreparedSprite(const PreparedSprite&) = delete;
    PreparedSprite& operator=(const PreparedSprite&) = delete;
    QSize size() const { return {w, h}; }
    // The window system's copy, made on first use; null where there is none.
    const platform::WindowPicture* inWindowSystem() const;
    // The pixels, made again from `frame` (the frame it shows) when they were let go. Valid
    // until the next call for another picture.
    const QImage& pixels(const QImage& frame) const;
    // Pictures whose pixels a paint made again and that still hold them, for tests.
    static std::size_t remadePictures();
};

// One pet window's prepared sprites: the last few it showed, so a repaint is a plain copy. A
// picture is shared with every other window that keeps the same frame the same way (pets of one
// character show the same frames). When the last of them lets it go, its window-system copy
// stays among the spares, the most recently let go first, up to SPARE_BYTES of pixels: a pose
// shown again soon (a pet walking again after a sit) is neither prepared nor sent again. Memory
// then follows what the pets show now, not every pose shown since the start; without pets no
// picture stays.
class SpriteCache {
  public:
    // About an animation cycle in both directions.
    static constexpr std::size_t KEEP = 24;
    static constexpr std::size_t SPARE_BYTES = std::size_t(4) << 20;

    SpriteCache();
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // `pixels` shows `frame`'s pixels. The image stays valid until the next call.
    const PreparedSprite* get(const FramePtr& frame, const QImage& pixels, int w, int h, bool mirror,
                      double angle);
    std::size_t kept() const { return ready_.size(); }
    // Pictures alive across every window, spares included, and the spares alone, for tests
    // and measured runs.
    static std::size_t sharedPictures();
    static std::size_t sparePictures();

    // What a prepared picture shows. The weak pointer tells a live frame from a new one made at
    // a freed one's address.
    struct Key {
        std::weak_ptr<Frame> alive;
        const Frame* frame;
        int w, h;
        double angle;
        bool mirror;
        bool shows(const Key& other) const {
            return frame == other.frame && w == other.w && h == other.h && angle == other.angle &&
                   mirror == other.mirror && !alive.expired();
        }
    };

  private:
    struct Ready {
        Key key;
        std::shared_ptr<const PreparedSprite> image;
        std::uint64_t used;
    };
    std::vector<Ready> ready_;
    std::uint64_t useCount_ = 0;
};

}  // namespace trundle
