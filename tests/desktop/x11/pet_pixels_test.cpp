// A pet window on a real X server: the pixels the server holds for it, read back, are the
// pet's frame, whether painted by Qt or copied from the server's own copy of the picture, and
// stay the current frame when the server asks the window to redraw itself. Its moves reach the
// server without notices coming back, while a move by anybody else still reaches Qt. And the
// pointer as the pets read it, asked ahead of time, is never older than a frame. A picture no
// pet shows any more stays in the server for a while, within a budget, and is shown again from
// there.
#include "fake_shell.h"
#include "known_pet.h"
#include "pet/state_machine.h"
#include "platform/pointer.h"
#include "platform/window_move.h"
#include "platform/window_pictures.h"
#include "roles/controller.h"
#include "shell/pet_view.h"
#include "shell/role_window.h"
#include "shell/sprite_paint.h"
#include "on_x_server.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace trundle {
namespace {

constexpr int SIDE = testing::KNOWN_SIDE;
constexpr int SHOWN = testing::KNOWN_SHOWN;

// The window's own pixels as the server holds them (32-bit, alpha included), as 0xAARRGGBB.
struct Pixels {
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    std::uint32_t at(int x, int y) const { return argb[std::size_t(y) * w + x]; }
};

Pixels serverPixels(xcb_connection_t* c, xcb_window_t window, int w, int h) {
    Pixels out;
    auto* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, w, h, ~0u), nullptr);
    if (!r) return out;
    if (r->depth == 32 && xcb_get_image_data_length(r) >= w * h * 4) {
        out.w = w, out.h = h;
        out.argb.resize(std::size_t(w) * h);
        std::memcpy(out.argb.data(), xcb_get_image_data(r), out.argb.size() * 4);
    }
    std::free(r);
    return out;
}

// Where the frame's pixels differ from what the window shows, heading `dir`; empty when alike.
std::string mismatch(const Pixels& shot, const Frame& f, int dir) {
    if (shot.w < SHOWN || shot.h < SHOWN) return "no 40×40 picture of depth 32";
    int block = SHOWN / SIDE;
    for (int y = 0; y < SHOWN; ++y)
        for (int x = 0; x < SHOWN; ++x) {
            int fx = x / block, fy = y / block;
            if (dir < 0) fx = SIDE - 1 - fx;  // the art faces right
            const std::uint8_t* p = &f.rgba[(fy * SIDE + fx) * 4];
            std::uint32_t want = p[3] == 0 ? 0u
                                           : (0xffu << 24) | (std::uint32_t(p[0]) << 16) |
                                                 (std::uint32_t(p[1]) << 8) | p[2];
            if (shot.at(x, y) != want)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                       std::to_string(shot.at(x, y)) + ", frame pixel (" + std::to_string(fx) +
                       ", " + std::to_string(fy) + ") is " + std::to_string(want);
        }
    return {};
}

// Whether the server shows the window (mapped, with every ancestor) within `ms`.
bool shownWithin(xcb_connection_t* c, xcb_window_t id, int ms) {
    return testing::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
            bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(r);
            return viewable;
        },
        ms);
}

using OnX = testing::OnXServer<640, 480>;
using PetPixels = OnX;
using Pointer = OnX;
using DirectMoves = OnX;

TEST_F(Pointer, AskedAheadItIsAtMostOneCallBehindAndNeverStale) {
    auto moveTo = [](int x, int y) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, x, y);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // done
        xcb_disconnect(c);
    };
    auto at = [] {
        auto p = platform::pointerAhead();
        QCoreApplication::processEvents();  // the turn ends: the request for the next call leaves
        return p ? std::pair{p->x, p->y} : std::pair{-1, -1};
    };
    moveTo(100, 120);
    EXPECT_EQ(at(), std::pair(100, 120)) << "the first call asks and waits";
    // Frame by frame the answer may come from the request sent at the call before, never
    // from an earlier one.
    for (auto [x, y] : {std::pair{300, 200}, std::pair{310, 205}, std::pair{0, 479}}) {
        moveTo(x, y);
        at();
        EXPECT_EQ(at(), std::pair(x, y));
    }
    // Pets reading in one frame share its first answer, and the frame after is exact again.
    {
        platform::RequestBatch frame;
        moveTo(200, 100);
        auto first = platform::pointerAhead();
        moveTo(220, 110);
        auto second = platform::pointerAhead();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(std::pair(second->x, second->y), std::pair(first->x, first->y));
    }
    at();
    EXPECT_EQ(at(), std::pair(220, 110));
    // After a longer pause the answer sent ahead is stale: it asks again.
    moveTo(50, 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(at(), std::pair(50, 60));
}

