// The settings view inside the real panel frame and logic, over the fake shell: what a person
// does with the controls reaches the record, the store, the other windows and the panel.
#include "core/audio.h"
#include "fake_shell.h"
#include "model/events.h"
#include "panel/panel_logic.h"
#include "panel/settings_part.h"
#include "panel_world.h"
#include "shell/panel/character_dialog.h"
#include "shell/panel/dropdown.h"
#include "shell/panel/panel_frame.h"
#include "shell/panel/setting_rows.h"
#include "roles/controller.h"
#include "shell/role_window.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>

namespace trundle::testing {
namespace {

// Returns the first descendant of type T whose accessible name matches exactly, or nullptr, so
// callers assert before they use it. The name must be in the language the window shows. A redraw
// can replace the widgets, so look them up again after one.
template <class T>
T* named(QWidget& root, const QString& name) {
    for (T* w : root.findChildren<T*>()) {
        if (w->accessibleName() == name) return w;
    }
    return nullptr;
}

// Drops the samples and counts the calls, which lets a test see that turning the sounds on plays
// exactly one.
struct CountingOutput : AudioOutput {
    int played = 0;
    int sampleRate() const override { return 22050; }
    void play(std::vector<float>) override { ++played; }
};

// The panel as the program makes it, showing the settings view; time, the bus and the
// store are the fake shell's, the dialogs are scripted.
struct ViewWorld {
    fake::World world;
    ScriptedDialogs dialogs;
    FakeShortcuts shortcuts;
    CountingOutput audio;
    std::unique_ptr<RoleWindow> window;
    std::unique_ptr<PanelLogic> logic;
    std::unique_ptr<PanelFrame> frame;
    std::vector<SentEvent> sent;
    std::vector<std::string> saves;

    explicit ViewWorld(std::map<std::string, std::string> stored = {}) {
        world.store->set("welcomeDone", "1", "setup");
        for (const auto& [key, value] : stored) world.store->set(key, value, "setup");
        // Keeps only values written under SETTINGS_KEY. Writes to other keys, such as the theme,
        // and removals are left out, so saves.size() is the number of times the settings were
        // saved.
        world.store->watch("observer", [this](const std::string& key,
                                              const std::optional<std::string>& value) {
            if (key == SETTINGS_KEY && value) saves.push_back(*value);
        });
        Json doc = {{"id", "bob"}, {"name", "Bob"}, {"animations", {{"idle", {{"frames", {"a.png"}}}}}}};
        Json list = Json::array({Json{{"id", "bob"}, {"json", doc.dump()}}});
        world.commands.add("list_characters", {},
                           [list](const Json&) { return CommandResult::ok(list); });
        // Work queued by the setup runs before the tap is set, so its events are not in sent.
        world.loop.drain();
        world.bus.setTap([this](const std::string& name, const Json& payload) {
            sent.push_back({name, payload, world.time.now()});
        });
        window = std::make_unique<RoleWindow>("panel", panelWindowOptions());
        // Only the clock and the timers come from this second environment. The rest is written
        // straight into the window's own env, through a reference, and must be there before
        // PanelLogic is given it.
        RoleEnv fakeEnv = world.env("panel");
        RoleEnv& env = window->env();
        env.bus = &world.bus;
        env.store = world.store.get();
        env.commands = &world.commands;
        env.log = &world.log;
        env.wall = &world.time;
        env.clock = fakeEnv.clock;
        env.timers = fakeEnv.timers;
        env.random = &world.random;
        env.desktop = &world.desktop;
        env.shortcuts = &shortcuts;
        env.audio = &audio;
        // The Spanish locale decides the language of the labels, which is why a test can look for
        // "Tamaño".
        logic = std::make_unique<PanelLogic>(env, std::vector<std::string>{"es-ES"});
        frame = std::make_unique<PanelFrame>(*window, *logic);
        logic->run(*frame);
        window->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns the window
        window->resize(980, 680);
        window->show();
        // Set before the settings view is shown, so that its controls find the scripted dialogs.
        logic->part<SettingsPart>().context().dialogs = &dialogs;
        logic->goTo("settings");
        settle();
    }
    // Takes things down in the reverse of the order they were made. Closing the frame can still
    // save and broadcast, and doing it here, before the members are destroyed, means the store
    // watcher and the bus tap still have saves and sent to write to. Resetting a pointer that a
    // test has already emptied does nothing.
    ~ViewWorld() {
        frame.reset();
        logic.reset();
        window.reset();
    }
    void settle() {
        // Qt events, the loop and the timers can each queue work for the others, so one round may
        // not be enough. The clock stands still throughout: anything with a real delay needs its
        // own advance().
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            world.loop.drain();
            world.time.advance(0);  // what waits for the handler to return
        }
    }
    Settings& settings() { return logic->settings(); }
    PanelContext& ctx() { return logic->part<SettingsPart>().context(); }
    QWidget& root() { return *window; }
    // Looks the text up in the panel's own catalogue, so expectations follow the language in use.
    // It needs logic to be alive.
    QString tr(const char* key, const Json& vars = Json::object()) const {
        return QString::fromStdString(logic->t(key, vars));
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : sent) n += e.name == name;
        return n;
    }
    // The fake clock's time for each event of this name, in the order sent, for checking the gaps
    // between them.
    std::vector<double> times(const std::string& name) const {
        std::vector<double> out;
        for (const auto& e : sent)
            if (e.name == name) out.push_back(e.at);
        return out;
    }
};

