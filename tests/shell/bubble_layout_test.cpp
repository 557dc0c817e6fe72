/*
 * Lays out speech bubbles with the real bubble font and checks the resulting box, tail and lines,
 * then samples the pop animation curve. Expected sizes are built from the layout constants and
 * font metrics, with small tolerances, because glyph widths depend on the fonts installed.
 */
#include "shell/bubble_layout.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace trundle {
namespace {

TEST(BubbleLayout, ShortTextIsOneCentredLineAboveTheSprite) {
    QFont font = bubbleFont();
    BubbleLayout l = layoutBubble("¡Hola!", 154, font);
    ASSERT_EQ(l.lines.size(), 1);
    EXPECT_EQ(l.lines[0], "¡Hola!");
    EXPECT_NEAR(l.box.center().x(), 154, 0.5);
    EXPECT_NEAR(l.box.bottom(), BUBBLE_BOTTOM, 0.01);
    EXPECT_LT(l.box.width(), BUBBLE_MAX_WIDTH);
    double textWidth = QFontMetricsF(font).horizontalAdvance("¡Hola!");
    // The box must hold the text plus padding and border on both sides; one pixel is allowed for
    // rounding.
    EXPECT_GE(l.box.width(), textWidth + 2 * (BUBBLE_PAD_X + BUBBLE_BORDER) - 1);
    EXPECT_NEAR(l.tail.center().x(), 154, 0.5);
}

TEST(BubbleLayout, LongTextWrapsToThreeLinesAndEndsInAnEllipsis) {
    QString text;
    for (int i = 0; i < 30; ++i) text += "palabra ";
    BubbleLayout l = layoutBubble(text.trimmed(), 154, bubbleFont());
    // Checked first, since last() needs a list that is not empty.
    ASSERT_EQ(l.lines.size(), BUBBLE_MAX_LINES);
    EXPECT_TRUE(l.lines.last().endsWith(QChar(0x2026))) << l.lines.last().toStdString();
    EXPECT_LE(l.box.width(), BUBBLE_MAX_WIDTH + 0.01);
    EXPECT_NEAR(l.box.height(),
                BUBBLE_MAX_LINES * l.lineHeight + 2 * (BUBBLE_PAD_Y + BUBBLE_BORDER), 0.5);
}

TEST(BubbleLayout, TextThatFitsInThreeLinesIsNotCut) {
    BubbleLayout l = layoutBubble(
        "uno dos tres cuatro cinco seis siete ocho nueve diez once "
        "doce trece",
        154, bubbleFont());
    ASSERT_GE(l.lines.size(), 2);
    ASSERT_LE(l.lines.size(), BUBBLE_MAX_LINES);
    EXPECT_FALSE(l.lines.last().endsWith(QChar(0x2026)));
    // Joining the lines must give back the input, so wrapping loses no word.
    EXPECT_EQ(l.lines.join(' ').simplified(),
              "uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece");
}

// Past its duration the curve must stay at 1, even at ten times the time.
TEST(BubbleLayout, PopEasesFromZeroPastOneAndSettles) {
    EXPECT_NEAR(popProgress(0), 0, 1e-9);
    EXPECT_NEAR(popProgress(BUBBLE_POP_MS), 1, 1e-6);
    EXPECT_NEAR(popProgress(10 * BUBBLE_POP_MS), 1, 1e-6);
    double peak = 0;
    for (double t = 0; t <= BUBBLE_POP_MS; t += 1) peak = std::max(peak, popProgress(t));
    EXPECT_GT(peak, 1.0) << "the curve overshoots before settling";
}

}  // namespace
}  // namespace trundle
