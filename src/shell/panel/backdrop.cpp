/*
 * Paints the panel's background for a theme and keeps it as an image, so that most of a repaint is
 * a copy. paintBackdrop draws the still part into BackdropCache's backdrop_; when a prepared
 * GalaxyLayer is given, ground_ holds a copy with the galaxies on top. turnGalaxies renews just
 * the galaxies' area of ground_ from backdrop_, and paint copies whichever image applies.
 * GalaxyLayer::prepare has to run before its paint, which draws the images made there.
 */
#include "shell/panel/backdrop.h"

#include "shell/themes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace trundle::panel {

namespace {

QPainterPath windowShape(const QRect& r) {
    QPainterPath path;
    // The edge is stroked one pixel wide and centred on this path. With the half-pixel inset, a
    // path at x = 0.5 is covered from 0 to 1, a whole pixel inside the window.
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), WINDOW_RADIUS, WINDOW_RADIUS);
    return path;
}

void paintGlow(QPainter& p, const QRect& r, const theme::Glow& g) {
    // The centre is a fraction of each side, but the radius is a fraction of the width alone, so
    // the glow stays round in a window of any shape.
    QPointF c(r.left() + g.x * r.width(), r.top() + g.y * r.height());
    double radius = g.radius * r.width();
    QRadialGradient grad(c, radius);
    QColor inner = toQColor(g.color), outer = inner;
    outer.setAlpha(0);
    grad.setColorAt(0, inner);
    grad.setColorAt(1, outer);
    p.fillRect(r, grad);
}

