#include "shell/sprite_paint.h"

#include <algorithm>

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace trundle {

QImage preparedSprite(const QImage& frame, int w, int h, bool mirror, double angle) {
    long turn = std::lround(angle);
    if (turn != angle || turn % 90 != 0 || w <= 0 || h <= 0) return {};
    // Same order as the transformed drawing: mirror first, then turn.
    QImage img = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirror) img = img.mirrored(true, false);
    if (turn % 360 != 0) img = img.transformed(QTransform().rotate(turn), Qt::FastTransformation);
    return img;
}

void paintSprite(QPainter& p, double dpr, const DrawCommand& cmd, const QImage& frame,
                 const QImage* prepared) {
    if (cmd.dest.w <= 0 || cmd.dest.h <= 0) return;
    p.save();
    p.scale(1 / dpr, 1 / dpr);  // work in the window's physical pixels
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setOpacity(cmd.opacity);
    if (prepared && prepared->size() == QSize(cmd.dest.w, cmd.dest.h)) {
        p.drawImage(QPoint(cmd.dest.x, cmd.dest.y), *prepared);
    } else {
        p.translate(cmd.dest.x + cmd.dest.w / 2.0, cmd.dest.y + cmd.dest.h / 2.0);
        p.rotate(cmd.angle);
        if (cmd.mirror) p.scale(-1, 1);
        p.drawImage(QRectF(-cmd.dest.w / 2.0, -cmd.dest.h / 2.0, cmd.dest.w, cmd.dest.h), frame);
    }
    p.restore();
}

std::size_t SpriteCache::budget() const {
    return std::max(MIN_BYTES, BYTES_PER_USER * static_cast<std::size_t>(std::max(users_, 0)));
}

void SpriteCache::removeUser() {
    --users_;
    trim(0);
}

void SpriteCache::trim(std::size_t room) {
    // Gone frames first: their pictures can never be asked for again.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->frame.expired()) {
            bytes_ -= static_cast<std::size_t>(it->image.sizeInBytes());
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    while (!entries_.empty() && bytes_ + room > budget()) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.used < b.used; });
        bytes_ -= static_cast<std::size_t>(oldest->image.sizeInBytes());
        entries_.erase(oldest);
    }
}

const QImage* SpriteCache::get(const FramePtr& frame, const QImage& pixels, int w, int h,
                               bool mirror, double angle) {
    if (!frame) return nullptr;
    for (Entry& e : entries_) {
        // The weak pointer tells a live frame from a new one made at a freed one's address.
        if (e.key == frame.get() && e.w == w && e.h == h && e.angle == angle && e.mirror == mirror &&
            !e.frame.expired()) {
            e.used = ++useCount_;
            return &e.image;
        }
    }
    QImage image = preparedSprite(pixels, w, h, mirror, angle);
    // Other angles are drawn transformed each time; a throw's spin would fill the list.
    if (image.isNull()) return nullptr;
    const auto size = static_cast<std::size_t>(image.sizeInBytes());
    trim(size);
    entries_.push_back({frame, frame.get(), w, h, angle, mirror, std::move(image), ++useCount_});
    bytes_ += size;
    return &entries_.back().image;
}

SpriteCache& sharedSprites() {
    static SpriteCache cache;
    return cache;
}

}  // namespace trundle