TEST_F(PetPixels, TheServerHoldsTheCurrentFrameCopiedOrPaintedAndAfterAnExposure) {
    fake::World world;
    FramePtr frame = testing::knownFrame();
    RoleWindow window("pet-1", petWindowOptions("kit", std::nullopt));
    RoleEnv env = world.env("pet-1");
    env.window = &window;
    PetOptions options;
    CharacterPtr shared = std::make_shared<Character>(testing::knownCharacter(frame));
    options.loader = [shared](const std::string&, std::string&) { return shared; };
    options.playSound = [](const std::string&, double) {};
    auto role = runCharacter(env, Available{{"kit", "Kit"}}, std::move(options));
    PetView view(window, *role);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    auto id = static_cast<xcb_window_t>(window.winId());

    // Runs the view's frame loop (the fake clock moves a display frame a turn) until the pet
    // heads `dir` and the server holds that picture.
    auto showHeading = [&](int dir) {
        Pet& p = role->pet();
        p.stateEndsAt = NEVER;
        setState(p, "idle");
        p.dir = dir;
        return testing::waitUntil(
            [&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                world.time.advance(16);
                DrawCommand cmd = role->drawing();
                if (!cmd.frame || cmd.mirror != (dir < 0) || !window.isVisible()) return false;
                xcb_flush(c);
                return mismatch(serverPixels(c, id, SHOWN, SHOWN), *frame, dir).empty();
            },
            5000);
    };

    // The first picture is painted by Qt (the window's first paint).
    ASSERT_TRUE(showHeading(1)) << mismatch(serverPixels(c, id, SHOWN, SHOWN), *frame, 1);
    ASSERT_EQ(role->drawing().dest.w, SHOWN);

    // Turning round changes only the sprite: the server copies its own copy of the picture.
    std::uint64_t copiedBefore = platform::picturesShown();
    ASSERT_TRUE(showHeading(-1)) << mismatch(serverPixels(c, id, SHOWN, SHOWN), *frame, -1);
    EXPECT_GT(platform::picturesShown(), copiedBefore) << "shown without painting";

    // The server asks the window to redraw itself: Qt's own copy still holds the first picture
    // and must not be what comes back.
    xcb_expose_event_t expose{};
    expose.response_type = XCB_EXPOSE;
    expose.window = id;
    expose.width = expose.height = SHOWN;
    xcb_send_event(c, false, id, XCB_EVENT_MASK_EXPOSURE, reinterpret_cast<const char*>(&expose));
    xcb_flush(c);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        testing::waitUntil([] { return false; }, 10);
    }
    EXPECT_EQ(mismatch(serverPixels(c, id, SHOWN, SHOWN), *frame, -1), "");

    // And the next picture after that exposure is copied again, still right.
    copiedBefore = platform::picturesShown();
    ASSERT_TRUE(showHeading(1)) << mismatch(serverPixels(c, id, SHOWN, SHOWN), *frame, 1);
    EXPECT_GT(platform::picturesShown(), copiedBefore);
    xcb_disconnect(c);
}

// The server's notices of one window's geometry that reach Qt's event loop.
struct ConfigureNotices : QAbstractNativeEventFilter {
    xcb_window_t window = 0;
    int seen = 0;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        auto* e = static_cast<xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
            reinterpret_cast<xcb_configure_notify_event_t*>(e)->window == window)
            ++seen;
        return false;
    }
};

