/*
 * Runs a button whose list of options is a frame laid over the window, made anew at each opening
 * and discarded at each closing. While it is open, a filter on the whole application steers it:
 * keys pressed inside the list move the focus or choose, and presses or wheel turns elsewhere
 * close it. Clicks on a row and the choosing keys meet in choose, which stores the value, closes
 * the list and then calls onChosen. list_ is the sign of being open, and rows_ holds the row
 * buttons only for that time.
 */
#include "shell/panel/dropdown.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace trundle::panel {

namespace {

constexpr int ROW_HEIGHT = 30;

// Walks up the parents from `target`, counting `w` itself as inside; a null target gives false.
bool inside(const QWidget* w, const QObject* target) {
    for (auto* o = target; o; o = o->parent()) {
        if (o == w) return true;
    }
    return false;
}

// The next (or previous) widget that takes the focus by Tab, after `from`.
QWidget* tabNeighbour(QWidget* from, bool forward) {
    QWidget* w = from;
    // The focus chain is a ring, so coming back to `from` means that no other widget qualifies.
    // The count bounds the walk in any case.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return nullptr;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(from->window()) && w->isEnabled()) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace

Dropdown::Dropdown(QWidget* parent) : QPushButton(parent) {
    setObjectName("dropdown");
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        if (isOpen()) {
            closeList(true);
        } else {
            openList();
        }
    });
}

Dropdown::~Dropdown() {
    qApp->removeEventFilter(this);
    // The list is a child of the window, not of this button, so it would outlive the button if it
    // were left open. The pointer is null when the list is already gone, and deleting null does
    // nothing.
    delete list_.data();
}

void Dropdown::setOptions(std::vector<Choice> options) {
    options_ = std::move(options);
    updateText();
}

void Dropdown::setValue(const std::string& value) {
    value_ = value;
    updateText();
}

void Dropdown::updateText() {
    QString text;
    auto it = std::find_if(options_.begin(), options_.end(),
                           [&](const Choice& c) { return c.value == value_; });
    // Only the shown text falls back to the first option; value_ keeps what was set, even when no
    // option has it.
    if (it == options_.end() && !options_.empty()) it = options_.begin();
    if (it != options_.end()) text = QString::fromStdString(it->text);
    setText(text);
    // Screen readers read the button's name and, as its value, the chosen option.
    setAccessibleDescription(text);
}

void Dropdown::openList() {
    if (options_.empty() || isOpen()) return;
    // As a child of the window the list can reach beyond the button's own parent without being
    // clipped by it.
    QWidget* host = window();
    auto* list = new QFrame(host);
    list->setObjectName("dropdownList");
    list->setFrameShape(QFrame::StyledPanel);
    list->setAccessibleName(accessibleName());
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    rows_.clear();
    // When no option matches value_, no row is ticked and the focus starts on the first one.
    int chosen = 0;
    for (std::size_t i = 0; i < options_.size(); ++i) {
        auto* row = new QPushButton(QString::fromStdString(options_[i].text), list);
        row->setObjectName("dropdownOption");
        row->setCheckable(true);
        bool isChosen = options_[i].value == value_;
        row->setChecked(isChosen);
        if (isChosen) {
            chosen = static_cast<int>(i);
            row->setText(QString::fromUtf8("\u2713 ") + row->text());
        }
        // The name is set from the option's text alone, so the tick added to the visible text
        // stays out of it.
        row->setAccessibleName(QString::fromStdString(options_[i].text));
        row->setFixedHeight(ROW_HEIGHT);
        row->setFocusPolicy(Qt::StrongFocus);
        row->installEventFilter(this);
        connect(row, &QPushButton::clicked, this, [this, i] { choose(static_cast<int>(i)); });
        layout->addWidget(row);
        rows_.push_back(row);
    }
    list_ = list;
    // The 8 is the layout's top and bottom margin of 4 each: three options give 3 * 30 + 8 = 98.
    int height = static_cast<int>(options_.size()) * ROW_HEIGHT + 8;
    QPoint corner = mapTo(host, QPoint(0, 0));
    RectI place = dropdownPlacement({corner.x(), corner.y(), width(), this->height()}, height,
                                    host->height());
    list->setGeometry(place.x, place.y, place.w, place.h);
    list->show();
    list->raise();
    qApp->installEventFilter(this);
    host->installEventFilter(this);
    focusOption(chosen);
}

