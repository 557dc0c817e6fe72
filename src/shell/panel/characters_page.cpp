/*
 * Builds the characters page and keeps it in step with CharactersLogic, which draws into it from
 * build() until the body is destroyed or the page goes. User actions travel to the logic, and its
 * answers come back through drawGrid() and the show methods. The cards of a grid are made in
 * batches between frames, so an answer can arrive before its card; it then waits in pending_ under
 * the same index and is applied when the card is made.
 */
#include "shell/panel/characters_page.h"

#include "panel/settings_part.h"
#include "shell/bench_trace.h"
#include "shell/frame_ticker.h"
#include "shell/panel/character_card.h"
#include "shell/panel/characters_grid.h"
#include "shell/themes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputDevice>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace trundle::panel {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Asked again for each drawn grid, so a touch screen connected later is noticed at the next draw.
bool touchScreen() {
    for (const QInputDevice* d : QInputDevice::devices())
        if (d->type() == QInputDevice::DeviceType::TouchScreen) return true;
    return false;
}

// Walks up from the parent of `w` to the nearest enclosing scroll area. Null when there is none,
// and revealing a card then does nothing.
QScrollArea* scrollAreaOf(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) return area;
    return nullptr;
}

}  // namespace

CharactersPage::CharactersPage(PageContext& ctx) : ctx_(ctx) {}

CharactersPage::~CharactersPage() {
    detach();
}

// Reached both from the destructor and from the end of the body, in either order. The flag lets
// the first call through and makes the second do nothing.
void CharactersPage::detach() {
    if (!attached_) return;
    attached_ = false;
    logic().detachPage(this);
}

QString CharactersPage::build(QWidget& body) {
    const theme::Tokens& t = ctx_.tokens;
    QColor ink = toQColor(t.text);
    auto* column = new QVBoxLayout(&body);
    column->setContentsMargins(0, 0, 12, 10);
    column->setSpacing(12);

    auto* toolbar = new QHBoxLayout();
    toolbar->setSpacing(8);
    search_ = new QLineEdit();
    search_->setObjectName("charactersSearch");
    search_->setClearButtonEnabled(true);
    search_->addAction(ctx_.icons.icon("search", toQColor(t.muted)), QLineEdit::LeadingPosition);
    search_->setPlaceholderText(ctx_.t("chars.search"));
    search_->setAccessibleName(ctx_.t("chars.search"));
    // The stored query is put back before the signals are connected, so restoring it is not
    // reported to the logic as a new search.
    search_->setText(qs(ctx_.logic.state().query));
    // textEdited comes from the user's typing and not from setText() or clear(). With guard_ as
    // context the connection ends with the page, even if the widget lives longer.
    QObject::connect(search_, &QLineEdit::textEdited, &guard_, [this](const QString& text) {
        logic().setQuery(text.toStdString());
    });
    // The clear button changes the text without an edit signal.
    QObject::connect(search_, &QLineEdit::textChanged, &guard_, [this](const QString& text) {
        // Nothing is sent when the stored query is already empty.
        if (text.isEmpty() && !ctx_.logic.state().query.empty()) logic().setQuery("");
    });
    toolbar->addWidget(search_, 1);
    import_ = new QPushButton(ctx_.icons.icon("upload", toQColor(t.onAccent)), ctx_.t("chars.import"));
    import_->setObjectName("primary");
    import_->setAccessibleName(import_->text());
    import_->setIconSize(QSize(16, 16));
    QObject::connect(import_, &QPushButton::clicked, &guard_, [this] { logic().importInteractive(); });
    toolbar->addWidget(import_);
    folder_ = new QPushButton(ctx_.icons.icon("folder", ink), ctx_.t("chars.openFolder"));
    folder_->setAccessibleName(folder_->text());
    folder_->setIconSize(QSize(16, 16));
    QObject::connect(folder_, &QPushButton::clicked, &guard_, [this] { logic().openFolder(); });
    toolbar->addWidget(folder_);
    for (auto* b : {import_, folder_}) b->setCursor(Qt::PointingHandCursor);
    column->addLayout(toolbar);

    auto* hint = new QLabel(ctx_.t("chars.hint"));
    hint->setObjectName("charactersHint");
    hint->setWordWrap(true);
    column->addWidget(hint);

    grid_ = new CharactersGrid();
    grid_->reveal = [](QWidget* w) {
        if (QScrollArea* area = scrollAreaOf(w)) area->ensureWidgetVisible(w, 10, 10);
    };
    column->addWidget(grid_);

    empty_ = new QWidget();
    empty_->setObjectName("charactersEmpty");
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setContentsMargins(0, 24, 0, 0);
    emptyTitle_ = new QLabel();
    emptyTitle_->setObjectName("sectionTitle");
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyTitle_->setWordWrap(true);
    emptyText_ = new QLabel();
    emptyText_->setObjectName("emptyText");
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    emptyButton_ = new QPushButton();
    emptyButton_->setCursor(Qt::PointingHandCursor);
    QObject::connect(emptyButton_, &QPushButton::clicked, &guard_, [this] {
        // The button has two jobs, chosen by the kind of emptiness last drawn: with no match it
        // clears the search and shows all, otherwise it starts an import. clear() gives no edit
        // signal, so the query is reset through the textChanged handler above.
        if (emptyKind_ == GridModel::Empty::NoMatch) {
            search_->clear();
            logic().showAll();
        } else {
            logic().importInteractive();
        }
    });
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptyText_);
    emptyColumn->addWidget(emptyButton_, 0, Qt::AlignHCenter);
    empty_->hide();
    column->addWidget(empty_);
    column->addStretch(1);

    // The logic draws into this page while its widgets live.
    QObject::connect(&body, &QObject::destroyed, &guard_, [this] { detach(); });
    attached_ = true;
    // Comes last because drawGrid() and the show methods use the widgets made above.
    logic().attachPage(this);
    return ctx_.t("chars.title");
}

