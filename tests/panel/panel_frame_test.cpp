// The panel's frame offscreen, driven through its widgets and checked in the logic: width
// rules, focus, the fade, the dock, the welcome pages, the help view, the language switch.
#include "fake_shell.h"
#include "panel/panel_logic.h"
#include "roles/controller.h"
#include "model/events.h"
#include "shell/panel/backdrop.h"
#include "shell/panel/characters_page.h"
#include "shell/panel/chrome.h"
#include "shell/panel/fade_effect.h"
#include "shell/panel/panel_frame.h"
#include "shell/role_window.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace trundle::panel {
namespace {

// Runs the real window, logic and frame over a fake world, so a click or key press travels through
// the widgets into the logic and back to what the widgets show. The constructor fills the store
// and the command table, taps the bus into sent, points the window's env at the world, and then
// builds logic and frame and runs them. Tests act on a widget, the logic or the bus, call settle()
// to let both event loops finish, and compare the widgets with the logic's state. The fade effect
// and the galaxy layer are painted into images and checked by pixel instead.
struct Panel {
    fake::World world;
    std::unique_ptr<RoleWindow> window;
    std::unique_ptr<PanelLogic> logic;
    std::unique_ptr<PanelFrame> frame;
    std::vector<std::pair<std::string, Json>> sent;

    // The page as it stood when run() returned, before any event was handled; null means that the
    // view was put off.
    ViewPage* pageAfterRun = nullptr;

    // By default the welcome counts as done and the panel opens on the characters view; an empty
    // list gives a first start.
    explicit Panel(std::vector<std::pair<std::string, std::string>> stored = {{"welcomeDone", "1"}},
                   bool shownFirst = false) {
        // Stored before the logic exists, so that it starts up with these values already in place.
        for (const auto& [k, v] : stored) world.store->set(k, v, "test");
        // The character's document travels as text inside the list record, hence the dump() below.
        Json doc = {{"id", "zed"}, {"name", "Zed"}, {"animations", {{"idle", {{"frames", {"a.png"}}}}}}};
        Json list = Json::array({Json{{"id", "zed"}, {"json", doc.dump()}}});
        world.commands.add("list_characters", {},
                           [list](const Json&) { return CommandResult::ok(list); });
        world.bus.setTap([this](const std::string& n, const Json& p) { sent.emplace_back(n, p); });
        window = std::make_unique<RoleWindow>("panel", panelWindowOptions());
        // A reference, so the pointers are set in the window's own env. They point into world,
        // which is declared first and so outlives the window.
        RoleEnv& env = window->env();
        env.bus = &world.bus;
        env.store = world.store.get();
        env.commands = &world.commands;
        env.log = &world.log;
        env.wall = &world.time;
        env.random = &world.random;
        logic = std::make_unique<PanelLogic>(env, std::vector<std::string>{"en-US"});
        frame = std::make_unique<PanelFrame>(*window, *logic);
        window->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns the window
        // Showing before or after run() is the whole difference between the two starts that the
        // first test compares.
        if (shownFirst) window->show();
        logic->run(*frame);
        // Taken before the loop turns; after settle() both kinds of start have a page and could
        // not be told apart.
        pageAfterRun = frame->page();
        window->show();
        world.loop.drain();
        settle();
    }
    // Frame goes first because it was built on references to the other two. Left to themselves the
    // members would die in reverse order, with sent before the frame; resetting here keeps sent
    // alive for an event tapped during the teardown.
    ~Panel() {
        frame.reset();
        logic.reset();
        window.reset();
    }
    // One handled event can post another, such as a resize that leads to a layout and then a
    // paint, so Qt gets several rounds before the fake loop is drained. Work that this drain posts
    // back to Qt waits for the next settle().
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        world.loop.drain();
    }
    // The height stays the same, so that a test of the width rules varies one thing.
    void resize(int w) {
        window->resize(w, 680);
        settle();
    }
};

// In the program the window is on screen before the panel is built: its view then waits for
// the frame's first paint, so that the two never share one turn of the loop.
TEST(PanelFrame, AWindowOnScreenGetsItsViewOnceTheFrameHasPainted) {
    Panel shown({{"welcomeDone", "1"}}, true);
    // Null here shows that run() returned without building the view, although the page exists once
    // the constructor has settled.
    EXPECT_EQ(shown.pageAfterRun, nullptr);
    ASSERT_NE(shown.frame->page(), nullptr);
    EXPECT_NE(dynamic_cast<CharactersPage*>(shown.frame->page()), nullptr);
    auto* search = shown.window->findChild<QLineEdit*>("charactersSearch");
    EXPECT_TRUE(search->isVisible());
    // The view was held back from painting for one frame only.
    EXPECT_TRUE(search->updatesEnabled());
    Panel hidden;
    EXPECT_NE(hidden.pageAfterRun, nullptr) << "a window not yet shown builds its view at once";
}

