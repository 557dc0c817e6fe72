// Two starts of the real program: the second hands over to the first and exits with 0.
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace trundle {
namespace {

namespace fs = std::filesystem;

// The condition is tried before the clock is read, so it runs at least once, and it is not called
// again after it holds. That matters for waitpid, which can report an ended child just once.
bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

// Both starts share runtime, data and config folders of their own, so they can meet each other but
// not a copy the user has running.
class TwoStarts : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_.path() / "run");
        // The XDG rules ask for a runtime folder open to its owner alone.
        fs::permissions(dir_.path() / "run", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(dir_.path() / "data");
        fs::create_directories(dir_.path() / "config");
    }
    // `gate`: a pipe the child waits on until the parent closes it, so several starts can be
    // let go at once.
    pid_t start(const int* gate = nullptr) {
        // The environment is changed after the fork, so the test process keeps its own. The caller
        // has to reap the returned pid; a program that cannot be run shows up as exit code 127.
        pid_t pid = ::fork();
        if (pid == 0) {
            if (gate) {
                ::close(gate[1]);  // else this child's own write end keeps the pipe open
                char c;
                // Nothing is ever written to the pipe: read returns 0 once the last write end is
                // closed. A signal merely repeats the wait.
                while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
                }
                ::close(gate[0]);
            }
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("XDG_RUNTIME_DIR", (dir_.path() / "run").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
            ::execl(TRUNDLINGS_EXE, TRUNDLINGS_EXE, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }
    // Gives an empty string while the log does not exist yet, so callers can poll it from the
    // beginning.
    std::string log() const {
        std::ifstream in(dir_.path() / "data" / "app.trundle.trundlings" / "trundlings.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Any socket in the private runtime folder counts, whatever its name.
    bool listening() const {
        for (const auto& e : fs::directory_iterator(dir_.path() / "run")) {
            if (fs::is_socket(e.status())) return true;
        }
        return false;
    }
    testing::TempDir dir_;
};

TEST_F(TwoStarts, SecondStartHandsOverAndExitsWithZero) {
    pid_t first = start();
    // Without this wait the two starts would race, which is what the other test is for.
    ASSERT_TRUE(waitFor([&] { return listening(); }, 20000)) << "the first start never listened";

    pid_t second = start();
    int status = -1;
    // waitpid with WNOHANG gives 0 while the child runs and its pid once it has ended, which also
    // fills status.
    bool ended = waitFor([&] { return ::waitpid(second, &status, WNOHANG) == second; }, 20000);
    if (!ended) ::kill(second, SIGKILL);
    ASSERT_TRUE(ended) << "the second start did not exit";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_TRUE(waitFor(
        [&] { return log().find("Segundo arranque: trundle:open-panel") != std::string::npos; },
        5000))
        << log();
    EXPECT_EQ(::waitpid(first, &status, WNOHANG), 0) << "the first instance must keep running";

    ::kill(first, SIGTERM);
    // The right side runs only if ten seconds of SIGTERM were not enough; its waitpid then blocks
    // until the killed child is reaped.
    waitFor([&] { return ::waitpid(first, &status, WNOHANG) == first; }, 10000) ||
        (::kill(first, SIGKILL), ::waitpid(first, &status, 0));
}

TEST_F(TwoStarts, TwoStartsAtTheSameMomentLeaveExactlyOneRunning) {
    // Which start wins can differ from round to round, so one good round would prove little.
    for (int round = 0; round < 20; ++round) {
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        pid_t a = start(gate), b = start(gate);
        ::close(gate[0]);
        ::close(gate[1]);  // both children read end-of-file now and start together

        // One of them hands over and leaves with 0; the other keeps running.
        int status = -1;
        pid_t ended = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                // Either child may be the one to leave, so this waits for any of them and then
                // checks which it was.
                ended = ::waitpid(-1, &status, WNOHANG);
                return ended == a || ended == b;
            },
            30000))
            << "round " << round << ": neither start left";
        pid_t kept = ended == a ? b : a;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "round " << round << ": the start that left did not exit with 0";
        // The survivor heard the hand-over, and stays up for a moment longer.
        EXPECT_TRUE(waitFor(
            [&] { return log().find("Segundo arranque: trundle:open-panel") != std::string::npos; },
            10000))
            << "round " << round;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(::waitpid(kept, &status, WNOHANG), 0) << "round " << round << ": none kept running";

        ::kill(kept, SIGTERM);
        if (!waitFor([&] { return ::waitpid(kept, &status, WNOHANG) == kept; }, 10000)) {
            ::kill(kept, SIGKILL);
            ::waitpid(kept, &status, 0);
        }
        // Otherwise the next round would find this round's line and pass without a hand-over.
        fs::remove(dir_.path() / "data" / "app.trundle.trundlings" / "trundlings.log");
        // The EXPECT checks do not end the test, so this stops the remaining rounds after a
        // failure.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace trundle
