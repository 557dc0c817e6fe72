/*
 * Exercises menu placement, the tray menu and the popup menu window, from plain functions up to
 * full message round trips. The placement, height and item-reading functions are called directly,
 * while the tray and window code runs for real against fakes that record what they are asked.
 * TrayScene starts a controller whose menu lands in FakeTray; a test then calls the stored
 * callbacks as the system would. MenuScene sends a show request over the bus, and the role
 * measures the content through FakeMenuView and moves the fake window. Bus events take effect when
 * the world's loop is drained, so the scenes drain before a test looks at the result.
 */
#include "fake_shell.h"
#include "i18n/catalogue.h"
#include "roles/controller.h"
#include "model/events.h"
#include "roles/menu_role.h"
#include "roles/tray_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace trundle {
namespace {

// ---- Placement -------------------------------------------------------------------------

TEST(MenuPlace, OpensAwayFromEdgesAndStaysInsideTheArea) {
    // An area is left, top, right, bottom, whereas the expected RectI is x, y, width, height.
    const MenuArea screen{0, 0, 1920, 1040};
    const MenuArea small{100, 100, 400, 300};
    // With negative coordinates, an anchor at -10 and a width of 200 would end at 190, past the
    // right edge 0, so the menu starts at -10 - 200 = -210.
    const MenuArea leftMonitor{-1920, 0, 0, 1040};
    struct Case {
        const char* name;
        MenuAnchor anchor;
        // Width and height are logical and get multiplied by dpr; anchor and area are already
        // physical. At 1.5, 200 x 150.2 becomes 300 x 225.3, rounded up to 226 so no content is
        // cut off.
        double w, h, dpr;
        // A side that would overrun flips to the other side of the anchor: 1850 + 200 = 2050 >
        // 1920, so x = 1850 - 200 = 1650. Ending exactly on the edge (1720 + 200 = 1920) still
        // fits. If the flipped position leaves the area it is clamped: 150 + 280 = 430 > 400 flips
        // to -130, which becomes the left edge 100.
        RectI expected;
    } cases[] = {
        {"at the pointer", {100, 100, screen}, 200, 150, 1, {100, 100, 200, 150}},
        {"right edge opens left", {1850, 100, screen}, 200, 150, 1, {1650, 100, 200, 150}},
        {"exactly fits at the right", {1720, 100, screen}, 200, 150, 1, {1720, 100, 200, 150}},
        {"bottom opens up", {100, 1000, screen}, 200, 150, 1, {100, 850, 200, 150}},
        {"corner opens left and up", {1900, 1030, screen}, 200, 150, 1, {1700, 880, 200, 150}},
        {"size in physical pixels, rounded up",
         {10, 10, screen},
         200,
         150.2,
         1.5,
         {10, 10, 300, 226}},
        {"opening left would leave: clamped", {150, 120, small}, 280, 100, 1, {100, 120, 280, 100}},
        {"larger than the area: top-left wins",
         {110, 110, small},
         350,
         250,
         1,
         {100, 100, 350, 250}},
        {"position rounds halves up", {100.5, 99.4, screen}, 200, 150, 1, {101, 99, 200, 150}},
        {"monitor left of the primary", {-10, 50, leftMonitor}, 200, 150, 1, {-210, 50, 200, 150}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeMenu(c.anchor, c.w, c.h, c.dpr), c.expected) << c.name;
        // The containment check below is limited to menus no wider than the area, which exempts
        // the 350-wide one in an area 300 wide. It looks at x only; vertical placement is covered
        // by the expected rectangles.
        const RectI p = placeMenu(c.anchor, c.w, c.h, c.dpr);
        // Whatever fits stays inside the area.
        if (p.w <= c.anchor.area.right - c.anchor.area.left) {
            EXPECT_GE(p.x, c.anchor.area.left) << c.name;
            EXPECT_LE(p.x + p.w, c.anchor.area.right) << c.name;
        }
    }
}

// The limit is 0.9 * (bottom - top) / dpr. The third case has a top other than 0 to prove the
// subtraction: 0.9 * (700 - 100) / 1.5 = 360.
TEST(MenuPlace, MaximumHeightIsNinetyPercentOfTheAreaInLogicalPixels) {
    struct Case {
        MenuArea area;
        double dpr;
        double expected;
    } cases[] = {
        {{0, 0, 1920, 1040}, 1, 936},
        {{0, 0, 3840, 2080}, 2, 936},
        {{0, 100, 800, 700}, 1.5, 360},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(menuMaxHeight(c.area, c.dpr), c.expected);
}

// ---- Menu items --------------------------------------------------------------------------

TEST(MenuItems, ReadsItemsSeparatorsAndGroupsAndSkipsTheRest) {
    // Valid and malformed entries are mixed on purpose: an item without text, a bare string, a
    // group without a text, and a numeric id and a bare number among the children. Each is dropped
    // by itself, without losing its neighbours. A separator member counts only when true, so "bye"
    // is still read as an item.
    Json items = Json::parse(R"([
        {"id": "another", "text": "Another"},
        {"separator": true},
        {"text": "Behaviours", "children": [{"id": "behavior:sit", "text": "Sit"}, {"id": 3}, 7]},
        {"id": "no-text"},
        {"separator": false, "id": "bye", "text": "Bye"},
        "loose",
        {"children": []}
    ])");
    using K = MenuEntry::Kind;
    // The braces give kind, id, text and children. A group has an empty id, since only its
    // children can be chosen.
    std::vector<MenuEntry> expected = {
        {K::Item, "another", "Another", {}},
        {K::Separator, "", "", {}},
        {K::Group, "", "Behaviours", {{K::Item, "behavior:sit", "Sit", {}}}},
        {K::Item, "bye", "Bye", {}},
    };
    EXPECT_EQ(menuEntries(items), expected);
    // Input that is not an array gives an empty menu instead of an exception.
    EXPECT_TRUE(menuEntries(Json::object()).empty());
}

// ---- Tray menu ---------------------------------------------------------------------------

class FakeTray : public TrayFacility {
  public:
    // Calls are kept as short strings in one list, so tests can check their order across the three
    // methods.
    void remove(const std::string& id) override { calls.push_back("remove " + id); }
    // Keeps the callbacks as well as the menu; tests use them to play the user's click or item
    // choice.
    void create(const std::string& id, const std::string& tooltip, const TrayMenu& m,
                Callbacks cb) override {
        calls.push_back("create " + id + " " + tooltip);
        menu = m;
        callbacks = std::move(cb);
    }
    void setMenu(const std::string& id, const TrayMenu& m) override {
        calls.push_back("menu " + id);
        menu = m;
    }
    // Searches the top level only, not submenu children. It throws when nothing matches, so a
    // missing item fails the test by name. The reference points into `menu`, which the next create
    // or setMenu replaces, so don't hold it across an action.
    const TrayMenuItem& item(const std::string& id) const {
        auto it = std::find_if(menu.begin(), menu.end(), [&](const auto& i) { return i.id == id; });
        if (it == menu.end()) throw std::runtime_error("no item " + id);
        return *it;
    }
    // Finds the submenu by its flag, as tests identify this entry by its text and not by an id.
    // The lifetime rule of item() applies here too.
    const TrayMenuItem& addMenu() const {
        auto it = std::find_if(menu.begin(), menu.end(), [](const auto& i) { return i.submenu; });
        if (it == menu.end()) throw std::runtime_error("no submenu");
        return *it;
    }
    std::vector<std::string> calls;
    TrayMenu menu;
    Callbacks callbacks;
};

// A factory that cannot even start creating a window.
class BrokenFactory : public fake::FakeWindowFactory {
  public:
    void create(const std::string& label, const WindowOptions& o,
                std::function<void(const std::string&)> f) override {
        // Only the panel fails. Other labels go on to the working fake, so the controller still
        // starts with its pets.
        if (label == "panel") throw std::runtime_error("sin pantalla");
        FakeWindowFactory::create(label, o, std::move(f));
    }
};

// A controller with its tray on the fake shell.
struct TrayScene {
    // Declaration order matters: env is made from world, and destruction runs backwards, so the
    // controller goes first, then the tray, and only then the facility and world they use.
    fake::World world;
    BrokenFactory broken;
    RoleEnv env = world.env("main");
    Catalogue catalogue;
    FakeTray facility;
    std::unique_ptr<ControllerTray> tray;
    std::unique_ptr<Controller> controller;
    int quits = 0;

