#include "shell/panel/sky_layer.h"

#include "shell/themes.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trundle::panel {

namespace {

constexpr int STAR_FRAME_MS = 100;   // twinkling and wandering are slow
constexpr int FLIGHT_FRAME_MS = 16;  // a shooting star crosses in under a second
constexpr double GALAXY_FRAME_MS = 250;

double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
double easeOut(double t) {
    return 1 - std::pow(1 - t, 3);
}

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
    std::vector<QRegion> parts(rects.begin(), rects.end());
    while (parts.size() > 1) {
        std::size_t half = (parts.size() + 1) / 2;
        for (std::size_t i = 0; i < parts.size() / 2; ++i) parts[i] = parts[2 * i] | parts[2 * i + 1];
        if (parts.size() % 2) parts[parts.size() / 2] = parts.back();
        parts.resize(half);
    }
    return parts.empty() ? QRegion() : parts.front();
}

}  // namespace

SkyLayer::SkyLayer(QWidget* window, Sky sky, Random& random)
    : QWidget(window), sky_(std::move(sky)), random_(random) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    size_ = {double(width()), double(height())};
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
        offset_ = pausedAt_ - double(clock_.elapsed());
        running_ = true;
        timer_.start(flights_.empty() ? STAR_FRAME_MS : FLIGHT_FRAME_MS);
    } else {
        pausedAt_ = elapsedMs();
        running_ = false;
        timer_.stop();
        flights_.clear();
    }
}

void SkyLayer::shoot(const ShootingStar& star) {
    if (!running_) return;  // nothing animates while hidden
    flights_.push_back({star, elapsedMs()});
    timer_.start(FLIGHT_FRAME_MS);
}

QPointF SkyLayer::starAt(std::size_t i, double ms) const {
    const Walker& w = walkers_[i];
    if (w.leg.durationMs <= 0) return {w.fromX, w.fromY};
    double t = std::clamp((ms - w.startMs) / w.leg.durationMs, 0.0, 1.0);
    double e = easeInOut(t);
    return {w.fromX + (w.leg.toX - w.fromX) * e, w.fromY + (w.leg.toY - w.fromY) * e};
}

QRectF SkyLayer::starBox(std::size_t i, double ms) const {
    QPointF c = starAt(i, ms);
    double r = sky_.stars[i].sparkle ? sky_.stars[i].size / 2 + 1 : sky_.stars[i].size + 1;
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

QRectF SkyLayer::flightBox(const Flight& f, double ms) const {
    double a = f.star.angleDeg * std::numbers::pi / 180;
    QPointF start(f.star.x, f.star.y);
    QPointF end = start + QPointF(-std::cos(a) * f.star.distance, std::sin(a) * f.star.distance);
    (void)ms;
    return QRectF(start, end).normalized().adjusted(-140, -140, 140, 140);
}

void SkyLayer::tick() {
    double ms = elapsedMs();
    std::vector<QRect> rects;
    rects.reserve(walkers_.size() + flights_.size());
    for (std::size_t i = 0; i < walkers_.size(); ++i) {
        Walker& w = walkers_[i];
        QRectF before = starBox(i, ms - STAR_FRAME_MS);
        if (ms - w.startMs >= w.leg.durationMs) {
            // Arrived: pick the next point of the window.
            Star at = sky_.stars[i];
            QPointF here = starAt(i, ms);
            at.x = here.x(), at.y = here.y();
            w.fromX = at.x, w.fromY = at.y;
            w.leg = nextLeg(at, random_, size_);
            w.startMs = ms;
        }
        // One rect per star: where it was and where it is overlap, as a star moves a pixel
        // or two a frame.
        rects.push_back(before.united(starBox(i, ms)).toAlignedRect());
    }
    for (auto it = flights_.begin(); it != flights_.end();) {
        rects.push_back(flightBox(*it, ms).toAlignedRect());
        if (ms - it->startMs > it->star.durationMs)
            it = flights_.erase(it);
        else
            ++it;
    }
    if (flights_.empty() && timer_.interval() != STAR_FRAME_MS) timer_.start(STAR_FRAME_MS);
    update(unite(rects));
    if (sky_.galaxies && galaxyTick && ms - lastGalaxyMs_ >= GALAXY_FRAME_MS) {
        lastGalaxyMs_ = ms;
        galaxyTick();
    }
}

void SkyLayer::renderSprites(double dpr) {
    sprites_.clear();
    spriteDpr_ = dpr;
    for (std::size_t i = 0; i < sky_.stars.size(); ++i) {
        const Star& s = sky_.stars[i];
        QRectF box = starBox(i, 0);
        box.moveTopLeft({0, 0});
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

void SkyLayer::resizeEvent(QResizeEvent*) {
    size_ = {double(width()), double(height())};
}

void SkyLayer::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    double ms = elapsedMs();
    if (sprites_.size() != sky_.stars.size() || spriteDpr_ != devicePixelRatioF())
        renderSprites(devicePixelRatioF());
    // Stars glide by fractions of a pixel.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF area = e->rect();
    for (std::size_t i = 0; i < sky_.stars.size(); ++i) {
        QRectF box = starBox(i, ms);
        if (!area.intersects(box)) continue;
        p.setOpacity(starOpacity(sky_.stars[i], ms, sky_.reducedMotion || !running_));
        p.drawImage(box.topLeft(), sprites_[i]);
    }
    p.setOpacity(1);
    for (const Flight& f : flights_) {
        double t = std::clamp((ms - f.startMs) / f.star.durationMs, 0.0, 1.0);
        double along = easeOut(t) * f.star.distance;
        double opacity = t < 0.2 ? t / 0.2 : 1 - (t - 0.2) / 0.8;
        double a = f.star.angleDeg * std::numbers::pi / 180;
        QPointF dir(-std::cos(a), std::sin(a));
        QPointF head = QPointF(f.star.x, f.star.y) + dir * along;
        QLinearGradient g(head, head - dir * 130);
        g.setColorAt(0, QColor(255, 255, 255, int(255 * opacity)));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(QPen(QBrush(g), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(head, head - dir * 130);
        p.setPen(Qt::NoPen);
    }
}

}  // namespace trundle::panel
