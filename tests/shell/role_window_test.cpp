#include "roles/controller.h"
#include "shell/role_window.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace trundle {
namespace {

// The options a pet window really gets.
WindowOptions overlay() {
    return petWindowOptions("bramble", std::nullopt);
}

// Geometry is asked for and reported in physical pixels whatever the device pixel ratio
// (this test also runs with QT_SCALE_FACTOR 1.25 and 1.5).
TEST(RoleWindow, GeometryRoundTripsInPhysicalPixels) {
    RoleWindow w("pet-1", overlay());
    double dpr = w.dpr();
    w.setSize(308, 206);
    w.setPosition(401, 333);
    RectI g = w.geometry();
    EXPECT_EQ(g.x, 401) << "dpr " << dpr;
    EXPECT_EQ(g.y, 333) << "dpr " << dpr;
    EXPECT_EQ(g.w, 308) << "dpr " << dpr;
    EXPECT_EQ(g.h, 206) << "dpr " << dpr;
}

TEST(RoleWindow, NativeAreaKeepsTheWholeWindowsGeometry) {
    RoleWindow w("pet-1", overlay());
    double dpr = w.dpr();
    w.setSize(308, 206);
    w.setPosition(400, 300);
    RectI sprite{90, 78, 128, 128};
    w.setNativeArea(sprite);
    RectI g = w.geometry();
    EXPECT_EQ(g.x, 400);
    EXPECT_EQ(g.y, 300);
    EXPECT_EQ(g.w, 308) << "the whole window, exactly as asked";
    EXPECT_EQ(g.h, 206);
    // Only the sprite's square is a real window.
    QRect native = w.QWidget::geometry();
    EXPECT_EQ(native.width(), static_cast<int>(std::ceil(128 / dpr)));
    EXPECT_NEAR(native.x() * dpr, 490, 1);
    EXPECT_NEAR(native.y() * dpr, 378, 1);

    // Moves keep the offset; the whole window's place is still what was asked.
    w.setPosition(-90, 500);
    EXPECT_EQ(w.geometry().x, -90);
    EXPECT_EQ(w.geometry().y, 500);
    EXPECT_NEAR(w.QWidget::geometry().x() * dpr, 0, 1);

    // Back to the whole window (a bubble showing).
    w.setNativeArea(std::nullopt);
    g = w.geometry();
    EXPECT_EQ(g.x, -90);
    EXPECT_EQ(g.y, 500);
    EXPECT_NEAR(w.QWidget::geometry().width() * dpr, 308, 1);
}

TEST(RoleWindow, PaintingKeepsWholeWindowCoordinatesInsideTheNativeArea) {
    RoleWindow w("pet-1", overlay());
    double dpr = w.dpr();
    w.setSize(300, 200);
    w.setNativeArea(RectI{100, 60, 40, 40});
    // The hook paints a red square at the area's place in whole-window logical pixels.
    w.paintHook = [dpr](QPainter& p) {
        p.fillRect(QRectF(110 / dpr, 70 / dpr, 20 / dpr, 20 / dpr), Qt::red);
    };
    QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QPoint inside(static_cast<int>(20 / dpr * shot.devicePixelRatio()),
                  static_cast<int>(20 / dpr * shot.devicePixelRatio()));
    EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(1, 1).alpha(), 0) << "outside the square stays clear";
}

}  // namespace
}  // namespace trundle
