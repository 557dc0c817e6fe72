/*
 * Turns a frame's raw pixels into a picture that can be painted: one function finds its place from
 * height and proportions, one makes the image in device pixels, and painting joins the two. An
 * empty rect is the shared sign for a frame without size, and both later steps stop on it.
 */
#include "shell/panel/card_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace trundle::panel {

QImage frameImage(const Frame& frame) {
    return QImage(frame.rgba.data(), frame.w, frame.h, frame.w * 4, QImage::Format_RGBA8888);
}

QRectF cardPictureRect(const Frame& frame, double centerX, double bottom, double height) {
    if (frame.w <= 0 || frame.h <= 0) return {};
    // A 32 by 64 frame at height 76 becomes 38 wide.
    double width = height * frame.w / frame.h;
    return {centerX - width / 2, bottom - height, width, height};
}

QImage cardPictureImage(const Frame& frame, bool mirrored, double height, double dpr) {
    QRectF box = cardPictureRect(frame, 0, height, height);
    if (box.isEmpty()) return {};
    double width = box.width();
    QSize size(std::max(1, static_cast<int>(std::lround(width * dpr))),
               std::max(1, static_cast<int>(std::lround(height * dpr))));
    // Converting copies the pixels out of the frame's memory, so the result does not depend on the
    // frame staying alive.
    QImage out = frameImage(frame)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirrored) out = out.mirrored(true, false);
    out.setDevicePixelRatio(dpr);
    return out;
}

void paintCardPicture(QPainter& p, const Frame& frame, bool mirrored, double centerX,
                      double bottom, double height) {
    QRectF at = cardPictureRect(frame, centerX, bottom, height);
    if (at.isEmpty()) return;
    p.drawImage(at.topLeft(), cardPictureImage(frame, mirrored, height, p.device()->devicePixelRatioF()));
}

}  // namespace trundle::panel
