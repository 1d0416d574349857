// Microbenchmarks of the paths that run per tick or per frame, on the real widget tree
// (offscreen) with a fake clock that the benchmark moves by hand.
#include "clock_app/clock_app.h"
#include "clock_app/main_window.h"
#include "display/canvas_widget.h"
#include "harness/fakes.h"
#include "harness/virtual_scheduler.h"
#include "settings_panel/event_router.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

struct Bench {
    FakeTimeSource clock{1'773'493'200.0};
    VirtualScheduler scheduler{clock};
    FakeDialogs dialogs;
    CountingCueThreads cue_threads;
    NullDesktop desktop;
    EventRouter router;
    QTemporaryDir dir;
    MainWindow* window = nullptr;
    std::unique_ptr<MinimalistClockApp> app;

    Bench() {
        QDir::setCurrent(dir.path());
        RoutingApplication::set_router(&router);
        window = new MainWindow;
        window->resize(850, 500);
        app = std::make_unique<MinimalistClockApp>(
            window, AppSeams{clock, scheduler, cue_threads, nullptr, dialogs, desktop, router});
        VirtualScheduler::flush_qt_events();
    }
    ~Bench() {
        app.reset();
        delete window;
        RoutingApplication::set_router(nullptr);
    }
    void settle() {
        for (int i = 0; i < 5; ++i)
            app->_run_tick_steps();
        VirtualScheduler::flush_qt_events();
    }
};

void BM_TickNothingNew(benchmark::State& state, const char* mode) {
    Bench b;
    b.app->set_mode(mode);
    if (std::string(mode) == "stopwatch")
        b.app->sw_elapsed = 5.0; // paused: the same text every tick
    b.settle();
    for (auto _ : state)
        b.app->_run_tick_steps();
}
BENCHMARK_CAPTURE(BM_TickNothingNew, clock, "clock");
BENCHMARK_CAPTURE(BM_TickNothingNew, timer, "timer");
BENCHMARK_CAPTURE(BM_TickNothingNew, stopwatch, "stopwatch");
BENCHMARK_CAPTURE(BM_TickNothingNew, alarm, "alarm");
BENCHMARK_CAPTURE(BM_TickNothingNew, pomodoro, "pomodoro");
BENCHMARK_CAPTURE(BM_TickNothingNew, interval, "interval");

void BM_DisplayNewStopwatchText(benchmark::State& state) {
    Bench b;
    b.app->set_mode("stopwatch");
    b.settle();
    const std::string texts[2] = {"00:01:05.37", "00:01:05.40"};
    int i = 0;
    for (auto _ : state) {
        b.app->display_time_string(texts[i]);
        i ^= 1;
    }
}
BENCHMARK(BM_DisplayNewStopwatchText);

void BM_PulseFrame(benchmark::State& state) {
    Bench b;
    b.app->set_mode("stopwatch");
    b.app->sw_elapsed = 5.0;
    b.settle();
    for (auto _ : state) {
        b.clock.advance(0.016);
        b.app->_apply_bounce_frame();
    }
}
BENCHMARK(BM_PulseFrame);

void BM_RedrawProgressIntervalDefaults(benchmark::State& state) {
    Bench b;
    b.app->set_mode("interval");
    b.settle();
    for (auto _ : state)
        b.app->redraw_progress_bar();
}
BENCHMARK(BM_RedrawProgressIntervalDefaults);

void BM_RedrawBottomBarHovered(benchmark::State& state) {
    Bench b;
    b.app->bottom_bar_hovered = true;
    b.settle();
    for (auto _ : state)
        b.app->redraw_bottom_bar();
}
BENCHMARK(BM_RedrawBottomBarHovered);

void BM_SaveConfig(benchmark::State& state) {
    Bench b;
    for (auto _ : state)
        b.app->save_config();
}
BENCHMARK(BM_SaveConfig);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC", 0);
    RoutingApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
