/*
 * Turns short path strings into vector outlines and draws them in a given colour, fitted into a
 * given box. An icon holds only a name and a colour: when Qt asks its engine for a pixmap, the
 * engine calls Icons::paint, which looks the name up, parses its string once and draws the kept
 * path. Finished pixmaps are kept per engine, while parsed paths are shared by all icons. The
 * shared path cache has no lock, so painting must stay on one thread. A name that is not in the
 * table gives an empty path and draws nothing.
 */
#include "shell/panel/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>
#include <sstream>

namespace trundle::panel {

namespace {

// In grid units, because the pen is used after the painter has been scaled. In a 48 pixel box the
// scale is 2 and the line comes out 3.5 pixels wide.
constexpr double STROKE = 1.75;

// A filled drawing is still outlined with the same pen, so it reaches half a stroke beyond its
// path.
struct Drawing {
    const char* data;  // absolute M L H V C Z, and O cx cy r for a circle
    bool filled = false;
};

// The list of names in the header is separate: a drawing added here does not appear there by
// itself.
const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> table = {
        {"ghost", {"M6 20 V10 C6 6.7 8.7 4 12 4 C15.3 4 18 6.7 18 10 V20 L16 18.5 L14 20 "
                   "L12 18.5 L10 20 L8 18.5 Z O10 10.5 0.6 O14 10.5 0.6"}},
        {"sliders", {"M4 7 H13 M19 7 H20 M4 17 H7 M13 17 H20 O16 7 2.5 O10 17 2.5"}},
        {"help", {"O12 12 9 M9.6 9.6 C9.6 8.2 10.7 7.2 12 7.2 C13.4 7.2 14.4 8.2 14.4 9.4 "
                  "C14.4 11.2 12 11.3 12 13.4 O12 16.7 0.45"}},
        {"plus", {"M12 5 V19 M5 12 H19"}},
        {"minus", {"M5 12 H19"}},
        {"search", {"O11 11 6.5 M15.8 15.8 L20 20"}},
        {"upload", {"M12 15 V4.5 M7.5 9 L12 4.5 L16.5 9 M4.5 15 V19.5 H19.5 V15"}},
        {"folder", {"M3.5 7 V18 C3.5 18.8 4.2 19.5 5 19.5 H19 C19.8 19.5 20.5 18.8 20.5 18 "
                    "V9.5 C20.5 8.7 19.8 8 19 8 H12 L10 5.5 H5 C4.2 5.5 3.5 6.2 3.5 7 Z"}},
        {"pause", {"M9 6 V18 M15 6 V18"}},
        {"play", {"M8 5.5 V18.5 L18.5 12 Z"}},
        {"play-fill", {"M9 7 V17 L17.5 12 Z", true}},
        {"close", {"M6 6 L18 18 M18 6 L6 18"}},
        {"arrow", {"M5 12 H19 M13 6 L19 12 L13 18"}},
        {"check", {"M5 12.5 L10 17.5 L19 7"}},
        {"star", {"M12 3.5 L14.6 8.8 L20.4 9.6 L16.2 13.7 L17.2 19.5 L12 16.8 L6.8 19.5 "
                  "L7.8 13.7 L3.6 9.6 L9.4 8.8 Z"}},
        {"chevron", {"M7 10 L12 15 L17 10"}},
        {"pencil", {"M15 5 L19 9 L9 19 H5 V15 Z M13 7 L17 11"}},
        {"copy", {"M9 9 H19 V20 H9 Z M15 9 V5 H5 V15 H9"}},
        {"alert", {"M12 4 L21 19.5 H3 Z M12 10 V14 O12 16.8 0.45"}},
        {"info", {"O12 12 9 M12 11 V16.5 O12 7.9 0.45"}},
        {"cross", {"O12 12 9 M9 9 L15 15 M15 9 L9 15"}},
        {"globe", {"O12 12 9 M3 12 H21 M12 3 C9.4 6 9.4 18 12 21 M12 3 C14.6 6 14.6 18 12 21"}},
        {"cup", {"M5 9 H16 V14 C16 16.8 13.8 19 11 19 H10 C7.2 19 5 16.8 5 14 Z M16 10.5 H17.5 "
                 "C18.9 10.5 19.5 11.3 19.5 12.5 C19.5 13.7 18.9 14.5 17.5 14.5 H16 M8.5 6.5 V4.5 "
                 "M12.5 6.5 V4.5"}},
        {"heart", {"M12 19.5 C12 19.5 4 14.5 4 9.3 C4 6.9 5.8 5 8 5 C9.7 5 11.2 6 12 7.5 "
                   "C12.8 6 14.3 5 16 5 C18.2 5 20 6.9 20 9.3 C20 14.5 12 19.5 12 19.5 Z",
                   true}},
        {"square", {"M6.5 6.5 H17.5 V17.5 H6.5 Z"}},
        {"squares", {"M5.5 9 H15 V18.5 H5.5 Z M9 9 V5.5 H18.5 V15 H15"}},
        {"minimize", {"M6 12 H18"}},
    };
    return table;
}

// Reads one command or one group of numbers per turn. A command stays in force until the next
// letter, so its numbers may repeat without it. "M6 20 V10" moves to (6, 20) and then draws a line
// to (6, 10).
QPainterPath parse(const char* data) {
    QPainterPath path;
    std::istringstream in(data);
    char cmd = 0;
    // The last point reached, which H and V need for the coordinate they leave out. Z and O do not
    // change it, so the data should go on with an M after either of them.
    QPointF at;
    // If no number can be read this gives 0 and the stream fails, which ends the loop at its next
    // test.
    auto num = [&] {
        double v = 0;
        in >> v;
        return v;
    };
    while (in >> std::ws && !in.eof()) {
        int c = in.peek();
        if (std::isalpha(c)) {
            in.get();
            cmd = char(c);
            if (cmd == 'Z') {
                path.closeSubpath();
                continue;
            }
        }
        switch (cmd) {
            case 'M':
                at = {num(), 0};
                at.setY(num());
                path.moveTo(at);
                // Further pairs after an M are lines, so "M5 5 9 9" would draw from (5, 5) to (9,
                // 9).
                cmd = 'L';
                break;
            case 'L':
                at = {num(), 0};
                at.setY(num());
                path.lineTo(at);
                break;
            case 'H':
                at.setX(num());
                path.lineTo(at);
                break;
            case 'V':
                at.setY(num());
                path.lineTo(at);
                break;
            case 'C': {
                // One number per statement: the order in which function arguments are evaluated is
                // not fixed, so two calls to num() in one argument list could swap x and y.
                QPointF a(num(), 0);
                a.setY(num());
                QPointF b(num(), 0);
                b.setY(num());
                at = {num(), 0};
                at.setY(num());
                path.cubicTo(a, b, at);
                break;
            }
            case 'O': {
                // Variables declared in one statement are initialised from left to right, so the
                // order of the numbers is certain here.
                double cx = num(), cy = num(), r = num();
                path.addEllipse(QPointF(cx, cy), r, r);
                break;
            }
            default:
                return path;  // our data only; stop at anything else
        }
    }
    return path;
}

class LineIconEngine : public QIconEngine {
  public:
    LineIconEngine(QString name, QColor color) : name_(std::move(name)), color_(color) {}
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = color_;
        // A disabled icon keeps its colour but only 45 percent of its opacity.
        if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.45);
        Icons::paint(*p, name_, rect, c);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Buttons ask for their icon on every paint (under the panel's stars, ten times a
    // second), so each drawn size is kept.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        for (const Drawn& d : drawn_)
            if (d.size == size && d.mode == mode && d.state == state && d.scale == scale)
                return d.pixmap;
        // An 18 by 18 icon at scale 1.5 gets 27 by 27 pixels. With the ratio set on the pixmap,
        // the painter still works in the 18 by 18 units that the rectangle below uses.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        // Painting has to end before the pixmap is copied into the list and returned.
        p.end();
        // Drops the drawing that was stored first, even if it was used a moment ago. With six
        // kept, a seventh combination of size, mode, state and scale pushes one out.
        if (drawn_.size() >= MAX_DRAWN) drawn_.erase(drawn_.begin());
        drawn_.push_back({size, mode, state, scale, pm});
        return pm;
    }
    // The copy starts with no kept drawings and makes its own when asked.
    QIconEngine* clone() const override { return new LineIconEngine(name_, color_); }

