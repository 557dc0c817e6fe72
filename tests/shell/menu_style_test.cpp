// The notebook theme's scroll track: a 1.5 px dashed line on its left side.
#include "shell/menu_window_style.h"

#include <QImage>

#include <gtest/gtest.h>

namespace trundle {
namespace {

TEST(MenuStyle, NotebookScrollTrackHasAOneAndAHalfPixelDashedLeftLine) {
    MenuLook look = menuLook("notebook", false, false);
    MenuScrollBar bar(&look);
    bar.setStyleSheet(look.styleSheet);
    bar.setRange(0, 1000);
    bar.setPageStep(100);
    bar.setValue(0);
    bar.resize(look.scrollBarWidth, 300);
    QImage shot = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shot.isNull());
    const double dpr = shot.devicePixelRatio();
    ASSERT_EQ(dpr, 1.0) << "measured in device pixels at a ratio of 1";
    const QColor paper(0xFF, 0xFE, 0xF8), ink(0x6B, 0x6B, 0x6B);
    auto darkness = [&](int x, int y) {  // 0 = paper, 1 = the line's grey
        QColor c = shot.pixelColor(x, y);
        return (paper.red() - c.red()) / double(paper.red() - ink.red());
    };
    // Below the thumb (which covers the top tenth) only the track shows.
    int dark0 = 0, light0 = 0;
    for (int y = 60; y < 290; ++y) {
        double d0 = darkness(0, y), d1 = darkness(1, y), d2 = darkness(2, y);
        if (d0 > 0.9) {
            ++dark0;
            // Inside a dash: the second column is half covered, the third not at all.
            EXPECT_NEAR(d1, 0.5, 0.2) << "y " << y;
        } else {
            ++light0;
        }
        EXPECT_LT(d2, 0.1) << "y " << y;
        EXPECT_LT(d1, 0.7) << "y " << y;
    }
    EXPECT_GT(dark0, 60) << "dashes";
    EXPECT_GT(light0, 40) << "gaps between them";
}

}  // namespace
}  // namespace trundle
