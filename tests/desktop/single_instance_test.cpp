// The single-instance guard inside one process: a later claim reaches the first one.
#include "shell/single_instance.h"
#include "temp_dir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <future>

namespace trundle {
namespace {

namespace fs = std::filesystem;

// Runs `later` on another thread while this one serves the event loop.
bool claimFromAnotherThread(const QString& name) {
    auto result = std::async(std::launch::async, [name] {
        SingleInstance later(name);
        return later.claim();
    });
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return result.get();
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    int argc_ = 1;
    char arg0_[8] = "test";
    char* argv_[2] = {arg0_, nullptr};
    QCoreApplication app_{argc_, argv_};
    testing::TempDir dir_;
    QString name_ = QString::fromStdString((dir_.path() / "guard").string());
};

TEST_F(SingleInstanceTest, LaterStartsReachTheFirstAndLeave) {
    SingleInstance first(name_);
    int opened = 0;
    first.onSecondStart([&] { ++opened; });
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(claimFromAnotherThread(name_));
    EXPECT_FALSE(claimFromAnotherThread(name_));
    EXPECT_EQ(opened, 2);
}

TEST_F(SingleInstanceTest, StaleSocketAndLockAreCleanedUp) {
    // What a crashed instance leaves: a socket file nobody listens on, and a lock of a dead pid.
    std::string path = name_.toStdString();
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path));
    std::ofstream(path + ".lock") << "999999999\ntest\n"
                                  << QSysInfo::machineHostName().toStdString() << "\n";

    SingleInstance first(name_);
    int opened = 0;
    first.onSecondStart([&] { ++opened; });
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(claimFromAnotherThread(name_));
    EXPECT_EQ(opened, 1);
}

TEST_F(SingleInstanceTest, ALockWhoseLiveOwnerNeverAnswersIsTakenOver) {
    // The lock names a running process of the same name (a pid reused after a crash), but
    // nobody listens: the start must go on, not leave as if it had handed over.
    std::string path = name_.toStdString();
    std::ofstream(path + ".lock")
        << QCoreApplication::applicationPid() << "\n"
        << QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() << "\n"
        << QSysInfo::machineHostName().toStdString() << "\n";
    SingleInstance first(name_);
    int opened = 0;
    first.onSecondStart([&] { ++opened; });
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(claimFromAnotherThread(name_));
    EXPECT_EQ(opened, 1);
}

TEST_F(SingleInstanceTest, OnlyTheUserMayConnect) {
    SingleInstance first(name_);
    ASSERT_TRUE(first.claim());
    auto mode = fs::status(name_.toStdString()).permissions();
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

}  // namespace
}  // namespace trundle