TEST(SettingsView, DraggingTheSizeSliderBroadcastsThrottledThenSavesOnRelease) {
    ViewWorld w;
    auto* slider = named<QSlider>(w.root(), "Tamaño");
    ASSERT_NE(slider, nullptr) << "the size slider is named by its row label";
    EXPECT_EQ(slider->value(), 10);  // (1 - 0.5) / 0.05
    // While the slider is down, a change of value counts as part of a drag: it is broadcast but
    // not saved.
    slider->setSliderDown(true);
    // Ten steps of 16 ms make a drag of 160 ms. With at least 80 ms between broadcasts, no more
    // than three fit in it, though the value changes ten times.
    for (int position = 11; position <= 20; ++position) {
        slider->setValue(position);
        w.world.time.advance(16);
    }
    auto during = w.times(events::SETTINGS);
    EXPECT_GE(during.size(), 1u);
    for (std::size_t i = 1; i < during.size(); ++i) EXPECT_GE(during[i] - during[i - 1], 80.0);
    w.settle();
    // The record already follows the drag, position 20 giving 0.5 + 20 * 0.05 = 1.5, but nothing
    // is written to the store until the release.
    EXPECT_TRUE(w.saves.empty());
    EXPECT_DOUBLE_EQ(w.settings().size, 1.5);
    auto* value = slider->parentWidget()->findChild<QLabel*>("sliderValue");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), "150 %");

    slider->setSliderDown(false);
    // Leaves time for the save that follows the release. However many broadcasts the drag made,
    // the release adds exactly one, carrying the final size.
    w.world.time.advance(200);
    w.settle();
    EXPECT_EQ(w.saves.size(), 1u);
    EXPECT_EQ(w.count(events::SETTINGS), static_cast<int>(during.size()) + 1);
    EXPECT_EQ(w.sent.back().payload["size"], 1.5);

    // A key step commits at once.
    slider->setFocus();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(slider, &right);
    w.settle();
    // Position 21 gives 0.5 + 21 * 0.05 = 1.55, and the second save comes without any release.
    EXPECT_DOUBLE_EQ(w.settings().size, 1.55);
    EXPECT_EQ(w.saves.size(), 2u);
}

TEST(SettingsView, SwitchesAreNamedAndFollowTheRecord) {
    // One row for each switch: its catalogue key, its state before the click, the number of
    // settings broadcasts the click causes, and a check of its own to run afterwards.
    struct Case {
        const char* label;
        bool before;
        int broadcasts;
        std::function<void(ViewWorld&)> check;
    } cases[] = {
        {"set.sounds", false, 1, [](ViewWorld& w) { EXPECT_EQ(w.audio.played, 1); }},
        // The galaxy's sky goes with the effects, and no other window hears of it.
        {"set.effects", true, 0, [](ViewWorld& w) { EXPECT_EQ(w.logic->skyShown(), ""); }},
        {"set.pause", false, 1,
         [](ViewWorld& w) {
             // Pausing must not take the person away from the settings view.
             EXPECT_TRUE(w.logic->state().view == "settings");
             w.world.time.advance(30);
             EXPECT_EQ(w.frame->liveRegion()->text(), w.tr("set.pausedMsg"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new world for each case starts the counts at zero. The stored galaxy theme gives the
        // effects case a sky to lose.
        ViewWorld w(std::map<std::string, std::string>{{"theme", "galaxy"}});
        EXPECT_EQ(w.logic->skyShown(), "galaxy");
        auto* toggle = named<Switch>(w.root(), w.tr(c.label));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), c.before);
        toggle->click();
        w.settle();
        EXPECT_EQ(w.count(events::SETTINGS), c.broadcasts);
        c.check(w);
        // The page may have been drawn again: the switch shown now follows the record.
        toggle = named<Switch>(w.root(), w.tr(c.label));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), !c.before);
    }
}

