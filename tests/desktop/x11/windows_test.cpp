// The desktop queries against a real X server with a real window manager and real clients.
#include "helper_window.h"
#include "host/desktop_commands.h"
#include "platform/desktop.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

namespace trundle {
namespace {

using platform::WindowFrame;
using namespace trundle::testing;

// All zero stands for a window without a frame as well as for one whose extents could not be read.
struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// xprop prints something like "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5", in the order left,
// right, top, bottom. A window without the property gives no equals sign, and the zeros stay.
Extents frameExtents(unsigned long id) {
    std::string out = runCommand("xprop -id " + std::to_string(id) + " _NET_FRAME_EXTENTS");
    Extents e;
    auto eq = out.find('=');
    if (eq != std::string::npos)
        std::sscanf(out.c_str() + eq + 1, " %d, %d, %d, %d", &e.left, &e.right, &e.top, &e.bottom);
    return e;
}

// The client's own rectangle in root coordinates, as xwininfo reports it.
WindowFrame clientRect(unsigned long id) {
    std::istringstream in(runCommand("xwininfo -id " + std::to_string(id)));
    WindowFrame r;
    r.id = static_cast<std::int64_t>(id);
    for (std::string line; std::getline(in, line);) {
        // Leaves the field alone on lines without the key. From "  Width: 300" atoi skips the
        // space and gives 300. The match minds upper and lower case, so "Border width:" is not
        // taken for the width.
        auto value = [&](const char* key, int& out) {
            auto at = line.find(key);
            if (at != std::string::npos) out = std::atoi(line.c_str() + at + std::strlen(key));
        };
        value("Absolute upper-left X:", r.x);
        value("Absolute upper-left Y:", r.y);
        value("Width:", r.w);
        value("Height:", r.h);
    }
    return r;
}

// Asks for a fresh list at each call, so it can be polled; no value means the query left the
// window out.
std::optional<WindowFrame> listed(unsigned long id) {
    for (const auto& w : platform::listWindows()) {
        if (w.id == static_cast<std::int64_t>(id)) return w;
    }
    return std::nullopt;
}

// The list runs from the top of the stack down, so a smaller index is nearer the front. Callers
// must rule out -1 first, as it would compare as being in front of everything.
long indexOf(unsigned long id) {
    auto list = platform::listWindows();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == static_cast<std::int64_t>(id)) return static_cast<long>(i);
    }
    return -1;
}

// The result is dropped and the window manager acts in its own time, so callers wait for the
// effect. A command that failed shows up as that wait running out.
void wm(const std::string& args) {
    runCommand("wmctrl " + args + " 2>/dev/null");
}
// Writes the id in decimal, which both wmctrl -i and xdotool accept.
std::string hex(unsigned long id) {
    return std::to_string(id);
}

// One X server serves the whole suite, so each test has to take its own clients away again.
// Windows made inside a test body are already gone when TearDown runs.
class DesktopQueries : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        session_ = new XvfbSession();
        std::string error;
        ready_ = session_->start(error);
        // Kept so that SetUp can fail each test with the reason, before its body touches a server
        // that is not there.
        if (!ready_) setupError_ = error;
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ready_) << setupError_; }
    void TearDown() override {
        // The list needs no clearing, since gtest builds a new fixture object for each test.
        for (pid_t p : children_) XvfbSession::end(p);
        // The next test starts from an empty desktop.
        waitUntil([] { return runCommand("wmctrl -l").empty(); }, 3000);
    }
    unsigned long xlogo(const std::string& title, const std::string& geometry) {
        // The pid is stored before the wait, so TearDown ends the client even if its window does
        // not appear. The window is looked up by title, so titles must differ within a test.
        children_.push_back(XvfbSession::spawn({"xlogo", "-geometry", geometry, "-title", title}));
        return waitForWindow(title);
    }
    unsigned long helper(const std::string& kind, int x, int y, int w, int h,
                         const std::string& title) {
        children_.push_back(spawnHelperWindow(kind, x, y, w, h, title));
        return waitForWindow(title);
    }

    static inline XvfbSession* session_ = nullptr;
    static inline bool ready_ = false;
    static inline std::string setupError_;
    std::vector<pid_t> children_;
};

TEST_F(DesktopQueries, RaisedWindowComesFirst) {
    unsigned long a = xlogo("stack-a", "300x200+100+100");
    unsigned long b = xlogo("stack-b", "300x200+200+150");
    ASSERT_TRUE(a && b);
    // Both windows are raised in turn, so the order in which they were opened cannot make the two
    // checks pass.
    wm("-i -a " + hex(a));
    EXPECT_TRUE(
        waitUntil([&] { return indexOf(a) >= 0 && indexOf(b) >= 0 && indexOf(a) < indexOf(b); }));
    wm("-i -a " + hex(b));
    EXPECT_TRUE(
        waitUntil([&] { return indexOf(a) >= 0 && indexOf(b) >= 0 && indexOf(b) < indexOf(a); }));
}

