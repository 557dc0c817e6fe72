/*
 * Builds a character's card and keeps its look in step with the state handed to it. Clicks, Space
 * and hover go out through the callbacks, while the tick, the star and the count change when
 * setControls or setStar is called. Painting works from kept copies: the card's surface under a
 * key of what it depends on, and the stage's pictures per frame and dpr. Pointer and focus meet in
 * updateHover, whose result, with the on and touch flags, decides whether the settings button
 * shows.
 */
#include "shell/panel/character_card.h"

#include "shell/panel/card_picture.h"
#include "shell/themes.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace trundle::panel {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The star filled in `color`, for a pressed star button.
QIcon filledStar(const QColor& color) {
    // 48 device pixels at a ratio of 3 make a 16 pixel icon, and the scale below maps 24 path
    // units onto those 16.
    QPixmap pm(QSize(48, 48));
    pm.setDevicePixelRatio(3);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(16 / 24.0, 16 / 24.0);
    p.setPen(QPen(color, 1.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(Icons::path("star"));
    p.end();
    return QIcon(pm);
}

}  // namespace

// The tokens are held by reference and must outlive the check box. The widget is 24 pixels square
// around a 16 pixel box, and hitButton accepts its whole rect, so the margin can be clicked too.
CardCheck::CardCheck(const theme::Tokens& t, QWidget* parent) : QCheckBox(parent), tokens_(t) {
    setObjectName("cardCheck");
    setFixedSize(24, 24);
}

void CardCheck::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF box = QRectF(4, 4, 16, 16);
    if (hasFocus()) {
        p.setPen(QPen(toQColor(tokens_.focus), 2));
        // The ring is inset by one pixel so that its 2 pixel pen, centred on the outline, is not
        // cut off at the widget's edge.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    if (!isEnabled()) p.setOpacity(0.45);
    bool on = isChecked();
    // The muted text colour: the border token is too faint on some themes' cards.
    QColor edge = toQColor(on ? tokens_.accent : tokens_.muted);
    p.setPen(QPen(edge, std::max(1.5, double(tokens_.borderWidth))));
    p.setBrush(toQColor(on ? tokens_.accent : tokens_.surface));
    p.drawRoundedRect(box, 4, 4);
    if (on) Icons::paint(p, "check", box.adjusted(1, 1, -1, -1), toQColor(tokens_.onAccent));
}

// The picture area: a floor strip and the character standing on it. A click that is not on
// one of its buttons toggles the character.
class CardStage : public QWidget {
  public:
    CardStage(CharacterCard& card) : QWidget(&card), card_(card) {
        setFixedHeight(CharacterCard::STAGE_HEIGHT);
        setObjectName("cardStage");
    }
    // Stays unset on an unusable card, where a release on the stage then does nothing.
    std::function<void()> clicked;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const CardModel& m = card_.model();
        if (!m.usable) p.setOpacity(0.4);  // the unusable look: a faded stage
        QColor floor = toQColor(card_.tokens().hairline);
        // Half the token's alpha but at least 60: 255 becomes 127, while 80 becomes 60 and the
        // strip stays visible.
        floor.setAlpha(std::max(60, floor.alpha() / 2));
        p.fillRect(QRectF(0, height() - CharacterCard::FLOOR_HEIGHT, width(),
                          CharacterCard::FLOOR_HEIGHT),
                   floor);
        if (const FramePtr& pic = card_.picture()) {
            // setPicture works out its repaint area from the same rect, so a change to the
            // placement here has to be made there as well.
            QRectF at = cardPictureRect(*pic, width() / 2.0, height() - CharacterCard::PICTURE_LIFT,
                                        CharacterCard::PICTURE_HEIGHT);
            p.drawImage(at.topLeft(), card_.shownPicture(devicePixelRatioF()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The rect test drops a press that was dragged off the stage before the button came up.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && clicked)
            clicked();
    }

  private:
    CharacterCard& card_;
};

QToolButton* CharacterCard::iconButton(const char* icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName("cardIcon");
    b->setIcon(icons_.icon(icon, toQColor(tokens_.text)));
    b->setIconSize(QSize(16, 16));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// An unusable card gets no check box, settings button, star or stepper. Those pointers stay null,
// and the methods that use them have to test for it first. The tokens and icons are kept by
// reference and must outlive the card.
CharacterCard::CharacterCard(const CardModel& model, Actions actions, const theme::Tokens& tokens,
                             const Icons& icons, QWidget* parent)
    : QFrame(parent), model_(model), actions_(std::move(actions)), tokens_(tokens), icons_(icons) {
    setObjectName("characterCard");
    setFocusPolicy(model_.usable ? Qt::StrongFocus : Qt::NoFocus);
    setAccessibleName(qs(model_.name));
    setAttribute(Qt::WA_Hover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 10);
    column->setSpacing(4);
    stage_ = new CardStage(*this);
    column->addWidget(stage_);

    if (model_.usable) {
        stage_->clicked = [this] {
            if (actions_.toggle) actions_.toggle();
        };
        // The check box and the settings button are children of the stage but in no layout, so
        // placeStageButtons positions them. A click that either one handles ends there and does
        // not toggle a second time through the stage.
        check_ = new CardCheck(tokens_, stage_);
        check_->setAccessibleName(qs(model_.name));
        check_->setCursor(Qt::PointingHandCursor);
        // The logic decides the ticked state; a click only asks for the toggle.
        QObject::connect(check_, &QCheckBox::clicked, this, [this] {
            // Qt has already flipped the box when clicked arrives. It is put back before the
            // action runs, so a refused toggle leaves no wrong tick, and an action that calls
            // setControls at once has the last word.
            check_->setChecked(controls_.on);
            if (actions_.toggle) actions_.toggle();
        });
        settings_ = iconButton("sliders", stage_);
        settings_->setObjectName("cardSettings");
        settings_->setAccessibleName(qs(model_.settingsName));
        settings_->setToolTip(qs(model_.settingsTip));
        QObject::connect(settings_, &QToolButton::clicked, this, [this] {
            if (actions_.settings) actions_.settings();
        });
    }

    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(4);
    name_ = new QLabel(qs(model_.name));
    name_->setObjectName("cardName");
    name_->setToolTip(qs(model_.name));
    // The small minimum and the ignored width hint let the label become narrower than its text.
    // Otherwise a long name would widen the card instead of being elided in resizeEvent.
    name_->setMinimumWidth(1);
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameRow->addWidget(name_, 1);
    if (model_.usable) {
        star_ = iconButton("star", this);
        star_->setCheckable(true);
        QObject::connect(star_, &QToolButton::clicked, this, [this] {
            // A checkable button flips itself before it emits clicked, so flipping it again
            // restores what setStar last showed.
            star_->setChecked(!star_->isChecked());  // the logic says whether it is a favourite
            if (actions_.star) actions_.star();
        });
        nameRow->addWidget(star_);
    }
    column->addLayout(nameRow);

    auto* detail = new QLabel(qs(model_.detail));
    detail->setObjectName("cardDetail");
    detail->setWordWrap(!model_.usable);  // a reason may wrap; the behaviours line is short
    detail->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // A long reason takes the card's remaining height rather than being cut.
    column->addWidget(detail, model_.usable ? 0 : 1);

    if (model_.usable) {
        stepper_ = new QWidget(this);
        stepper_->setObjectName("cardStepper");
        auto* row = new QHBoxLayout(stepper_);
        row->setContentsMargins(0, 2, 0, 0);
        row->setSpacing(2);
        minus_ = iconButton("minus", stepper_);
        count_ = new QLabel(stepper_);
        count_->setObjectName("cardCount");
        plus_ = iconButton("plus", stepper_);
        row->addWidget(minus_);
        row->addWidget(count_, 1, Qt::AlignCenter);
        row->addWidget(plus_);
        QObject::connect(minus_, &QToolButton::clicked, this, [this] {
            if (actions_.remove) actions_.remove();
        });
        QObject::connect(plus_, &QToolButton::clicked, this, [this] {
            if (actions_.add) actions_.add();
        });
        // The line keeps its room while empty, so a card does not grow when it turns on.
        QSizePolicy keep = stepper_->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        stepper_->setSizePolicy(keep);
        stepper_->hide();
        column->addWidget(stepper_);
    }
    // Takes the spare height at the bottom; on an unusable card the detail label has that stretch
    // instead.
    if (model_.usable) column->addStretch(1);

    // Focus events go to the child concerned and not to the card, so the card watches them all.
    // This has to follow the creation of the widgets, as one added later would not be watched.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    updateLook();
}

QWidget* CharacterCard::stage() const {
    return stage_;
}

// Needs a picture to be set, because a miss dereferences it. The returned reference points into
// shown_ and holds only until a later call adds an entry or clears the list. Entries for an
// earlier dpr stay until that clearing.
const QImage& CharacterCard::shownPicture(double dpr) {
    for (const Shown& s : shown_)
        if (s.frame == picture_ && s.dpr == dpr) return s.image;
    // A walk of 8 frames and the idle picture fit; anything beyond starts over.
    if (shown_.size() >= 12) shown_.clear();
    shown_.push_back({picture_, dpr, cardPictureImage(*picture_, model_.mirrored, PICTURE_HEIGHT, dpr)});
    return shown_.back().image;
}

void CharacterCard::setPicture(const FramePtr& picture) {
    // Only where the old and the new picture lie: a preview steps several times a second, and
    // a shorter area is painted without handing rows to other threads.
    auto area = [this](const FramePtr& f) {
        if (!f) return QRect();
        // A square frame on a stage 200 wide lies at x 62, y 14 and is 76 on each side; with the
        // extra pixel around it the area is 78 by 78 from 61, 13. The margin covers edges that
        // fall between whole pixels.
        QRectF r = cardPictureRect(*f, stage_->width() / 2.0, STAGE_HEIGHT - PICTURE_LIFT, PICTURE_HEIGHT);
        return r.isEmpty() ? QRect() : r.toAlignedRect().adjusted(-1, -1, 1, 1);
    };
    // The old area must be taken before picture_ is replaced, or the previous picture's pixels
    // could stay where the new one does not reach. With neither area known, the whole stage is
    // repainted.
    QRect dirty = area(picture_) | area(picture);
    picture_ = picture;
    if (dirty.isEmpty())
        stage_->update();
    else
        stage_->update(dirty);
}

void CharacterCard::setControls(const CardControls& c) {
    // Stored ahead of the early return so that isOn also answers for an unusable card; everything
    // after it needs widgets such a card does not have.
    controls_ = c;
    if (!model_.usable) return;
    // setChecked emits toggled but not clicked, so showing a state never asks for another toggle.
    check_->setChecked(c.on);
    check_->setEnabled(c.checkEnabled);
    check_->setToolTip(qs(c.checkTip));
    stepper_->setVisible(c.stepper);
    stepper_->setAccessibleName(qs(c.stepperName));
    minus_->setAccessibleName(qs(c.minusName));
    minus_->setToolTip(qs(c.minusName));
    plus_->setAccessibleName(qs(c.plusName));
    plus_->setEnabled(c.plusEnabled);
    plus_->setToolTip(qs(c.plusTip.empty() ? c.plusName : c.plusTip));
    // The bold count makes this rich text, so both parts are escaped; an ampersand in them would
    // otherwise be read as markup. The accessible name below takes the plain text.
    count_->setText("<b>" + qs(c.countText).toHtmlEscaped() + "</b> " +
                    qs(c.shortText).toHtmlEscaped());
    count_->setAccessibleName(qs(c.countText + " " + c.shortText));
    updateLook();
}

void CharacterCard::setStar(const StarModel& s) {
    if (!star_) return;
    star_->setChecked(s.pressed);
    star_->setAccessibleName(qs(s.label));
    star_->setToolTip(qs(s.label));
    star_->setIcon(s.pressed ? filledStar(toQColor(tokens_.accent))
                             : icons_.icon("star", toQColor(tokens_.text)));
}

void CharacterCard::setTouchScreen(bool touch) {
    touch_ = touch;
    updateLook();
}

bool CharacterCard::settingsShown() const {
    // Asks whether the button would show if the card did, so the answer holds while the card or
    // its page is hidden.
    return settings_ && settings_->isVisibleTo(const_cast<CharacterCard*>(this));
}

void CharacterCard::enterEvent(QEnterEvent*) {
    pointerInside_ = true;
    updateHover();
}

void CharacterCard::leaveEvent(QEvent*) {
    // Qt sends no leave event when the pointer moves onto a child, so the card counts as hovered
    // over its own buttons too.
    pointerInside_ = false;
    updateHover();
}

bool CharacterCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The focus widget is asked for because the event type alone misleads: moving between two
        // buttons of the card starts with a FocusOut, although the focus stays inside.
        QWidget* f = QApplication::focusWidget();
        focusInside_ = f && (f == this || isAncestorOf(f));
        updateHover();
    }
    return QFrame::eventFilter(watched, event);
}

void CharacterCard::keyPressEvent(QKeyEvent* e) {
    // A focused child button uses Space for its own click, so this serves the card when it holds
    // the focus itself.
    if (e->key() == Qt::Key_Space && model_.usable && actions_.toggle) {
        actions_.toggle();
        return;
    }
    QFrame::keyPressEvent(e);
}

void CharacterCard::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    placeStageButtons();
    // Elided from the model's full name and not from the shown text, so letters return when the
    // card grows.
    name_->setText(name_->fontMetrics().elidedText(qs(model_.name), Qt::ElideRight,
                                                   std::max(1, name_->width())));
}

