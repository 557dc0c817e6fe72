#include "shell/sprite_paint.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace trundle {

QImage preparedSprite(const QImage& frame, int w, int h, bool mirror, double angle) {
    long turn = std::lround(angle);
    if (turn != angle || turn % 90 != 0 || w <= 0 || h <= 0) return {};
    // Same order as the transformed drawing: mirror first, then turn.
    QImage img = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirror) img = img.mirrored(true, false);
    if (turn % 360 != 0) img = img.transformed(QTransform().rotate(turn), Qt::FastTransformation);
    return img;
}

void paintSprite(QPainter& p, double dpr, const DrawCommand& cmd, const QImage& frame,
                 const QImage* prepared) {
    if (cmd.dest.w <= 0 || cmd.dest.h <= 0) return;
    p.save();
    p.scale(1 / dpr, 1 / dpr);  // work in the window's physical pixels
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setOpacity(cmd.opacity);
    if (prepared && prepared->size() == QSize(cmd.dest.w, cmd.dest.h)) {
        p.drawImage(QPoint(cmd.dest.x, cmd.dest.y), *prepared);
    } else {
        p.translate(cmd.dest.x + cmd.dest.w / 2.0, cmd.dest.y + cmd.dest.h / 2.0);
        p.rotate(cmd.angle);
        if (cmd.mirror) p.scale(-1, 1);
        p.drawImage(QRectF(-cmd.dest.w / 2.0, -cmd.dest.h / 2.0, cmd.dest.w, cmd.dest.h), frame);
    }
    p.restore();
}

}  // namespace trundle