TEST_F(DirectMoves, AnUnmanagedWindowMovesWithNoNoticeBackAndQtStillHearsOtherMoves) {
    RoleWindow window("pet-1", petWindowOptions("kit", std::nullopt));
    window.show();
    auto id = static_cast<xcb_window_t>(window.winId());
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto pump = [](int ms) {
        testing::waitUntil(
            [] {
                QCoreApplication::processEvents();
                return false;
            },
            ms);
    };
    auto serverAt = [&] {
        auto* r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0),
                                                  nullptr);
        std::pair at{r ? r->dst_x : -1, r ? r->dst_y : -1};
        std::free(r);
        return at;
    };
    // Which events Qt itself asks of the window (each client has its own choice).
    xcb_connection_t* qt =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    auto qtMask = [&] {
        auto* r = xcb_get_window_attributes_reply(qt, xcb_get_window_attributes(qt, id), nullptr);
        std::uint32_t mask = r ? r->your_event_mask : 0;
        bool unmanaged = r && r->override_redirect;
        std::free(r);
        return std::pair{mask, unmanaged};
    };
    ASSERT_TRUE(shownWithin(c, id, 5000));
    auto [mask, unmanaged] = qtMask();
    ASSERT_TRUE(unmanaged) << "pet windows are left out of the window manager's hands";
    ASSERT_TRUE(mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY) << "Qt hears of the window's geometry";

    // Counted from the first direct move on, so the filter sees events before the program's own.
    window.setPosition(10, 20);
    pump(100);
    ConfigureNotices notices;
    notices.window = id;
    qApp->installNativeEventFilter(&notices);
    auto frames = [&](int x0) {
        for (int i = 0; i < 30; ++i) {
            platform::RequestBatch batch;
            window.setPosition(x0 + 5 * i, 60 + 2 * i);
        }
        return std::pair{x0 + 5 * 29, 60 + 2 * 29};
    };
    auto last = frames(40);
    EXPECT_TRUE(testing::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return serverAt() == last;
        },
        2000))
        << "the server holds the last move";
    pump(200);
    EXPECT_EQ(notices.seen, 0) << "no notice of our own moves comes back";
    EXPECT_EQ(qtMask().first, mask) << "Qt's choice of events is as it was";

    // Somebody else moves it: Qt hears of that, and knows where the window is.
    const uint32_t there[] = {300, 200};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, there);
    xcb_flush(c);
    EXPECT_TRUE(testing::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return window.windowHandle()->geometry().topLeft() == QPoint(300, 200);
        },
        2000))
        << "Qt places the window at " << window.windowHandle()->geometry().x() << ", "
        << window.windowHandle()->geometry().y();
    EXPECT_EQ(notices.seen, 1);

    // Click-through changes Qt's choice of events; moves keep the new one, and the old comes
    // back with the clicks.
    for (bool ignore : {true, false}) {
        window.setIgnoreCursorEvents(ignore);
        std::uint32_t now = qtMask().first;
        if (ignore) {
            EXPECT_NE(now, mask) << "Qt asks other events of a window clicks go through";
        }
        last = frames(ignore ? 100 : 20);
        EXPECT_TRUE(testing::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return serverAt() == last;
            },
            2000));
        EXPECT_EQ(qtMask().first, ignore ? now : mask);
    }
    pump(200);
    EXPECT_EQ(notices.seen, 1) << "still no notice of our own moves";
    qApp->removeNativeEventFilter(&notices);
    xcb_disconnect(c);
}