// A disc with a bright core and soft arms in the galaxy's hue.
QImage renderGalaxy(const GalaxySpec& g, double dpr) {
    // Rendered in device pixels: a diameter of 300 at a ratio of 1.5 gives a side of 450.
    int side = int(std::ceil(g.diameter * dpr));
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPointF c(side / 2.0, side / 2.0);
    double r = side / 2.0;
    // The added 360 keeps negative shifts in range: base 275 with a shift of -300 gives 335, where
    // the bare remainder would be -25, not a valid hue.
    auto hue = [&](int base) { return (base + int(g.hueShiftDeg) + 360) % 360; };
    // Halo.
    QRadialGradient halo(c, r);
    halo.setColorAt(0, QColor::fromHsv(hue(275), 120, 255, 200));
    halo.setColorAt(0.35, QColor::fromHsv(hue(285), 170, 200, 90));
    halo.setColorAt(1, QColor::fromHsv(hue(290), 200, 120, 0));
    p.fillRect(img.rect(), halo);
    // Two arms, each a chain of soft blobs along a spiral.
    for (int arm = 0; arm < 2; ++arm) {
        for (int i = 0; i < 36; ++i) {
            double t = i / 36.0;
            // The second arm starts half a turn from the first, and each winds about 1.3 turns
            // outwards. Halfway, at t = 0.5, a blob sits 0.49 r from the centre with radius 0.11 r
            // and alpha 60. The last one ends near 0.94 r, still inside the image.
            double angle = arm * std::numbers::pi + t * 2.6 * std::numbers::pi;
            double dist = r * (0.08 + 0.82 * t);
            QPointF at = c + QPointF(std::cos(angle) * dist, std::sin(angle) * dist);
            double blob = r * (0.16 - 0.1 * t);
            QRadialGradient b(at, blob);
            b.setColorAt(0, QColor::fromHsv(hue(i % 2 ? 300 : 255), 110, 255, int(120 * (1 - t))));
            b.setColorAt(1, QColor::fromHsv(hue(270), 150, 200, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(b);
            p.drawEllipse(at, blob, blob);
        }
    }
    // Bright core.
    QRadialGradient core(c, r * 0.22);
    core.setColorAt(0, QColor(255, 250, 255, 255));
    core.setColorAt(0.4, QColor::fromHsv(hue(280), 60, 255, 180));
    core.setColorAt(1, QColor::fromHsv(hue(280), 100, 255, 0));
    p.setBrush(core);
    p.drawEllipse(c, r * 0.22, r * 0.22);
    // The painter must let go of the image before it is replaced below.
    p.end();
    // The 9-pixel blur: down and up again, smoothly.
    int reduced = std::max(8, int(side / (9.0 * dpr / 2.0)));
    // At a side of 450 and a ratio of 1.5 the divisor is 6.75, so the image shrinks to 66 pixels
    // and is stretched back to 450. The floor of 8 keeps tiny galaxies from vanishing.
    img = img.scaled(reduced, reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Set after the scaling, so that all sizes above are plain device pixels.
    img.setDevicePixelRatio(dpr);
    return img;
}

}  // namespace

void paintBackdrop(QPainter& p, const QRect& r, const theme::Tokens& t, bool noBackdrop) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape = windowShape(r);
    p.save();
    p.setClipPath(shape);
    switch (t.backdrop) {
        case theme::Backdrop::Glass:
            // Over a backdrop effect the window stays clear; without one, the solid colour.
            if (noBackdrop)
                p.fillRect(r, toQColor(t.solid));
            else
                p.fillRect(r, QColor(255, 255, 255, 1));  // keeps the window hit-testable
            break;
        case theme::Backdrop::Solid:
            p.fillRect(r, toQColor(t.background));
            break;
        case theme::Backdrop::Ruled: {
            p.fillRect(r, toQColor(t.background));
            p.setPen(QPen(toQColor(t.rule), 1));
            // The first rule lies one step below the top bar, and the half pixel centres each line
            // on a pixel row. The step must be positive for the loop to end.
            for (int y = r.top() + TOP_BAR_HEIGHT + t.ruleStep; y < r.bottom(); y += t.ruleStep)
                p.drawLine(QPointF(r.left(), y + 0.5), QPointF(r.right(), y + 0.5));
            p.setPen(QPen(toQColor(t.margin), 1.5));
            double x = r.left() + RAIL_WIDTH - 0.5;
            p.drawLine(QPointF(x, r.top() + TOP_BAR_HEIGHT), QPointF(x, r.bottom()));
            break;
        }
        case theme::Backdrop::Checker: {
            p.fillRect(r, toQColor(t.background));
            QColor c = toQColor(t.checker);
            int s = t.checkerStep;
            // Odd rows start one square further in: with s = 10, the row at 0 fills x = 0, 20, 40
            // and the row at 10 fills x = 10, 30, 50, counted from the left edge.
            for (int y = r.top(); y < r.bottom(); y += s)
                for (int x = r.left() + ((y - r.top()) / s % 2) * s; x < r.right(); x += 2 * s)
                    p.fillRect(x, y, s, s, c);
            break;
        }
        case theme::Backdrop::Gradient: {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            int n = int(t.gradient.size());
            // Colours are spread evenly, so three of them sit at 0, 0.5 and 1. A single colour is
            // placed at 0, which avoids dividing by zero.
            for (int i = 0; i < n; ++i)
                g.setColorAt(n == 1 ? 0 : double(i) / (n - 1), toQColor(t.gradient[i]));
            p.fillRect(r, g);
            for (const auto& glow : t.glows) paintGlow(p, r, glow);
            break;
        }
    }
    // Restoring drops the clip, which would otherwise cut away the outer half of the edge drawn
    // along the same path.
    p.restore();
    // The window's edge.
    p.setPen(QPen(toQColor(t.hairline), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void GalaxyLayer::prepare(double dpr) {
    for (std::size_t i = 0; i < GALAXIES.size(); ++i) images_[i] = renderGalaxy(GALAXIES[i], dpr);
}

void GalaxyLayer::paint(QPainter& p, const QRect& r, double ms, bool spin) const {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < GALAXIES.size(); ++i) {
        const GalaxySpec& g = GALAXIES[i];
        QPointF c(r.left() + g.cx * r.width(), r.top() + g.cy * r.height());
        // With turnMs at 60000, a time of 90000 is 1.5 turns; the whole turn is dropped and the
        // angle is 180 degrees.
        double turn = spin ? std::fmod(ms / g.turnMs, 1.0) * 360.0 : 0.0;
        p.save();
        // These transforms reach the image in reverse order: it turns first, then is squeezed,
        // then tilted. The ellipse therefore stays in place while its content spins, which is why
        // area() needs no time or angle of turn.
        p.translate(c);
        p.rotate(g.tiltDeg);
        p.scale(1.0, 0.5);  // squeezed to half its height, then turned by its tilt
        p.rotate(turn);
        p.setOpacity(g.opacity);
        double half = g.diameter / 2.0;
        p.drawImage(QRectF(-half, -half, g.diameter, g.diameter), images_[i]);
        p.restore();
    }
    p.restore();
}

QRegion GalaxyLayer::area(const QRect& r) const {
    // Bands this tall follow the ellipse closely enough and keep the region a few rects.
    constexpr int BAND = 24;
    // The blur spreads a little past the disc.
    constexpr double SPREAD = 10;
    QRegion all;
    for (const GalaxySpec& g : GALAXIES) {
        // A disc of radius R squeezed to half its height, turned by its tilt: an ellipse.
        double R = g.diameter / 2.0 + SPREAD, t = g.tiltDeg * std::numbers::pi / 180;
        QPointF c(r.left() + g.cx * r.width(), r.top() + g.cy * r.height());
        QPolygonF outline;
        for (int k = 0; k < 96; ++k) {
            double a = 2 * std::numbers::pi * k / 96;
            double x = R * std::cos(a), y = R / 2 * std::sin(a);
            outline << c + QPointF(x * std::cos(t) - y * std::sin(t), x * std::sin(t) + y * std::cos(t));
        }
        // The outline is cut to r, so a galaxy partly outside the window adds nothing beyond it.
        QRect box = outline.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2) & r;
        QRegion exact(outline.toPolygon());
        for (int y = box.top(); y <= box.bottom(); y += BAND) {
            // Each band is reduced to one rectangle around its slice of the ellipse, so a box 100
            // high yields at most five. The extra 2 pixels on both sides allow for the outline's
            // rounding to whole points.
            QRect band = (exact & QRect(box.left(), y, box.width(), BAND)).boundingRect();
            if (!band.isEmpty()) all += band.adjusted(-2, 0, 2, 0) & box;
        }
    }
    return all;
}

void BackdropCache::paint(QPainter& p, const QRect& r, const QRegion& region, double dpr,
                          const theme::Tokens& t, bool noBackdrop, const GalaxyLayer* galaxies,
                          double ms, bool spin) {
    bool withGalaxies = galaxies && galaxies->ready();
    // Tokens are compared by address, which is enough because each theme is one lasting entry of
    // the table.
    if (backdrop_.isNull() || r != rect_ || dpr != dpr_ || &t != tokens_ ||
        noBackdrop != noBackdrop_) {
        rect_ = r, dpr_ = dpr, tokens_ = &t, noBackdrop_ = noBackdrop;
        QSize px(int(std::ceil(r.width() * dpr)), int(std::ceil(r.height() * dpr)));
        backdrop_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
        backdrop_.setDevicePixelRatio(dpr);
        backdrop_.fill(Qt::transparent);
        QPainter q(&backdrop_);
        // Moves the window rectangle's corner to the image's origin, so paintBackdrop can go on
        // working in window coordinates.
        q.translate(-r.topLeft());
        paintBackdrop(q, r, t, noBackdrop);
        q.end();
        // Clearing the flag makes the next test see a change and build ground_ again over the new
        // backdrop.
        withGalaxies_ = false;
        ground_ = QImage();
    }
    if (withGalaxies != withGalaxies_ || (withGalaxies && ground_.isNull())) {
        withGalaxies_ = withGalaxies;
        ground_ = QImage();
        if (withGalaxies) {
            // A deep copy, so drawing galaxies into ground_ leaves backdrop_ without them.
            // withGalaxies_ is already set at this point, as turnGalaxies returns early without
            // it.
            ground_ = backdrop_.copy();
            turnGalaxies(*galaxies, ms, spin);
        }
    }
    const QImage& kept = withGalaxies_ ? ground_ : backdrop_;
    // With one rectangle or none, the whole image is drawn in one go and the region's shape is not
    // used.
    if (region.rectCount() <= 1) {
        p.drawImage(r.topLeft(), kept);
        return;
    }
    // Rect by rect, as the window clears: a copy through a clip of many small rects (the
    // stars') is split across threads, which costs more than the copy. Each rect gets a pixel
    // of margin for rounding at fractional scales; the copy replaces what is there, so the
    // margins can overlap.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& part : region) {
        QRect target = part.adjusted(-1, -1, 1, 1) & r;
        // The source is measured in the image's own pixels: a part 10 units from the left at a
        // ratio of 1.5 is read from pixel 15.
        QRectF source(QPointF(target.topLeft() - r.topLeft()) * dpr, QSizeF(target.size()) * dpr);
        p.drawImage(QRectF(target), kept, source);
    }
    p.restore();
}

QRegion BackdropCache::turnGalaxies(const GalaxyLayer& galaxies, double ms, bool spin) {
    if (!withGalaxies_ || ground_.isNull()) return {};
    QRegion area = galaxies.area(rect_);
    QRegion local = area.translated(-rect_.topLeft());
    QPainter q(&ground_);
    // The clip is set before the translation and so has to be given relative to the image's
    // corner.
    q.setClipRegion(local);
    // Copying in Source mode replaces the old galaxies outright, even where the backdrop is
    // transparent. Blending there would leave earlier positions showing through.
    q.setCompositionMode(QPainter::CompositionMode_Source);
    q.drawImage(0, 0, backdrop_);
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
    q.translate(-rect_.topLeft());
    galaxies.paint(q, rect_, ms, spin);
    // Returned in window coordinates, so the caller knows which part of the window changed.
    return area;
}

}  // namespace trundle::panel
