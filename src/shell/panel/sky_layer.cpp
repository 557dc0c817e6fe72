/*
 * Draws wandering, twinkling stars and shooting stars over a window's widgets, moved by a timer.
 * Each tick works out a step with the next place of every piece and tries to draw it straight into
 * the window's backing store; where that cannot be done, it asks for an ordinary repaint. The
 * direct way puts back the pixels kept from under each piece and draws the piece in its new place.
 * Those pixels count while the piece's kept flag is set, and a paint event gathers them again
 * after it was cleared. Times are animation time, which stands still while paused.
 */
#include "shell/panel/sky_layer.h"

#include "shell/themes.h"

#include <QBackingStore>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace trundle::panel {

namespace {

constexpr int STAR_FRAME_MS = 100;   // twinkling and wandering are slow
constexpr int FLIGHT_FRAME_MS = 16;  // a shooting star crosses in under a second
// Looked at on the ticks, so it is rounded up to one: with ticks 100 ms apart, the callback comes
// about every 300 ms.
constexpr double GALAXY_FRAME_MS = 250;
constexpr double STREAK_LENGTH = 130;

// Slow at both ends: 0.25 gives 0.125 and 0.75 gives 0.875. Both halves give 0.5 in the middle, so
// a star does not jump there.
double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
// Fast at first and then slowing: at half the time, 0.5 gives 0.875 of the way.
double easeOut(double t) {
    return 1 - std::pow(1 - t, 3);
}

// Four curves join the top, right, bottom and left tips. Each has the centre as its control point,
// which pulls the sides inward. size is measured from tip to tip, and the caller has to switch the
// pen off.
void paintSparkle(QPainter& p, QPointF c, double size, QColor color) {
    double r = size / 2;
    QPainterPath s;
    s.moveTo(c.x(), c.y() - r);
    s.quadTo(c, QPointF(c.x() + r, c.y()));
    s.quadTo(c, QPointF(c.x(), c.y() + r));
    s.quadTo(c, QPointF(c.x() - r, c.y()));
    s.quadTo(c, QPointF(c.x(), c.y() - r));
    p.setBrush(color);
    p.drawPath(s);
}

void paintDot(QPainter& p, QPointF c, double size, QColor color) {
    QRadialGradient g(c, size);
    QColor clear = color;
    clear.setAlpha(0);
    g.setColorAt(0, color);
    g.setColorAt(0.45, color);
    g.setColorAt(1, clear);
    p.setBrush(g);
    p.drawEllipse(c, size, size);  // the glow reaches twice the dot's radius
}

// Pairwise, as a tree: adding ninety rects to one region one by one costs more than painting
// them.
QRegion unite(const std::vector<QRect>& rects) {
    // Five rects become three regions (0 with 1, 2 with 3, and 4 alone), then two, then one.
    // Writing in place works because slot i is filled from slots 2i and 2i + 1, which no earlier
    // slot still needs.
    std::vector<QRegion> parts(rects.begin(), rects.end());
    while (parts.size() > 1) {
        std::size_t half = (parts.size() + 1) / 2;
        for (std::size_t i = 0; i < parts.size() / 2; ++i)
            parts[i] = parts[2 * i] | parts[2 * i + 1];
        if (parts.size() % 2) parts[parts.size() / 2] = parts.back();
        parts.resize(half);
    }
    return parts.empty() ? QRegion() : parts.front();
}

}  // namespace

SkyLayer::SkyLayer(QWidget* window, Sky sky, Random& random)
    : QWidget(window), sky_(std::move(sky)), random_(random) {
    // The layer covers the whole window, so without this it would take the clicks meant for the
    // widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    size_ = {double(width()), double(height())};
    // Each walker starts at its star's own place with a leg of no duration, so the first star
    // frame counts it as arrived and picks a real one.
    for (const auto& s : sky_.stars) walkers_.push_back({s.x, s.y, {s.x, s.y, 0}, 0});
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    clock_.start();
}

double SkyLayer::elapsedMs() const {
    return running_ ? offset_ + double(clock_.elapsed()) : pausedAt_;
}