TEST(SettingsView, AScreenReadersToggleActsLikeAClick) {
    ViewWorld w;
    auto* toggle = named<Switch>(w.root(), w.tr("set.sounds"));
    ASSERT_NE(toggle, nullptr);
    // From here the switch is driven through Qt's accessibility interface, as a screen reader
    // would do it, with no mouse or key event.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::CheckBox);
    EXPECT_EQ(reader->text(QAccessible::Name), w.tr("set.sounds"));
    EXPECT_FALSE(reader->state().checked);
    ASSERT_NE(reader->actionInterface(), nullptr);
    reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    w.settle();
    EXPECT_TRUE(w.settings().sounds);
    EXPECT_EQ(w.count(events::SETTINGS), 1);
    // Asked again of the same interface, which must report the switch as it is now and not as it
    // was when first queried.
    EXPECT_TRUE(reader->state().checked);
    auto swatches = w.frame->body()->findChildren<QRadioButton*>();
    // The swatches are found by type and picked by position, so their number is asserted before
    // one is indexed. Position 2 is the notebook theme.
    ASSERT_EQ(swatches.size(), 6);
    QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(swatches[2]);
    EXPECT_EQ(swatch->role(), QAccessible::RadioButton);
    swatch->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    w.settle();
    EXPECT_EQ(w.logic->shownTheme(), "notebook");
}