TEST(PanelFrame, WidthRules) {
    Panel p;
    struct Case {
        int width;
        bool pillText;
        bool note;
    };
    // The widths sit on both sides of each limit: the pill text needs more than 980, so 981 shows
    // it and 980 does not; the note needs more than 900, so 901 shows it and 900 does not.
    for (Case c : {Case{981, true, true}, Case{980, false, true}, Case{901, false, true},
                   Case{900, false, false}}) {
        SCOPED_TRACE(c.width);
        p.resize(c.width);
        // Had the window refused the size, for instance through a minimum width, the checks below
        // would test another width than the one named.
        ASSERT_EQ(p.window->width(), c.width);
        EXPECT_EQ(!p.frame->topBar()->youtube->text().isEmpty(), c.pillText);
        EXPECT_EQ(!p.frame->topBar()->kofi->text().isEmpty(), c.pillText);
        EXPECT_EQ(p.frame->topBar()->note->isVisible(), c.note);
        // The symbol and the spoken name stay.
        EXPECT_FALSE(p.frame->topBar()->youtube->icon().isNull());
        EXPECT_FALSE(p.frame->topBar()->youtube->accessibleName().isEmpty());
    }
}

TEST(PanelFrame, RailClickShowsTheViewAndPutsTheFocusOnItsTitle) {
    Panel p;
    p.window->activateWindow();
    // The panel opens on characters, so starting with help makes each click a real change of view.
    for (const char* view : {"help", "settings", "characters"}) {
        SCOPED_TRACE(view);
        QPushButton* b = p.frame->rail()->navButton(view);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        p.settle();
        EXPECT_EQ(p.logic->state().view, view);
        ASSERT_NE(p.frame->title(), nullptr);
        // Asks the window for its own focus child, which Qt remembers even while the window is not
        // the active one.
        EXPECT_EQ(p.window->focusWidget(), p.frame->title());
        // Compares every rail button, so a highlight left on the previous view fails too.
        for (QPushButton* n : p.frame->rail()->nav) EXPECT_EQ(n->isChecked(), n == b);
    }
    // Keyboard: Space on a focused rail button navigates too.
    QPushButton* help = p.frame->rail()->navButton("help");
    help->setFocus();
    QTest::keyClick(help, Qt::Key_Space);
    p.settle();
    EXPECT_EQ(p.logic->state().view, "help");
}

TEST(PanelFrame, TabGoesInVisualOrder) {
    Panel p;
    p.logic->goTo("characters");
    p.settle();
    std::vector<QWidget*> order;
    QWidget* w = p.frame->topBar()->youtube;
    // Walks Qt's focus chain from the first pill until it comes round to the first widget listed.
    // The cap of 200 steps ends the walk if the chain never leads back there.
    for (int i = 0; i < 200 && (order.empty() || w != order.front()); ++i) {
        // The chain also holds hidden widgets and ones that take no Tab focus; the Tab key passes
        // over them, so they are left out.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible()) order.push_back(w);
        w = w->nextInFocusChain();
    }
    // Gives the widget's place in the Tab order, or order.size() when it is not in the list.
    auto at = [&](QWidget* x) { return std::find(order.begin(), order.end(), x) - order.begin(); };
    auto* pills = p.frame->topBar();
    EXPECT_LT(at(pills->youtube), at(pills->kofi));
    EXPECT_LT(at(pills->kofi), at(pills->maximize));
    EXPECT_LT(at(pills->maximize), at(p.frame->rail()->navButton("characters")));
    EXPECT_LT(at(p.frame->rail()->navButton("help")), at(p.frame->rail()->langEs));
    EXPECT_LT(at(p.frame->rail()->langEn), at(p.frame->title()));
    EXPECT_LT(at(p.frame->title()), at(p.frame->dock()->pause));
    // A missing widget would stand at order.size(), so this proves that the pause button can be
    // reached, and with it the title and the English button, which the checks above place before
    // it.
    EXPECT_LT(at(p.frame->dock()->pause), std::ptrdiff_t(order.size()));
    // Every control there has a name a screen reader can say.
    for (QWidget* x : order)
        if (auto* b = qobject_cast<QPushButton*>(x)) {
            EXPECT_FALSE(b->accessibleName().isEmpty());
        }
}

