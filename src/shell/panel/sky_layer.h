// The sky over the panel: stars that twinkle and wander, shooting stars, and the clock that
// turns the galaxies painted behind the panel. It lets every click through and animates
// only while running (shown, not minimised, motion allowed).
#pragma once

#include "panel/sky.h"
#include "core/loop.h"

#include <QElapsedTimer>
#include <QImage>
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
    // Called at most four times a second while galaxies spin, to repaint them behind.
    std::function<void()> galaxyTick;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    struct Walker {
        double fromX = 0, fromY = 0;
        Leg leg;
        double startMs = 0;
    };
    struct Flight {
        ShootingStar star;
        double startMs = 0;
    };
    void tick();
    QPointF starAt(std::size_t i, double ms) const;
    QRectF starBox(std::size_t i, double ms) const;
    QRectF flightBox(const Flight& f, double ms) const;
    // Each star drawn once at full opacity, the size of its box; painting copies it.
    void renderSprites(double dpr);

    Sky sky_;
    Random& random_;
    std::vector<Walker> walkers_;
    std::vector<QImage> sprites_;
    double spriteDpr_ = 0;
    std::vector<Flight> flights_;
    QTimer timer_;
    QElapsedTimer clock_;
    double pausedAt_ = 0;  // animation time when stopped
    double offset_ = 0;    // animation time = clock + offset
    bool running_ = false;
    double lastGalaxyMs_ = 0;
    SizeD size_;
};

}  // namespace trundle::panel
