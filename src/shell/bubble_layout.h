// The speech bubble's box, text lines and tail in logical pixels of the pet window.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace trundle {

inline constexpr double BUBBLE_MAX_WIDTH = 268;
inline constexpr double BUBBLE_PAD_X = 11;
inline constexpr double BUBBLE_PAD_Y = 6;
inline constexpr double BUBBLE_BORDER = 2;
inline constexpr double BUBBLE_RADIUS = 14;
inline constexpr double BUBBLE_BOTTOM = 72;  // bottom edge, from the window's top
inline constexpr double BUBBLE_FONT_PX = 13;
inline constexpr double BUBBLE_LINE_HEIGHT = 1.25;
inline constexpr int BUBBLE_MAX_LINES = 3;
inline constexpr double BUBBLE_TAIL = 11;
inline constexpr double BUBBLE_TAIL_DROP = 8;  // the tail's bottom below the box, before rotation
inline constexpr double BUBBLE_POP_MS = 180;

struct BubbleLayout {
    QRectF box;         // outer edge of the border
    QStringList lines;  // at most three, the last one elided when text was cut
    double lineHeight = 0;
    QRectF tail;  // the tail square before its 45° turn about its centre
};

QFont bubbleFont();
// Lays out `text` centred on anchorX (logical x of the sprite's centre).
BubbleLayout layoutBubble(const QString& text, double anchorX, const QFont& font);

// The pop: progress in [0, 1] after `elapsedMs`, eased with cubic-bezier(0.2, 0.9, 0.3, 1.2).
double popProgress(double elapsedMs);
double cubicBezier(double x1, double y1, double x2, double y2, double t);

}  // namespace trundle
