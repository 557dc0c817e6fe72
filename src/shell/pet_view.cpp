#include "shell/pet_view.h"

#include "pet/tick.h"
#include "shell/bench_trace.h"
#include "shell/bubble_layout.h"
#include "shell/role_window.h"
#include "shell/sprite_paint.h"

#include <QCloseEvent>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <string>

namespace trundle {

namespace {

constexpr double FRAME_MS = 16;

const QColor INK(0x2b, 0x1a, 0x2e);
const QColor PAPER(0xff, 0xfd, 0xf6);

PointerButton buttonOf(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return PointerButton::Primary;
    if (b == Qt::RightButton) return PointerButton::Secondary;
    return PointerButton::Other;
}

// A close from outside (the window manager's close button or request) removes the pet the
// way its own "bye" does, instead of leaving a hidden window in the roster.
class CloseFilter : public QObject {
  public:
    explicit CloseFilter(PetRole& role) : role_(role) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Close) return false;
        e->ignore();  // the window stays until the controller's destroy
        role_.closeRequested();
        return true;
    }

  private:
    PetRole& role_;
};

}  // namespace

PetView::PetView(RoleWindow& window, PetRole& role)
    : window_(window), role_(role), font_(bubbleFont()) {
    // Each frame compares what is shown with what was painted and repaints only what changed.
    window_.paintHook = [this](QPainter& p) { paint(p); };
    window_.pointer.press = [this](PointI s, Qt::MouseButton b) {
        role_.pointerPress(buttonOf(b), s.x, s.y);
    };
    window_.pointer.move = [this](PointI s) { role_.pointerMove(s.x, s.y); };
    window_.pointer.release = [this](PointI, Qt::MouseButton b) {
        if (b == Qt::LeftButton) role_.pointerRelease();
    };
    window_.pointer.contextMenu = [this](PointI s) { role_.contextMenuRequest(s.x, s.y); };
    traceName_ = "pet-frame:" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    ticker_ = FrameTicker::instance().subscribe(FRAME_MS, [this](double) { onFrame(); });
    closeFilter_ = std::make_unique<CloseFilter>(role_);
    window_.installEventFilter(closeFilter_.get());
}

PetView::~PetView() {
    FrameTicker::instance().unsubscribe(ticker_);
    window_.removeEventFilter(closeFilter_.get());
    window_.paintHook = nullptr;
    window_.pointer = {};
}

void PetView::onFrame() {
    const RoleEnv& env = role_.env();
    bool processed = role_.frame(env.clock->now());
    // The engine decides which frames count (the saver cap); the ticker only wakes it up.
    FrameTicker::instance().setInterval(ticker_,
                                        role_.pet().settings.saver ? SAVER_FRAME_MS : FRAME_MS);
    if (!processed) return;
    benchTrace(traceName_.c_str());

    DrawCommand cmd = role_.drawing();
    const BubbleState& b = role_.bubble();
    Shown now{cmd.frame.get(), cmd.dest,  cmd.mirror, cmd.angle,        cmd.opacity,
              b.text,          b.visible, b.shownAt,  cmd.bubbleAnchorX};
    // Without a bubble only the sprite's square needs a native window: moving a smaller
    // window is less work for the window system and its compositor on every step.
    window_.setNativeArea(b.visible ? std::nullopt : std::optional<RectI>(cmd.dest));
    bool popping = b.visible && env.clock->now() - b.shownAt < BUBBLE_POP_MS + FRAME_MS;
    if (!(now == shown_) || popping) {
        bool bubbleChanged = now.bubbleText != shown_.bubbleText ||
                             now.bubbleVisible != shown_.bubbleVisible ||
                             now.bubbleShownAt != shown_.bubbleShownAt ||
                             now.bubbleAnchorX != shown_.bubbleAnchorX || popping;
        shown_ = now;
        if (bubbleChanged) {
            window_.update();
        } else if (!b.visible && showKept(cmd)) {
            // Copied by the window system from its own copy of the picture.
        } else {
            // Only the sprite changed: repaint its square, not the whole padded window.
            double dpr = window_.devicePixelRatioF();
            window_.repaintArea(
                QRectF(cmd.dest.x / dpr, cmd.dest.y / dpr, cmd.dest.w / dpr, cmd.dest.h / dpr)
                    .adjusted(-1, -1, 1, 1));
        }
    }
}

