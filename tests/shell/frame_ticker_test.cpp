// Work put after a frame runs once the next frame's subscribers have run, never before and
// never in the same round as work queued during that round, and not at all once its owner
// has gone.
#include "shell/frame_ticker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trundle {
namespace {

void runUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(FrameTicker, WorkAfterAFrameRunsOneRoundAtATimeWhileItsOwnerLives) {
    FrameTicker& ticker = FrameTicker::instance();
    std::vector<std::string> log;
    int frames = 0;
    FrameTicker::Id id = ticker.subscribe(5, [&](double) {
        ++frames;
        log.push_back("frame " + std::to_string(frames));
    });
    QObject owner;
    auto gone = std::make_unique<QObject>();
    ticker.afterFrame(&owner, [&] {
        log.push_back("first");
        // Queued while the round runs: waits for the next frame.
        ticker.afterFrame(&owner, [&] { log.push_back("second"); });
    });
    ticker.afterFrame(gone.get(), [&] { log.push_back("owner gone"); });
    gone.reset();
    EXPECT_TRUE(log.empty()) << "nothing runs before a frame";
    runUntil([&] { return frames >= 3; });
    ticker.unsubscribe(id);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
              (std::vector<std::string>{"frame 1", "first", "frame 2", "second"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "owner gone"), 0);

    // Work waiting for a frame that never comes (the last pet went) runs from the loop, and
    // so does work queued while no frame loop runs.
    bool waited = false, queued = false;
    id = ticker.subscribe(5, [](double) {});
    ticker.afterFrame(&owner, [&] { waited = true; });
    ticker.unsubscribe(id);
    ticker.afterFrame(&owner, [&] { queued = true; });
    EXPECT_FALSE(waited || queued);
    runUntil([&] { return waited && queued; });
    EXPECT_TRUE(waited);
    EXPECT_TRUE(queued);
}

}  // namespace
}  // namespace trundle
