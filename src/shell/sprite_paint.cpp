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

const platform::WindowPicture* PreparedSprite::inWindowSystem() const {
    if (!keepTried) {
        keepTried = true;
        if (image.format() != QImage::Format_ARGB32_Premultiplied) return nullptr;
        kept = platform::keepPicture(image.constBits(), image.width(), image.height(),
                                     static_cast<int>(image.bytesPerLine()));
    }
    return kept.get();
}

namespace {

// Every prepared picture some window keeps, by what it shows (GUI thread only).
struct Shared {
    SpriteCache::Key key;
    std::weak_ptr<const PreparedSprite> image;
};

std::vector<Shared>& registry() {
    static std::vector<Shared> shared;
    return shared;
}

std::shared_ptr<const PreparedSprite> sharedPicture(const SpriteCache::Key& key, const QImage& pixels) {
    auto& all = registry();
    std::erase_if(all, [](const Shared& s) { return s.image.expired() || s.key.alive.expired(); });
    for (const Shared& s : all)
        if (s.key.shows(key))
            if (auto image = s.image.lock()) return image;
    QImage made = preparedSprite(pixels, key.w, key.h, key.mirror, key.angle);
    // Other angles are drawn transformed each time; a throw's spin would fill the list.
    if (made.isNull()) return nullptr;
    auto image = std::make_shared<const PreparedSprite>(PreparedSprite{std::move(made), {}, false});
    all.push_back({key, image});
    return image;
}

}  // namespace

std::size_t SpriteCache::sharedPictures() {
    auto& all = registry();
    std::erase_if(all, [](const Shared& s) { return s.image.expired(); });
    return all.size();
}

const PreparedSprite* SpriteCache::get(const FramePtr& frame, const QImage& pixels, int w, int h,
                               bool mirror, double angle) {
    if (!frame) return nullptr;
    const Key key{frame, frame.get(), w, h, angle, mirror};
    for (Ready& r : ready_) {
        if (r.key.shows(key)) {
            r.used = ++useCount_;
            return r.image.get();
        }
    }
    auto image = sharedPicture(key, pixels);
    if (!image) return nullptr;
    if (ready_.size() >= KEEP) {
        auto oldest = std::min_element(ready_.begin(), ready_.end(),
                                       [](const Ready& a, const Ready& b) { return a.used < b.used; });
        ready_.erase(oldest);
    }
    ready_.push_back({key, std::move(image), ++useCount_});
    return ready_.back().image.get();
}

}  // namespace trundle
