// The sky over the panel: stars that twinkle and wander, shooting stars, and the clock that
// turns the galaxies painted behind the panel. It lets every click through and animates
// only while running (shown, not minimised, motion allowed).
//
// A frame of the sky through Qt's repaint would repaint every widget under ninety small
// squares, style sheets and text included. Instead each star and streak keeps the pixels that
// were under it when it was drawn, and a frame is drawn straight into the window's backing
// store: the moving pieces taken off (the top one first), then drawn again where they now are.
// Whenever Qt repaints part of the window, the sky paints last and keeps what lies under its
// pieces there.
#pragma once

#include "panel/sky.h"
#include "core/loop.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLineF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace trundle::panel {

class SkyLayer : public QWidget {
  public:
    // `random` is the role's random source, for the stars' wandering legs.
    SkyLayer(QWidget* window, Sky sky, Random& random);
    void setRunning(bool running);
    bool running() const { return running_; }
    void shoot(const ShootingStar& star);
    // Milliseconds of animation so far (the galaxies' turn).
    double elapsedMs() const;
    const Sky& sky() const { return sky_; }
    // Frames drawn straight into the backing store so far.
    int directFrames() const { return directFrames_; }
    // Called at most four times a second while galaxies spin, to repaint them behind.
    std::function<void()> galaxyTick;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    // A star or a streak as the window shows it, with the device pixels that were under it
    // just before it was drawn (stars below it included).
    struct Piece {
        QRect rect;  // logical, within the window; empty when not drawn
        QImage under;
        bool kept = false;  // all of `under` is current
    };
    struct StarShown : Piece {
        QPointF at;  // where the sprite is drawn
        double opacity = 0;
    };
    struct Walker {
        double fromX = 0, fromY = 0;
        Leg leg;
        double startMs = 0;
    };
    struct Flight : Piece {
        ShootingStar star;
        double startMs = 0;
        double shownMs = 0;  // the moment drawn
    };
    // What changes in one frame: the stars (when they move this frame) and every streak.
    struct Step {
        bool stars = false;
        std::vector<StarShown> next;  // with `stars`
        std::vector<QRect> streaks;   // per flight; empty once it has landed
        double ms = 0;
    };
    void tick();
    QPointF starAt(std::size_t i, double ms) const;
    QRectF starBox(std::size_t i, double ms) const;
    // A streak's line at `ms`, from its head back along its tail.
    QLineF streak(const Flight& f, double ms) const;
    QRect streakRect(const Flight& f, double ms) const;
    void paintStreak(QPainter& p, const Flight& f) const;
    std::vector<StarShown> showing(double ms);
    // Draws the step into the backing store and flushes it; false when it cannot (a piece
    // with nothing kept under it, a fractional scale, a store that is not an image).
    bool drawDirect(Step& step);
    // Takes the step and lets Qt repaint what it changes.
    void repaintStep(Step& step);
    // Every rect the step changes: each piece where it was and where it will be.
    std::vector<QRect> changedRects(const Step& step) const;
    void applyStep(Step& step);
    QRect deviceRect(const QRect& r) const;
    // Keeps what lies under `piece` within `region` (logical) from `device`.
    void keepUnder(Piece& piece, const QImage& device, const QRegion& region) const;
    // Each star drawn once at full opacity, the size of its box; painting copies it.
    void renderSprites(double dpr);

    Sky sky_;
    Random& random_;
    std::vector<Walker> walkers_;
    std::vector<StarShown> shown_;
    std::vector<QImage> sprites_;
    double spriteDpr_ = 0;
    std::vector<Flight> flights_;
    std::vector<QImage> saved_;  // scratch for a direct frame
    QTimer timer_;
    QElapsedTimer clock_;
    double pausedAt_ = 0;  // animation time when stopped
    double offset_ = 0;    // animation time = clock + offset
    bool running_ = false;
    double lastStarMs_ = -1e9;
    double lastGalaxyMs_ = 0;
    int directFrames_ = 0;
    SizeD size_;
};

}  // namespace trundle::panel