// Surface, rounded border: accent and the selected background when on, dashed when unusable.
void CharacterCard::paintEvent(QPaintEvent*) {
    double dpr = devicePixelRatioF();
    // Whatever paintSurface reads that can change has to be part of this key; a value left out
    // would leave an outdated surface on screen.
    SurfaceKey key{size(), dpr, controls_.on, model_.usable, hovered_, hasFocus()};
    if (key != surfaceKey_ || surface_.isNull()) {
        surfaceKey_ = key;
        surface_ = QPixmap(size() * dpr);
        surface_.setDevicePixelRatio(dpr);
        surface_.fill(Qt::transparent);
        QPainter q(&surface_);
        paintSurface(q);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, surface_);
}

void CharacterCard::paintSurface(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    double radius = tokens_.cardRadius;
    QPen pen(toQColor(tokens_.border), std::max(1, tokens_.borderWidth));
    QColor fill = toQColor(tokens_.surface);
    // On wins over unusable, and unusable over hovered. The plain surface goes under the selected
    // colour, so a translucent one tints the card and does not let the backdrop through.
    if (controls_.on) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
        fill = toQColor(tokens_.selected);
        pen = QPen(toQColor(tokens_.accent), std::max(2, tokens_.borderWidth));
    } else if (!model_.usable) {
        pen.setStyle(Qt::DashLine);
    } else if (hovered_) {
        fill = toQColor(tokens_.surfaceHover);
    }
    // Focus replaces whichever border was chosen above, the accent one included.
    if (hasFocus()) pen = QPen(toQColor(tokens_.focus), 2);
    p.setPen(pen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

void CharacterCard::placeStageButtons() {
    if (!check_) return;
    check_->move(4, 4);
    // The button's width must be settled before it can be right-aligned: 24 wide on a stage of
    // 200, it goes to x 172.
    settings_->adjustSize();
    settings_->move(stage_->width() - settings_->width() - 4, 4);
}

void CharacterCard::updateHover() {
    bool now = pointerInside_ || focusInside_;
    // The callback hears only changes: when the pointer leaves while focus is still inside,
    // nothing is reported. hovered_ is set first, so a callback that reaches back into the card
    // meets the new state.
    if (now != hovered_) {
        hovered_ = now;
        if (actions_.hover) actions_.hover(now);
    }
    updateLook();
}

void CharacterCard::updateLook() {
    if (settings_) settings_->setVisible(hovered_ || controls_.on || touch_);
    update();
}

}  // namespace trundle::panel