TEST(SettingsView, AChoiceOpensItsListInsideTheWindowAndChoosesFromTheKeyboard) {
    ViewWorld w;
    auto* chatter = named<Dropdown>(w.root(), w.tr("set.chatter"));
    ASSERT_NE(chatter, nullptr) << "the drop-down is named by its row label";
    // A scroll area keeps its content inside a viewport widget, so the area itself is two parents
    // up from the body.
    auto* area = qobject_cast<QScrollArea*>(w.frame->body()->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    area->ensureWidgetVisible(chatter, 0, 200);  // a person opens a list they see
    w.settle();
    chatter->setFocus();
    QTest::keyClick(chatter, Qt::Key_Space);
    w.settle();
    ASSERT_TRUE(chatter->isOpen());
    // The list's corner is mapped into the window's coordinates, so that contains() can tell
    // whether the whole list fits inside the window.
    QRect list(chatter->list()->mapTo(w.window.get(), QPoint(0, 0)), chatter->list()->size());
    EXPECT_TRUE(w.window->rect().contains(list))
        << list.x() << "," << list.y() << " " << list.width() << "x" << list.height();
    // Kept for a person to look at.
    w.window->grab().save("settings-dropdown-open.png");
    // The keys go to whichever widget holds the focus once the list is open. End moves to the last
    // choice, "often", and Return takes it and closes the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    w.settle();
    EXPECT_FALSE(chatter->isOpen());
    EXPECT_EQ(w.settings().chatter, "often");
    EXPECT_EQ(w.count(events::SETTINGS), 1);
}

TEST(SettingsView, ThemesAreARadioGroupOfSix) {
    ViewWorld w;
    auto swatches = w.frame->body()->findChildren<QRadioButton*>();
    ASSERT_EQ(swatches.size(), 6);
    EXPECT_TRUE(swatches[0]->isChecked());
    EXPECT_EQ(swatches[0]->accessibleName(), w.tr("theme.violet"));
    swatches[5]->click();
    // The group is exclusive at once, before anything settles. These buttons are checked now
    // because the redraw that follows may replace them.
    EXPECT_TRUE(swatches[5]->isChecked());
    EXPECT_FALSE(swatches[0]->isChecked());
    w.settle();
    EXPECT_EQ(w.logic->shownTheme(), "galaxy");
    EXPECT_EQ(w.world.store->get("theme"), "galaxy");
    // The view is drawn again in the new colours, the new theme chosen.
    swatches = w.frame->body()->findChildren<QRadioButton*>();
    ASSERT_EQ(swatches.size(), 6);
    EXPECT_TRUE(swatches[5]->isChecked());
}

TEST(SettingsView, AddingAReminderShowsItsRowWaitingForTheController) {
    ViewWorld w;
    auto* add = named<QPushButton>(w.root(), w.tr("rem.p1b"));
    ASSERT_NE(add, nullptr);
    add->click();
    QApplication::processEvents();
    w.settle();
    ASSERT_EQ(w.settings().reminders.size(), 1u);
    auto* countdown = w.root().findChild<QLabel*>("countdown");
    ASSERT_NE(countdown, nullptr);
    // The row has no time to show until a reminders state arrives, so it says that it is waiting.
    EXPECT_EQ(countdown->text(), w.tr("rem.wait"));
    std::string id = w.settings().reminders[0].id;
    // The state maps a reminder's id to the moment it is due in milliseconds. 45 * 60000 from now
    // reads as 45:00, and one second later the same label reads 44:59 with no further event.
    w.world.bus.emit(events::REMINDERS_STATE, {{id, w.world.time.nowMs() + 45 * 60000}});
    w.settle();
    EXPECT_EQ(countdown->text(), QString::fromStdString(w.ctx().t("rem.left", {{"t", "45:00"}})));
    w.world.time.advance(1000);
    EXPECT_EQ(countdown->text(), QString::fromStdString(w.ctx().t("rem.left", {{"t", "44:59"}})));
    EXPECT_GE(w.count(events::REMINDERS_REQUEST), 2);
}

TEST(CharacterDialog, OpensFromTheLogicByIdAndSavesHoweverItCloses) {
    // Both ways of closing must save the change, and each gets a world of its own.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "escape" : "panel closes");
        ViewWorld w;
        w.window->resize(780, 540);  // the panel's smallest
        w.settle();
        EXPECT_FALSE(openCharacterSettings(*w.logic, "nobody"));
        EXPECT_EQ(w.window->findChild<QWidget*>("dialogShade"), nullptr);
        ASSERT_TRUE(openCharacterSettings(*w.logic, "bob"));
        auto* dialog = dynamic_cast<CharacterDialog*>(w.window->findChild<QWidget*>("dialogShade"));
        ASSERT_NE(dialog, nullptr);
        // Lets the layout run before the geometry is read.
        QApplication::processEvents();
        QRect box = dialog->box()->geometry();
        // The dialog covers the whole window, so the box's position inside it is also its position
        // in the window. At a width of 780 the box must keep within 24 and 756.
        EXPECT_LE(box.width(), 460);
        EXPECT_GE(box.left(), 24);
        EXPECT_LE(box.right(), w.window->width() - 24);
        EXPECT_EQ(dialog->geometry(), w.window->rect());
        EXPECT_EQ(dialog->box()->accessibleName(), w.tr("chars.settingsOf", {{"name", "Bob"}}));
        if (escape) w.window->grab().save("settings-character-dialog.png");  // to look at
        QSlider* size = dialog->sizeRow()->slider();
        EXPECT_EQ(size->accessibleName(), w.tr("dlg.size"));
        // Down, move and up make a complete drag to the largest size.
        size->setSliderDown(true);
        size->setValue(size->maximum());
        size->setSliderDown(false);
        w.settle();
        EXPECT_EQ(w.settings().perCharacter.size(), 1u);
        // Counted after the drag has settled, so the one save expected below is the one made by
        // closing.
        int savesBefore = static_cast<int>(w.saves.size());
        if (escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &esc);
        } else {
            // The panel closing takes the dialog with it, before the logic goes.
            w.frame.reset();
            w.logic.reset();
            EXPECT_EQ(w.window->findChild<QWidget*>("dialogShade"), nullptr);
        }
        QApplication::processEvents();
        // In the second case the frame and the logic are already gone. settle() still works
        // because it touches only Qt, the loop and the clock.
        w.settle();
        EXPECT_EQ(static_cast<int>(w.saves.size()), savesBefore + 1);
        // The last event holds bob's own size alone, 2 being the slider's maximum.
        EXPECT_EQ(w.sent.back().payload["perCharacter"], Json::parse(R"({"bob":{"size":2}})"));
    }
}

}  // namespace
}  // namespace trundle::testing