void SkyLayer::setRunning(bool running) {
    // Under reduced motion nothing moves, so nothing runs.
    bool animate = running && !sky_.reducedMotion;
    if (animate == running_) return;
    if (animate) {
        // Lets time go on from where it stopped: paused at 5000 with the clock at 9000, the offset
        // is -4000, and a clock of 9100 then reads 5100.
        offset_ = pausedAt_ - double(clock_.elapsed());
        running_ = true;
        // Widgets may have changed while hidden: the first frame goes through a repaint.
        for (auto& s : shown_) s.kept = false;
        timer_.start(flights_.empty() ? STAR_FRAME_MS : FLIGHT_FRAME_MS);
    } else {
        // Read before running_ is cleared, since elapsedMs would give the old pausedAt_ after
        // that.
        pausedAt_ = elapsedMs();
        running_ = false;
        timer_.stop();
        // Streaks are dropped on a pause and not taken up again, so their areas are repainted
        // while the rects are still known.
        for (const Flight& f : flights_) update(f.rect);
        flights_.clear();
    }
}

void SkyLayer::shoot(const ShootingStar& star) {
    if (!running_) return;  // nothing animates while hidden
    Flight f;
    f.star = star;
    f.startMs = f.shownMs = elapsedMs();
    flights_.push_back(std::move(f));  // drawn from the next frame
    // The one timer changes to the fast rate for everything; tick sets the slow rate again once
    // the last flight is gone.
    timer_.start(FLIGHT_FRAME_MS);
}

// A leg of no duration means standing at its start, which also avoids a division by zero. t is
// held between 0 and 1, so a star whose leg has run out waits at its target.
QPointF SkyLayer::starAt(std::size_t i, double ms) const {
    const Walker& w = walkers_[i];
    if (w.leg.durationMs <= 0) return {w.fromX, w.fromY};
    double t = std::clamp((ms - w.startMs) / w.leg.durationMs, 0.0, 1.0);
    double e = easeInOut(t);
    return {w.fromX + (w.leg.toX - w.fromX) * e, w.fromY + (w.leg.toY - w.fromY) * e};
}

