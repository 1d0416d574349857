// libFuzzer target over the settings loader: whatever bytes the file holds, loading
// is defined, a refused file changes nothing, and what is then saved is JSON that loads
// back to the same values and saves again to the same bytes.
#include "persistence/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "settings_loader_fuzz: %s\n--- saved text ---\n%s\n---\n", what,
                 text.c_str());
    std::abort();
}

// A state far from the defaults, so that "a failed load changes nothing" is
// checked on fields that a faulty loader could overwrite with defaults.
PersistedSettings non_default_state() {
    PersistedSettings s;
    s.is_24hr = true;
    s.h_spacing = 3;
    s.user_font_size = 101;
    s.alarm_hour = 23;
    s.alarm_minute = 59;
    s.alarm_ampm = "PM";
    s.alarm_active = true;
    s.alarm_configured = true;
    s.hide_btn_state = true;
    s.pomodoro_phases = {{"Work", 1500}, {"Break", 300}};
    s.pomodoro_configured = true;
    s.show_timer_progress = false;
    s.show_pomo_progress = false;
    s.show_interval_progress = false;
    s.timer_duration_seconds = 90;
    s.interval_work_seconds = 7;
    s.interval_break_seconds = 0;
    s.interval_rounds = 1;
    return s;
}

void check_save_reloads(const PersistedSettings& loaded) {
    const std::string text = settings_to_json(loaded);
    if (text.rfind("{\n    \"is_24hr\": ", 0) != 0 || text.size() < 3 ||
        text.compare(text.size() - 2, 2, "\n}") != 0)
        fail("saved text does not open and close as the settings file does", text);
    // A strict parser must accept the saved text, as one object of the 18 members.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        fail("saved text is not JSON", text);
    if (!doc.is_object() || doc.size() != 18)
        fail("saved text is not an object of 18 members", text);
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            fail("saved text is not pure ASCII", text);
    // Loading it back onto anything gives the same values...
    PersistedSettings back = non_default_state();
    if (!apply_settings_json(text, back))
        fail("saved text does not load", text);
    if (!(back == loaded))
        fail("saved text loads back to other values", text);
    // ...and saving those again gives the same bytes.
    if (settings_to_json(back) != text)
        fail("a second save differs from the first", text);
}

// Field by field: the document either set it (both loads agree) or left both loads
// at the value they started from.
bool each_field_taken_or_kept(const PersistedSettings& a, const PersistedSettings& b,
                              const PersistedSettings& b_start) {
    const PersistedSettings a_start;
    bool ok = true;
    auto field = [&](auto member) {
        ok = ok && (a.*member == b.*member ||
                    (a.*member == a_start.*member && b.*member == b_start.*member));
    };
    field(&PersistedSettings::is_24hr);
    field(&PersistedSettings::h_spacing);
    field(&PersistedSettings::user_font_size);
    field(&PersistedSettings::alarm_hour);
    field(&PersistedSettings::alarm_minute);
    field(&PersistedSettings::alarm_ampm);
    field(&PersistedSettings::alarm_active);
    field(&PersistedSettings::alarm_configured);
    field(&PersistedSettings::hide_btn_state);
    field(&PersistedSettings::pomodoro_phases);
    field(&PersistedSettings::pomodoro_configured);
    field(&PersistedSettings::show_timer_progress);
    field(&PersistedSettings::show_pomo_progress);
    field(&PersistedSettings::show_interval_progress);
    field(&PersistedSettings::timer_duration_seconds);
    field(&PersistedSettings::interval_work_seconds);
    field(&PersistedSettings::interval_break_seconds);
    field(&PersistedSettings::interval_rounds);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    PersistedSettings from_defaults;
    const bool accepted = apply_settings_json(bytes, from_defaults);
    if (!accepted && !(from_defaults == PersistedSettings{}))
        fail("a refused file changed fields", settings_to_json(from_defaults));
    // A refused file leaves the starting states, whose saves are checked once.
    static const bool starting_states_reload = [] {
        check_save_reloads(PersistedSettings{});
        check_save_reloads(non_default_state());
        return true;
    }();
    (void)starting_states_reload;
    if (accepted)
        check_save_reloads(from_defaults);

    // The same bytes over a configured state: refused means untouched, and an
    // accepted document leaves alone every field it does not set well-typed.
    const PersistedSettings before = non_default_state();
    PersistedSettings over = before;
    if (apply_settings_json(bytes, over) != accepted)
        fail("acceptance depends on the state loaded onto", settings_to_json(over));
    if (!accepted && !(over == before))
        fail("a refused file changed a configured state", settings_to_json(over));
    if (accepted) {
        if (!each_field_taken_or_kept(from_defaults, over, before))
            fail("a field was neither taken from the file nor kept", settings_to_json(over));
        check_save_reloads(over);
    }
    return 0;
}