    explicit TrayScene(const std::string& settings = "{}", bool brokenFactory = false) {
        // Both values are stored before the controller is built, so that run() starts from them.
        world.store->set("welcomeDone", "1", "panel");
        world.store->set("settings", settings, "panel");
        // The factory has to be swapped before env is handed to the controller below.
        if (brokenFactory) env.windows = &broken;
        tray = std::make_unique<ControllerTray>(facility, text(), env.logger());
        ControllerHooks hooks;
        tray->fillHooks(hooks);
        // Set after fillHooks, so this counter is what the controller receives whatever the tray
        // put there.
        hooks.quitProcess = [this] { ++quits; };
        controller = std::make_unique<Controller>(env, Available{{"a", "Alba"}, {"b", "Bruno"}},
                                                  std::move(hooks));
        // Tray and controller need each other: the tray fills the hooks the constructor takes, and
        // learns of the controller only here. This must come before run(), which can already call
        // those hooks.
        tray->attach(*controller);
        controller->run();
        world.loop.drain();
    }
    // Adapts the tray's string-map variables to the Json object the catalogue takes. The lambda
    // captures this, so it must not outlive the scene.
    TextLookup text() {
        return [this](const std::string& key, const std::map<std::string, std::string>& vars) {
            Json v = Json::object();
            for (const auto& [k, val] : vars) v[k] = val;
            return catalogue.t(key, v);
        };
    }
    // Chooses a tray item, then drains the loop so that the events it posted have been handled
    // when act() returns.
    void act(const std::string& id) {
        facility.callbacks.item(id);
        world.loop.drain();
    }
    std::string t(const char* key, const Json& vars = Json::object()) const {
        return catalogue.t(key, vars);
    }
};

// The first two calls fix the order: remove an icon of the same id, then create. Later changes
// must go through setMenu, hence the count of exactly one create.
TEST(TrayMenu, IsCreatedOnceAfterRemovingALeftoverAndListsItsItemsInOrder) {
    TrayScene s;
    ASSERT_GE(s.facility.calls.size(), 2u);
    EXPECT_EQ(s.facility.calls[0], std::string("remove ") + TRAY_ID);
    EXPECT_EQ(s.facility.calls[1], std::string("create ") + TRAY_ID + " Trundlings");
    EXPECT_EQ(std::count_if(s.facility.calls.begin(), s.facility.calls.end(),
                            [](const auto& c) { return c.rfind("create", 0) == 0; }),
              1);
    // Each entry is reduced to one string, so order and kinds compare in a single step: a
    // separator becomes "---", a submenu its text in brackets, anything else its id.
    std::vector<std::string> shape;
    for (const auto& i : s.facility.menu)
        shape.push_back(i.separator ? "---" : i.submenu ? "[" + i.text + "]" : i.id);
    EXPECT_EQ(shape,
              (std::vector<std::string>{"open-panel", "pause", "---", "[" + s.t("tray.add") + "]",
                                        "remove-pet", "---", "quit"}));
    EXPECT_EQ(s.facility.item("open-panel").text, s.t("tray.open"));
    // Comparing with the catalogue alone would also pass if both sides lacked the program name, so
    // its presence is checked separately.
    EXPECT_NE(s.facility.item("open-panel").text.find(APP_NAME), std::string::npos);
    EXPECT_EQ(s.facility.item("quit").text, s.t("tray.quit"));
    const auto& add = s.facility.addMenu();
    ASSERT_EQ(add.children.size(), 2u);
    // A child's id is "add:" followed by the character's id, while its text is the display name.
    EXPECT_EQ(add.children[0].id, "add:a");
    EXPECT_EQ(add.children[0].text, "Alba");
    EXPECT_EQ(add.children[1].id, "add:b");
    EXPECT_EQ(add.children[1].text, "Bruno");
}

TEST(TrayMenu, AddItemsAreDisabledAtTheCapAndRemoveCountsEveryPet) {
    // One pet is there at the start unless startWith is "none". With maxPets 3, adding "b" and "a"
    // makes 1 + 2 = 3, which reaches the cap and disables adding. The pet added with a position
    // and direction counts too: 1 + 1 = 2 of 2.
    struct Case {
        std::string settings;
        std::vector<Json> adds;  // trundle:add payloads after start
        bool addEnabled;
        size_t pets;
    } cases[] = {
        {R"({"maxPets":3})", {}, true, 1},
        {R"({"maxPets":3})", {"b"}, true, 2},
        {R"({"maxPets":3})", {"b", "a"}, false, 3},
        {R"({"maxPets":2})", {Json{{"id", "a"}, {"x", 40}, {"dir", 1}}}, false, 2},  // temporary
        {R"({"maxPets":1})", {}, false, 1},
        {R"({"startWith":"none"})", {}, true, 0},
    };
    for (const auto& c : cases) {
        TrayScene s(c.settings);
        for (const auto& a : c.adds) {
            s.world.bus.emit(events::ADD, a);
            s.world.loop.drain();
        }
        // Stops here if the roster has another size, because the checks below would then judge the
        // wrong situation.
        ASSERT_EQ(s.controller->roster().size(), c.pets) << c.settings;
        for (const auto& child : s.facility.addMenu().children)
            EXPECT_EQ(child.enabled, c.addEnabled) << c.settings << " " << child.id;
        const auto& remove = s.facility.item("remove-pet");
        EXPECT_EQ(remove.enabled, c.pets > 0) << c.settings;
        // With pets present the text carries their number; with none it falls back to the plain
        // wording and the item is disabled.
        EXPECT_EQ(remove.text, c.pets > 0 ? s.t("tray.removeN", {{"n", std::to_string(c.pets)}})
                                          : s.t("tray.remove"))
            << c.settings;
    }
}

TEST(TrayMenu, PauseTextFollowsPaused) {
    for (bool paused : {false, true}) {
        Settings settings;
        settings.paused = paused;
        Catalogue catalogue;
        auto text = [&](const std::string& k, const std::map<std::string, std::string>&) {
            return catalogue.t(k);
        };
        // Calls buildMenu directly, without a controller, so the paused setting is the only thing
        // that differs between the two rounds.
        TrayMenu menu = buildMenu({{"a", "Alba"}}, {}, settings, text);
        ASSERT_EQ(menu[1].id, "pause");
        EXPECT_EQ(menu[1].text, catalogue.t(paused ? "btn.resume" : "btn.pause"));
        EXPECT_TRUE(menu[1].enabled);
    }
}

TEST(TrayMenu, PauseItemTogglesAndTheMenuFollowsEverySettingsRecord) {
    TrayScene s;
    std::vector<Json> sent;
    // Installed once the scene has started, so the count of one below covers only what the pause
    // item sends.
    s.world.bus.setTap([&](const std::string& n, const Json& p) {
        if (n == events::SETTINGS) sent.push_back(p);
    });
    s.act("pause");
    EXPECT_TRUE(s.controller->settings().paused);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["paused"], true);
    EXPECT_EQ(s.facility.item("pause").text, s.t("btn.resume"));
    s.act("pause");
    EXPECT_EQ(s.facility.item("pause").text, s.t("btn.pause"));

