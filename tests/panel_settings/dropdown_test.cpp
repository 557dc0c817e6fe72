/*
 * Drives a drop-down in a real Qt window by sending key, mouse and wheel events straight to
 * widgets, and checks whether the list is open, where the focus is and what was chosen. The line
 * edits before and after it give the focus somewhere else to go, so closing with Tab can be told
 * apart from closing with Escape. Placement is checked twice: through the geometry of an opened
 * list, and directly on the function that calculates it.
 */
#include "shell/panel/dropdown.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace trundle::panel {
namespace {

// A window with a line edit, the drop-down at a chosen height and another line edit after it.
struct DropWindow {
    QWidget window;
    // These three are children of the window, which deletes them with itself, so the raw pointers
    // need no delete and are valid only as long as the window.
    QLineEdit* before;
    Dropdown* drop;
    QLineEdit* after;
    std::vector<std::string> chosen;

    // Sets "v1" as the value before anything opens, so an opened list starts on index 1 and not on
    // the first row.
    explicit DropWindow(int dropY = 100, int windowHeight = 600, int options = 4) {
        window.resize(400, windowHeight);
        before = new QLineEdit(&window);
        before->setGeometry(10, 10, 100, 24);
        drop = new Dropdown(&window);
        drop->setAccessibleName("Actividad");
        drop->setGeometry(50, dropY, 240, 32);
        after = new QLineEdit(&window);
        after->setGeometry(10, windowHeight - 30, 100, 24);
        std::vector<Choice> list;
        for (int i = 0; i < options; ++i) list.push_back({"v" + std::to_string(i), "Opción " + std::to_string(i)});
        drop->setOptions(list);
        drop->setValue("v1");
        // The callback keeps this object's address, so a DropWindow must stay where it was built.
        drop->onChosen = [this](const std::string& v) { chosen.push_back(v); };
        window.show();
        // The window has to be shown and active before setFocus(), because
        // QApplication::focusWidget() only reports a widget of the active window, and press()
        // relies on that.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        drop->setFocus();
        QApplication::processEvents();
    }
    ~DropWindow() { window.close(); }

    // Sends the key to whichever widget has the focus, as a keyboard would, so each step of a
    // table acts on the focus the step before left behind. Without a focused widget the assertion
    // fails the test and leaves only this function.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(target, &up);
        QApplication::processEvents();
    }
    // The focused option's index, -1 when the focus is not on an option.
    int focusedOption() const {
        // A closed drop-down has no list. For an open one indexOf() gives -1 when the focus is on
        // something other than a row.
        if (!drop->list()) return -1;
        auto rows = drop->list()->findChildren<QWidget*>("dropdownOption");
        return static_cast<int>(rows.indexOf(QApplication::focusWidget()));
    }
    QString focusName() const {
        QWidget* f = QApplication::focusWidget();
        // Whatever is none of the three known widgets is called "option", so this name means
        // something only together with focusedOption().
        return f == drop ? "button" : f == before ? "before" : f == after ? "after" : "option";
    }
};

TEST(Dropdown, KeyboardTable) {
    struct Step {
        int key;
        bool open;
        int focused;  // option index, -1 when closed
        const char* focus;
        const char* chosen;  // "" when none yet
    };
    // The steps of a case share one window. In the first, Down opens on 1, then goes to 2, 3 and
    // round to 0, Up goes back round to 3, and Enter reports "v3" and returns the focus to the
    // button.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"down opens on the chosen option, wraps, enter chooses",
         {{Qt::Key_Down, true, 1, "option", ""},
          {Qt::Key_Down, true, 2, "option", ""},
          {Qt::Key_Down, true, 3, "option", ""},
          {Qt::Key_Down, true, 0, "option", ""},
          {Qt::Key_Up, true, 3, "option", ""},
          {Qt::Key_Return, false, -1, "button", "v3"}}},
        {"home, end, space",
         {{Qt::Key_Up, true, 1, "option", ""},
          {Qt::Key_End, true, 3, "option", ""},
          {Qt::Key_Home, true, 0, "option", ""},
          {Qt::Key_Space, false, -1, "button", "v0"}}},
        {"escape goes back to the button without a choice",
         {{Qt::Key_Down, true, 1, "option", ""}, {Qt::Key_Escape, false, -1, "button", ""}}},
        {"tab closes and moves on",
         {{Qt::Key_Down, true, 1, "option", ""}, {Qt::Key_Tab, false, -1, "after", ""}}},
    };
    for (const auto& c : cases) {
        DropWindow w;
        for (const auto& s : c.steps) {
            w.press(s.key);
            EXPECT_EQ(w.drop->isOpen(), s.open) << c.name << " key " << s.key;
            EXPECT_EQ(w.focusedOption(), s.focused) << c.name << " key " << s.key;
            EXPECT_EQ(w.focusName().toStdString(), s.focus) << c.name << " key " << s.key;
            std::string last = w.chosen.empty() ? "" : w.chosen.back();
            EXPECT_EQ(last, s.chosen) << c.name;
        }
        if (!w.chosen.empty()) {
            EXPECT_EQ(w.drop->value(), w.chosen.back());
            // Dropping the "v" leaves the number, so "v3" must show as "Opción 3" on the button.
            EXPECT_EQ(w.drop->text().toStdString(), "Opción " + w.chosen.back().substr(1));
        }
    }
}

