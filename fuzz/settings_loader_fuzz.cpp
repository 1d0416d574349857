// libFuzzer target over the settings loader: whatever bytes the file holds, loading
// is defined, and what is then saved is JSON that loads back to the same values.
#include "persistence/settings_file.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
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

// The layout as the JSON library itself writes it, built the plain way.
std::string library_dump(const PersistedSettings& s) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["is_24hr"] = s.is_24hr;
    doc["h_spacing"] = s.h_spacing;
    doc["user_font_size"] = s.user_font_size;
    doc["alarm_hour"] = s.alarm_hour;
    doc["alarm_minute"] = s.alarm_minute;
    doc["alarm_ampm"] = s.alarm_ampm;
    doc["alarm_active"] = s.alarm_active;
    doc["alarm_configured"] = s.alarm_configured;
    doc["hide_btn_state"] = s.hide_btn_state;
    nlohmann::ordered_json phases = nlohmann::ordered_json::array();
    for (const auto& [name, secs] : s.pomodoro_phases)
        phases.push_back(nlohmann::ordered_json::array({name, secs}));
    doc["pomodoro_phases"] = std::move(phases);
    doc["pomodoro_configured"] = s.pomodoro_configured;
    doc["show_timer_progress"] = s.show_timer_progress;
    doc["show_pomo_progress"] = s.show_pomo_progress;
    doc["show_interval_progress"] = s.show_interval_progress;
    doc["timer_duration_seconds"] = s.timer_duration_seconds;
    doc["interval_work_seconds"] = s.interval_work_seconds;
    doc["interval_break_seconds"] = s.interval_break_seconds;
    doc["interval_rounds"] = s.interval_rounds;
    return doc.dump(4, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

void check_save_reloads(const PersistedSettings& loaded) {
    const std::string text = settings_to_json(loaded);
    if (text != library_dump(loaded))
        fail("saved text differs from the JSON library's own layout", text);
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

// The last value of each top-level member, as the parser reports it: the token of a
// number, or nothing for any other kind of value.
class LastNumbers final : public nlohmann::json_sax<nlohmann::ordered_json> {
  public:
    std::map<std::string, std::optional<std::string>> last;

    bool null() override { return other(); }
    bool boolean(bool) override { return other(); }
    bool number_integer(number_integer_t v) override { return number(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(std::to_string(v)); }
    bool number_float(number_float_t, const string_t& token) override { return number(token); }
    bool string(string_t&) override { return other(); }
    bool binary(binary_t&) override { return other(); }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override { return --_depth, true; }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return --_depth, true; }
    bool key(string_t& k) override {
        if (_depth == 1)
            _key = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    bool open() {
        if (_depth++ == 1)
            last[_key] = std::nullopt;
        return true;
    }
    bool other() {
        if (_depth == 1)
            last[_key] = std::nullopt;
        return true;
    }
    bool number(const std::string& token) {
        if (_depth == 1)
            last[_key] = token;
        return true;
    }
    int _depth = 0;
    std::string _key;
};

// A number is taken when it is an exact integer within 64 bits, whatever its spelling.
// A long double holds every 64-bit integer exactly, so: a token whose correctly rounded
// value is no such integer is kept out, and a taken one equals that value. (A token a
// hair off an integer rounds onto it; the loader refuses it, and that is not checked.)
void check_number_rule(std::string_view bytes, const PersistedSettings& loaded) {
    LastNumbers numbers;
    if (!nlohmann::ordered_json::sax_parse(bytes.begin(), bytes.end(), &numbers))
        return;
    const PersistedSettings start;
    for (const auto& [key, field] : INTEGER_MEMBERS) {
        const auto it = numbers.last.find(key);
        if (it == numbers.last.end() || !it->second)
            continue;
        const std::string& token = *it->second;
        const long double v = std::strtold(token.c_str(), nullptr);
        const bool whole_in_range = std::isfinite(v) && std::trunc(v) == v &&
                                    v >= -9223372036854775808.0L && v < 9223372036854775808.0L;
        const bool plain_integer = token.find_first_of(".eE") == std::string::npos;
        const std::int64_t got = loaded.*field;
        if (!whole_in_range && got != start.*field)
            fail("a number that is no 64-bit integer was taken", token);
        if (whole_in_range && got != start.*field && static_cast<long double>(got) != v)
            fail("a whole number was taken as another value", token);
        if (whole_in_range && plain_integer && static_cast<long double>(got) != v)
            fail("a plain integer within 64 bits was not taken", token);
    }
}

int depth_of(const nlohmann::ordered_json& v) {
    int deepest = 0;
    if (v.is_structured())
        for (const auto& e : v)
            deepest = std::max(deepest, depth_of(e));
    return v.is_structured() ? deepest + 1 : 0;
}

// The document tree of the JSON library agrees: a file is taken when it is an object of
// at most 64 levels, and its strings arrive whole (long ones are read around the lexer).
void check_against_tree(std::string_view bytes, bool accepted, const PersistedSettings& loaded) {
    const auto doc = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    const bool tree_ok = !doc.is_discarded() && doc.is_object() && depth_of(doc) <= 64;
    if (accepted != tree_ok)
        fail(accepted ? "taken, but the library refuses it" : "refused, but the library reads it",
             std::string(bytes));
    if (!accepted)
        return;
    const auto ampm = doc.find("alarm_ampm");
    if (ampm != doc.end() && ampm->is_string() && loaded.alarm_ampm != ampm->get<std::string>())
        fail("alarm_ampm differs from the library's", settings_to_json(loaded));
    const auto phases = doc.find("pomodoro_phases");
    if (phases == doc.end() || !phases->is_array() ||
        loaded.pomodoro_phases == PersistedSettings{}.pomodoro_phases)
        return;
    if (phases->size() != loaded.pomodoro_phases.size())
        fail("phase count differs from the library's", settings_to_json(loaded));
    for (std::size_t i = 0; i < phases->size(); ++i)
        if ((*phases)[i][0].get<std::string>() != loaded.pomodoro_phases[i].first)
            fail("a phase name differs from the library's", settings_to_json(loaded));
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
    check_against_tree(bytes, accepted, from_defaults);
    if (accepted) {
        check_save_reloads(from_defaults);
        check_number_rule(bytes, from_defaults);
    }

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