    // A record from the panel (or the hotkey's) rebuilds the menu as well.
    Json record = settingsToJson(s.controller->settings());
    // Pets are running again at this point, so a changed text can only come from this record.
    record["paused"] = true;
    s.world.bus.emit(events::SETTINGS, record);
    s.world.loop.drain();
    EXPECT_EQ(s.facility.item("pause").text, s.t("btn.resume"));
}

TEST(TrayMenu, ItemActionsChangeTheRosterAndRebuildTheMenu) {
    TrayScene s;
    s.act("add:b");
    EXPECT_EQ(s.controller->roster().back().id, "b");
    // The starting pet "a" is saved together with the new one, in roster order.
    EXPECT_EQ(Json::parse(*s.world.store->get("pets")), Json({"a", "b"}));
    // The rebuild replaces the existing icon's menu; it does not create a second icon.
    EXPECT_EQ(s.facility.calls.back(), std::string("menu ") + TRAY_ID);
    EXPECT_EQ(s.facility.item("remove-pet").text, s.t("tray.removeN", {{"n", "2"}}));

    s.act("remove-pet");
    EXPECT_EQ(s.controller->roster().size(), 1u);
    EXPECT_EQ(s.facility.item("remove-pet").text, s.t("tray.removeN", {{"n", "1"}}));

    s.act("open-panel");
    EXPECT_TRUE(s.world.windows.open.count("panel"));
    s.facility.callbacks.click();  // a second open brings the panel forward
    EXPECT_EQ(s.world.windows.calls.back(), "focus panel");

    s.act("quit");
    EXPECT_EQ(s.quits, 1);
    // Quitting closes the open windows as well as calling the quit hook.
    EXPECT_TRUE(s.world.windows.labels().empty());
}