// In the suite of the other picture test: the platform layer keeps the first application's
// display connection for good, as the program has only one.
TEST_F(PetPixels, APoseLetGoIsShownAgainFromTheServersCopyWithinABudget) {
    RoleWindow window("pet-1", petWindowOptions("kit", std::nullopt));
    window.show();
    auto id = static_cast<xcb_window_t>(window.winId());
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    ASSERT_TRUE(shownWithin(c, id, 5000));
    auto pixelsOf = [](const FramePtr& f) {
        return QImage(f->rgba.data(), f->w, f->h, f->w * 4, QImage::Format_RGBA8888);
    };
    auto other = [](int n) {
        auto f = std::make_shared<Frame>();
        f->w = f->h = SIDE;
        f->rgba.assign(SIDE * SIDE * 4, static_cast<std::uint8_t>(n));
        return f;
    };
    FramePtr frame = testing::knownFrame();
    {
        SpriteCache pet;
        const PreparedSprite* first = pet.get(frame, pixelsOf(frame), SHOWN, SHOWN, true, 0);
        ASSERT_TRUE(first && first->inWindowSystem()) << "the server keeps a copy";
        EXPECT_TRUE(first->image.isNull()) << "and ours of the pixels is let go";
        std::vector<FramePtr> poses;
        for (std::size_t i = 0; i < SpriteCache::KEEP; ++i) {
            poses.push_back(other(int(i)));
            pet.get(poses.back(), pixelsOf(poses.back()), SHOWN, SHOWN, false, 0)->inWindowSystem();
        }
        EXPECT_EQ(SpriteCache::sparePictures(), 1u) << "the first pose, let go by the pet";

        SpriteCache next;
        EXPECT_EQ(next.get(frame, pixelsOf(frame), SHOWN, SHOWN, true, 0), first)
            << "neither prepared nor sent again";
        EXPECT_EQ(SpriteCache::sparePictures(), 0u);
        ASSERT_TRUE(platform::showPicture(id, *first->inWindowSystem(), 0, 0));
        xcb_flush(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        EXPECT_EQ(mismatch(serverPixels(c, id, SHOWN, SHOWN), *frame, -1), "")
            << "the server's copy is the frame, heading left";
        // A paint that needs the pixels gets them made again, as they were; once no pet keeps
        // the picture they go again.
        EXPECT_EQ(first->pixels(pixelsOf(frame)),
                  preparedSprite(pixelsOf(frame), SHOWN, SHOWN, true, 0));
        SpriteCache last;
        for (const FramePtr& pose : poses) next.get(pose, pixelsOf(pose), SHOWN, SHOWN, false, 0);
        const PreparedSprite* kept = last.get(poses[0], pixelsOf(poses[0]), SHOWN, SHOWN, false, 0);
        kept->pixels(pixelsOf(poses[0]));
        EXPECT_EQ(SpriteCache::sparePictures(), 1u) << "the first pose, let go by both pets";
        EXPECT_TRUE(first->image.isNull());
        EXPECT_FALSE(kept->image.isNull()) << "a picture a pet keeps keeps what a paint made";
    }
    EXPECT_EQ(SpriteCache::sharedPictures(), 0u) << "without pets no picture stays";
    EXPECT_EQ(PreparedSprite::remadePictures(), 0u);

    // Spares are kept by their pixels' size, the most recently let go first.
    constexpr int BIG = 128;
    constexpr std::size_t FIT = SpriteCache::SPARE_BYTES / (BIG * BIG * 4);
    std::vector<FramePtr> poses;
    SpriteCache pet, next;
    for (std::size_t i = 0; i < SpriteCache::KEEP + FIT + 20; ++i) {
        poses.push_back(other(int(i)));
        pet.get(poses.back(), pixelsOf(poses.back()), BIG, BIG, false, 0)->inWindowSystem();
    }
    EXPECT_EQ(SpriteCache::sparePictures(), FIT);
    const std::size_t newestSpare = poses.size() - SpriteCache::KEEP - 1;
    EXPECT_TRUE(next.get(poses[newestSpare], pixelsOf(poses[newestSpare]), BIG, BIG, false, 0)
                    ->image.isNull())
        << "the last let go is still in the server";
    EXPECT_FALSE(next.get(poses[0], pixelsOf(poses[0]), BIG, BIG, false, 0)->image.isNull())
        << "the first let go was freed, and is made again";

    // Pixels made again for paints stay within a budget of their own, the least recently
    // painted going first: bubbles over every pose would otherwise hold each picture twice again.
    constexpr std::size_t REMADE = PreparedSprite::REMADE_BYTES / (BIG * BIG * 4);
    static_assert(REMADE > 1 && REMADE < SpriteCache::KEEP);
    const std::size_t firstKept = poses.size() - SpriteCache::KEEP;
    std::vector<const PreparedSprite*> painted;
    for (std::size_t i = firstKept; i < poses.size(); ++i) {
        painted.push_back(pet.get(poses[i], pixelsOf(poses[i]), BIG, BIG, false, 0));
        ASSERT_TRUE(painted.back()->inWindowSystem() && painted.back()->image.isNull());
        painted.back()->pixels(pixelsOf(poses[i]));
    }
    EXPECT_EQ(PreparedSprite::remadePictures(), REMADE);
    for (std::size_t i = 0; i < painted.size(); ++i)
        EXPECT_EQ(painted[i]->image.isNull(), i < painted.size() - REMADE) << "pose " << i;
    EXPECT_EQ(painted[0]->pixels(pixelsOf(poses[firstKept])),
              preparedSprite(pixelsOf(poses[firstKept]), BIG, BIG, false, 0))
        << "painted again, made again as they were";
    EXPECT_TRUE(painted[painted.size() - REMADE]->image.isNull()) << "the least recently painted";
    EXPECT_FALSE(painted.back()->image.isNull());
    EXPECT_EQ(PreparedSprite::remadePictures(), REMADE);
    xcb_disconnect(c);
}

}  // namespace
}  // namespace trundle
