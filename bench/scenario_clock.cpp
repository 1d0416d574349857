// The clock as main.cpp builds it, put into one benchmark scenario before the event loop
// runs: clock, stopwatch, timer, paused, alarm, panel, hover.
#include "clock_app/clock_app.h"
#include "clock_app/main_window.h"
#include "desktop/desktop.h"
#include "display/wayland_buffers.h"
#include "display/window_flush.h"
#include "seams/dialogs.h"
#include "seams/qt_scheduler.h"
#include "settings_panel/event_router.h"
#include "sound/cue_threads.h"
#include "sound/ring_state.h"
#include "sound/tone_generator.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

int main(int argc, char** argv) {
    choose_window_flush();
    choose_wayland_buffers();
    RoutingApplication app(argc, argv);
    widen_window_flush();
    const char* scenario = argc > 1 ? argv[1] : "clock";
    // Settings of a fresh user, in a directory of its own.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    EventRouter router;
    RoutingApplication::set_router(&router);
    SystemTimeSource time;
    QtScheduler scheduler;
    DetachedCueThreads cue_threads;
    QtDialogs dialogs;
    NullDesktop desktop;
    std::shared_ptr<ToneGenerator> tones; // silent: the figures are the display's

    auto* window = new MainWindow;
    window->resize(850, 500);
    int rc = 0;
    {
        MinimalistClockApp clock(window,
                                 {time, scheduler, cue_threads, tones, dialogs, desktop, router});
        const double now = time.now();
        const double since_boot = time.monotonic();
        if (!std::strcmp(scenario, "stopwatch")) {
            clock.set_mode(Mode::stopwatch);
            clock.sw_running = true;
            clock.sw_start_time = since_boot;
        } else if (!std::strcmp(scenario, "timer")) {
            clock.set_mode(Mode::timer);
            clock.timer_duration_seconds = 3600;
            clock.timer_remaining_seconds = 3600;
            clock.timer_running = true;
            clock.timer_end_timestamp = since_boot + 3600;
        } else if (!std::strcmp(scenario, "paused")) {
            clock.set_mode(Mode::stopwatch);
            clock.sw_elapsed = 65.37;
            clock.sw_running = false;
        } else if (!std::strcmp(scenario, "alarm")) {
            clock.alarm_configured = true;
            clock.alarm_active = true;
            clock.set_mode(Mode::alarm);
            clock.alarm_ringing->begin(now + 600);
        } else if (!std::strcmp(scenario, "panel")) {
            clock.toggle_settings_panel();
        } else if (!std::strcmp(scenario, "hover")) {
            clock.bottom_bar_hovered = true;
            clock.redraw_bottom_bar();
        }
        rc = app.exec();
    }
    RoutingApplication::set_router(nullptr);
    delete window;
    return rc;
}