// Leaves one pixel to spare. A sparkle of size 6 reaches 3 + 1 = 4 from its centre; a dot of size
// 3 also gets 3 + 1 = 4, because its glow goes a full size out.
QRectF SkyLayer::starBox(std::size_t i, double ms) const {
    QPointF c = starAt(i, ms);
    double r = sky_.stars[i].sparkle ? sky_.stars[i].size / 2 + 1 : sky_.stars[i].size + 1;
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

// The head moves left and down: at 45 degrees x falls as fast as y grows. The tail has a fixed
// length and points back the way the head came.
QLineF SkyLayer::streak(const Flight& f, double ms) const {
    double t = std::clamp((ms - f.startMs) / f.star.durationMs, 0.0, 1.0);
    double a = f.star.angleDeg * std::numbers::pi / 180;
    QPointF dir(-std::cos(a), std::sin(a));
    QPointF head = QPointF(f.star.x, f.star.y) + dir * (easeOut(t) * f.star.distance);
    return {head, head - dir * STREAK_LENGTH};
}

QRect SkyLayer::streakRect(const Flight& f, double ms) const {
    QLineF line = streak(f, ms);
    // The pen's width and round caps reach a little past the line.
    QRectF box = QRectF(line.p1(), line.p2()).normalized();
    // Cut to the layer, so a streak wholly outside gives an empty rect. That alone does not end
    // the flight, as applyStep also waits for its time to be up.
    return box.adjusted(-3, -3, 3, 3).toAlignedRect() & rect();
}

// Goes by shownMs and not the present time, so a repaint between two ticks draws the streak where
// its rect says it is.
void SkyLayer::paintStreak(QPainter& p, const Flight& f) const {
    double t = std::clamp((f.shownMs - f.startMs) / f.star.durationMs, 0.0, 1.0);
    // Fades in over the first fifth and out over the rest: t = 0.1 gives 0.5, 0.2 gives 1 and 0.6
    // gives 0.5 again.
    double opacity = t < 0.2 ? t / 0.2 : 1 - (t - 0.2) / 0.8;
    QLineF line = streak(f, f.shownMs);
    QLinearGradient g(line.p1(), line.p2());
    g.setColorAt(0, QColor(255, 255, 255, int(255 * opacity)));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setOpacity(1);
    p.setPen(QPen(QBrush(g), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(line);
    p.setPen(Qt::NoPen);
}

// Returns the new places without touching shown_, so that tick can still compare old and new. The
// sprites are made again when the number of stars or the pixel ratio differs.
std::vector<SkyLayer::StarShown> SkyLayer::showing(double ms) {
    double dpr = devicePixelRatioF();
    if (sprites_.size() != sky_.stars.size() || spriteDpr_ != dpr) renderSprites(dpr);
    std::vector<StarShown> next(sky_.stars.size());
    for (std::size_t i = 0; i < sky_.stars.size(); ++i) {
        QPointF at = starBox(i, ms).topLeft();
        QSizeF size = QSizeF(sprites_[i].size()) / dpr;
        // Smooth drawing at a fraction of a pixel may touch the pixel beyond.
        next[i].rect = QRectF(at, size).toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
        next[i].at = at;
        next[i].opacity = starOpacity(sky_.stars[i], ms, sky_.reducedMotion || !running_);
    }
    return next;
}

void SkyLayer::tick() {
    double ms = elapsedMs();
    Step step;
    step.ms = ms;
    // Timers run a little early now and then: a star frame is due a tenth early.
    step.stars = ms - lastStarMs_ >= STAR_FRAME_MS * 0.9;
    if (step.stars) {
        lastStarMs_ = ms;
        for (std::size_t i = 0; i < walkers_.size(); ++i) {
            Walker& w = walkers_[i];
            if (ms - w.startMs < w.leg.durationMs) continue;
            // Arrived: pick the next point of the window.
            Star at = sky_.stars[i];
            // sky_.stars holds the place a star began at, so the copy is given its present place
            // before nextLeg sees it.
            QPointF here = starAt(i, ms);
            at.x = here.x(), at.y = here.y();
            w.fromX = at.x, w.fromY = at.y;
            w.leg = nextLeg(at, random_, size_);
            w.startMs = ms;
        }
        step.next = showing(ms);
    }
    // A flight whose time is up gets an empty rect: this step still clears its last streak, and
    // applyStep then removes it.
    for (const Flight& f : flights_)
        step.streaks.push_back(ms - f.startMs > f.star.durationMs ? QRect() : streakRect(f, ms));
    // drawDirect returns false before it has changed anything, so the same step can still go
    // through repaintStep.
    if (!drawDirect(step)) repaintStep(step);
    if (flights_.empty() && timer_.interval() != STAR_FRAME_MS) timer_.start(STAR_FRAME_MS);
    if (sky_.galaxies && galaxyTick && ms - lastGalaxyMs_ >= GALAXY_FRAME_MS) {
        lastGalaxyMs_ = ms;
        galaxyTick();
    }
}

// Has to run before applyStep, while shown_ and the flights still hold the old rects. Each result
// covers a piece's old and new place together.
std::vector<QRect> SkyLayer::changedRects(const Step& step) const {
    std::vector<QRect> rects;
    if (step.stars) {
        bool first = shown_.size() != step.next.size();
        for (std::size_t i = 0; i < step.next.size(); ++i)
            rects.push_back(first ? step.next[i].rect : step.next[i].rect.united(shown_[i].rect));
    }
    for (std::size_t i = 0; i < flights_.size(); ++i)
        rects.push_back(flights_[i].rect.united(step.streaks[i]));
    return rects;
}

void SkyLayer::applyStep(Step& step) {
    if (step.stars) {
        if (shown_.size() != step.next.size()) {
            shown_ = std::move(step.next);
        } else {
            for (std::size_t i = 0; i < shown_.size(); ++i) {
                // Pixels kept for one rect do not fit another, so a moved star loses its flag. One
                // that merely twinkles within the same rect keeps it.
                if (shown_[i].rect != step.next[i].rect) shown_[i].kept = false;
                shown_[i].rect = step.next[i].rect;
                shown_[i].at = step.next[i].at;
                shown_[i].opacity = step.next[i].opacity;
            }
        }
    }
    for (std::size_t i = 0; i < flights_.size(); ++i) {
        if (flights_[i].rect != step.streaks[i]) flights_[i].kept = false;
        flights_[i].rect = step.streaks[i];
        flights_[i].shownMs = step.ms;
    }
    std::erase_if(flights_, [](const Flight& f) {
        return f.rect.isEmpty() && f.shownMs > f.startMs + f.star.durationMs;
    });
}

void SkyLayer::repaintStep(Step& step) {
    bool first = shown_.size() != sky_.stars.size();
    std::vector<QRect> rects = changedRects(step);
    applyStep(step);
    update(first ? QRegion(rect()) : unite(rects));
}

// Exact for whole ratios, which both ways of drawing check first: at a ratio of 2, a rect at (3,
// 4) of 5 by 6 becomes one at (6, 8) of 10 by 12.
QRect SkyLayer::deviceRect(const QRect& r) const {
    int d = int(devicePixelRatioF());
    return {r.x() * d, r.y() * d, r.width() * d, r.height() * d};
}

namespace {

// 32 bits a pixel on both sides: `from` of `src` to `to` in `dst`.
void copyPixels(const QImage& src, const QRect& from, uchar* dst, qsizetype dstStride, QPoint to) {
    // Copied row by row, because the two images may differ in bytes per line. Nothing is clipped
    // here: callers pass areas that lie inside both.
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(dst + (to.y() + y) * dstStride + to.x() * 4,
                    src.constScanLine(from.y() + y) + from.x() * 4, std::size_t(from.width()) * 4);
}

// The store's image, when it is one of 32 bits a pixel that painting can go straight into.
QImage* storeImage(QBackingStore* store) {
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // Other formats are turned down because copyPixels counts on four bytes a pixel.
    if (image->format() != QImage::Format_ARGB32_Premultiplied &&
        image->format() != QImage::Format_RGB32)
        return nullptr;
    return image;
}

}  // namespace

// Copies the part of the piece's background that region has just repainted. The flag is set when
// region covers the whole rect; after a partial repaint an earlier true still holds, since the
// other pixels were not touched.
void SkyLayer::keepUnder(Piece& piece, const QImage& device, const QRegion& region) const {
    QRect r = deviceRect(piece.rect) & device.rect();
    if (piece.under.size() != r.size()) {
        piece.under = QImage(r.size(), device.format());
        piece.kept = false;
    }
    if (r.isEmpty()) {
        piece.kept = true;
        return;
    }
    for (const QRect& part : region& piece.rect) {
        QRect d = deviceRect(part) & r;
        if (!d.isEmpty())
            copyPixels(device, d, piece.under.bits(), piece.under.bytesPerLine(),
                       d.topLeft() - r.topLeft());
    }
    if ((QRegion(piece.rect) - region).isEmpty()) piece.kept = true;
}

bool SkyLayer::drawDirect(Step& step) {
    double dpr = devicePixelRatioF();
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    // At a ratio such as 1.25 the edges of a rect could fall between device pixels. The layer also
    // has to sit at the window's origin, because its own coordinates are used as the store's.
    if (dpr != std::floor(dpr) || !handle || !handle->isExposed() || pos() != QPoint(0, 0) ||
        shown_.size() != sky_.stars.size())
        return false;
    // Whatever is taken off must have what was under it kept.
    if (step.stars)
        for (const StarShown& s : shown_)
            if (!s.kept) return false;
    // Tested on every step, as flights are taken off each time. A new flight has an empty rect and
    // so nothing to take off.
    for (const Flight& f : flights_)
        if (!f.kept && !f.rect.isEmpty()) return false;
    QBackingStore* store = top->backingStore();
    QImage* image = storeImage(store);
    if (!image || image->size() != store->size() * int(dpr)) return false;
    const uchar* bits = image->constBits();
    QRect bounds = image->rect();

    std::vector<QRect> rects = changedRects(step);
    if (rects.empty()) return true;
    QRegion changed = unite(rects);
    // Beginning a paint clears the area on a translucent window: what it holds is saved and
    // put back first.
    saved_.resize(rects.size());
    // The rects may overlap. All are read before any is written back, so the order in which they
    // return makes no difference.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        QRect r = deviceRect(rects[i]) & bounds;
        if (saved_[i].size() != r.size()) saved_[i] = QImage(r.size(), image->format());
        if (!r.isEmpty()) copyPixels(*image, r, saved_[i].bits(), saved_[i].bytesPerLine(), {0, 0});
    }
    store->beginPaint(changed);
    image = storeImage(store);
    if (!image || image->constBits() != bits) {
        // Not the image saved from (the store was just remade): Qt paints it all again.
        store->endPaint();
        for (auto& s : shown_) s.kept = false;
        update();
        applyStep(step);
        return true;
    }
    uchar* out = image->bits();
    qsizetype stride = image->bytesPerLine();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        QRect r = deviceRect(rects[i]) & bounds;
        if (!r.isEmpty()) copyPixels(saved_[i], saved_[i].rect(), out, stride, r.topLeft());
    }
    // Off with the pieces that change, the top one first, so each leaves what was under it.
    auto takeOff = [&](const Piece& piece) {
        QRect r = deviceRect(piece.rect) & bounds;
        if (!r.isEmpty() && piece.under.size() == r.size())
            copyPixels(piece.under, piece.under.rect(), out, stride, r.topLeft());
    };
    // Without a star step the stars stay where they are; they lie below the streaks, so taking
    // those off does not disturb them.
    for (auto f = flights_.rbegin(); f != flights_.rend(); ++f) takeOff(*f);
    if (step.stars)
        for (auto s = shown_.rbegin(); s != shown_.rend(); ++s) takeOff(*s);
    // Has to stand between the two halves: takeOff needs the old rects and keep needs the new
    // ones.
    applyStep(step);
    // On with them where they are now, each keeping what it covers first.
    auto keep = [&](Piece& piece) {
        QRect r = deviceRect(piece.rect) & bounds;
        if (piece.under.size() != r.size()) piece.under = QImage(r.size(), image->format());
        if (!r.isEmpty())
            copyPixels(*image, r, piece.under.bits(), piece.under.bytesPerLine(), {0, 0});
        piece.kept = true;
    };
    {
        // The block ends the painter before endPaint is called.
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (step.stars) {
            for (std::size_t i = 0; i < shown_.size(); ++i) {
                keep(shown_[i]);
                p.setOpacity(shown_[i].opacity);
                p.drawImage(shown_[i].at, sprites_[i]);
            }
        }
        for (Flight& f : flights_) {
            keep(f);
            paintStreak(p, f);
        }
    }
    store->endPaint();
    store->flush(changed, handle);
    ++directFrames_;
    return true;
}

void SkyLayer::renderSprites(double dpr) {
    sprites_.clear();
    spriteDpr_ = dpr;
    for (std::size_t i = 0; i < sky_.stars.size(); ++i) {
        const Star& s = sky_.stars[i];
        // Just the size is used, and that does not depend on the time.
        QRectF box = starBox(i, 0);
        box.moveTopLeft({0, 0});
        // Rounded up to whole device pixels, so that no edge is cut: a box 7 wide at a ratio of
        // 1.5 needs 10.5 and gets 11.
        QImage sprite(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr)),
                      QImage::Format_ARGB32_Premultiplied);
        sprite.setDevicePixelRatio(dpr);
        sprite.fill(Qt::transparent);
        QPainter q(&sprite);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        QColor c = toQColor(s.color);
        c.setAlpha(255);  // the twinkle sets the opacity
        if (s.sparkle)
            paintSparkle(q, box.center(), s.size, c);
        else
            paintDot(q, box.center(), s.size, c);
        q.end();
        sprites_.push_back(std::move(sprite));
    }
}

