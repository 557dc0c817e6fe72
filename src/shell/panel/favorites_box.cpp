/*
 * Shows the favourites as a titled column of clickable rows, each with a thumbnail, a name and a
 * count badge, or a text when there are none. The box attaches itself to the logic, and
 * showFavorites turns a model into rows, reusing the buttons it already has. A click goes the
 * other way, handing the row's id to the logic. The logic may be destroyed before the box, so the
 * box holds a lifetime token and checks it before detaching.
 */
#include "shell/panel/favorites_box.h"

#include "shell/panel/card_picture.h"
#include "shell/themes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace trundle::panel {

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

FavoriteRowButton::FavoriteRowButton(const theme::Tokens& t, QWidget* parent)
    : QAbstractButton(parent), tokens_(t) {
    setObjectName("favoriteRow");
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the row when the pointer enters or leaves, which the hover background in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    // The badge is its own element so that a screen reader can say the count.
    badge_ = new QLabel(this);
    badge_->setObjectName("favoriteBadge");
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setMinimumWidth(20);
    badge_->setFixedHeight(18);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->addStretch(1);
    layout->addWidget(badge_);
}

void FavoriteRowButton::setRow(const FavoriteRow& row) {
    row_ = row;
    setAccessibleName(qs(row.accessibleName));
    setToolTip(qs(row.tooltip));
    setEnabled(row.enabled);
    badge_->setText(QString::number(row.count));
    badge_->setAccessibleName(qs(row.badgeName));
    // The badge's name decides whether it shows, not the count.
    badge_->setVisible(!row.badgeName.empty());
    update();
}

QSize FavoriteRowButton::sizeHint() const {
    return {180, FavoritesBox::THUMB + 8};
}

void FavoriteRowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Dims what this painter draws; the badge is a child widget that paints itself and is not
    // touched by it.
    if (!isEnabled()) p.setOpacity(0.5);
    if (underMouse() || hasFocus()) {
        p.setPen(hasFocus() ? QPen(toQColor(tokens_.focus), 2) : QPen(Qt::NoPen));
        p.setBrush(toQColor(tokens_.surfaceHover));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    const int thumb = FavoritesBox::THUMB;
    QRectF box(4, (height() - thumb) / 2.0, thumb, thumb);
    if (row_.thumbnail) {
        const Frame& f = *row_.thumbnail;
        // Fit the frame into the square, keeping its proportions.
        double h = f.h >= f.w ? thumb : thumb * static_cast<double>(f.h) / f.w;
        paintCardPicture(p, f, row_.mirrored, box.center().x(), box.center().y() + h / 2, h);
    }
    p.setPen(toQColor(tokens_.text));
    // The name ends 6 px before the badge, or before the row's edge when the badge is hidden: 174
    // in a row 180 wide. The minimum of 1 below keeps the text's width positive in a very narrow
    // row.
    int right = badge_->isVisible() ? badge_->geometry().left() - 6 : width() - 6;
    QRectF text(box.right() + 8, 0, std::max(1.0, right - box.right() - 8), height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(qs(row_.name), Qt::ElideRight, int(text.width())));
}

FavoritesBox::FavoritesBox(CharactersLogic& logic, const theme::Tokens& t, const Icons& icons)
    : logic_(logic), logicAlive_(logic.lifetime()), tokens_(t) {
    setObjectName("favBox");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    auto* star = new QLabel();
    star->setPixmap(icons.icon("star", toQColor(t.accent)).pixmap(14, 14));
    star->setAccessibleName(QString());
    titleRow->addWidget(star);
    title_ = new QLabel();
    title_->setObjectName("railTitle");
    titleRow->addWidget(title_, 1);
    column->addLayout(titleRow);
    list_ = new QVBoxLayout();
    list_->setSpacing(2);
    column->addLayout(list_);
    empty_ = new QLabel();
    empty_->setObjectName("favoritesEmpty");
    empty_->setWordWrap(true);
    column->addWidget(empty_);
    // Attached last, when the title, the list and the empty text exist, because showFavorites uses
    // all three.
    logic_.attachFavorites(this);
}

FavoritesBox::~FavoritesBox() {
    if (!logicAlive_.expired()) logic_.detachFavorites(this);
}

void FavoritesBox::showFavorites(const FavoritesModel& model) {
    title_->setText(qs(model.title));
    setAccessibleName(qs(model.title));
    // Rows are kept while they show the same characters, so the focus stays on a row that
    // was just used.
    while (rows_.size() > model.rows.size()) {
        FavoriteRowButton* r = rows_.back();
        rows_.pop_back();
        r->hide();
        // The row may be the very one whose click led here, so its deletion waits for the event
        // loop. Hiding it takes it out of view and out of the layout's space at once.
        r->deleteLater();
    }
    while (rows_.size() < model.rows.size()) {
        auto* b = new FavoriteRowButton(tokens_, this);
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b] {
            // The id is read at the time of the click, because a kept button can be given another
            // character later.
            logic_.favoriteClicked(b->row().id);
        });
        list_->addWidget(b);
        rows_.push_back(b);
    }
    // Both lists now have the same length, and rows are filled by position: going from five
    // favourites to three drops the last two buttons and refills the first three.
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->setRow(model.rows[i]);
    empty_->setText(qs(model.emptyText));
    empty_->setVisible(model.rows.empty());
}

}  // namespace trundle::panel
