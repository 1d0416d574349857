// The clock as main.cpp builds it, put into one benchmark scenario before the event loop
// runs: clock, stopwatch, timer, paused, alarm, panel, hover.
#include "clock_app/clock_app.h"
#include "desktop/desktop.h"
#include "display/wayland_buffers.h"
#include "display/window_flush.h"
#include "harness/alarm_soon.h"
#include "persistence/settings_store.h"
#include "seams/dialogs.h"
#include "seams/qt_scheduler.h"
#include "sound/cue_threads.h"
#include "sound/tone_generator.h"
#include "window/event_router.h"
#include "window/main_window.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>

namespace {
// The system's clocks, with a span of monotonic time the scenario lets pass at once.
class SkippingTimeSource final : public TimeSource {
  public:
    double now() const override { return _system.now(); }
    double monotonic() const override { return _system.monotonic() + _skipped.load(); }
    LocalDateTime local_now() const override { return _system.local_now(); }
    void skip(double seconds) { _skipped.store(_skipped.load() + seconds); }

  private:
    SystemTimeSource _system;
    std::atomic<double> _skipped{0.0};
};
} // namespace

int main(int argc, char** argv) {
    choose_window_flush();
    choose_wayland_buffers();
    RoutingApplication app(argc, argv);
    widen_window_flush();
    const char* scenario = argc > 1 ? argv[1] : "clock";
    // Settings of a fresh user, in a directory of its own.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    SkippingTimeSource time;
    if (!std::strcmp(scenario, "timer")) { // an hour's timer
        QFile file(QStringLiteral("kelo_config.json"));
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"timer_duration_seconds": 3600})");
    } else if (!std::strcmp(scenario, "alarm")) {
        write_settings_file(alarm_ringing_soon(time.local_now())); // rings at once
    }

    EventRouter router;
    RoutingApplication::set_router(&router);
    QtScheduler scheduler;
    DetachedCueThreads cue_threads;
    QtDialogs dialogs;
    NullDesktop desktop;
    std::shared_ptr<ToneGenerator> tones; // silent: the figures are the display's

    auto* window = new MainWindow;
    window->resize(850, 500);
    int rc = 0;
    {
        ClockApp clock(window, {time, scheduler, cue_threads, tones, dialogs, desktop, router});
        if (!std::strcmp(scenario, "stopwatch")) {
            clock.set_mode(Mode::stopwatch);
            clock.handle_display_click();
        } else if (!std::strcmp(scenario, "timer")) {
            clock.set_mode(Mode::timer);
            clock.handle_display_click();
        } else if (!std::strcmp(scenario, "paused")) {
            clock.set_mode(Mode::stopwatch);
            clock.handle_display_click();
            time.skip(65.375); // shows 65.37: the stopwatch truncates
            clock.handle_display_click();
        } else if (!std::strcmp(scenario, "alarm")) {
            clock.set_mode(Mode::alarm);
        } else if (!std::strcmp(scenario, "panel")) {
            clock.toggle_settings_panel();
        } else if (!std::strcmp(scenario, "hover")) {
            QWidget* bar = clock.mode_bar().canvas();
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), bar->mapToGlobal(QPointF(10, 10)));
            QApplication::sendEvent(bar, &enter);
        }
        rc = app.exec();
    }
    RoutingApplication::set_router(nullptr);
    delete window;
    return rc;
}
