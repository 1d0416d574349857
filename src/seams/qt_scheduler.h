// Scheduler on Qt's timers, for the running program.
#pragma once

#include "seams/scheduler.h"

#include <QObject>
#include <vector>

class QtScheduler final : public QObject, public Scheduler {
  public:
    QtScheduler();
    ~QtScheduler() override;
    TimerId after(int ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool pending(TimerId id) const override;
    void shutdown() override;

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    struct Entry {
        int qt_id;
        TimerId id;
        std::function<void()> fn;
    };
    std::vector<Entry> _entries; // few at a time: tick, pulse, glide, retries
    TimerId _next_id = 1;
    bool _down = false;
};