// The factory's exception must not escape from either callback. The icon click and the menu item
// each leave one log line, hence two.
TEST(TrayMenu, FailedPanelOpenIsLogged) {
    TrayScene s("{}", true);
    s.facility.callbacks.click();
    s.act("open-panel");
    auto lines = s.world.log.recent();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("Abrir panel: sin pantalla") != std::string::npos;
                            }),
              2);
}

// ---- Menu window -------------------------------------------------------------------------

// Records what the role asks of the view; the content's natural size is set by the test.
class FakeMenuView : public MenuView {
  public:
    void setHandlers(Handlers h) override { handlers = std::move(h); }
    bool prefersDark() const override { return dark; }
    // The solid flag is folded into the recorded name, so "glass solid" means the theme was
    // applied with its solid background.
    void applyTheme(const std::string& theme, bool glassSolid) override {
        themes.push_back(theme + (glassSolid ? " solid" : ""));
    }
    // The attempt is recorded even when it fails, which lets tests count retries. A failure leaves
    // effectOn as it was.
    bool setAcrylic(const Tint& tint) override {
        tints.push_back(tint);
        if (acrylicWorks) effectOn = true;
        return acrylicWorks;
    }
    void clearAcrylic() override {
        ++clears;
        effectOn = false;
    }
    void loadThemeFont(const std::string& theme) override {
        // Recorded before the throw, so a failed load still shows up as requested.
        fonts.push_back(theme);
        if (fontFails) throw std::runtime_error("font");
    }
    void render(const std::vector<MenuEntry>& e) override { entries = e; }
    // Limits the height as a scrolling view would and leaves the width alone: content 2000 high
    // under a limit of 468 reports 468.
    MenuSize measure(double maxHeight) override {
        maxHeights.push_back(maxHeight);
        return {content.w, std::min(content.h, maxHeight)};
    }

