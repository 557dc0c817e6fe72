// The characters view's widgets in the real panel frame, offscreen, over a real store: the
// page, the rail's favourites box and the drop overlay, driven through their widgets and
// checked in the logic and in pixels. Pictures are decoded on the real worker threads.
#include "characters_world.h"
#include "model/events.h"
#include "roles/controller.h"
#include "shell/panel/character_card.h"
#include "shell/panel/characters_grid.h"
#include "shell/panel/characters_page.h"
#include "shell/panel/chrome.h"
#include "shell/panel/drop_overlay.h"
#include "shell/panel/favorites_box.h"
#include "shell/panel/panel_frame.h"
#include "shell/role_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace trundle::panel {
namespace {

using trundle::testing::definitionJson;

// A store written by hand, then the real panel window on it.
struct Window : trundle::testing::FlowWorld {
    std::unique_ptr<RoleWindow> window;
    std::unique_ptr<PanelLogic> logic;
    std::unique_ptr<PanelFrame> frame;
    // What the bus tap has seen since open(), in order, as event name and payload; sentNamed()
    // filters it.
    std::vector<std::pair<std::string, Json>> sent;

    trundle::testing::FlowWorld& files = *this;
    void add(const std::string& id, const std::string& json) {
        trundle::testing::writeCharacter(store(), id, json);
    }
    // Seeds the store and sets the tap before the logic is built, so both are in place when it
    // starts, then runs the frame and returns once the pictures have arrived. Tests here add
    // characters and preset favourites or pets before calling it.
    void open(int width = 980) {
        files.world.store->set("welcomeDone", "1", "test");
        files.world.bus.setTap([this](const std::string& n, const Json& p) { sent.emplace_back(n, p); });
        window = std::make_unique<RoleWindow>("panel", panelWindowOptions());
        RoleEnv& env = window->env();
        env.bus = &files.world.bus;
        env.store = files.world.store.get();
        env.commands = &files.world.commands;
        env.log = &files.world.log;
        // One fake clock serves as wall time, steady time and timers, so a single advance() moves
        // all three together.
        env.wall = &files.world.time;
        env.clock = &files.world.time;
        env.timers = &files.world.time;  // previews step when the test says
        env.random = &files.world.random;
        logic = std::make_unique<PanelLogic>(env, std::vector<std::string>{"es-ES"});
        frame = std::make_unique<PanelFrame>(*window, *logic);
        logic->run(*frame);
        window->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns the window
        window->resize(width, 680);
        window->show();
        settle();
        waitForPictures();
    }
    // The frame was given the window and the logic, and the logic the window's env, so they go in
    // the reverse order of their making. Doing it here also keeps `sent` alive meanwhile: as the
    // last member it would otherwise be destroyed first, while the tap can still write to it.
    ~Window() {
        frame.reset();
        logic.reset();
        window.reset();
    }
    // Qt's queue, then the program's own loop, then Qt's queue again, because work drained in the
    // middle can post new Qt events. It does not wait for a picture still being decoded;
    // waitForPictures() polls for that.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        files.world.loop.drain();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    CharactersLogic& characters() { return logic->part<CharactersLogic>(); }
    // Null when the frame shows another page, and cards() does not check, so both are for use
    // while the characters view is up.
    CharactersPage* page() const { return dynamic_cast<CharactersPage*>(frame->page()); }
    const std::vector<CharacterCard*>& cards() const { return page()->grid()->cards(); }
    FavoritesBox* favorites() const { return frame->rail()->favorites(); }
    // Pictures come back from the workers through the event loop.
    void waitForPictures() {
        // Real time, not the fake clock, because the decoding runs on real threads. After ten
        // seconds it gives up without failing; the test's own check on the picture then reports
        // it.
        QElapsedTimer t;
        t.start();
        auto done = [this] {
            // An unusable character is not waited for. Favourite rows have no such exemption: one
            // that stays without a thumbnail uses up the whole ten seconds.
            for (CharacterCard* c : cards())
                if (c->model().usable && !c->picture()) return false;
            for (FavoriteRowButton* r : favorites()->rows())
                if (!r->row().thumbnail) return false;
            return true;
        };
        while (!done() && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            files.world.loop.drain();
        }
        settle();
    }
    // Moves the fake clock by exactly one preview period, then lets the new frame reach the card.
    void step() {
        files.world.time.advance(PREVIEW_STEP_MS);
        settle();
    }
    // A payload that is a JSON string comes back bare, as g; any other kind comes back as its JSON
    // text.
    std::vector<std::string> sentNamed(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& [n, p] : sent)
            if (n == name) out.push_back(p.is_string() ? p.get<std::string>() : p.dump());
        return out;
    }
};

