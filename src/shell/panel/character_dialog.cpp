/*
 * Shows the settings of one character as a child widget covering the whole panel window: a
 * translucent shade with a centred box that holds two sliders, reset and done. The sliders and
 * reset work directly on the editor, and the editor is told of the closing once, by finish or else
 * by the destructor. An event filter on the window keeps the shade at its size, and Tab and clicks
 * are held inside.
 */
#include "shell/panel/character_dialog.h"

#include "shell/panel/setting_rows.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace trundle::panel {

namespace {

constexpr int MAX_WIDTH = 460;
constexpr int EDGE = 24;

}  // namespace

// The window owns the dialog, and closing deletes it, so the returned pointer must not be used
// after that.
CharacterDialog* CharacterDialog::open(PanelContext& ctx, QWidget* window, const std::string& id,
                                       const std::string& name) {
    auto* dialog = new CharacterDialog(ctx, window, id, name);
    dialog->show();
    dialog->raise();
    if (dialog->size_) dialog->size_->slider()->setFocus(Qt::OtherFocusReason);
    return dialog;
}

CharacterDialog::CharacterDialog(PanelContext& ctx, QWidget* window, std::string id,
                                 const std::string& name)
    : QWidget(window), ctx_(ctx), editor_(ctx), id_(std::move(id)), name_(QString::fromStdString(name)) {
    setObjectName("dialogShade");
    setAttribute(Qt::WA_DeleteOnClose);
    box_ = new QFrame(this);
    box_->setObjectName("dialogBox");
    box_->setAutoFillBackground(true);
    box_->setAccessibleName(QString::fromStdString(ctx_.t("chars.settingsOf", {{"name", name}})));
    new QVBoxLayout(box_);
    fill();
    window->installEventFilter(this);
    place();
}

CharacterDialog::~CharacterDialog() {
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    // Closing with the window still saves what was set.
    if (!closed_) editor_.closeCharacterDialog();
}

// Empties the box and builds it again, at first and after a reset, so that new sliders start from
// the values the editor now holds. size_ and speed_ then point at the new rows. The cast relies on
// the constructor having given the box its vertical layout.
void CharacterDialog::fill() {
    auto* layout = static_cast<QVBoxLayout*>(box_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deletion is deferred because the reset button, whose click may be running this very
        // function, is among the dropped widgets. Hiding them keeps them off the screen and out of
        // the Tab chain until then.
        auto drop = [](QWidget* w) {
            w->hide();
            w->deleteLater();
        };
        if (QWidget* w = item->widget()) drop(w);
        if (QLayout* l = item->layout()) {
            // Deleting a layout does not delete the widgets in it, so the button row is emptied by
            // hand. One level is enough, as no row holds another layout.
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (inner->widget()) drop(inner->widget());
                delete inner;
            }
        }
        delete item;
    }
    layout->setContentsMargins(20, 18, 20, 18);
    auto* title = new QLabel(QString::fromStdString(
        ctx_.t("chars.settingsOf", {{"name", name_.toStdString()}})));
    title->setObjectName("dialogTitle");
    title->setStyleSheet("font-size: 17px; font-weight: 700;");
    title->setWordWrap(true);
    auto* text = new QLabel(QString::fromStdString(ctx_.t("dlg.text")));
    text->setWordWrap(true);
    text->setObjectName("rowDesc");
    layout->addWidget(title);
    layout->addWidget(text);
    auto row = [this](const char* label, const char* desc, const char* field, const Range& range) {
        // Captured by value, since the callback runs long after this call has returned.
        std::string f = field;
        return new SliderRow(
            QString::fromStdString(ctx_.t(label)), QString::fromStdString(ctx_.t(desc)), range,
            editor_.characterValue(id_, f), percentFormat,
            [this, f](double v) { editor_.moveCharacterSlider(id_, f, v); },
            [this] { editor_.commitSlider(); });
    };
    size_ = row("dlg.size", "dlg.sizeDesc", "size", PER_CHARACTER_SIZE_RANGE);
    speed_ = row("dlg.speed", "dlg.speedDesc", "speed", PER_CHARACTER_SPEED_RANGE);
    layout->addWidget(size_);
    layout->addWidget(speed_);
    auto* buttons = new QHBoxLayout();
    auto* reset = new QPushButton(QString::fromStdString(ctx_.t("dlg.reset")));
    reset->setObjectName("dialogReset");
    auto* done = new QPushButton(QString::fromStdString(ctx_.t("dlg.done")));
    done->setObjectName("primary");
    done->setDefault(true);
    QObject::connect(reset, &QPushButton::clicked, this, [this] {
        editor_.resetCharacter(id_);
        fill();
        // The clicked reset button has just been dropped, so the keyboard focus needs a new home.
        size_->slider()->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(done, &QPushButton::clicked, this, [this] { finish(); });
    buttons->addStretch();
    buttons->addWidget(reset);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    place();
}

void CharacterDialog::place() {
    QWidget* window = parentWidget();
    if (!window) return;
    setGeometry(window->rect());
    // A window 800 wide gives a box of 460 at x 170; one 400 wide gives 352, leaving the edge of
    // 24 on both sides. The height is capped in the same way.
    int width = std::min(MAX_WIDTH, window->width() - 2 * EDGE);
    int height = std::min(box_->sizeHint().height(), window->height() - 2 * EDGE);
    box_->setGeometry((window->width() - width) / 2, (window->height() - height) / 2, width, height);
}

void CharacterDialog::finish() {
    if (closed_) return;
    // Set before closing, so that neither a second call nor the destructor reports the end again.
    closed_ = true;
    editor_.closeCharacterDialog();
    close();
}

void CharacterDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

void CharacterDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        finish();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CharacterDialog::mousePressEvent(QMouseEvent* e) {
    e->accept();  // the shade keeps clicks from the panel behind it
}

bool CharacterDialog::eventFilter(QObject* watched, QEvent* e) {
    // The dialog is in no layout and would keep its old size when the window changes. Returning
    // false lets the window handle the event as well.
    if (watched == parentWidget() && e->type() == QEvent::Resize) place();
    return false;
}

bool CharacterDialog::focusNextPrevChild(bool next) {
    // Tab cycles inside the dialog only.
    QList<QWidget*> chain;
    // Rows dropped by fill can still be children here while they wait for deletion; the visibility
    // test leaves them out.
    for (QWidget* w : box_->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) chain << w;
    }
    if (chain.isEmpty()) return false;
    // findChildren follows creation order, which is the visual order here.
    int at = chain.indexOf(focusWidget());
    int n = static_cast<int>(chain.size());
    // Adding n keeps the index from going negative: with 4 widgets, going back from 0 gives -1,
    // then 3, and going on from 3 gives 0. If the focus is on none of them, either direction
    // starts at the first.
    int to = at < 0 ? 0 : ((at + (next ? 1 : -1)) % n + n) % n;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace trundle::panel