  private:
    struct Drawn {
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
        qreal scale;
        QPixmap pixmap;
    };
    static constexpr std::size_t MAX_DRAWN = 6;
    QString name_;
    QColor color_;
    std::vector<Drawn> drawn_;
};

}  // namespace

// Parses the string on each call and does not use the cache in paint().
QPainterPath Icons::path(const QString& name) {
    auto it = drawings().find(name);
    return it == drawings().end() ? QPainterPath() : parse(it->second.data);
}

bool Icons::has(const QString& name) {
    return drawings().count(name) > 0;
}

void Icons::paint(QPainter& p, const QString& name, const QRectF& box, const QColor& color) {
    auto it = drawings().find(name);
    if (it == drawings().end()) return;
    // The name is enough as the key, since size and colour are applied only while drawing.
    static std::map<QString, QPainterPath> cache;
    auto c = cache.find(name);
    if (c == cache.end()) c = cache.emplace(name, parse(it->second.data)).first;
    double side = std::min(box.width(), box.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Centres a square in the box. A box of 40 by 20 gives a side of 20, an origin 10 to the right
    // and a scale of 20/24, so the icon is never stretched.
    p.translate(box.center() - QPointF(side / 2, side / 2));
    p.scale(side / 24.0, side / 24.0);
    QPen pen(color, STROKE, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(it->second.filled ? QBrush(color) : Qt::NoBrush);
    p.drawPath(c->second);
    p.restore();
}

// The QIcon takes ownership of the engine.
QIcon Icons::icon(const QString& name, const QColor& color) const {
    return QIcon(new LineIconEngine(name, color));
}

}  // namespace trundle::panel
