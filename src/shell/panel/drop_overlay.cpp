/*
 * Paints a fading hint across the whole window while files are dragged over it, and hands the
 * paths of dropped local files to a callback. The target filters the window's events: drag enter
 * and move start the fade in, leave and drop start the fade out. Both directions go through
 * fadeTo, which runs one animation from the present opacity_, and paintEvent draws everything at
 * that value. The overlay filters the same window separately, to keep its own size equal to the
 * window's.
 */
#include "shell/panel/drop_overlay.h"

#include "shell/panel/icons.h"
#include "shell/themes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVariantAnimation>

#include <cmath>

namespace trundle::panel {

DropOverlay::DropOverlay(QWidget* window, std::function<const theme::Tokens&()> tokens,
                         std::function<std::pair<QString, QString>()> texts)
    : QWidget(window), tokens_(std::move(tokens)), texts_(std::move(texts)) {
    setObjectName("dropOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    fade_ = new QVariantAnimation(this);
    QObject::connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toDouble();
        update();
    });
    // A fade in ends here too; its end value of 1 leaves the overlay shown, while an end value of
    // 0 takes it off the screen.
    QObject::connect(fade_, &QVariantAnimation::finished, this, [this] {
        if (fade_->endValue().toDouble() <= 0) hide();
    });
    // An explicit hide keeps Qt from showing this child together with its window.
    hide();
}

void DropOverlay::fadeIn() {
    raise();
    QWidget::show();
    fadeTo(1);
}

void DropOverlay::fadeOut() {
    fadeTo(0);
}

void DropOverlay::fadeTo(double target) {
    // Each drag move calls fadeIn again, so a fade already running towards the same target is left
    // to go on instead of being restarted.
    if (fade_->endValue().toDouble() == target && fade_->state() == QAbstractAnimation::Running)
        return;
    fade_->stop();
    if (reduced_) {
        opacity_ = target;
        if (target <= 0) hide();
        update();
        return;
    }
    fade_->setStartValue(opacity_);
    fade_->setEndValue(target);
    // The time shrinks with the distance left, so a fade that turns back keeps its pace: from 0.25
    // to 1 it takes 140 * 0.75 + 1 = 106 ms. The added 1 keeps the duration above zero when
    // opacity_ is already at the target.
    fade_->setDuration(static_cast<int>(FADE_MS * std::abs(target - opacity_)) + 1);
    fade_->start();
}

bool DropOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DropOverlay::paintEvent(QPaintEvent*) {
    const theme::Tokens& t = tokens_();
    auto [title, text] = texts_();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // This multiplies with each colour's own alpha: halfway through a fade the 0.9 background
    // covers at 0.45.
    p.setOpacity(opacity_);
    QColor bg = toQColor(t.background);
    bg.setAlphaF(0.9f);
    p.fillRect(rect(), bg);
    QColor accent = toQColor(t.accent);
    accent.setAlpha(255);
    p.setPen(QPen(accent, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(INSET, INSET, -INSET, -INSET), 18, 18);
    QPointF c = rect().center();
    Icons::paint(p, "upload", QRectF(c.x() - 24, c.y() - 70, 48, 48), accent);
    p.setPen(toQColor(t.text));
    QFont f = font();
    f.setPixelSize(20);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.drawText(QRectF(0, c.y() - 14, width(), 30), Qt::AlignCenter, title);
    f.setPixelSize(14);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(toQColor(t.muted));
    p.drawText(QRectF(INSET * 2, c.y() + 20, width() - INSET * 4, 40),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

DropTarget::DropTarget(QWidget* window, DropOverlay* overlay,
                       std::function<void(std::vector<std::string>)> dropped)
    : QObject(window), overlay_(overlay), dropped_(std::move(dropped)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves
            // both.
            auto* e = static_cast<QDropEvent*>(event);
            if (!e->mimeData()->hasUrls()) return false;
            e->acceptProposedAction();
            overlay_->fadeIn();
            return true;
        }
        case QEvent::DragLeave:
            overlay_->fadeOut();
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            overlay_->fadeOut();
            std::vector<std::string> paths;
            // Links that are not local files are skipped: two files and a web address give two
            // paths. If nothing is left, the callback is not called, though the drop still counts
            // as handled.
            for (const QUrl& url : e->mimeData()->urls())
                if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
            e->acceptProposedAction();
            // The panel does not filter: the import decides what it accepts.
            if (!paths.empty() && dropped_) dropped_(std::move(paths));
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace trundle::panel
