// A program that runs the real application object with its alarm melody playing on an
// ALSA file device, and closes its window when a line arrives on its input.
#include "clock_app/clock_app.h"
#include "desktop/desktop.h"
#include "persistence/settings_store.h"
#include "seams/dialogs.h"
#include "seams/qt_scheduler.h"
#include "settings_panel/event_router.h"
#include "sound/alsa_tone_generator.h"
#include "sound/cue_threads.h"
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
    // An alarm saved for the minute the clock reads rings at the first tick and starts
    // its melody. In the minute's last second it is set for the next one, which comes
    // before the minute after could.
    const LocalDateTime reading = time.local_now();
    const int ahead = reading.second >= 59 ? 1 : 0;
    PersistedSettings alarm;
    alarm.alarm_hour = (reading.hour + (reading.minute + ahead) / 60) % 24;
    alarm.alarm_minute = (reading.minute + ahead) % 60;
    alarm.alarm_active = true;
    alarm.alarm_configured = true;
    write_settings_file(alarm);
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