QImage PetView::imageOf(const FramePtr& frame) {
    // Straight (non-premultiplied) RGBA over the frame's own pixels, no copy: the frame
    // outlives the paint and the preparation that read it.
    return QImage(frame->rgba.data(), frame->w, frame->h, frame->w * 4, QImage::Format_RGBA8888);
}

bool PetView::showKept(const DrawCommand& cmd) {
    if (cmd.opacity != 1) return false;
    const PreparedSprite* ready = readyImage(cmd);
    if (!ready || ready->size() != QSize(cmd.dest.w, cmd.dest.h)) return false;
    const platform::WindowPicture* kept = ready->inWindowSystem();
    return kept && window_.showKept(*kept, {cmd.dest.x, cmd.dest.y});
}

const PreparedSprite* PetView::readyImage(const DrawCommand& cmd) {
    // Scaled, mirrored and turned once for every pet showing the frame, so a repaint is a copy.
    return sprites_.get(cmd.frame, imageOf(cmd.frame), cmd.dest.w, cmd.dest.h, cmd.mirror,
                        cmd.angle);
}

void PetView::paint(QPainter& p) {
    DrawCommand cmd = role_.drawing();
    if (cmd.frame) {
        const PreparedSprite* ready = readyImage(cmd);
        QImage frame = imageOf(cmd.frame);
        paintSprite(p, window_.devicePixelRatioF(), cmd, frame,
                    ready ? &ready->pixels(frame) : nullptr);
    }
    if (role_.bubble().visible) paintBubble(p);
}

void PetView::paintBubble(QPainter& p) {
    const BubbleState& b = role_.bubble();
    DrawCommand cmd = role_.drawing();
    BubbleLayout l = layoutBubble(QString::fromStdString(b.text), cmd.bubbleAnchorX, font_);
    double t = popProgress(role_.env().clock->now() - b.shownAt);

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setOpacity(std::clamp(t, 0.0, 1.0));
    QPointF pivot(l.box.center().x(), l.box.bottom());
    p.translate(0, 6 * (1 - t));
    p.translate(pivot);
    double scale = 0.9 + 0.1 * t;
    p.scale(scale, scale);
    p.translate(-pivot);

    QRectF box = l.box.adjusted(BUBBLE_BORDER / 2, BUBBLE_BORDER / 2, -BUBBLE_BORDER / 2,
                                -BUBBLE_BORDER / 2);
    QColor shadow = INK;
    shadow.setAlphaF(0.25);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawRoundedRect(l.box.translated(0, 2), BUBBLE_RADIUS, BUBBLE_RADIUS);

    p.setPen(QPen(INK, BUBBLE_BORDER));
    p.setBrush(PAPER);
    p.drawRoundedRect(box, BUBBLE_RADIUS - 1, BUBBLE_RADIUS - 1);

    // The tail goes over the box's bottom border, so the box opens into it.
    p.save();
    p.translate(l.tail.center());
    p.rotate(45);
    QRectF tail(-BUBBLE_TAIL / 2, -BUBBLE_TAIL / 2, BUBBLE_TAIL, BUBBLE_TAIL);
    p.setPen(Qt::NoPen);
    p.drawRect(tail);
    p.setPen(QPen(INK, BUBBLE_BORDER, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(tail.topRight(), tail.bottomRight());
    p.drawLine(tail.bottomLeft(), tail.bottomRight());
    p.restore();

    p.setFont(font_);
    p.setPen(INK);
    double y = l.box.top() + BUBBLE_BORDER + BUBBLE_PAD_Y;
    for (const QString& line : l.lines) {
        p.drawText(QRectF(l.box.left(), y, l.box.width(), l.lineHeight),
                   Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += l.lineHeight;
    }
    p.restore();
}

}  // namespace trundle
