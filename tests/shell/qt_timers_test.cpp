// Delays from outside (a character's timings, the store) reach Qt's int milliseconds: out of
// range they must clamp, not wrap into a timer that never starts.
#include "shell/qt_loop.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace trundle {
namespace {

TEST(QtTimers, DelaysOutsideQtsRangeClampInsteadOfWrapping) {
    struct Case {
        double ms;
        int interval;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (Case c : {Case{1e10, INT_MAX}, Case{inf, INT_MAX}, Case{-5, 0}, Case{-inf, 0},
                   Case{std::nan(""), 0}, Case{250.7, 250}}) {
        SCOPED_TRACE(c.ms);
        QObject owner;
        QtTimers timers(&owner);
        timers.after(c.ms, [] {});
        auto made = owner.findChildren<QTimer*>();
        ASSERT_EQ(made.size(), 1);
        EXPECT_TRUE(made[0]->isActive());
        EXPECT_EQ(made[0]->interval(), c.interval);
    }
}

}  // namespace
}  // namespace trundle
