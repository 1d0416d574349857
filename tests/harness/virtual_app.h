// The real application object on virtual time with recording fakes, for programs that
// are not gtest tests: the benchmarks and the child processes of process-level tests.
#pragma once

#include "clock_app/clock_app.h"
#include "harness/fakes.h"
#include "harness/virtual_scheduler.h"
#include "window/event_router.h"
#include "window/main_window.h"

#include <memory>

struct VirtualApp {
    // Builds the object on an 850 by 500 window in the current directory.
    VirtualApp();
    ~VirtualApp();
    VirtualApp(const VirtualApp&) = delete;
    VirtualApp& operator=(const VirtualApp&) = delete;

    FakeTimeSource clock{1'773'493'200.0};
    VirtualScheduler scheduler{clock};
    FakeDialogs dialogs;
    CountingCueThreads cue_threads;
    NullDesktop desktop;
    EventRouter router;
    MainWindow* window = nullptr;
    std::unique_ptr<ClockApp> app;
};