    Handlers handlers;
    bool dark = false;
    bool acrylicWorks = false;
    bool effectOn = false;
    bool fontFails = false;
    int clears = 0;
    // In logical pixels: a width of 190 becomes 380 in a window at scale 2.
    MenuSize content{200, 150};
    std::vector<std::string> themes;
    std::vector<Tint> tints;
    std::vector<std::string> fonts;
    std::vector<MenuEntry> entries;
    std::vector<double> maxHeights;
};

// Runs the menu role on a fake window and view. World and window come before env because env is
// built from both.
struct MenuScene {
    fake::World world;
    fake::FakeWindow window;
    RoleEnv env;
    FakeMenuView view;
    std::unique_ptr<MenuRole> role;
    std::vector<std::pair<std::string, Json>> sent;

    explicit MenuScene(double dpr = 1.0) : window("menu", dpr), env(world.env("menu", &window)) {
        role = runMenu(env, view);
        // The tap goes in after the role has started, so `sent` holds only traffic caused by the
        // test.
        world.bus.setTap([this](const std::string& n, const Json& p) { sent.emplace_back(n, p); });
    }
    // Null items stand for a default menu of an item, a separator and a group; an empty array
    // would be sent as it is. The area is fixed at 1920 x 1040.
    void show(const std::string& label, double x, double y, Json items = nullptr) {
        if (items.is_null())
            items = Json::parse(R"([{"id":"another","text":"Another"},{"separator":true},
            {"text":"Behaviours","children":[{"id":"behavior:sit","text":"Sit"}]}])");
        Json payload{{"label", label},
                     {"items", items},
                     {"x", x},
                     {"y", y},
                     {"area", {{"left", 0}, {"top", 0}, {"right", 1920}, {"bottom", 1040}}}};
        world.bus.emit(events::MENU_SHOW, payload);
        world.loop.drain();
    }
    std::vector<Json> actions() const {
        std::vector<Json> out;
        for (const auto& [n, p] : sent)
            if (n == events::MENU_ACTION) out.push_back(p);
        return out;
    }
};

