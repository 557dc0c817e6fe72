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
    // In place: the scaled image is ours alone, and a picture fewer to allocate and free matters
    // to paints that make the pixels again.
    if (mirror) img.mirror(true, false);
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

namespace {

// Every prepared picture some window keeps, and the spares, by what it shows (GUI thread only).
struct Shared {
    SpriteCache::Key key;
    std::shared_ptr<const PreparedSprite> image;
    std::uint64_t letGo = 0;  // when a window last let it go, for the order of the spares
};

struct Registry {
    // Pictures holding pixels a paint made again, the least recently used first. Before `all`,
    // whose pictures leave this list as they go.
    std::vector<const PreparedSprite*> remade;
    std::vector<Shared> all;
    std::uint64_t clock = 0;
    int caches = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::size_t bytesOf(const PreparedSprite& s) {
    return std::size_t(s.w) * s.h * 4;
}

// Lets go of what a paint made again: the window system's copy is still there.
void forgetRemade(const PreparedSprite* s) {
    std::erase(registry().remade, s);
}

// Marks `s` the most recently used, then lets go of the oldest past the budget; never of `s`,
// whose pixels the caller paints now.
void useRemade(const PreparedSprite* s) {
    auto& list = registry().remade;
    if (!list.empty() && list.back() == s) return;  // a repaint of the picture painted last
    forgetRemade(s);
    list.push_back(s);
    std::size_t bytes = 0;
    for (const PreparedSprite* p : list) bytes += bytesOf(*p);
    while (bytes > PreparedSprite::REMADE_BYTES && list.size() > 1) {
        const PreparedSprite* oldest = list.front();
        bytes -= bytesOf(*oldest);
        oldest->image = QImage();
        list.erase(list.begin());
    }
}

}  // namespace

PreparedSprite::PreparedSprite(QImage prepared, bool mirror, double angle)
    : image(std::move(prepared)), w(image.width()), h(image.height()), mirror(mirror),
      angle(angle) {}

PreparedSprite::~PreparedSprite() {
    forgetRemade(this);
}

const platform::WindowPicture* PreparedSprite::inWindowSystem() const {
    if (!keepTried) {
        keepTried = true;
        if (image.format() != QImage::Format_ARGB32_Premultiplied) return nullptr;
        kept = platform::keepPicture(image.constBits(), image.width(), image.height(),
                                     static_cast<int>(image.bytesPerLine()));
        if (kept) image = QImage();  // the server's copy is the one windows are shown from
    }
    return kept.get();
}

const QImage& PreparedSprite::pixels(const QImage& frame) const {
    if (image.isNull()) image = preparedSprite(frame, w, h, mirror, angle);
    // Only pixels the window system also holds can go again.
    if (kept) useRemade(this);
    return image;
}

std::size_t PreparedSprite::remadePictures() {
    return registry().remade.size();
}

namespace {

bool spare(const Shared& s) {
    return s.image.use_count() == 1;  // only the list holds it
}

// Frees what shows a frame that is gone, and the spares past the budget, the oldest first.
// Only a picture the window system keeps can be a spare, and it keeps none of our memory.
void sweep() {
    Registry& r = registry();
    std::erase_if(r.all, [&r](const Shared& s) {
        return s.key.alive.expired() || (spare(s) && (!s.image->kept || r.caches == 0));
    });
    std::vector<const Shared*> spares;
    for (const Shared& s : r.all) {
        if (!spare(s)) continue;
        s.image->image = QImage();  // pixels a paint made again go with the last window
        forgetRemade(s.image.get());
        spares.push_back(&s);
    }
    std::sort(spares.begin(), spares.end(),
              [](const Shared* a, const Shared* b) { return a->letGo > b->letGo; });
    std::size_t bytes = 0;
    for (const Shared* s : spares) {
        bytes += bytesOf(*s->image);
        if (bytes <= SpriteCache::SPARE_BYTES) continue;
        const std::uint64_t newestFreed = s->letGo;  // this one and every older spare
        std::erase_if(r.all, [&](const Shared& o) { return spare(o) && o.letGo <= newestFreed; });
        break;
    }
}

void letGo(const std::shared_ptr<const PreparedSprite>& image) {
    Registry& r = registry();
    for (Shared& s : r.all)
        if (s.image == image) s.letGo = ++r.clock;
}

std::shared_ptr<const PreparedSprite> sharedPicture(const SpriteCache::Key& key, const QImage& pixels) {
    sweep();
    for (const Shared& s : registry().all)
        if (s.key.shows(key)) return s.image;
    QImage made = preparedSprite(pixels, key.w, key.h, key.mirror, key.angle);
    // Other angles are drawn transformed each time; a throw's spin would fill the list.
    if (made.isNull()) return nullptr;
    auto image = std::make_shared<const PreparedSprite>(std::move(made), key.mirror, key.angle);
    registry().all.push_back({key, image});
    return image;
}

}  // namespace

SpriteCache::SpriteCache() {
    ++registry().caches;
}

SpriteCache::~SpriteCache() {
    for (const Ready& r : ready_) letGo(r.image);
    ready_.clear();
    --registry().caches;
    sweep();
}

std::size_t SpriteCache::sharedPictures() {
    sweep();
    return registry().all.size();
}

std::size_t SpriteCache::sparePictures() {
    sweep();
    return static_cast<std::size_t>(std::count_if(registry().all.begin(), registry().all.end(), spare));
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
        letGo(oldest->image);
        ready_.erase(oldest);
    }
    ready_.push_back({key, std::move(image), ++useCount_});
    return ready_.back().image.get();
}

}  // namespace trundle