TEST(PanelFrame, FadeRunsUnlessReducedMotionIsAsked) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        // Set before the panel is built, so that it holds from the first moment the setting can be
        // read.
        qputenv("TRUNDLE_REDUCED_MOTION", reduced ? "1" : "0");
        Panel p;
        p.logic->goTo("help");
        // Asked straight after goTo(), with no settle() between, while a fade that has begun is
        // still running.
        EXPECT_EQ(p.frame->fading(), !reduced);
        // The environment belongs to the whole process; left set, it would reach the tests that
        // run later.
        qunsetenv("TRUNDLE_REDUCED_MOTION");
    }
}

// The fade draws the faded widget and its children where they stand, at the asked opacity and
// at the device's pixel ratio, and draws nothing at 0.
TEST(FadeEffect, DrawsTheWidgetInPlaceAtItsOpacity) {
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        // Parent, content and child live on the stack in this order, so they are destroyed child
        // first and each leaves its parent before the parent goes. The other way round, Qt would
        // delete a stack object.
        QWidget parent;
        parent.resize(60, 40);
        QWidget content(&parent);
        content.setGeometry(20, 10, 30, 20);
        // Red, with a blue stripe half a pixel wide: one device pixel at a ratio of 2.
        struct Child : QWidget {
            using QWidget::QWidget;
            void paintEvent(QPaintEvent*) override {
                QPainter p(this);
                p.fillRect(rect(), Qt::red);
                p.fillRect(QRectF(0, 0, 0.5, 10), Qt::blue);
            }
        } child(&content);
        child.setGeometry(5, 5, 10, 10);
        // The widget takes ownership of the effect in setGraphicsEffect(), so the plain pointer is
        // not deleted here.
        auto* effect = new FadeEffect(&content);
        content.setGraphicsEffect(effect);
        for (double opacity : {0.0, 0.5}) {
            SCOPED_TRACE(opacity);
            effect->setOpacity(opacity);
            // Sized in device pixels, 120 by 80 at a ratio of 2. With the ratio set on the image,
            // drawing still uses the 60 by 40 logical coordinates.
            QImage image(QSize(60, 40) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            // DrawChildren without the window background keeps the parent's own fill out, so any
            // alpha found comes from the faded widget.
            parent.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The child covers (25..35, 15..25) in the parent.
            const QColor inside = image.pixelColor(QPoint(30, 20) * dpr);
            EXPECT_NEAR(inside.alphaF(), opacity, 0.02);
            // At 0 the pixel is fully transparent and has no colour to compare.
            if (opacity > 0) {
                EXPECT_EQ(inside.red(), 255);
                // The child's first pixel must be as opaque as its middle: a shifted or smoothed
                // drawing would be weaker at the edge.
                EXPECT_EQ(image.pixelColor(QPoint(25, 15) * dpr).alpha(), inside.alpha());
                if (dpr == 2.0) {
                    // Logical x 25 is device x 50. The stripe fills that one pixel and 51 is plain
                    // red again; drawn at a ratio of 1 and then enlarged, the two could not differ
                    // this sharply.
                    EXPECT_EQ(image.pixelColor(QPoint(50, 30)).blue(), 255);
                    EXPECT_EQ(image.pixelColor(QPoint(51, 30)).blue(), 0);
                }
                // One pixel left of the child, and the first one past its lower right corner: both
                // stay empty when the drawing is neither moved nor widened.
                EXPECT_EQ(image.pixelColor(QPoint(24, 15) * dpr).alpha(), 0);
                EXPECT_EQ(image.pixelColor(QPoint(35, 25) * dpr).alpha(), 0);
            }
        }
    }
}

TEST(PanelFrame, DockFollowsCountsAndPausesThroughTheLogic) {
    Panel p;
    EXPECT_TRUE(p.frame->dock()->isVisible());
    EXPECT_FALSE(p.frame->dock()->removeAll->isVisible());
    EXPECT_EQ(p.frame->dock()->text->text(), "None on screen");
    // Sent as a bus event from outside the panel; the dock learns of it through the logic.
    p.world.bus.emit(events::PETS, Json{{"counts", {{"zed", 3}}}, {"max", 10}});
    p.settle();
    EXPECT_EQ(p.frame->dock()->text->text(), "3 characters on screen");
    EXPECT_TRUE(p.frame->dock()->removeAll->isVisible());
    QTest::mouseClick(p.frame->dock()->pause, Qt::LeftButton);
    p.settle();
    EXPECT_TRUE(p.logic->settings().paused);
    EXPECT_EQ(p.frame->dock()->text->text(), "Paused");
    EXPECT_EQ(p.frame->dock()->pause->accessibleName(), "Resume");
    // The tap sees everything on the bus, so the settings record is searched for by name instead
    // of by position.
    auto settings = std::find_if(p.sent.begin(), p.sent.end(),
                                 [](const auto& e) { return e.first == events::SETTINGS; });
    ASSERT_NE(settings, p.sent.end());
    EXPECT_EQ(settings->second["paused"], true);
    QTest::mouseClick(p.frame->dock()->removeAll, Qt::LeftButton);
    p.settle();
    EXPECT_TRUE(std::any_of(p.sent.begin(), p.sent.end(),
                            [](const auto& e) { return e.first == events::CLEAR; }));
    // The dock stays under the characters view only.
    p.logic->goTo("help");
    // No settle() before this check: the dock has to be gone as soon as goTo() returns.
    EXPECT_FALSE(p.frame->dock()->isVisible());
}