TEST(MenuWindow, ShowChooseRoundTripAnswersTheTargetPet) {
    MenuScene s;
    s.show("pet-1-0", 1850, 100);
    EXPECT_TRUE(s.window.isVisible());
    EXPECT_EQ(s.window.geometry(), (RectI{1650, 100, 200, 150}));
    ASSERT_EQ(s.view.entries.size(), 3u);
    EXPECT_EQ(s.view.entries[2].children.at(0).id, "behavior:sit");
    EXPECT_EQ(s.window.calls.back(), "focus");

    // A second request re-targets the shown menu; the last one wins.
    s.show("pet-2-1", 300, 1000);
    EXPECT_EQ(s.role->target(), "pet-2-1");
    // Re-placed from the new anchor: 1000 + 150 = 1150 > 1040, so the menu opens upwards at 1000 -
    // 150 = 850.
    EXPECT_EQ(s.window.geometry(), (RectI{300, 850, 200, 150}));

    s.view.handlers.choose("behavior:sit");
    s.world.loop.drain();
    ASSERT_EQ(s.actions().size(), 1u);
    // The answer carries the label of the latest request. Sending it to "pet-1-0" would make the
    // wrong pet act.
    EXPECT_EQ(s.actions()[0], (Json{{"label", "pet-2-1"}, {"id", "behavior:sit"}}));
    EXPECT_FALSE(s.window.isVisible());
}

TEST(MenuWindow, TallMenusScrollWithinNinetyPercentAndGroupsReplace) {
    MenuScene s(2.0);
    s.view.content = {190, 2000};
    s.show("pet-1-0", 100, 200);
    ASSERT_FALSE(s.view.maxHeights.empty());
    // The view is given the limit in logical pixels, 0.9 * 1040 / 2 = 468, while the window gets
    // 936 physical pixels. From y = 200 neither direction has room: 200 + 936 > 1040 and 200 - 936
    // < 0.
    EXPECT_DOUBLE_EQ(s.view.maxHeights.back(), 0.9 * 1040 / 2.0);
    EXPECT_EQ(s.window.geometry().h, static_cast<int>(std::ceil(0.9 * 1040)));
    EXPECT_EQ(s.window.geometry().y, 0);  // opened upwards, clamped at the top

    s.view.content = {190, 100};
    // Toggling a group measures and places again without a new request. It starts from the
    // original anchor (100, 200), not from the clamped y = 0, so a menu that has shrunk returns to
    // the pointer.
    s.view.handlers.groupToggled();
    EXPECT_EQ(s.window.geometry(), (RectI{100, 200, 380, 200}));
}

TEST(MenuWindow, HidesOnDismissAndFourSecondsAfterThePointerLeaves) {
    MenuScene s;
    s.show("pet-1-0", 100, 100);
    s.view.handlers.pointerLeft();
    // One millisecond short of the delay, to pin the exact moment of hiding.
    s.world.time.advance(MENU_HIDE_DELAY_MS - 1);
    EXPECT_TRUE(s.window.isVisible());
    s.view.handlers.pointerEntered();  // coming back keeps it open
    // Well beyond the delay, which shows that the timer was cancelled and not merely postponed.
    s.world.time.advance(3 * MENU_HIDE_DELAY_MS);
    EXPECT_TRUE(s.window.isVisible());
    s.view.handlers.pointerLeft();
    s.world.time.advance(MENU_HIDE_DELAY_MS);
    EXPECT_FALSE(s.window.isVisible());

    // A new showing cancels a pending hide.
    s.show("pet-1-0", 100, 100);
    s.view.handlers.pointerLeft();
    s.world.time.advance(2000);
    s.show("pet-1-0", 100, 100);
    // A timer left over from the first showing would fire within this span and hide the menu.
    s.world.time.advance(MENU_HIDE_DELAY_MS);
    EXPECT_TRUE(s.window.isVisible());

    s.view.handlers.dismiss();  // focus lost or Escape
    EXPECT_FALSE(s.window.isVisible());
    // Dismissing also drops any pending hide, which could otherwise close a later showing too
    // early.
    EXPECT_EQ(s.world.time.pendingTimers(), 0u);
    EXPECT_TRUE(s.actions().empty());
}