void Dropdown::closeList(bool refocus) {
    if (!list_) return;
    qApp->removeEventFilter(this);
    window()->removeEventFilter(this);
    rows_.clear();
    list_->hide();
    // Closing often starts from an event of one of the list's own rows, so the list is hidden now
    // and deleted only when control is back in the event loop. Clearing list_ at once makes isOpen
    // false in the meantime.
    list_->deleteLater();
    list_ = nullptr;
    if (refocus) setFocus(Qt::OtherFocusReason);
}

void Dropdown::choose(int index) {
    // Rows carry the index they had at opening, and setOptions does not rebuild an open list, so
    // an index can lie past the end of a shorter new set.
    if (index < 0 || index >= static_cast<int>(options_.size())) return;
    // A copy, because the handler called below may replace options_. It runs last and therefore
    // finds the new value set and the list closed.
    std::string value = options_[index].value;
    setValue(value);
    closeList(true);
    if (onChosen) onChosen(value);
}

void Dropdown::focusOption(int index) {
    if (rows_.empty()) return;
    int n = static_cast<int>(rows_.size());
    // Wraps at both ends, the double remainder being needed because % keeps the sign: with four
    // rows, -1 becomes (-1 + 4) % 4 = 3, and 4 becomes 0.
    index = ((index % n) + n) % n;
    rows_[index]->setFocus(Qt::OtherFocusReason);
}

int Dropdown::focusedOption() const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]->hasFocus()) return static_cast<int>(i);
    }
    return 0;
}

void Dropdown::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && !isOpen()) {
        openList();
        return;
    }
    QPushButton::keyPressEvent(e);
}

bool Dropdown::eventFilter(QObject* watched, QEvent* e) {
    auto* list = qobject_cast<QFrame*>(list_.data());
    if (!list) return false;  // closed, or being deleted with its parent
    switch (e->type()) {
        case QEvent::KeyPress: {
            if (!inside(list, watched)) return false;
            auto* key = static_cast<QKeyEvent*>(e);
            int at = focusedOption();
            switch (key->key()) {
                case Qt::Key_Down:
                    focusOption(at + 1);
                    return true;
                case Qt::Key_Up:
                    focusOption(at - 1);
                    return true;
                case Qt::Key_Home:
                    focusOption(0);
                    return true;
                case Qt::Key_End:
                    focusOption(static_cast<int>(rows_.size()) - 1);
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Space:
                    choose(at);
                    return true;
                case Qt::Key_Escape:
                    closeList(true);
                    return true;
                case Qt::Key_Tab:
                case Qt::Key_Backtab: {
                    bool forward = key->key() == Qt::Key_Tab;
                    // Closing comes first because it hides the rows: tabNeighbour then passes over
                    // them and goes on from the button, as if the list had never been in the
                    // chain.
                    closeList(false);
                    if (QWidget* next = tabNeighbour(this, forward)) {
                        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    }
                    return true;
                }
                default:
                    return false;
            }
        }
        case QEvent::MouseButtonPress:
            // A press on the button itself is left alone, since closing here would make the click
            // that follows open the list again. Objects that are not widgets, such as the native
            // window object that gets the press first, are ignored; they are never inside the list
            // and would close it.
            if (watched->isWidgetType() && !inside(list, watched) && !inside(this, watched)) {
                closeList(false);
            }
            return false;
        case QEvent::Wheel:
            // The list was placed once, at opening, and would not follow a button that scrolls
            // away. The event is passed on, so the scrolling still happens.
            if (watched->isWidgetType() && !inside(list, watched)) closeList(false);
            return false;
        case QEvent::Resize:
            if (watched == window()) closeList(false);
            return false;
        default:
            return false;
    }
}

void Dropdown::paintEvent(QPaintEvent* e) {
    QPushButton::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::ButtonText), 1.75);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // The chevron's middle lies 16 px from the right edge: a button of 120 by 30 gets the points
    // (100, 13), (104, 17) and (108, 13).
    double cx = width() - 16, cy = height() / 2.0;
    QPointF chevron[] = {{cx - 4, cy - 2}, {cx, cy + 2}, {cx + 4, cy - 2}};
    p.drawPolyline(chevron, 3);
}

}  // namespace trundle::panel