TEST_F(DesktopQueries, MinimisedAndMaximisedWindowsAreLeftOut) {
    unsigned long mini = xlogo("mini", "300x200+100+100");
    unsigned long maxi = xlogo("maxi", "300x200+500+100");
    unsigned long plain = xlogo("plain", "300x200+900+100");
    ASSERT_TRUE(mini && maxi && plain);
    // All three must be seen first, or a window that had not been listed yet would pass for one
    // left out.
    ASSERT_TRUE(waitUntil([&] { return listed(mini) && listed(maxi) && listed(plain); }));
    runCommand("xdotool windowminimize " + hex(mini));
    wm("-i -r " + hex(maxi) + " -b add,maximized_vert,maximized_horz");
    EXPECT_TRUE(waitUntil([&] { return !listed(mini) && !listed(maxi); }));
    // Shows that the others were dropped for their state and not because the list came back empty.
    EXPECT_TRUE(listed(plain).has_value());
}

TEST_F(DesktopQueries, SizeLimitIsOnTheVisibleFrame) {
    unsigned long win = helper("normal", 200, 200, 300, 200, "sized");
    ASSERT_TRUE(win);
    Extents e = frameExtents(win);
    struct Case {
        int w, h;
        bool listed;
    };
    // One below the limit in width, in height and in both, then exactly on the limit of 160x80,
    // then one above it.
    const Case cases[] = {
        {159, 200, false}, {300, 79, false}, {159, 79, false}, {160, 80, true}, {161, 81, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // xdotool sets the client's size, so the frame is taken off first. With extents 1, 1, 20,
        // 5 a frame of 160x80 needs a client of 158x55.
        int cw = c.w - e.left - e.right, ch = c.h - e.top - e.bottom;
        runCommand("xdotool windowsize " + hex(win) + " " + std::to_string(cw) + " " +
                   std::to_string(ch));
        // The resize takes effect later; asking for the list before it has would measure the
        // previous case.
        ASSERT_TRUE(waitUntil([&] { return clientRect(win).w == cw && clientRect(win).h == ch; }));
        auto found = listed(win);
        EXPECT_EQ(found.has_value(), c.listed);
        if (found) {
            EXPECT_EQ(found->w, c.w);
            EXPECT_EQ(found->h, c.h);
        }
    }
}

TEST_F(DesktopQueries, FrameIncludesDecorationsAndMayBeNegative) {
    unsigned long win = xlogo("framed", "300x200+400+300");
    ASSERT_TRUE(win);
    Extents e = frameExtents(win);
    // Without a frame the client's and the visible rectangle would be the same, and the sums below
    // would prove nothing.
    ASSERT_GT(e.top, 0) << "the window manager decorates";
    for (auto [x, y] : {std::pair{400, 300}, std::pair{-60, -40}}) {
        runCommand("xdotool windowmove " + hex(win) + " " + std::to_string(x) + " " +
                   std::to_string(y));
        // Waits for the sign of the position, not the exact spot, because the window manager
        // decides how a requested position relates to its frame.
        ASSERT_TRUE(waitUntil([&] {
            WindowFrame c = clientRect(win);
            return x < 0 ? c.x < 0 && c.y < 0 : c.x > 0 && c.y > 0;
        }));
        WindowFrame c = clientRect(win);
        auto found = listed(win);
        ASSERT_TRUE(found.has_value());
        // With extents 1, 1, 20, 5 a 300x200 client at 401,320 has its frame at 400,300, and the
        // frame measures 302x225.
        EXPECT_EQ(found->x, c.x - e.left);
        EXPECT_EQ(found->y, c.y - e.top);
        EXPECT_EQ(found->w, c.w + e.left + e.right);
        EXPECT_EQ(found->h, c.h + e.top + e.bottom);
    }
}

TEST_F(DesktopQueries, WindowOnAnotherDesktopIsLeftOut) {
    unsigned long win = xlogo("elsewhere", "300x200+100+100");
    ASSERT_TRUE(win);
    ASSERT_TRUE(waitUntil([&] { return listed(win).has_value(); }));
    // wmctrl counts desktops from 0, so this is the second one. Bringing the window back
    // afterwards shows that the desktop was the reason it vanished.
    wm("-i -r " + hex(win) + " -t 1");
    EXPECT_TRUE(waitUntil([&] { return !listed(win); }));
    wm("-i -r " + hex(win) + " -t 0");
    EXPECT_TRUE(waitUntil([&] { return listed(win).has_value(); }));
}

TEST_F(DesktopQueries, DocksOverlaysAndOurOwnWindowsAreLeftOut) {
    // Every window in this test is well over 160x80, so size cannot be why one is left out.
    unsigned long dock = helper("dock", 0, 0, 1600, 100, "a-dock");
    unsigned long overlay = helper("overlay", 300, 300, 400, 300, "an-overlay");
    unsigned long other = helper("normal", 800, 300, 400, 300, "a-normal");
    ASSERT_TRUE(dock && overlay && other);
    // These belong to the test process itself. The one without a process id has to be recognised
    // as ours in some other way.
    OwnWindow withPid(100, 500, 400, 300, "own-with-pid", true);
    OwnWindow withoutPid(600, 500, 400, 300, "own-without-pid", false);
    ASSERT_TRUE(waitForWindow("own-with-pid") && waitForWindow("own-without-pid"));
    // Once the ordinary window is listed, the four absences below mean something.
    ASSERT_TRUE(waitUntil([&] { return listed(other).has_value(); }));
    EXPECT_FALSE(listed(dock));
    EXPECT_FALSE(listed(overlay));
    EXPECT_FALSE(listed(withPid.id()));
    EXPECT_FALSE(listed(withoutPid.id()));
}

TEST_F(DesktopQueries, ForegroundAppNamesTheActiveClientsExecutable) {
    unsigned long logo = xlogo("front", "300x200+100+100");
    ASSERT_TRUE(logo);
    wm("-i -a " + hex(logo));
    EXPECT_TRUE(
        waitUntil([] { return platform::foregroundApp() == std::optional<std::string>("xlogo"); }));
    // With one of our own windows in front the answer must be empty, not this program's name.
    OwnWindow own(500, 100, 300, 200, "own-front", true);
    unsigned long ownId = waitForWindow("own-front");
    ASSERT_TRUE(ownId);
    wm("-i -a " + hex(ownId));
    EXPECT_TRUE(waitUntil([] { return !platform::foregroundApp().has_value(); }));
}

TEST_F(DesktopQueries, FullScreenIsDetected) {
    unsigned long logo = xlogo("full", "300x200+100+100");
    ASSERT_TRUE(logo);
    wm("-i -a " + hex(logo));
    // The client has to be active first, or the "not full screen" check below could pass for want
    // of an active window.
    ASSERT_TRUE(waitUntil([] { return platform::foregroundApp().has_value(); }));
    EXPECT_FALSE(platform::fullscreenAppActive());
    wm("-i -r " + hex(logo) + " -b add,fullscreen");
    EXPECT_TRUE(waitUntil([] { return platform::fullscreenAppActive(); }));
    wm("-i -r " + hex(logo) + " -b remove,fullscreen");
    EXPECT_TRUE(waitUntil([] { return !platform::fullscreenAppActive(); }));
}

TEST_F(DesktopQueries, OpenAppsListsTitledProgramsOnce) {
    ASSERT_TRUE(xlogo("one", "300x200+100+100") && xlogo("two", "300x200+500+100"));
    children_.push_back(
        XvfbSession::spawn({"xeyes", "-geometry", "200x200+900+100", "-title", "eyes"}));
    ASSERT_TRUE(waitForWindow("eyes"));
    unsigned long untitled = 0;
    children_.push_back(spawnHelperWindow("normal", 100, 500, 300, 200, ""));
    ASSERT_TRUE(waitUntil([&] {
        // There is no title to wait for, so the window is found by its process. strtoul gives 0
        // for output without a number, which keeps the wait going.
        untitled = std::strtoul(
            runCommand("xdotool search --pid " + std::to_string(children_.back())).c_str(), nullptr,
            10);
        return untitled != 0;
    }));
    OwnWindow own(500, 500, 300, 200, "own-app", true);
    ASSERT_TRUE(waitForWindow("own-app"));
    auto apps = platform::openApps();
    // Two xlogo windows give one entry, and neither the untitled helper nor our own window adds
    // one. xeyes comes first although it was started last, so the order is not that of opening.
    EXPECT_EQ(apps, (std::vector<std::string>{"xeyes", "xlogo"}));
}

TEST_F(DesktopQueries, CommandsAnswerJsonAndNeverFail) {
    unsigned long win = xlogo("as-json", "300x200+100+100");
    ASSERT_TRUE(win);
    wm("-i -a " + hex(win));
    ASSERT_TRUE(waitUntil([] { return platform::foregroundApp().has_value(); }));
    CommandTable table;
    registerDesktopCommands(table);
    CommandResult list = table.invoke("list_windows");
    ASSERT_FALSE(list.failed());
    // The desktop holds this one client, so the array must have exactly one entry.
    ASSERT_EQ(list.value.size(), 1u);
    EXPECT_EQ(list.value[0]["id"], static_cast<std::int64_t>(win));
    for (const char* key : {"x", "y", "w", "h"})
        EXPECT_TRUE(list.value[0][key].is_number_integer());
    EXPECT_EQ(table.invoke("foreground_app").value, "xlogo");
    EXPECT_EQ(table.invoke("fullscreen_app_active").value, false);
    EXPECT_EQ(table.invoke("open_apps").value, Json::array({"xlogo"}));
}

}  // namespace
}  // namespace trundle

int main(int argc, char** argv) {
    // The same program also serves as the helper client, and this has to be settled before gtest
    // starts, or a helper process would run the tests itself.
    if (argc > 1 && std::strcmp(argv[1], "--helper-window") == 0)
        return trundle::testing::runHelperWindow(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
