/*
 * Implements posting, timers, wall time, random numbers and background commands on Qt. Posted work
 * and command results are queued to the application object, so they run on its thread whichever
 * thread queued them. Running timers are kept in a map by id, which is how cancel and the
 * destructor find them.
 */
#include "shell/qt_loop.h"

#include <climits>

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace trundle {

void QtDispatcher::post(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

double QtWallClock::nowMs() const {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch());
}

QtRandom::QtRandom() : engine_(QRandomGenerator::global()->generate64()) {}

double QtRandom::next() {
    return dist_(engine_);
}

QtTimers::~QtTimers() {
    // Deleting a QTimer also takes it off its owner's child list, so the owner won't delete it
    // again.
    for (auto& [id, t] : timers_) delete t;
}

Timers::Id QtTimers::start(double ms, bool repeat, std::function<void()> fn) {
    Id id = next_++;
    auto* t = new QTimer(owner_);
    t->setSingleShot(!repeat);
    t->setTimerType(ms < 1000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(t, &QTimer::timeout, t, [this, id, repeat, fn = std::move(fn)] {
        // A one-shot leaves the map before fn runs, so cancelling its id from fn does nothing.
        // deleteLater is needed because the timer is still emitting.
        if (!repeat) {
            auto it = timers_.find(id);
            if (it != timers_.end()) {
                it->second->deleteLater();
                timers_.erase(it);
            }
        }
        fn();
    });
    // Qt counts in int milliseconds; beyond that range (or not a number) the cast would wrap.
    int interval = !(ms > 0) ? 0 : ms >= double(INT_MAX) ? INT_MAX : static_cast<int>(ms);
    t->start(interval);
    timers_[id] = t;
    return id;
}

Timers::Id QtTimers::after(double ms, std::function<void()> fn) {
    return start(ms, false, std::move(fn));
}

Timers::Id QtTimers::every(double ms, std::function<void()> fn) {
    return start(ms, true, std::move(fn));
}

void QtTimers::cancel(Id id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

QtExecutor::QtExecutor() {
    // Two commands run at once; further ones wait in the pool's queue.
    pool_.setMaxThreadCount(2);
}

void QtExecutor::run(std::function<CommandResult()> work, std::function<void(CommandResult)> done) {
    pool_.start([work = std::move(work), done = std::move(done)]() mutable {
        // Shared so that the queued lambda, whose captures are const, can still move the result
        // out.
        auto result = std::make_shared<CommandResult>(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), result] { done(std::move(*result)); }, Qt::QueuedConnection);
    });
}

}  // namespace trundle
