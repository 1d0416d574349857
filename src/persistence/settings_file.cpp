// Reading and writing the settings document through nlohmann json.
#include "persistence/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {
// Read into the plain document, whose objects are sorted maps: the ordered one finds each
// key by a walk along its members, quadratic in a file of many keys. Written in order.
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Our documents are three levels deep; a deeper one is not ours.
constexpr int MAX_DEPTH = 64;

// Below this every whole number is a double of its own; from here on two integers can
// share one, so "9007199254740993.0" would read as ...992.
constexpr double EXACT_DOUBLE_LIMIT = 9007199254740992.0; // 2^53

// Whether a number written with a fraction or an exponent ("90.0", "9e1", "150e-1") is
// whole, judged from its digits: a double cannot tell 1e-400 from 0, nor 90.0000000000000001
// from 90.
bool whole_spelling(std::string_view token) {
    const std::size_t e = token.find_first_of("eE");
    const std::string_view mantissa = token.substr(0, e);
    const std::size_t last_digit = mantissa.find_last_of("123456789");
    if (last_digit == std::string_view::npos)
        return true; // zero, whatever its exponent
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view text = token.substr(e + 1);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), exponent);
        if (ec != std::errc() || end != text.data() + text.size())
            return false; // beyond any finite double or below any nonzero one
        // Far beyond what 16 MB of digits could make up, and no overflow below.
        exponent = std::clamp<std::int64_t>(exponent, -1'000'000'000, 1'000'000'000);
    }
    const std::size_t dot = mantissa.find('.');
    const auto fraction_digits =
        static_cast<std::int64_t>(dot == std::string_view::npos ? 0 : mantissa.size() - dot - 1);
    std::int64_t trailing_zeros = 0;
    for (std::size_t i = last_digit + 1; i < mantissa.size(); ++i)
        trailing_zeros += mantissa[i] == '0';
    return exponent - fraction_digits + trailing_zeros >= 0;
}

// nlohmann json's own document builder, refusing documents deeper than ours could be and
// keeping a whole number written as a float as the integer it is. What is not exactly an
// integer stays a float, which no integer member takes.
class DocumentBuilder final : public nlohmann::detail::json_sax_dom_parser<json> {
  public:
    explicit DocumentBuilder(json& root) : json_sax_dom_parser(root, false) {}

    bool number_float(number_float_t v, const string_t& token) {
        if (std::fabs(v) < EXACT_DOUBLE_LIMIT && whole_spelling(token))
            return json_sax_dom_parser::number_integer(static_cast<number_integer_t>(v));
        return json_sax_dom_parser::number_float(v, token);
    }
    bool start_object(std::size_t n) {
        return ++_depth <= MAX_DEPTH && json_sax_dom_parser::start_object(n);
    }
    bool start_array(std::size_t n) {
        return ++_depth <= MAX_DEPTH && json_sax_dom_parser::start_array(n);
    }
    bool end_object() { return --_depth, json_sax_dom_parser::end_object(); }
    bool end_array() { return --_depth, json_sax_dom_parser::end_array(); }

  private:
    int _depth = 0;
};

// A signed 64-bit integer, as nlohmann json holds it: a large positive one comes unsigned.
bool is_int64(const json& v) {
    return v.is_number_integer() &&
           (!v.is_number_unsigned() ||
            v.get<std::uint64_t>() <=
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

// Each phase a pair of a name and a whole number of seconds; otherwise nothing. The
// names are moved out of the document.
bool take_phases(json& v, std::vector<PomodoroPhase>& out) {
    if (!v.is_array())
        return false;
    for (const json& pair : v)
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !is_int64(pair[1]))
            return false;
    std::vector<PomodoroPhase> phases;
    phases.reserve(v.size());
    for (json& pair : v)
        phases.emplace_back(std::move(pair[0].get_ref<std::string&>()),
                            pair[1].get<std::int64_t>());
    out = std::move(phases);
    return true;
}
} // namespace

bool apply_settings_json(std::string_view bytes, PersistedSettings& s) {
    if (bytes.size() > MAX_CONFIG_BYTES)
        return false;
    json doc;
    DocumentBuilder builder(doc);
    if (!json::sax_parse(bytes.begin(), bytes.end(), &builder) || !doc.is_object())
        return false;
    // A member that occurs twice has its last value; one of the wrong type is not taken.
    const auto member = [&](const char* key) -> json* {
        const auto it = doc.find(key);
        return it == doc.end() ? nullptr : &*it;
    };
    const auto take_bool = [&](const char* key, bool& field) {
        if (const json* v = member(key); v && v->is_boolean())
            field = v->get<bool>();
    };
    const auto take_int = [&](const char* key, std::int64_t& field) {
        if (const json* v = member(key); v && is_int64(*v))
            field = v->get<std::int64_t>();
    };
    take_bool("is_24hr", s.is_24hr);
    take_int("h_spacing", s.h_spacing);
    take_int("user_font_size", s.user_font_size);
    take_int("alarm_hour", s.alarm_hour);
    take_int("alarm_minute", s.alarm_minute);
    if (json* v = member("alarm_ampm"); v && v->is_string())
        s.alarm_ampm = std::move(v->get_ref<std::string&>());
    take_bool("alarm_active", s.alarm_active);
    take_bool("alarm_configured", s.alarm_configured);
    take_bool("hide_btn_state", s.hide_btn_state);
    if (json* v = member("pomodoro_phases"))
        take_phases(*v, s.pomodoro_phases);
    take_bool("pomodoro_configured", s.pomodoro_configured);
    take_bool("show_timer_progress", s.show_timer_progress);
    take_bool("show_pomo_progress", s.show_pomo_progress);
    take_bool("show_interval_progress", s.show_interval_progress);
    take_int("timer_duration_seconds", s.timer_duration_seconds);
    take_int("interval_work_seconds", s.interval_work_seconds);
    take_int("interval_break_seconds", s.interval_break_seconds);
    take_int("interval_rounds", s.interval_rounds);
    return true;
}

std::string settings_to_json(const PersistedSettings& s) {
    ordered_json phases = ordered_json::array();
    for (const auto& [name, seconds] : s.pomodoro_phases)
        phases.push_back(ordered_json::array({name, seconds}));
    const ordered_json doc = {
        {"is_24hr", s.is_24hr},
        {"h_spacing", s.h_spacing},
        {"user_font_size", s.user_font_size},
        {"alarm_hour", s.alarm_hour},
        {"alarm_minute", s.alarm_minute},
        {"alarm_ampm", s.alarm_ampm},
        {"alarm_active", s.alarm_active},
        {"alarm_configured", s.alarm_configured},
        {"hide_btn_state", s.hide_btn_state},
        {"pomodoro_phases", std::move(phases)},
        {"pomodoro_configured", s.pomodoro_configured},
        {"show_timer_progress", s.show_timer_progress},
        {"show_pomo_progress", s.show_pomo_progress},
        {"show_interval_progress", s.show_interval_progress},
        {"timer_duration_seconds", s.timer_duration_seconds},
        {"interval_work_seconds", s.interval_work_seconds},
        {"interval_break_seconds", s.interval_break_seconds},
        {"interval_rounds", s.interval_rounds},
    };
    // Four-space indent, pure ASCII with lower-case \u escapes; text that is not UTF-8
    // (never from a file we read) gets nlohmann json's replacement character.
    return doc.dump(4, ' ', true, ordered_json::error_handler_t::replace);
}