// Null for an index outside the grid and also for a card that is still waiting for its batch; the
// show methods tell the two apart by the size of pending_.
CharacterCard* CharactersPage::card(int index) const {
    const auto& cards = grid_->cards();
    if (index < 0 || index >= static_cast<int>(cards.size())) return nullptr;
    return cards[static_cast<std::size_t>(index)];
}

// Starts a new grid: the models and an empty pending slot for each must be in place before
// makeCards() runs, since it reads both by index.
void CharactersPage::drawGrid(const GridModel& grid) {
    touch_ = touchScreen();
    models_ = grid.cards;
    pending_.assign(models_.size(), Pending{});
    // A batch still scheduled for the previous grid carries the old number and will stop when it
    // sees this one.
    ++drawn_;
    pictured_ = 0;
    usableCards_ = static_cast<int>(std::count_if(models_.begin(), models_.end(),
                                                  [](const CardModel& c) { return c.usable; }));
    grid_->setCards({});
    // The tab chain restarts at the toolbar's last button; the old value may be a control of a
    // card that has just been given up for deletion.
    lastTab_ = folder_;
    // With 20 models, 8 cards are made here, then 8 and 4 in later turns.
    makeCards(FIRST_CARDS);
    emptyKind_ = grid.empty;
    empty_->setVisible(grid.empty != GridModel::Empty::None);
    emptyTitle_->setText(qs(grid.emptyTitle));
    emptyText_->setText(qs(grid.emptyText));
    emptyText_->setVisible(!grid.emptyText.empty());
    bool importing = grid.empty == GridModel::Empty::NoCharacters;
    emptyButton_->setText(qs(grid.emptyButton));
    emptyButton_->setAccessibleName(qs(grid.emptyButton));
    emptyButton_->setObjectName(importing ? "primary" : "");
    emptyButton_->setIcon(importing ? ctx_.icons.icon("upload", toQColor(ctx_.tokens.onAccent))
                                    : QIcon());
    // The style sheet picks rules by object name but does not notice a changed name by itself;
    // unpolish and polish make it match again.
    emptyButton_->style()->unpolish(emptyButton_);
    emptyButton_->style()->polish(emptyButton_);
}

// The actions hold copies of the index and the id, not references into models_, which the next
// drawGrid() replaces. Toggle and hover go by position in the drawn grid, the others by character.
CharacterCard* CharactersPage::newCard(std::size_t i) {
    int index = static_cast<int>(i);
    std::string id = models_[i].id;
    CharacterCard::Actions actions;
    actions.toggle = [this, index] { logic().toggleCard(index); };
    actions.add = [this, id] { logic().addCharacter(id); };
    actions.remove = [this, id] { logic().removeCharacter(id); };
    actions.star = [this, id] { logic().toggleFavorite(id); };
    actions.settings = [this, id] { logic().openSettings(id); };
    actions.hover = [this, index](bool on) { logic().hover(index, on); };
    auto* card = new CharacterCard(models_[i], std::move(actions), ctx_.tokens, ctx_.icons);
    card->setTouchScreen(touch_);
    return card;
}

