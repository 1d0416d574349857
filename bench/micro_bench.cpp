// Microbenchmarks of the paths that run per tick or per frame, on the real widget tree
// (offscreen) with a fake clock that the benchmark moves by hand.
#include "display/canvas_widget.h"
#include "harness/virtual_app.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// The settings file goes to a folder of its own, made current before the object loads it.
struct ScratchDir {
    ScratchDir() { QDir::setCurrent(dir.path()); }
    QTemporaryDir dir;
};

struct Bench : ScratchDir, VirtualApp {
    // The stopwatch shown, run for seconds between two presses, and paused.
    void pause_stopwatch_after(double seconds) {
        app->set_mode(Mode::stopwatch);
        app->handle_display_click();
        clock.advance(seconds);
        app->handle_display_click();
    }
    void settle() {
        for (int i = 0; i < 5; ++i)
            app->run_tick_steps();
        VirtualScheduler::flush_qt_events();
    }
};

void BM_TickNothingNew(benchmark::State& state, Mode mode) {
    Bench b;
    b.app->set_mode(mode);
    if (mode == Mode::stopwatch)
        b.pause_stopwatch_after(5.0); // paused: the same text every tick
    b.settle();
    for (auto _ : state)
        b.app->run_tick_steps();
}
BENCHMARK_CAPTURE(BM_TickNothingNew, clock, Mode::clock);
BENCHMARK_CAPTURE(BM_TickNothingNew, timer, Mode::timer);
BENCHMARK_CAPTURE(BM_TickNothingNew, stopwatch, Mode::stopwatch);
BENCHMARK_CAPTURE(BM_TickNothingNew, alarm, Mode::alarm);
BENCHMARK_CAPTURE(BM_TickNothingNew, pomodoro, Mode::pomodoro);
BENCHMARK_CAPTURE(BM_TickNothingNew, interval, Mode::interval);

void BM_DisplayNewStopwatchText(benchmark::State& state) {
    Bench b;
    b.app->set_mode(Mode::stopwatch);
    b.settle();
    const std::string texts[2] = {"00:01:05.37", "00:01:05.40"};
    int i = 0;
    for (auto _ : state) {
        b.app->show_text(texts[i]);
        i ^= 1;
    }
}
BENCHMARK(BM_DisplayNewStopwatchText);

// The window's own row, paused; each frame is the one its 16 ms timer paints.
void BM_PulseFrame(benchmark::State& state) {
    Bench b;
    b.pause_stopwatch_after(5.0);
    b.settle();
    auto& row = const_cast<DigitRow&>(b.app->digit_row());
    for (auto _ : state) {
        b.clock.advance(0.016);
        row.paint_pulse_frame();
    }
}
BENCHMARK(BM_PulseFrame);

void BM_RedrawProgressIntervalDefaults(benchmark::State& state) {
    Bench b;
    b.app->set_mode(Mode::interval);
    b.settle();
    for (auto _ : state)
        b.app->redraw_progress_bar();
}
BENCHMARK(BM_RedrawProgressIntervalDefaults);

void BM_RedrawBottomBarHovered(benchmark::State& state) {
    Bench b;
    QWidget* bar = b.app->mode_bar().canvas();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), bar->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(bar, &enter);
    b.settle();
    // A size change of any widget but the window redraws the bar and nothing else.
    for (auto _ : state)
        b.app->on_window_resize(nullptr);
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