// Columns of red (the frame's left edge) and of blue inside an image, as x ranges.
struct Span {
    // Both ends are inclusive, so a width is last - first + 1; -1 means the colour was not found.
    int first = -1, last = -1;
};
// The limits fit the fixture's two colours: 220,20,20 counts as red and 40,40,200 as blue. An even
// blend of them, 130,30,110, is neither, so a smoothed edge shows up as a gap between the spans.
std::pair<Span, Span> redAndBlue(const QImage& img) {
    Span red, blue;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            Span* s = c.red() > 180 && c.blue() < 80    ? &red
                      : c.blue() > 150 && c.red() < 80 ? &blue
                                                       : nullptr;
            if (!s) continue;
            // Each row starts again at x = 0, so a later row can still move the first column to
            // the left.
            if (s->first < 0 || x < s->first) s->first = x;
            s->last = std::max(s->last, x);
        }
    return {red, blue};
}

QImage grab(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(CharactersGridLayout, ColumnsOf148PixelsTenApart) {
    struct Case {
        int width, columns;
    };
    // n columns need 148n + 10(n - 1) pixels: 306 for two, 464 for three. One pixel less drops a
    // column, and 100 still gives one, the minimum. At 1264 eight fit, since they need 1254.
    const Case cases[] = {{100, 1}, {148, 1}, {305, 1}, {306, 2}, {463, 2}, {464, 3}, {800, 5}, {1264, 8}};
    for (const auto& c : cases) EXPECT_EQ(CharactersGrid::columnsFor(c.width), c.columns) << c.width;

    Window w;
    // Twelve cards make sure of a second row: even a grid as wide as the largest window, 1400,
    // would hold only eight columns, so cards[cols] exists.
    for (int i = 0; i < 12; ++i) w.add("c" + std::to_string(i), definitionJson("C" + std::to_string(i)));
    w.open();
    std::vector<int> seen;
    for (int width : {800, 1000, 1400}) {
        w.window->resize(width, 680);
        w.settle();
        CharactersGrid* grid = w.page()->grid();
        // Worked out from the width the grid really got, since the window's width is shared with
        // the rest of the frame.
        int cols = CharactersGrid::columnsFor(grid->width());
        seen.push_back(cols);
        EXPECT_EQ(grid->columns(), cols);
        const auto& cards = grid->cards();
        ASSERT_EQ(cards.size(), 12u);
        EXPECT_GE(cards[0]->width(), CharactersGrid::MIN_COLUMN) << width;
        // QRect::right() is the last pixel inside, hence the extra 1: a card at 0 that is 148 wide
        // ends at 147, and the next at 158 leaves 158 - 147 - 1 = 10.
        EXPECT_EQ(cards[1]->x() - cards[0]->geometry().right() - 1, CharactersGrid::GAP);
        EXPECT_EQ(cards[static_cast<std::size_t>(cols)]->x(), 0) << "second row starts at the left";
        EXPECT_GT(cards[static_cast<std::size_t>(cols)]->y(), cards[0]->y());
    }
    // Strictly growing counts show that the resizes really changed the layout and did not check
    // the same one three times.
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(seen[1], seen[2]);
}

// Both characters get the same PNG, red on its left; only "facing" differs. Red on the right
// therefore proves the picture was flipped when shown.
TEST(CharactersCardPictures, LeftFacingCharactersAreMirroredOnCardsAndInFavourites) {
    Window w;
    w.add("l", definitionJson("Lefty", 1, 0, "left"));
    w.add("r", definitionJson("Righty", 1, 0, "right"));
    w.files.world.store->set("favorites", R"(["l","r"])", "test");
    w.open();
    ASSERT_EQ(w.cards().size(), 2u);
    for (CharacterCard* card : w.cards()) {
        ASSERT_NE(card->picture(), nullptr);
        auto [red, blue] = redAndBlue(grab(card->stage()));
        ASSERT_GE(red.first, 0);
        ASSERT_GE(blue.first, 0);
        // The frame is 6×8 shown 76 px high: one source column is 9 or 10 screen pixels,
        // with no blended columns between them (nearest-neighbour sampling).
        int redWidth = red.last - red.first + 1;
        int blueWidth = blue.last - blue.first + 1;
        // 76 / 8 is 9.5 screen pixels per source pixel, and 6 columns of 9.5 make 57.
        EXPECT_NEAR(redWidth + blueWidth, 57, 1) << card->model().id;
        // The spans must touch exactly: a blended column between them would count as neither
        // colour and break the equality.
        if (card->model().id == "l")
            EXPECT_EQ(red.first, blue.last + 1) << "red edge on the right";
        else
            EXPECT_EQ(red.last + 1, blue.first) << "red edge on the left";
        EXPECT_TRUE(redWidth == 9 || redWidth == 10) << redWidth;
    }
    const auto& rows = w.favorites()->rows();
    ASSERT_EQ(rows.size(), 2u);
    for (FavoriteRowButton* row : rows) {
        ASSERT_NE(row->row().thumbnail, nullptr);
        // The row is grabbed whole, with its text and background, so only the order of the colours
        // is compared, not their widths.
        auto [red, blue] = redAndBlue(grab(row));
        ASSERT_GE(red.first, 0);
        if (row->row().id == "l")
            EXPECT_GT(red.first, blue.first);
        else
            EXPECT_LT(red.last, blue.first);
    }
}

TEST(CharactersCardPreview, StepsOnlyWhileHoveredOrOn) {
    Window w;
    w.add("pip", definitionJson("Pip", 1, 4));
    w.open();
    CharacterCard* card = w.page()->card(0);
    ASSERT_NE(card, nullptr);
    // Compared by pointer below: "idle again" means the very same frame object, not just equal
    // pixels.
    FramePtr idle = card->picture();
    ASSERT_NE(idle, nullptr);
    auto advance = [&] {
        w.step();
        return card->picture();
    };
    EXPECT_EQ(advance(), idle) << "still while the pointer is away";
    EXPECT_FALSE(card->settingsShown());
    // There is no real pointer offscreen, so hovering is made by sending the enter and leave
    // events to the card by hand.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(card, &enter);
    QElapsedTimer t;
    t.start();
    // The walk's frames are loaded in real time while the fake clock stands still, so this waits
    // for them first; stepping earlier could find no walk frame to show.
    while (!w.characters().previews().record(0)->walkLoaded && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    FramePtr a = advance();
    FramePtr b = advance();
    EXPECT_NE(a, idle);
    EXPECT_NE(b, a) << "the walk steps every 150 ms";
    EXPECT_TRUE(card->settingsShown()) << "the settings button shows on hover";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    EXPECT_EQ(advance(), idle);
    EXPECT_EQ(advance(), idle);
    EXPECT_FALSE(card->settingsShown());
    // On: it plays without the pointer, and the settings button stays.
    w.files.world.bus.emit(events::PETS, Json{{"counts", {{"pip", 1}}}, {"max", 10}});
    w.settle();
    // The pointer has already left, so it is the count of 1 for pip in the event that keeps the
    // preview moving.
    EXPECT_NE(advance(), idle);
    EXPECT_TRUE(card->settingsShown());
    // The settings button opens the character's own dialog over the panel.
    ASSERT_EQ(w.window->findChild<QWidget*>("dialogShade"), nullptr);
    card->settingsButton()->click();
    w.settle();
    EXPECT_NE(w.window->findChild<QWidget*>("dialogShade"), nullptr);
}

TEST(CharactersCardKeyboard, ArrowsMoveBetweenCardsAndSpaceToggles) {
    Window w;
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g"}) w.add(id, definitionJson(id));
    // At 900 pixels at most five columns fit, as a sixth needs 938. Right to card 1 and then down
    // to 1 + 5 = 6 thus stays within the seven cards.
    w.open(900);
    int cols = w.page()->grid()->columns();
    ASSERT_GE(cols, 2);
    ASSERT_LT(cols, 7);
    w.window->activateWindow();
    // A widget has the focus only while its window is the active one, so this must come before
    // setFocus() and the hasFocus() checks.
    QApplication::setActiveWindow(w.window.get());
    const auto& cards = w.cards();
    cards[0]->setFocus();
    std::size_t at = 0;
    struct Case {
        Qt::Key key;
        int move;
    };
    // With five columns the path is 0, 1, 6, 5, 0, and the last Left stays on 0: the first card
    // does not wrap round.
    const Case cases[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, cols}, {Qt::Key_Left, -1},
                          {Qt::Key_Up, -cols}, {Qt::Key_Left, 0}};
    for (const auto& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // The key goes to whatever holds the focus, so each step starts where the last one really
        // landed, while `at` is counted separately.
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        at = static_cast<std::size_t>(static_cast<int>(at) + c.move);
        EXPECT_TRUE(cards[at]->hasFocus()) << "after key " << c.key << " expected card " << at;
    }
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // Sent straight to the seventh card, though the focus is on the first.
    QApplication::sendEvent(cards[6], &space);
    w.settle();
    EXPECT_EQ(w.sentNamed(events::ADD), std::vector<std::string>{"g"});
    // Spoken names of the card's controls.
    CharacterCard* g = w.page()->card(6);
    EXPECT_EQ(g->checkBox()->accessibleName(), "g");
    EXPECT_TRUE(g->checkBox()->isChecked());
    EXPECT_EQ(g->stepper()->accessibleName(), "g en pantalla");
    EXPECT_EQ(g->minusButton()->accessibleName(), "Quitar uno de g");
    EXPECT_EQ(g->plusButton()->accessibleName(), "Añadir otro g");
    EXPECT_EQ(g->settingsButton()->accessibleName(), "Ajustes de g");
    EXPECT_EQ(g->starButton()->accessibleName(), "Marcar g como favorito");
    // No settle() before the checks: the star's name, its state and the favourites row all change
    // within the click.
    g->starButton()->click();
    EXPECT_EQ(g->starButton()->accessibleName(), "Quitar g de favoritos");
    EXPECT_TRUE(g->starButton()->isChecked());
    ASSERT_EQ(w.favorites()->rows().size(), 1u);
    FavoriteRowButton* row = w.favorites()->rows()[0];
    EXPECT_EQ(row->accessibleName(), "Añadir g");
    // The row adds from the keyboard and keeps the focus.
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Space);
    w.settle();
    EXPECT_EQ(w.sentNamed(events::ADD), (std::vector<std::string>{"g", "g"}));
    // The same row object as before: the row is updated in place, since a rebuilt one would have
    // lost the focus.
    EXPECT_EQ(w.favorites()->rows()[0], row);
    EXPECT_TRUE(row->hasFocus());
    // The minus button takes a pet away again.
    g->minusButton()->click();
    w.settle();
    EXPECT_EQ(w.sentNamed(events::REMOVE_ONE), std::vector<std::string>{"g"});
    // Two were added, one by the card and one by the row, so the first removal leaves one and the
    // box stays ticked; the second brings it to none.
    EXPECT_TRUE(w.page()->card(6)->checkBox()->isChecked());
    g->minusButton()->click();
    w.settle();
    EXPECT_FALSE(w.page()->card(6)->checkBox()->isChecked());
}

