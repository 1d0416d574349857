// load_config and save_config: the settings file in the working directory.
#include "clock_app/clock_app.h"

#include <QFile>
#include <QSaveFile>

void MinimalistClockApp::load_config() {
    QFile file(CONFIG_FILE);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        // One byte more than we accept tells an oversized file from a full-sized one.
        const QByteArray bytes = file.read(static_cast<qint64>(MAX_CONFIG_BYTES) + 1);
        PersistedSettings loaded = *this;
        if (apply_settings_json(std::string_view(bytes.constData(), bytes.size()), loaded))
            static_cast<PersistedSettings&>(*this) = std::move(loaded);
    }
    current_font_size = user_font_size;
    timer_remaining_seconds = timer_duration_seconds;
    // A sequence marked configured but empty has no phase to show or run.
    if (pomodoro_configured && pomodoro_phases.empty())
        pomodoro_configured = false;
    if (pomodoro_configured)
        pomodoro_remaining_seconds = pomodoro_phases.front().second;
}

void MinimalistClockApp::save_config() {
    const std::string text = settings_to_json(*this);
    // A new file renamed over the old one: a crash or a full disk mid-write leaves the
    // previous settings whole. Where the folder is not writable, write in place.
    QSaveFile file(CONFIG_FILE);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    // The text sits in Qt's buffer until flushed, and commit() renames even when that
    // flush fails (a full disk): flush first, or a cut-off file replaces a whole one.
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.flush()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}
