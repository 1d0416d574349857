// A program that runs the real application object with its alarm melody playing on an
// ALSA file device, and closes its window when a line arrives on its input.
#include "clock_app/clock_app.h"
#include "desktop/desktop.h"
#include "harness/alarm_soon.h"
#include "persistence/settings_store.h"
#include "seams/dialogs.h"
#include "seams/qt_scheduler.h"
#include "sound/alsa_tone_generator.h"
#include "sound/cue_threads.h"
#include "window/event_router.h"
#include "window/main_window.h"

#include <QSocketNotifier>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string pcm = std::string("file:'") + argv[1] + "',raw";
    RoutingApplication app(argc, argv);
    EventRouter router;
    RoutingApplication::set_router(&router);

    static SystemTimeSource& time = *new SystemTimeSource;
    QtScheduler scheduler;
    DetachedCueThreads cue_threads;
    QtDialogs dialogs;
    NullDesktop desktop;
    std::shared_ptr<ToneGenerator> tones = std::make_shared<AlsaToneGenerator>(pcm);

    auto* window = new MainWindow;
    window->resize(850, 500);
    // The alarm rings at once and starts its melody.
    write_settings_file(alarm_ringing_soon(time.local_now()));
    int rc = 0;
    {
        ClockApp clock(window, {time, scheduler, cue_threads, tones, dialogs, desktop, router});
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, window, [&] {
            input.setEnabled(false);
            window->close();
        });
        rc = app.exec();
    }
    RoutingApplication::set_router(nullptr);
    delete window;
    return rc;
}
