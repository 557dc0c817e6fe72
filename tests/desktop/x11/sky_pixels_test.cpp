// The panel's sky on a real X server: star and streak frames drawn straight into the window's
// backing store, over widgets that keep changing under them, leave the window showing exactly
// what a full repaint of the same sky shows: no trail, no hole, no stale widget pixels.
#include "panel/sky.h"
#include "platform/x11/qt_connection.h"
#include "shell/panel/sky_layer.h"
#include "on_x_server.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace trundle {
namespace {

using panel::layOutSky;
using panel::Sky;
using panel::SkyEntry;
using panel::skyEntry;

constexpr int W = 320, H = 220;

// The window's pixels as the server holds them (32-bit, alpha included).
std::vector<std::uint32_t> serverPixels(xcb_window_t window) {
    // What Qt has sent is handled before the picture is taken on another connection.
    xcb_connection_t* qt = platform::qtConnection();
    std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    std::vector<std::uint32_t> out;
    auto* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, W, H, ~0u), nullptr);
    if (r && r->depth == 32 && xcb_get_image_data_length(r) >= W * H * 4) {
        out.resize(std::size_t(W) * H);
        std::memcpy(out.data(), xcb_get_image_data(r), out.size() * 4);
    }
    std::free(r);
    xcb_disconnect(c);
    return out;
}

std::string firstDifference(const std::vector<std::uint32_t>& a,
                            const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return "no 32-bit picture of the window";
    int count = 0;
    std::string first;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0)
            first = "(" + std::to_string(i % W) + ", " + std::to_string(i / W) + ") " +
                    std::to_string(a[i]) + " against " + std::to_string(b[i]);
    return count ? std::to_string(count) + " pixels differ, first at " + first : "";
}

// Widgets under the sky whose every pixel depends on where it is, and a band of them that
// changes colour on a timer, as a hover or a card's preview would.
class Ground : public QWidget {
  public:
    explicit Ground(QWidget* parent) : QWidget(parent) { setGeometry(0, 0, W, H); }
    int phase = 0;
    static QRect band() { return {40, 60, 220, 50}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int y = 0; y < H; y += 4)
            for (int x = 0; x < W; x += 4)
                p.fillRect(x, y, 4, 4, QColor(x % 256, y % 256, (x ^ y) % 256));
        p.fillRect(band(), QColor::fromHsv(phase * 37 % 360, 200, 220));
        p.setPen(Qt::white);
        p.drawText(band(), Qt::AlignCenter, QString("phase %1").arg(phase));
    }
};

using SkyPixels = testing::OnXServer<1280, 960>;

class SeededRandom : public Random {
  public:
    double next() override { return std::uniform_real_distribution<double>(0, 1)(engine_); }

  private:
    std::mt19937 engine_{7};
};

TEST_F(SkyPixels, FramesDrawnStraightIntoTheStoreEqualAFullRepaint) {
    // Translucent, as the panel: beginning a paint clears the area it covers.
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    // Placed by us, not the window manager: a busy openbox now and then maps a window late.
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.resize(W, H);
    Ground ground(&window);
    SeededRandom random;
    // Many stars in a small window, so they overlap each other and the changing band.
    SkyEntry entry = *skyEntry("galaxy");
    entry.stars = 160;
    Sky sky = layOutSky(entry, random, {double(W), double(H)}, false);
    panel::SkyLayer layer(&window, sky, random);
    window.show();
    auto id = static_cast<xcb_window_t>(window.winId());
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return window.windowHandle()->isExposed();
        },
        15000))
        << "the window never showed";
    layer.setRunning(true);

    QTimer changer;
    QObject::connect(&changer, &QTimer::timeout, [&] {
        ++ground.phase;
        ground.update(Ground::band());
    });
    changer.start(130);
    QElapsedTimer clock;
    clock.start();
    bool shot = false;
    while (clock.elapsed() < 2500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!shot && clock.elapsed() > 600) {
            // Across the band and many stars, in flight when the picture is taken.
            layer.shoot({W * 0.9, 10, 25, 260, 2500});
            shot = true;
        }
    }
    changer.stop();
    EXPECT_GT(layer.directFrames(), 30) << "star and streak frames drawn into the store";

    // No event is handled between the two pictures: the sky stands where it was drawn.
    std::vector<std::uint32_t> drawn = serverPixels(id);
    window.repaint();
    std::vector<std::uint32_t> repainted = serverPixels(id);
    EXPECT_EQ(firstDifference(drawn, repainted), "");

    // The sky did draw: without it the window shows less.
    layer.hide();
    window.repaint();
    EXPECT_NE(firstDifference(serverPixels(id), repainted), "");
}

}  // namespace
}  // namespace trundle