TEST(PanelFrame, WelcomePagesFromFirstStartToTheCharactersView) {
    Panel p(std::vector<std::pair<std::string, std::string>>{});
    p.window->activateWindow();
    ASSERT_TRUE(p.logic->state().welcome);
    for (QPushButton* n : p.frame->rail()->nav) EXPECT_FALSE(n->isChecked());
    // Searches the body again at each call, so no button pointer is kept across a page change. A
    // null result means that the page has no such button.
    auto button = [&](const QString& text) -> QPushButton* {
        for (auto* b : p.frame->body()->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    };
    EXPECT_EQ(button("Back"), nullptr);  // from page 2 on
    // Steps count from 0 and pages from 1: the first click leads to step 1, which is page 2, and
    // the third to step 3, the last page, where Get started takes over.
    for (int page = 1; page <= 3; ++page) {
        QPushButton* next = button("Next");
        ASSERT_NE(next, nullptr) << page;
        QTest::mouseClick(next, Qt::LeftButton);
        p.settle();
        EXPECT_EQ(p.logic->state().step, page);
        // Focus on the page title.
        auto* focused = qobject_cast<QLabel*>(p.window->focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), "welcomeTitle");
    }
    EXPECT_NE(button("Back"), nullptr);
    QPushButton* start = button("Get started");
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    p.settle();
    EXPECT_FALSE(p.logic->state().welcome);
    EXPECT_EQ(p.world.store->get("welcomeDone"), "1");
    EXPECT_EQ(p.logic->state().view, "characters");
    EXPECT_TRUE(p.frame->rail()->navButton("characters")->isChecked());
}

TEST(PanelFrame, HelpViewHasEighteenClosedQuestionsInOrder) {
    Panel p;
    p.logic->goTo("help");
    p.settle();
    std::vector<QPushButton*> questions;
    for (auto* b : p.frame->body()->findChildren<QPushButton*>())
        if (b->objectName() == "faqQuestion") questions.push_back(b);
    // An ASSERT, because the loop below indexes the list and must not run on a shorter one.
    ASSERT_EQ(questions.size(), 18u);
    for (int i = 0; i < 18; ++i) {
        EXPECT_TRUE(questions[i]->text().startsWith(QString("%1. ").arg(i + 1)));
        EXPECT_FALSE(questions[i]->isChecked());
    }
    auto answers = p.frame->body()->findChildren<QLabel*>("faqAnswer");
    ASSERT_EQ(answers.size(), 18);
    for (auto* a : answers) EXPECT_FALSE(a->isVisible());
    // Question and answer are paired by index, which holds as long as both lists come back in the
    // order of the page.
    QTest::mouseClick(questions[4], Qt::LeftButton);
    p.settle();
    EXPECT_TRUE(answers[4]->isVisible());
    // Eight shortcut lines; the first two with key caps.
    EXPECT_EQ(p.frame->body()->findChildren<QLabel*>("keyCap").size(), 6);
    // Welcome again: page 1, no rail highlight.
    for (auto* b : p.frame->body()->findChildren<QPushButton*>())
        if (b->text() == "Show the welcome again") {
            // The search ends with the click, since the pointers left in the list belong to the
            // view that the click replaces.
            QTest::mouseClick(b, Qt::LeftButton);
            break;
        }
    p.settle();
    EXPECT_TRUE(p.logic->state().welcome);
    EXPECT_EQ(p.logic->state().step, 0);
    for (QPushButton* n : p.frame->rail()->nav) EXPECT_FALSE(n->isChecked());
}