// Continues after the cards already in the grid, so the same call serves the first batch and the
// later ones. It returns without scheduling more when none are left.
void CharactersPage::makeCards(std::size_t count) {
    std::size_t from = grid_->cards().size();
    std::size_t to = std::min(models_.size(), from + count);
    if (from >= to) return;
    std::vector<CharacterCard*> cards;
    for (std::size_t i = from; i < to; ++i) cards.push_back(newCard(i));
    grid_->appendCards(std::move(cards));
    // Runs after appendCards() because setTabOrder() needs both widgets in the same window, and a
    // new card has no parent until then.
    for (std::size_t i = from; i < to; ++i) {
        CharacterCard* c = grid_->cards()[i];
        // Tab order follows the reading order: the toolbar, then card by card with its controls.
        for (QWidget* w : {static_cast<QWidget*>(c), static_cast<QWidget*>(c->checkBox()),
                           static_cast<QWidget*>(c->settingsButton()),
                           static_cast<QWidget*>(c->starButton()),
                           static_cast<QWidget*>(c->minusButton()),
                           static_cast<QWidget*>(c->plusButton())}) {
            // A control that is absent or takes no focus is skipped, so lastTab_ stays on one that
            // can be reached with Tab.
            if (!w || w->focusPolicy() == Qt::NoFocus) continue;
            QWidget::setTabOrder(lastTab_, w);
            lastTab_ = w;
        }
        // Applies what the logic showed before this card existed, then empties the slot so the
        // page does not hold on to the picture.
        Pending& p = pending_[i];
        if (p.controls) c->setControls(*p.controls);
        if (p.star) c->setStar(*p.star);
        if (p.picture) setPicture(*c, p.picture);
        p = Pending{};
    }
    // Keeps the empty message's button behind the cards made so far; the next batch is linked in
    // before it.
    QWidget::setTabOrder(lastTab_, emptyButton_);
    if (to < models_.size())
        FrameTicker::instance().afterFrame(&guard_, [this, drawn = drawn_] {
            // A differing number means another grid was drawn meanwhile, and that one schedules
            // its own batches.
            if (drawn == drawn_) makeCards(CARDS_PER_TURN);
        });
}

// `first` is worked out before the card takes the picture, as afterwards the card would no longer
// look empty. Replacing a picture does not count, so with 3 usable cards the trace is written when
// the third gets its first one.
void CharactersPage::setPicture(CharacterCard& c, const FramePtr& picture) {
    bool first = !c.picture() && picture;
    c.setPicture(picture);
    // For measured runs: the moment every card of the grid shows its picture.
    if (first && ++pictured_ == usableCards_)
        benchTrace("characters-grid-full");
}

// Goes straight to the card if it is made, otherwise into its pending slot. An index outside the
// drawn grid is ignored.
void CharactersPage::showPicture(int index, const FramePtr& picture) {
    if (CharacterCard* c = card(index)) return setPicture(*c, picture);
    if (index >= 0 && static_cast<std::size_t>(index) < pending_.size())
        pending_[static_cast<std::size_t>(index)].picture = picture;
}

// Before the card is made, a later call overwrites the earlier one, so the card starts with the
// latest controls.
void CharactersPage::showControls(int index, const CardControls& controls) {
    if (CharacterCard* c = card(index)) return c->setControls(controls);
    if (index >= 0 && static_cast<std::size_t>(index) < pending_.size())
        pending_[static_cast<std::size_t>(index)].controls = controls;
}

void CharactersPage::showStar(int index, const StarModel& star) {
    if (CharacterCard* c = card(index)) return c->setStar(star);
    if (index >= 0 && static_cast<std::size_t>(index) < pending_.size())
        pending_[static_cast<std::size_t>(index)].star = star;
}

void CharactersPage::openCharacterSettings(const std::string& id) {
    // The qualifier is needed: the plain name would find this member instead of the free function.
    // When that function returns false, the id is logged.
    if (!panel::openCharacterSettings(ctx_.logic, id))
        ctx_.logic.env().logger()("Ajustes de personaje:", id);
}

std::unique_ptr<ViewPage> makeCharactersPage(PageContext& ctx) {
    return std::make_unique<CharactersPage>(ctx);
}

}  // namespace trundle::panel
