// The pet view on a real (offscreen) pet window: a pet with a known frame, run by the view's own
// frame loop, and the window's pixels compared with that frame.
#include "fake_shell.h"
#include "known_pet.h"
#include "pet/state_machine.h"
#include "roles/controller.h"
#include "shell/pet_view.h"
#include "shell/role_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace trundle {
namespace {

constexpr int FRAME_SIDE = testing::KNOWN_SIDE;
constexpr int SHOWN = testing::KNOWN_SHOWN;
using testing::knownCharacter;
using testing::knownFrame;

QColor colourAt(const Frame& f, int x, int y) {
    const std::uint8_t* p = &f.rgba[(y * f.w + x) * 4];
    return QColor(p[0], p[1], p[2], p[3]);
}

struct PetViewTest : ::testing::Test {
    fake::World world;
    FramePtr frame = knownFrame();
    RoleWindow window{"pet-1", petWindowOptions("kit", std::nullopt)};
    std::unique_ptr<PetRole> role;
    std::unique_ptr<PetView> view;

    void SetUp() override {
        RoleEnv env = world.env("pet-1");
        env.window = &window;
        PetOptions options;
        auto c = std::make_shared<const Character>(knownCharacter(frame));
        options.loader = [c](const std::string&, std::string&) -> CharacterPtr { return c; };
        options.playSound = [](const std::string&, double) {};
        role = runCharacter(env, Available{{"kit", "Kit"}}, std::move(options));
        view = std::make_unique<PetView>(window, *role);
    }

    // Lets the view's own frame loop run until it has drawn the pet with this heading a few
    // times (the fake clock moves one display frame per turn).
    void showHeading(int dir) {
        Pet& p = role->pet();
        p.stateEndsAt = NEVER;
        setState(p, "idle");
        p.dir = dir;
        QElapsedTimer t;
        t.start();
        int seen = 0;
        while (t.elapsed() < 10000) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            world.time.advance(16);
            DrawCommand cmd = role->drawing();
            if (cmd.frame && cmd.mirror == (dir < 0) && ++seen >= 3) return;
        }
        FAIL() << "the view's frame loop never drew the pet heading " << dir;
    }

    // The window as it paints now, in physical pixels, and where the sprite's square is in it.
    QImage painted(RectI& sprite) {
        DrawCommand cmd = role->drawing();
        sprite = cmd.dest;
        QImage shot = window.grab().toImage();
        // Without a bubble only the sprite's square is a native window: it starts at dest.
        QRect native = window.QWidget::geometry();
        if (native.width() * shot.devicePixelRatio() < cmd.dest.x + cmd.dest.w) {
            sprite.x = 0;
            sprite.y = 0;
        }
        return shot;
    }
};

TEST_F(PetViewTest, PaintsTheFrameScaledWithHardEdgesAndMirroredWhenHeadingLeft) {
    for (int dir : {1, -1}) {
        showHeading(dir);
        if (HasFatalFailure()) return;
        DrawCommand cmd = role->drawing();
        ASSERT_EQ(cmd.frame.get(), frame.get()) << "the view draws the character's own frame";
        ASSERT_EQ(cmd.dest.w, SHOWN);
        ASSERT_EQ(cmd.dest.h, SHOWN);
        RectI sprite;
        QImage shot = painted(sprite);
        ASSERT_FALSE(shot.isNull());
        ASSERT_GE(shot.width(), sprite.x + SHOWN);
        ASSERT_GE(shot.height(), sprite.y + SHOWN);
        int block = SHOWN / FRAME_SIDE;
        for (int y = 0; y < SHOWN; ++y)
            for (int x = 0; x < SHOWN; ++x) {
                int fx = x / block, fy = y / block;
                if (dir < 0) fx = FRAME_SIDE - 1 - fx;  // art faces right: heading left mirrors it
                QColor want = colourAt(*frame, fx, fy);
                QColor got = shot.pixelColor(sprite.x + x, sprite.y + y);
                if (want.alpha() == 0) {
                    ASSERT_EQ(got.alpha(), 0) << "clear frame pixels stay clear: (" << x << ", "
                                              << y << ") heading " << dir;
                } else {
                    ASSERT_EQ(got.rgba(), want.rgba())
                        << "(" << x << ", " << y << ") heading " << dir << " shows frame pixel ("
                        << fx << ", " << fy << ")";
                }
            }
    }
}

}  // namespace
}  // namespace trundle
