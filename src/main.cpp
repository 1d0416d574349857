// Program entry: wires the real seams and runs the event loop.
#include "clock_app/clock_app.h"
#include "command_line/command_line.h"
#include "desktop/desktop.h"
#include "desktop/first_window_size.h"
#include "desktop/session_manager.h"
#include "desktop/toolkit_environment.h"
#include "display/wayland_buffers.h"
#include "display/window_flush.h"
#include "window/main_window.h"
#if defined(__linux__)
#include "desktop/desktop_linux.h"
#endif
#include "seams/dialogs.h"
#include "seams/qt_scheduler.h"
#include "sound/cue_threads.h"
#include "sound/platform_tones.h"
#include "sound/stuck_device_guard.h"
#include "sound/tone_generator.h"
#include "window/event_router.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Answered without a display, before Qt reads the command line.
    if (const auto answer = early_answer(argc, argv)) {
        std::fputs(answer->text.c_str(), stdout);
        return answer->exit_code;
    }
    choose_window_flush();
    choose_wayland_buffers();
#if defined(__linux__)
    LinuxDesktop::guard_session_bus();
#endif
    stay_out_of_session_management();
    RoutingApplication app(argc, argv);
    widen_window_flush();
#if defined(__linux__)
    LinuxDesktop::toolkit_started();
#endif
    EventRouter router;
    RoutingApplication::set_router(&router);

    // Never destroyed: detached cue threads may still read it while the process ends.
    static SystemTimeSource& time = *new SystemTimeSource;
    QtScheduler scheduler;
    DetachedCueThreads cue_threads;
    QtDialogs dialogs;
#if defined(_WIN32)
    Win32Desktop desktop(load_win32_api());
#elif defined(__linux__)
    LinuxDesktop desktop;
#else
    NullDesktop desktop;
#endif
    std::shared_ptr<ToneGenerator> tones = make_platform_tone_generator();
    // A device that stops taking data holds one cue's thread, not one per cue.
    if (tones)
        tones = std::make_shared<StuckDeviceGuard>(std::move(tones), time);

    auto* window = new MainWindow;
    // 850x500, or less where the screen's available area is smaller (a high scale).
    const QScreen* screen = QGuiApplication::primaryScreen();
    window->resize(first_window_size({850, 500}, screen ? screen->availableSize() : QSize()));
    int rc = 0;
    {
        ClockApp clock(window, {time, scheduler, cue_threads, tones, dialogs, desktop, router});
        // What was changed for Qt alone goes back once the window is shown (Qt's wayland
        // platform reads its buffer integration only with the first window): children
        // get the user's own environment.
        ToolkitEnvironment::restore();
        rc = app.exec();
    }
    RoutingApplication::set_router(nullptr);
    delete window;
    // Qt 6.4's Wayland teardown can wait forever on its own event thread (seen without a
    // session bus, a few closes in a hundred). Everything of ours is saved and shut by now,
    // so the process ends here rather than stay behind with its window gone.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
