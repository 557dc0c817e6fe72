/*
 * Paints the panel's pictures from simple shapes and one embedded image. IllustrationView picks a
 * scene by its kind and draws it afresh on each paint event, measured in fixed pixels from the
 * centre, or from the top and bottom edges, of the widget. The small helpers draw the parts that
 * scenes share: sparkles, the mascot, arrows and miniature panels. Apart from mascotAt they leave
 * their own pen and brush on the painter, so a scene must set both again before drawing shapes of
 * its own.
 */
#include "shell/panel/illustrations.h"

#include "shell/themes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Stands outside the namespace because the macro declares a function that has to be in the global
// one. Resources linked from a static library are not registered without this call.
static void initPanelResources() {
    Q_INIT_RESOURCE(panel);
}

namespace trundle::panel {

namespace {

// A star with four points. Each side is a curve with the centre as its control point, so it bends
// inwards. With the centre at (50, 40) and r 12 the points are (50, 28), (62, 40), (50, 52) and
// (38, 40).
void sparkle(QPainter& p, QPointF c, double r, const QColor& color) {
    QPainterPath s;
    s.moveTo(c.x(), c.y() - r);
    s.quadTo(c, QPointF(c.x() + r, c.y()));
    s.quadTo(c, QPointF(c.x(), c.y() + r));
    s.quadTo(c, QPointF(c.x() - r, c.y()));
    s.quadTo(c, QPointF(c.x(), c.y() - r));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(s);
}

void mascotAt(QPainter& p, QRectF box) {
    p.save();
    // Without smoothing the image keeps hard pixel edges when it is scaled. The save and restore
    // keep this setting away from the rest of the scene.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(box, mascotImage());
    p.restore();
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The head is two strokes of 12 pixels, turned half a radian to either side of the shaft. For
    // an arrow pointing right, they end about 10.5 pixels behind the tip and 5.8 above and below
    // it.
    double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    for (double side : {-0.5, 0.5})
        p.drawLine(to, to - QPointF(std::cos(a + side) * 12, std::sin(a + side) * 12));
}

// Widths follow the panel's width, while the small offsets are fixed. At a width of 120 the rail
// takes 33.6 from x 4, and the two cards start at 43.2 and 80.4 with a width of 32.4 each, so the
// last one ends at 112.8, inside the panel.
void miniPanel(QPainter& p, QRectF r, QColor bg, QColor rail, QColor accent, QColor card) {
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(bg);
    p.drawRoundedRect(r, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(rail);
    p.drawRoundedRect(QRectF(r.left() + 4, r.top() + 16, r.width() * 0.28, r.height() - 20), 4, 4);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(r.left() + 8, r.top() + 22, r.width() * 0.2, 7), 3, 3);
    p.setBrush(card);
    for (int i = 0; i < 2; ++i)
        p.drawRoundedRect(QRectF(r.left() + r.width() * 0.36 + i * r.width() * 0.31,
                                 r.top() + 22, r.width() * 0.27, r.height() * 0.45),
                          4, 4);
}

}  // namespace

// Loaded on the first call and kept for the rest of the run. The resource has to be registered
// before the image is read. If reading fails, the image stays null and is not tried again.
const QImage& mascotImage() {
    static const QImage image = [] {
        initPanelResources();
        return QImage(":/panel/mascot.png");
    }();
    return image;
}

// Keeps a reference to the tokens, so they must outlive the widget. The caption is drawn only in
// the tray scene.
IllustrationView::IllustrationView(Illustration kind, const theme::Tokens& t,
                                   const QString& description, const QString& trayCaption)
    : kind_(kind), tokens_(t), caption_(trayCaption) {
    setAccessibleName(description);
    setAccessibleDescription(description);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void IllustrationView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const theme::Tokens& t = tokens_;
    QColor accent = toQColor(t.accent), text = toQColor(t.text), surface = toQColor(t.surface);
    QColor strong = toQColor(t.accentStrong);
    double w = width(), h = height();
    QPointF c(w / 2, h / 2);
    switch (kind_) {
        case Illustration::Welcome: {
            // The mascot on a floor line among sparkles.
            p.setPen(QPen(toQColor(t.hairline), 3, Qt::SolidLine, Qt::RoundCap));
            // The line is 280 wide whatever the size of the widget, and a narrower view cuts it
            // off at both edges.
            p.drawLine(QPointF(c.x() - 140, h - 24), QPointF(c.x() + 140, h - 24));
            // The box reaches 8 pixels below the floor line. At a height of 170 the line is at 146
            // and the box goes from 26 to 154.
            mascotAt(p, QRectF(c.x() - 64, h - 24 - 128 + 8, 128, 128));
            sparkle(p, {c.x() - 110, 40}, 12, accent);
            sparkle(p, {c.x() + 100, 30}, 9, strong);
            sparkle(p, {c.x() + 130, 90}, 7, accent);
            sparkle(p, {c.x() - 140, 110}, 6, strong);
            break;
        }
        case Illustration::Import: {
            // A box labelled ".zip", an arrow, the mascot.
            QRectF box(c.x() - 160, c.y() - 45, 100, 90);
            p.setPen(QPen(text, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(surface);
            p.drawRoundedRect(box, 10, 10);
            p.drawLine(box.topLeft() + QPointF(0, 26), box.topRight() + QPointF(0, 26));
            QFont f = font();
            f.setPixelSize(20);
            f.setBold(true);
            p.setFont(f);
            p.drawText(box.adjusted(0, 26, 0, 0), Qt::AlignCenter, ".zip");
            arrow(p, {c.x() - 45, c.y()}, {c.x() + 35, c.y()}, accent);
            mascotAt(p, QRectF(c.x() + 50, c.y() - 60, 120, 120));
            break;
        }
        case Illustration::Themes: {
            // Three miniature panels: violet, forest, galaxy.
            const auto& v = theme::themeTokens("violet", false);
            const auto& fo = theme::themeTokens("forest", false);
            const auto& g = theme::themeTokens("galaxy", false);
            // Three panels and two gaps are 392 wide, so the row starts 196 to the left of the
            // centre. The panels step down by 8 pixels from one to the next.
            double pw = 120, ph = 90, gap = 16, left = c.x() - (3 * pw + 2 * gap) / 2;
            miniPanel(p, {left, c.y() - ph / 2 - 8, pw, ph}, toQColor(v.background),
                      toQColor(v.rail), toQColor(v.accent), toQColor(v.surface));
            miniPanel(p, {left + pw + gap, c.y() - ph / 2, pw, ph}, toQColor(fo.gradient[1]),
                      toQColor(fo.rail), toQColor(fo.accent), toQColor(fo.surface));
            miniPanel(p, {left + 2 * (pw + gap), c.y() - ph / 2 + 8, pw, ph},
                      toQColor(g.gradient[1]), QColor(30, 18, 80), toQColor(g.accent),
                      QColor(70, 40, 140));
            sparkle(p, {left + 2 * (pw + gap) + pw - 14, c.y() - ph / 2 + 20}, 6,
                    QColor(255, 255, 255));
            break;
        }
        case Illustration::Tray: {
            // A taskbar with the tray icon ringed beside the clock, a caption and an arrow.
            QRectF bar(c.x() - 170, h - 54, 340, 40);
            p.setPen(Qt::NoPen);
            // The bar has its own fixed dark colour, so the white clock text stays readable in any
            // theme.
            p.setBrush(QColor(0x20, 0x1B, 0x30));
            p.drawRoundedRect(bar, 8, 8);
            p.setBrush(QColor(255, 255, 255, 60));
            for (int i = 0; i < 4; ++i)
                p.drawRoundedRect(QRectF(bar.left() + 12 + i * 30, bar.top() + 10, 20, 20), 4, 4);
            QRectF icon(bar.right() - 96, bar.top() + 6, 28, 28);
            mascotAt(p, icon);
            p.setPen(QPen(accent, 3));
            p.setBrush(Qt::NoBrush);
            // The ring's centre is 82 from the bar's right end and its radius 19, so it ends at
            // 63, just before the clock's box at 60.
            p.drawEllipse(icon.center(), 19, 19);
            QFont f = font();
            f.setPixelSize(13);
            p.setFont(f);
            p.setPen(QColor(255, 255, 255));
            p.drawText(QRectF(bar.right() - 60, bar.top(), 56, bar.height()), Qt::AlignCenter,
                       "12:30");
            p.setPen(text);
            f.setPixelSize(15);
            f.setBold(true);
            p.setFont(f);
            QRectF capBox(c.x() - 170, 16, 240, 40);
            p.drawText(capBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption_);
            // Runs from below the caption to a point 14 pixels above the icon, which leaves the
            // ring free of the arrowhead.
            arrow(p, {capBox.right() - 30, capBox.bottom() + 6},
                  {icon.center().x() - 10, icon.top() - 14}, accent);
            break;
        }
    }
}

}  // namespace trundle::panel
