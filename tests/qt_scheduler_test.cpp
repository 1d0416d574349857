// The running program's scheduler: every one-shot delay on a precise Qt timer, ids of
// its own, nothing left armed after a cancel or a shutdown.
#include "seams/qt_scheduler.h"

#include <QAbstractEventDispatcher>
#include <gtest/gtest.h>

namespace {

QList<QAbstractEventDispatcher::TimerInfo> armed(QtScheduler& s) {
    return QAbstractEventDispatcher::instance()->registeredTimers(&s);
}

TEST(QtScheduler, EveryDelayIsArmedOnAPreciseTimer) {
    QtScheduler s;
    // The title bar's 1 ms, the frames' 16, the tick's 30, the late re-applications.
    const int delays[] = {0, 1, 10, 16, 30, 50, 1000};
    std::vector<TimerId> ids;
    for (int ms : delays)
        ids.push_back(s.after(ms, [] {}));
    const auto timers = armed(s);
    ASSERT_EQ(timers.size(), static_cast<qsizetype>(std::size(delays)));
    for (const auto& t : timers)
        EXPECT_EQ(t.timerType, Qt::PreciseTimer) << t.interval << " ms";
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]);

    s.cancel(ids[2]);
    EXPECT_FALSE(s.pending(ids[2]));
    EXPECT_EQ(armed(s).size(), static_cast<qsizetype>(std::size(delays)) - 1);
    s.shutdown();
    EXPECT_TRUE(armed(s).isEmpty());
    EXPECT_EQ(s.after(30, [] {}), NO_TIMER);
}

} // namespace