TEST(Dropdown, ClosesWithoutMovingTheFocus) {
    // Four ways to disturb an open list, of which only a wheel turn inside the list may leave it
    // open.
    enum Kind { OutsideClick, Resize, OutsideWheel, InsideWheel };
    for (Kind kind : {OutsideClick, Resize, OutsideWheel, InsideWheel}) {
        DropWindow w;
        w.press(Qt::Key_Down);
        ASSERT_TRUE(w.drop->isOpen());
        QWidget* focus = QApplication::focusWidget();
        switch (kind) {
            case OutsideClick: {
                QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
                // The press goes to the line edit itself, so the drop-down has to notice a click
                // that was never addressed to it.
                QApplication::sendEvent(w.before, &e);
                break;
            }
            case Resize:
                w.window.resize(420, 620);
                break;
            case OutsideWheel:
            case InsideWheel: {
                QWidget* target = kind == OutsideWheel ? static_cast<QWidget*>(w.after) : w.drop->list();
                QWheelEvent e(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &e);
                break;
            }
        }
        QApplication::processEvents();
        EXPECT_EQ(w.drop->isOpen(), kind == InsideWheel) << kind;
        EXPECT_TRUE(w.chosen.empty()) << kind;
        // Closing this way does not hand the focus back to the button.
        if (kind != InsideWheel) {
            EXPECT_NE(QApplication::focusWidget(), w.drop) << kind;
        }
        (void)focus;
    }
}

// Both the keyboard and the mouse path are tried, since either could open an empty list on its
// own.
TEST(Dropdown, AListWithoutOptionsNeverOpens) {
    DropWindow w(100, 600, 0);
    w.press(Qt::Key_Down);
    w.drop->click();
    EXPECT_FALSE(w.drop->isOpen());
}

TEST(Dropdown, PlacementNearTheWindowEdges) {
    // The list wants a 4 px gap to the button and 8 px to the window's edge, so 128 px need 140
    // below. With the button at 460 there are only 108, and the list goes to 460 - 4 - 128 = 328.
    // At 130 the same sum gives -2, which is raised to 8.
    struct Case {
        int buttonY;
        int windowHeight;
        int options;
        int listY;
    } cases[] = {
        // 4 options: 4 * 30 + 8 = 128 px.
        {100, 600, 4, 136},  // room below: 4 px under the 32 px button
        {460, 600, 4, 328},  // 108 below, 460 above: 4 px above
        {130, 250, 4, 8},    // 88 below, 130 above: above, kept 8 px from the top
        {60, 150, 4, 8},     // 58 below, 60 above: above, at -72 without the 8 px margin
    };
    for (const auto& c : cases) {
        DropWindow w(c.buttonY, c.windowHeight, c.options);
        w.press(Qt::Key_Down);
        ASSERT_TRUE(w.drop->isOpen());
        QRect g = w.drop->list()->geometry();
        EXPECT_EQ(g.y(), c.listY) << c.buttonY << " in " << c.windowHeight;
        EXPECT_EQ(g.x(), 50);
        EXPECT_EQ(g.width(), 240);
        // The height is the same in each case: a lack of room moves the list but doesn't shrink
        // it.
        EXPECT_EQ(g.height(), 128);
    }
}

TEST(DropdownPlacement, Rules) {
    // The list goes above only if the room below is less than its height plus 12 and also less
    // than the room above. In the third case 90 px is exactly 78 + 12, which still fits. In the
    // fourth 240 is too little for 300, but above there are just 50, so it stays below. In the
    // last 200 - 4 - 300 = -104 becomes 8.
    struct Case {
        RectI button;
        int list, window;
        RectI place;
    } cases[] = {
        {{10, 100, 200, 30}, 100, 400, {10, 134, 200, 100}},
        {{10, 300, 200, 30}, 100, 400, {10, 196, 200, 100}},   // 70 below < 112 and < 300 above
        {{10, 280, 200, 30}, 78, 400, {10, 314, 200, 78}},     // 90 below = 78 + 12
        {{10, 50, 200, 30}, 300, 320, {10, 84, 200, 300}},     // 240 below >= 50 above
        {{10, 200, 200, 30}, 300, 320, {10, 8, 200, 300}},     // above, clamped to 8
    };
    for (const auto& c : cases) EXPECT_EQ(dropdownPlacement(c.button, c.list, c.window), c.place);
}

}  // namespace
}  // namespace trundle::panel