TEST(MenuWindow, ThemeIsReadBeforeEveryShowing) {
    // Names match exactly: an absent value, an empty one and "Galaxy" with a capital all give
    // "violet". One scene serves every case, so each showing has to read the store afresh.
    struct Case {
        const char* stored;  // nullptr: no value
        std::string applied;
    } cases[] = {
        {nullptr, "violet"},  {"violet", "violet"}, {"notebook", "notebook"}, {"pixel", "pixel"},
        {"forest", "forest"}, {"galaxy", "galaxy"}, {"Galaxy", "violet"},     {"", "violet"},
    };
    MenuScene s;
    for (const auto& c : cases) {
        if (c.stored) {
            s.world.store->set(THEME_KEY, c.stored, "panel");
        } else {
            s.world.store->remove(THEME_KEY, "panel");
        }
        s.show("pet-1-0", 10, 10);
        EXPECT_EQ(s.view.themes.back(), c.applied) << (c.stored ? c.stored : "(none)");
    }
    // Of the themes shown here, only "pixel" asks for a font.
    EXPECT_EQ(s.view.fonts, std::vector<std::string>{"pixel"});
}

TEST(MenuWindow, GlassUsesAcrylicOrItsSolidBackgroundAndLeavesCleanly) {
    for (bool works : {true, false}) {
        for (bool dark : {true, false}) {
            MenuScene s;
            s.view.acrylicWorks = works;
            s.view.dark = dark;
            s.world.store->set(THEME_KEY, "glass", "panel");
            s.show("pet-1-0", 10, 10);
            EXPECT_EQ(s.view.themes.back(), works ? "glass" : "glass solid");
            ASSERT_EQ(s.view.tints.size(), 1u);
            EXPECT_EQ(s.view.tints[0], menuAcrylicTint(dark));
            EXPECT_EQ(s.view.tints[0].a, 150);
            // glassOn and glassOff tell apart the two outcomes of the glass theme, effect working
            // or refused. Both are false under another theme.
            EXPECT_EQ(s.role->glassOn(), works);
            EXPECT_EQ(s.role->glassOff(), !works);

            s.show("pet-1-0", 10, 10);  // asked again only while it is not on
            // A working effect is not requested twice; a refused one is tried again at the next
            // showing.
            EXPECT_EQ(s.view.tints.size(), works ? 1u : 2u);

            s.view.fontFails = true;  // a font that fails to load is ignored
            s.world.store->set(THEME_KEY, "pixel", "panel");
            s.show("pet-1-0", 10, 10);
            EXPECT_EQ(s.view.themes.back(), "pixel");
            // The effect is cleared only if it had been switched on, so the refused case makes no
            // clear call.
            EXPECT_EQ(s.view.clears, works ? 1 : 0);
            EXPECT_FALSE(s.view.effectOn);
            EXPECT_FALSE(s.role->glassOn());
            EXPECT_FALSE(s.role->glassOff());
            // The font error must not stop the showing: the theme is applied and the window still
            // appears.
            EXPECT_TRUE(s.window.isVisible());
        }
    }
    EXPECT_NE(menuAcrylicTint(true), menuAcrylicTint(false));
}

TEST(MenuWindow, MissingAreaFallsBackToTheMonitorUnderThePointer) {
    MenuScene s;
    s.world.desktop.monitorList = {fake::monitorAt(0, 0, 1920, 1080),
                                   fake::monitorAt(1920, 0, 1280, 1024)};
    // The payload has no area, so the role must find it from the pointer: x = 3190 lies on the
    // second monitor, which spans 1920 to 3200.
    s.world.bus.emit(events::MENU_SHOW,
                     Json{{"label", "pet-1-0"}, {"items", Json::array()}, {"x", 3190}, {"y", 20}});
    s.world.loop.drain();
    // The bottom is 984, not 1024: the area used is the monitor's work area. The menu then flips
    // left, since 3190 + 200 passes 3200.
    EXPECT_EQ(s.role->anchor().area, (MenuArea{1920, 0, 3200, 984}));
    EXPECT_EQ(s.window.geometry().x, 3190 - 200);
}

}  // namespace
}  // namespace trundle
