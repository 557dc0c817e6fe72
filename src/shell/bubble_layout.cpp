/*
 * Computes the geometry of a speech bubble and the easing of its pop. layoutBubble wraps the text
 * to a fixed inner width, shrinks the box to the widest line and grows it upwards from a fixed
 * bottom edge. popProgress maps elapsed time through cubicBezier. Nothing here keeps state between
 * calls.
 */
#include "shell/bubble_layout.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace trundle {

QFont bubbleFont() {
    QFont f;
    f.setFamilies({"Segoe UI Variable Text", "Segoe UI", QFont().defaultFamily(), "sans-serif"});
    f.setPixelSize(static_cast<int>(BUBBLE_FONT_PX));
    f.setWeight(QFont::DemiBold);
    return f;
}

BubbleLayout layoutBubble(const QString& text, double anchorX, const QFont& font) {
    BubbleLayout out;
    QFontMetricsF fm(font);
    out.lineHeight = BUBBLE_FONT_PX * BUBBLE_LINE_HEIGHT;
    // 268 - 2 * (11 + 2) leaves 242 pixels for text.
    const double textWidth = BUBBLE_MAX_WIDTH - 2 * (BUBBLE_PAD_X + BUBBLE_BORDER);

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double widest = 0;
    for (int n = 0;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(textWidth);
        if (n == BUBBLE_MAX_LINES - 1) {
            // The last allowed line takes the rest of the text, cut with an ellipsis.
            QString rest = text.mid(line.textStart()).simplified();
            // The rest was collapsed to single spaces first, so line breaks in it cannot push the
            // elided text onto another line.
            QString shown = fm.elidedText(rest, Qt::ElideRight, textWidth);
            out.lines << shown;
            widest = std::max(widest, fm.horizontalAdvance(shown));
            break;
        }
        QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        out.lines << part;
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();

    // Rounded up so the widest line still fits: 100.3 becomes 101, and the box 127 wide.
    double w = std::min(BUBBLE_MAX_WIDTH, std::ceil(widest) + 2 * (BUBBLE_PAD_X + BUBBLE_BORDER));
    // Two lines give 2 * 16.25 + 16 = 48.5, which puts the top at 23.5.
    double h = out.lines.size() * out.lineHeight + 2 * (BUBBLE_PAD_Y + BUBBLE_BORDER);
    out.box = QRectF(anchorX - w / 2, BUBBLE_BOTTOM - h, w, h);
    // The square spans y 69 to 80, so its top 3 pixels overlap the box.
    out.tail = QRectF(anchorX - BUBBLE_TAIL / 2, BUBBLE_BOTTOM + BUBBLE_TAIL_DROP - BUBBLE_TAIL,
                      BUBBLE_TAIL, BUBBLE_TAIL);
    return out;
}

double cubicBezier(double x1, double y1, double x2, double y2, double t) {
    // Solve x(s) = t for s by bisection (x is monotonic for x1, x2 in [0, 1]), then return y(s).
    auto coord = [](double a, double b, double s) {
        double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    // Forty halvings narrow s to about 1e-12.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (coord(x1, x2, s) < t) {
            lo = s;
        } else {
            hi = s;
        }
    }
    return coord(y1, y2, s);
}

double popProgress(double elapsedMs) {
    if (elapsedMs <= 0) return 0;
    if (elapsedMs >= BUBBLE_POP_MS) return 1;
    // The 1.2 makes the pop overshoot: about 92 ms in, the value is near 1.04 before it settles at
    // 1.
    return cubicBezier(0.2, 0.9, 0.3, 1.2, elapsedMs / BUBBLE_POP_MS);
}

}  // namespace trundle
