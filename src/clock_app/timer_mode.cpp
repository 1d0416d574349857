// The countdown timer: its tick branch and applying what its settings section holds.
#include "clock_app/clock_app.h"

#include "modes/mode_entries.h"
#include "modes/time_text.h"
#include "seams/dialogs.h"
#include "settings_panel/numeric_entry.h"
#include "window/main_window.h"

#include <QLineEdit>
#include <algorithm>

void ClockApp::tick_timer() {
    if (_countdown_timer.advance(_seams.time.monotonic(), _settings.timer_duration_seconds)) {
        play_cue(Cue::timer_beep);
        _screen_reader.announce(QStringLiteral("Timer finished"));
    }
    show_text(hms_text(std::max<std::int64_t>(0, _countdown_timer.remaining_seconds())));
}

void ClockApp::apply_timer_settings() {
    const TimerSection* section = _settings_panel->timer_section();
    if (!section || !section->hours_entry() || !section->minutes_entry() ||
        !section->seconds_entry())
        return;
    const auto hours = read_whole_number(section->hours_entry()->text());
    const auto minutes = read_whole_number(section->minutes_entry()->text());
    const auto seconds = read_whole_number(section->seconds_entry()->text());
    if (!hours || !minutes || !seconds)
        return;
    // A length past any sensible range reads like an entry that cannot be read.
    const auto total = timer_total_seconds(*hours, *minutes, *seconds);
    if (!total)
        return;
    if (*total <= 0) {
        _seams.dialogs.warning("Invalid Timer", "Timer must be at least 1 second.");
        return;
    }
    _settings.timer_duration_seconds = *total;
    _countdown_timer.reset(*total);
    save_config();
    _settings_panel->close();
    _window->setFocus(Qt::OtherFocusReason);
    _screen_reader.announce_with_row(QStringLiteral("Timer set")); // with the new time
}