TEST(CharactersPageMessages, NoMatchAndShowAll) {
    Window w;
    w.add("pip", definitionJson("Pip"));
    w.open();
    // isHidden() asks about the widget itself, whatever the state of its parents.
    EXPECT_TRUE(w.page()->emptyMessage()->isHidden());
    w.page()->searchBox()->setFocus();
    // The leading space is part of the test: the query in the state must keep it just as typed.
    QTest::keyClicks(w.page()->searchBox(), " zz");  // typed, one keystroke at a time
    w.settle();
    EXPECT_EQ(w.logic->state().query, " zz");
    EXPECT_FALSE(w.page()->emptyMessage()->isHidden());
    EXPECT_TRUE(w.cards().empty());
    EXPECT_EQ(w.page()->emptyButton()->text(), "Ver todos");
    w.page()->emptyButton()->click();
    w.settle();
    EXPECT_EQ(w.page()->searchBox()->text(), "");
    EXPECT_EQ(w.cards().size(), 1u);
    EXPECT_TRUE(w.page()->emptyMessage()->isHidden());
}

// A long list is made a batch of cards per turn of the event loop. What the logic shows on a
// card before it exists (its picture, its controls, its star) is there when it is made; a
// redraw drops the batches of the old list; Tab still goes through the cards in order.
TEST(CharactersGridBatches, LateCardsGetWhatWasShownAndKeepTheTabOrder) {
    Window w;
    const int total = 30;
    for (int i = 0; i < total; ++i)
        w.add("c" + std::to_string(i), definitionJson("C" + std::to_string(i)));
    w.files.world.store->set("favorites", R"(["c29"])", "test");
    // Only c29 is both a favourite and on screen, so the checks below also catch a state that
    // lands on the wrong card.
    w.files.world.store->set("pets", R"(["c29"])", "test");
    w.open();
    ASSERT_EQ(w.cards().size(), static_cast<std::size_t>(total));

    // A redraw: the first batch now, the rest later, each with the state the logic sent.
    w.page()->searchBox()->setFocus();
    // "c" matches all thirty, so the list stays the same but its cards are made anew.
    QTest::keyClicks(w.page()->searchBox(), "c");
    // Checked before the event loop turns, so only the batch made within the keystroke is there.
    ASSERT_EQ(w.cards().size(), CharactersPage::FIRST_CARDS);
    std::size_t made = w.cards().size();
    while (made < static_cast<std::size_t>(total)) {
        QCoreApplication::processEvents();
        // This also ends the loop: a turn that adds nothing fails the test instead of spinning for
        // ever.
        ASSERT_GT(w.cards().size(), made) << "every turn makes a batch";
        ASSERT_LE(w.cards().size() - made, CharactersPage::CARDS_PER_TURN);
        made = w.cards().size();
    }
    for (CharacterCard* card : w.cards()) {
        bool on = card->model().id == "c29";
        // Nothing waits for pictures after the redraw; those decoded during open() must be handed
        // to the new cards.
        EXPECT_TRUE(card->picture()) << card->model().id;
        EXPECT_EQ(card->checkBox()->isChecked(), on) << card->model().id;
        EXPECT_EQ(card->starButton()->isChecked(), on) << card->model().id;
    }
    // Tab order: the toolbar, each card's check box in grid order, then the empty message's button.
    std::vector<CharacterCard*> visited;
    // The focus chain is a ring, so the walk needs an end. The empty message's button is that
    // mark, and coming back to the folder button means it was missed.
    for (QWidget* f = w.page()->folderButton()->nextInFocusChain();
         f && f != w.page()->emptyButton(); f = f->nextInFocusChain()) {
        for (CharacterCard* card : w.cards())
            if (f == card->checkBox()) visited.push_back(card);
        ASSERT_NE(f, w.page()->folderButton()) << "the chain never reached the empty button";
        if (f->isVisible() && (f->focusPolicy() & Qt::TabFocus)) {
            ASSERT_TRUE(w.page()->grid()->isAncestorOf(f))
                << "Tab leaves the grid for " << f->metaObject()->className();
        }
    }
    // Compares pointers in order, so a card that is skipped, repeated or out of place fails.
    EXPECT_EQ(visited, w.cards());

    // A narrower query while the batches of the whole list are pending: its 11 cards, each
    // with its own state.
    w.page()->searchBox()->clear();
    ASSERT_EQ(w.cards().size(), CharactersPage::FIRST_CARDS);
    // Two keystrokes with no turn between: "c" starts the full list once more and "c2" replaces
    // it, so batches of older lists are still waiting when the short list is drawn.
    QTest::keyClicks(w.page()->searchBox(), "c2");  // c2 and c20 to c29
    // Gives those leftovers time to run; a card from an old list would push the count above 11.
    w.settle();
    w.settle();
    ASSERT_EQ(w.cards().size(), 11u);
    for (CharacterCard* card : w.cards()) {
        bool on = card->model().id == "c29";
        // rfind() from position 0 can match only at the start, so this means "begins with c2".
        EXPECT_EQ(card->model().id.rfind("c2", 0), 0u) << card->model().id;
        EXPECT_TRUE(card->picture()) << card->model().id;
        EXPECT_EQ(card->checkBox()->isChecked(), on) << card->model().id;
    }
}

TEST(CharactersDrop, TheOverlayIgnoresThePointerAndDropsKeepTheirOrder) {
    QWidget window;
    window.resize(600, 400);
    // The overlay reads the tokens through a reference, so they are declared before it and outlive
    // it. The window comes first for the same reason.
    theme::Tokens tokens;
    DropOverlay overlay(&window, [&]() -> const theme::Tokens& { return tokens; },
                        [] { return std::pair{QString("a"), QString("b")}; });
    std::vector<std::string> got;
    DropTarget target(&window, &overlay, [&](std::vector<std::string> p) { got = std::move(p); });
    window.show();
    // The overlay covers the whole window, so without this attribute it would take the pointer
    // from everything beneath it.
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(overlay.geometry(), window.rect());
    QMimeData mime;
    // b before a, and a name with a space: the result must be neither sorted nor left
    // percent-encoded.
    mime.setUrls({QUrl::fromLocalFile("/tmp/b.zip"), QUrl::fromLocalFile("/tmp/a folder")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // In a real drag, Qt delivers the drop only to a widget that accepted the drag before it.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(overlay.isVisible());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/b.zip", "/tmp/a folder"}));
}

}  // namespace
}  // namespace trundle::panel
