#include "shell/panel/fade_effect.h"

#include <QPainter>
#include <QWidget>

namespace trundle::panel {

FadeEffect::FadeEffect(QWidget* target) : QGraphicsEffect(target), target_(target) {}

void FadeEffect::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void FadeEffect::draw(QPainter* painter) {
    if (opacity_ >= 1.0) {
        drawSource(painter);
        return;
    }
    if (opacity_ <= 0.0) return;
    // The painter stands at the widget's origin; the buffer matches the device's pixel ratio so
    // text and pictures stay as sharp as without the fade.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QSize size = (QSizeF(target_->size()) * dpr).toSize();
    if (buffer_.size() != size) buffer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    buffer_.setDevicePixelRatio(dpr);
    buffer_.fill(Qt::transparent);
    target_->render(&buffer_, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->save();
    painter->setOpacity(opacity_);
    painter->drawImage(QPointF(0, 0), buffer_);
    painter->restore();
}

}  // namespace trundle::panel