// size_ is read when a walker picks its next leg, so legs already begun keep their old targets.
void SkyLayer::resizeEvent(QResizeEvent*) {
    size_ = {double(width()), double(height())};
}

void SkyLayer::paintEvent(QPaintEvent* e) {
    // Covers a paint before the first tick and a change of pixel ratio, when the sprites do not
    // fit either.
    if (shown_.size() != sky_.stars.size() || spriteDpr_ != devicePixelRatioF())
        shown_ = showing(elapsedMs());
    QPainter p(this);
    // Painting into the window's store (not a grab): the widgets under the sky have just
    // painted this region, so each piece keeps what is under it before it is drawn.
    QImage* store = storeImage(window()->backingStore());
    double dpr = devicePixelRatioF();
    // keepUnder copies whole device pixels counted from the store's origin, hence the same terms
    // for ratio and position as in drawDirect.
    bool keeping = store && dpr == std::floor(dpr) && pos() == QPoint(0, 0) && p.paintEngine() &&
                   p.paintEngine()->paintDevice() == store;
    const QRegion& region = e->region();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);  // stars glide by fractions of a pixel
    p.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        StarShown& s = shown_[i];
        if (!keeping) s.kept = false;
        if (!region.intersects(s.rect)) continue;
        if (keeping) keepUnder(s, *store, region);
        p.setOpacity(s.opacity);
        p.drawImage(s.at, sprites_[i]);
    }
    // Streaks come after the stars, as in drawDirect, so the pixels kept under a streak include
    // the stars it covers.
    for (Flight& f : flights_) {
        if (!keeping) f.kept = false;
        if (f.rect.isEmpty() || !region.intersects(f.rect)) continue;
        if (keeping) keepUnder(f, *store, region);
        paintStreak(p, f);
    }
}

}  // namespace trundle::panel