TEST(PanelFrame, LanguageSwitchRebuildsTheTextsAndKeepsTheFocus) {
    Panel p;
    p.window->activateWindow();
    p.logic->goTo("help");
    p.settle();
    QPushButton* es = p.frame->rail()->langEs;
    es->setFocus();
    QTest::keyClick(es, Qt::Key_Space);
    p.settle();
    EXPECT_EQ(p.logic->catalogue().getLang(), "es");
    EXPECT_EQ(p.logic->state().view, "help");
    EXPECT_EQ(p.frame->rail()->navButton("help")->accessibleName(), "Ayuda");
    // Reads the button from the rail again instead of using es, because the switch rebuilds the
    // texts and may replace the buttons.
    EXPECT_TRUE(p.frame->rail()->langEs->isChecked());
    EXPECT_FALSE(p.frame->rail()->langEn->isChecked());
    EXPECT_EQ(p.window->focusWidget(), p.frame->rail()->langEs);
    EXPECT_EQ(p.frame->title()->text(), "Ayuda");
}

// The window's ground is kept between paints; a theme switch or a larger window must not
// show the old one.
TEST(PanelFrame, GroundFollowsTheThemeAndTheSize) {
    Panel p;
    auto colourAt = [&](int x, int y) {
        return p.window->grab().toImage().pixelColor(x, y);
    };
    // Accepts the theme's background or solid colour, in light or dark, because the test does not
    // fix which of them the system leads to. Two steps of slack per channel allow for rounding
    // while painting.
    auto isGround = [](QColor c, std::string_view themeName) {
        for (bool dark : {false, true}) {
            const theme::Tokens& t = theme::themeTokens(themeName, dark);
            for (theme::Rgba want : {t.background, t.solid})
                if (std::abs(c.red() - want.r) <= 2 && std::abs(c.green() - want.g) <= 2 &&
                    std::abs(c.blue() - want.b) <= 2)
                    return true;
        }
        return false;
    };
    // An empty spot of the content area, under no widget.
    const int x = 600, y = 480;
    p.logic->applyTheme("violet");
    p.settle();
    QColor violet = colourAt(x, y);
    EXPECT_TRUE(isGround(violet, "violet")) << violet.name().toStdString();
    // Notebook paper between its rules: a change of tokens alone.
    const int yPaper = TOP_BAR_HEIGHT + theme::themeTokens("notebook", false).ruleStep * 10 + 5;
    p.logic->applyTheme("notebook");
    p.settle();
    QColor paper = colourAt(x, yPaper);
    EXPECT_TRUE(isGround(paper, "notebook")) << paper.name().toStdString();
    p.logic->applyTheme("glass");
    p.settle();
    QColor glass = colourAt(x, y);
    // Same spot as the violet sample: a ground kept from the earlier theme would give equal
    // colours.
    EXPECT_NE(glass.rgb(), violet.rgb());
    EXPECT_TRUE(isGround(glass, "glass")) << glass.name().toStdString();
    p.resize(1100);
    // Close to the new right edge at 1100, where a ground kept from a narrower window would run
    // out.
    QColor wider = colourAt(1040, y);
    EXPECT_TRUE(isGround(wider, "glass")) << wider.name().toStdString();
}

// Each galaxy step repaints only the area the galaxies report: a pixel they paint outside it
// would stay on screen from an older turn.
TEST(PanelFrame, GalaxiesPaintOnlyInsideTheirArea) {
    // 1.5 makes logical and device pixels fall out of step, which is where rounding could let a
    // galaxy spill over its area.
    for (double dpr : {1.0, 1.5}) {
        GalaxyLayer galaxies;
        galaxies.prepare(dpr);
        const QRect window(0, 0, 980, 680);
        const QRegion area = galaxies.area(window);
        // Several moments, so that the galaxies are caught at different angles and not in their
        // starting position alone.
        for (double ms : {0.0, 17000.0, 61000.0, 101000.0}) {
            QImage img(window.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            QPainter p(&img);
            galaxies.paint(p, window, ms, true);
            p.end();
            int outside = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) > 0 && !area.contains(QPoint(int(x / dpr), int(y / dpr))))
                        ++outside;
            EXPECT_EQ(outside, 0) << "dpr " << dpr << " at " << ms << " ms";
        }
        // Widgets between the galaxies are left alone: the bands cover well under the window.
        long covered = 0;
        // The rectangles of a QRegion do not overlap, so their sizes add up to the true area. The
        // limit is half the window: 980 * 680 / 2 = 333200.
        for (const QRect& r : area) covered += long(r.width()) * r.height();
        EXPECT_LT(covered, long(window.width()) * window.height() / 2);
    }
}

}  // namespace
}  // namespace trundle::panel
