// The application's side of the digit row: what each render hands it, its sizing for the
// window, the two sliders, and the row's name for screen readers, renamed at most once
// per change of the text and at most once a second while the stopwatch runs.
#include "clock_app/clock_app.h"

#include "display/glyph_widths.h"
#include "display/sizing.h"
#include "window/main_window.h"

#include <string_view>

void ClockApp::show_text(const std::string& text, bool force_layout) {
    const DigitRowLook look{.spacing = _settings.h_spacing,
                            .paused = is_paused_active(),
                            .ringing = is_alarm_ringing() && _mode == Mode::alarm};
    const bool text_changed = _digit_row->show(text, look, force_layout);
    rename_row(text_changed);
}

void ClockApp::on_window_resize(QObject* widget) {
    if (widget == _window && !_window_frame.is_fullscreen()) {
        const std::optional<std::string>& shown = _digit_row->text();
        const std::string_view text = shown ? std::string_view(*shown) : std::string_view();
        _digit_row->resize_font(fit_digit_row(
            digit_font_size(_window->width(), _window->height(), text, _settings.user_font_size),
            _window->width(), text, _settings.h_spacing, digit_glyphs_width));
    }
    _mode_bar.redraw();
}

void ClockApp::update_spacing(int val) {
    _settings.h_spacing = val;
    const std::optional<std::string>& shown = _digit_row->text();
    if (shown && !shown->empty())
        show_text(*shown, true);
    save_config();
}

void ClockApp::update_font_size(int val) {
    _settings.user_font_size = val;
    _digit_row->set_font_size(val);
    const std::optional<std::string>& shown = _digit_row->text();
    if (shown && !shown->empty())
        show_text(*shown, true);
    save_config();
}

void ClockApp::rename_row(bool text_changed) {
    // Every render: the text is made only for a part that waits for it, not each tick.
    if (_screen_reader.awaits_row())
        _screen_reader.row_rendered(QString::fromStdString(_digit_row->text().value_or("")));
    _digit_row->quiet_new_labels();
    const bool fast = _mode == Mode::stopwatch && _stopwatch.running();
    if (!_row_name_throttle.rename_now(text_changed, fast,
                                       [this] { return _seams.time.monotonic(); }))
        return;
    // Raises Qt's name-changed event for the row: "Timer, paused, 00:00:43", what Where
    // Am I and a Tab onto the time read.
    _digit_row->container()->setAccessibleName(spoken_state());
}
