// Reading and writing the settings document.
#include "persistence/settings_file.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace {
using ordered_json = nlohmann::ordered_json;

// Our documents are three levels deep; a deeper one is not ours.
constexpr int MAX_DEPTH = 64;

// ---- Numbers ------------------------------------------------------------------------

// The integer a JSON number token stands for exactly ("90", "90.0", "9e1", "-0.0"), or
// nothing when it has a real fraction or lies outside 64 bits. Read from the token's
// digits, never through a double, so 2^53 + 1 written as "9007199254740993.0" stays exact.
std::optional<std::int64_t> exact_integer(std::string_view token) {
    std::size_t i = 0;
    const bool negative = i < token.size() && token[i] == '-';
    if (negative)
        ++i;
    std::string digits; // integer and fraction digits, leading zeros dropped
    std::int64_t exponent = 0;
    auto take_digit = [&](char c) {
        if (!(digits.empty() && c == '0'))
            digits.push_back(c);
    };
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
        take_digit(token[i]);
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            take_digit(token[i]);
            --exponent;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            exp_negative = token[i++] == '-';
        // Saturated: a billion is beyond any exponent that digits in 16 MB could offset.
        std::int64_t e = 0;
        for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
            e = std::min<std::int64_t>(e * 10 + (token[i] - '0'), 1'000'000'000);
        exponent += exp_negative ? -e : e;
    }
    if (i != token.size())
        return std::nullopt; // not a number token
    if (digits.empty())
        return 0; // zero in any spelling, -0.0 included
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (exponent < 0)
        return std::nullopt; // a real fraction
    if (static_cast<std::int64_t>(digits.size()) + exponent > 19)
        return std::nullopt; // at least 10^19: beyond 64 bits
    digits.append(static_cast<std::size_t>(exponent), '0');
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    constexpr std::uint64_t MAX = std::numeric_limits<std::int64_t>::max();
    if (negative) {
        if (magnitude > MAX + 1)
            return std::nullopt;
        return magnitude == MAX + 1 ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > MAX)
        return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

// The length of the valid UTF-8 sequence at s[i] and its code point, or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    std::uint32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// ---- Long strings around the lexer ----------------------------------------------------

// The JSON library's lexer takes some 10 ns a byte, a tenth of a second for a phase name
// of ten megabytes. A string literal of plain characters (no escape, no control
// character, valid UTF-8) at least this long is checked here instead: the parser gets it
// as "" and the reader puts the text back when the parser reports that string.
constexpr std::size_t LONG_STRING_BYTES = 256;

struct LiftedString {
    std::size_t ordinal; // among all string tokens, keys included, in document order
    std::string_view text;
};

struct LiftedDocument {
    std::string bytes; // the document with the lifted strings emptied; unused when none
    std::vector<LiftedString> strings;
};

// Eight bytes at a time: none has its high bit set, and (since a byte below 0x80 plus
// 0x60 carries into no neighbour) none lies below 0x20.
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;
constexpr std::uint64_t ONES = 0x0101010101010101u;

bool printable_ascii_word(std::uint64_t w) {
    return (w & HIGH_BITS) == 0 && ((w + 0x60 * ONES) & HIGH_BITS) == HIGH_BITS;
}

bool has_byte(std::uint64_t w, unsigned char b) {
    const std::uint64_t v = w ^ (b * ONES);
    return ((v - ONES) & ~v & HIGH_BITS) != 0;
}

std::uint64_t word_at(std::string_view s, std::size_t i) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, sizeof w);
    return w;
}

// No escape, no control character, valid UTF-8.
bool plain_string_content(std::string_view s) {
    if (s.find('\\') != std::string_view::npos)
        return false;
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (i + 8 <= s.size() && printable_ascii_word(word_at(s, i))) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(s[i]) < 0x20)
            return false;
        const std::size_t n = utf8_sequence(s, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Finds the string literals as the lexer does: in a document that is JSON up to a
// literal, every quotation mark outside a literal opens one, and inside one a backslash
// takes the next character with it. Where the document is not JSON, the parser refuses
// it before or after the lifted text just the same: what is lifted is valid as it is.
LiftedDocument lift_long_strings(std::string_view doc) {
    LiftedDocument out;
    std::size_t ordinal = 0, copied = 0;
    const char* const base = doc.data();
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const void* q = std::memchr(base + i, '"', doc.size() - i);
        if (!q)
            break;
        const std::size_t begin = static_cast<std::size_t>(static_cast<const char*>(q) - base) + 1;
        std::size_t end = begin;
        bool escaped = false;
        for (;;) {
            const void* close = std::memchr(base + end, '"', doc.size() - end);
            if (!close)
                return {}; // unterminated: the parser refuses the document as it is
            const auto close_at = static_cast<std::size_t>(static_cast<const char*>(close) - base);
            const void* esc = std::memchr(base + end, '\\', close_at - end);
            if (!esc) {
                end = close_at;
                break;
            }
            escaped = true;
            end = static_cast<std::size_t>(static_cast<const char*>(esc) - base) + 2;
            if (end >= doc.size())
                return {}; // unterminated: the parser refuses the document as it is
        }
        const std::string_view text = doc.substr(begin, end - begin);
        if (!escaped && text.size() >= LONG_STRING_BYTES && plain_string_content(text)) {
            out.bytes.append(doc.substr(copied, begin - copied));
            copied = end;
            out.strings.push_back({ordinal, text});
        }
        ++ordinal;
        i = end; // the closing quotation mark
    }
    if (!out.strings.empty())
        out.bytes.append(doc.substr(copied));
    return out;
}

// ---- Reading: events of the parser, no document tree ---------------------------------

enum class Key : int {
    is_24hr,
    h_spacing,
    user_font_size,
    alarm_hour,
    alarm_minute,
    alarm_ampm,
    alarm_active,
    alarm_configured,
    hide_btn_state,
    pomodoro_phases,
    pomodoro_configured,
    show_timer_progress,
    show_pomo_progress,
    show_interval_progress,
    timer_duration_seconds,
    interval_work_seconds,
    interval_break_seconds,
    interval_rounds,
    count,
    other,
};

constexpr std::array<const char*, static_cast<std::size_t>(Key::count)> KEY_NAMES{
    "is_24hr",
    "h_spacing",
    "user_font_size",
    "alarm_hour",
    "alarm_minute",
    "alarm_ampm",
    "alarm_active",
    "alarm_configured",
    "hide_btn_state",
    "pomodoro_phases",
    "pomodoro_configured",
    "show_timer_progress",
    "show_pomo_progress",
    "show_interval_progress",
    "timer_duration_seconds",
    "interval_work_seconds",
    "interval_break_seconds",
    "interval_rounds",
};

Key key_of(const std::string& name) {
    for (std::size_t i = 0; i < KEY_NAMES.size(); ++i)
        if (name == KEY_NAMES[i])
            return static_cast<Key>(i);
    return Key::other;
}

// Takes the members of the top-level object as the parser reports them. A member that
// occurs twice counts with its last value, as in a document tree.
class SettingsReader final : public nlohmann::json_sax<ordered_json> {
  public:
    explicit SettingsReader(const std::vector<LiftedString>& lifted) : _lifted(lifted) {}

    PersistedSettings staged;
    std::array<bool, static_cast<std::size_t>(Key::count)> taken{};
    bool not_an_object = false;

    bool null() override { return scalar(Value::other); }
    bool boolean(bool v) override {
        _bool = v;
        return scalar(Value::boolean);
    }
    bool number_integer(number_integer_t v) override {
        _int = v;
        return scalar(Value::integer);
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return scalar(Value::other);
        _int = static_cast<std::int64_t>(v);
        return scalar(Value::integer);
    }
    bool number_float(number_float_t, const string_t& token) override {
        const std::optional<std::int64_t> v = exact_integer(token);
        if (!v)
            return scalar(Value::other);
        _int = *v;
        return scalar(Value::integer);
    }
    bool string(string_t& v) override {
        put_back(v);
        _string = &v;
        return scalar(Value::string);
    }
    bool binary(binary_t&) override { return scalar(Value::other); }

    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        put_back(name);
        if (_depth == 1)
            _key = key_of(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    enum class Value { boolean, integer, string, other };

    // Every string token passes here once, in document order.
    void put_back(string_t& v) {
        if (_next_lifted < _lifted.size() && _lifted[_next_lifted].ordinal == _ordinal)
            v.assign(_lifted[_next_lifted++].text);
        ++_ordinal;
    }

    void set(Key k, bool ok) { taken[static_cast<std::size_t>(k)] = ok; }

    bool scalar(Value kind) {
        if (_depth == 0) {
            not_an_object = true;
            return false;
        }
        if (_depth == 1) {
            member(kind);
            return true;
        }
        if (_in_phases)
            phase_element(kind);
        return true;
    }

    // A member whose value is one scalar.
    void member(Value kind) {
        switch (_key) {
        case Key::is_24hr:
            take_bool(kind, staged.is_24hr);
            break;
        case Key::alarm_active:
            take_bool(kind, staged.alarm_active);
            break;
        case Key::alarm_configured:
            take_bool(kind, staged.alarm_configured);
            break;
        case Key::hide_btn_state:
            take_bool(kind, staged.hide_btn_state);
            break;
        case Key::pomodoro_configured:
            take_bool(kind, staged.pomodoro_configured);
            break;
        case Key::show_timer_progress:
            take_bool(kind, staged.show_timer_progress);
            break;
        case Key::show_pomo_progress:
            take_bool(kind, staged.show_pomo_progress);
            break;
        case Key::show_interval_progress:
            take_bool(kind, staged.show_interval_progress);
            break;
        case Key::h_spacing:
            take_int(kind, staged.h_spacing);
            break;
        case Key::user_font_size:
            take_int(kind, staged.user_font_size);
            break;
        case Key::alarm_hour:
            take_int(kind, staged.alarm_hour);
            break;
        case Key::alarm_minute:
            take_int(kind, staged.alarm_minute);
            break;
        case Key::timer_duration_seconds:
            take_int(kind, staged.timer_duration_seconds);
            break;
        case Key::interval_work_seconds:
            take_int(kind, staged.interval_work_seconds);
            break;
        case Key::interval_break_seconds:
            take_int(kind, staged.interval_break_seconds);
            break;
        case Key::interval_rounds:
            take_int(kind, staged.interval_rounds);
            break;
        case Key::alarm_ampm:
            set(_key, kind == Value::string);
            if (kind == Value::string)
                staged.alarm_ampm = std::move(*_string);
            break;
        case Key::pomodoro_phases: // a scalar is not a list
            set(_key, false);
            break;
        case Key::count:
        case Key::other:
            break;
        }
    }

    void take_bool(Value kind, bool& field) {
        set(_key, kind == Value::boolean);
        if (kind == Value::boolean)
            field = _bool;
    }

    void take_int(Value kind, std::int64_t& field) {
        set(_key, kind == Value::integer);
        if (kind == Value::integer)
            field = _int;
    }

    // Inside "pomodoro_phases": depth 2 holds the pairs, depth 3 their two elements.
    void phase_element(Value kind) {
        if (_depth != 3 || !_phases_ok) {
            _phases_ok = false; // a scalar where a pair belongs
            return;
        }
        if (_elements == 0 && kind == Value::string)
            _phases.emplace_back(std::move(*_string), 0);
        else if (_elements == 1 && kind == Value::integer)
            _phases.back().second = _int;
        else
            _phases_ok = false;
        ++_elements;
    }

    bool open(bool array) {
        if (_depth == 0 && array) {
            not_an_object = true;
            return false;
        }
        if (++_depth > MAX_DEPTH)
            return false;
        if (_depth == 2) {
            _in_phases = _key == Key::pomodoro_phases;
            if (_in_phases) {
                _phases_ok = array;
                _phases.clear();
            } else if (_key != Key::other && _key != Key::count) {
                set(_key, false); // a list or an object where a scalar belongs
            }
        } else if (_depth == 3 && _in_phases) {
            _phases_ok = _phases_ok && array;
            _elements = 0;
        } else if (_in_phases) {
            _phases_ok = false; // deeper than a pair
        }
        return true;
    }

    bool close() {
        if (_in_phases) {
            if (_depth == 3 && _elements != 2)
                _phases_ok = false;
            if (_depth == 2) {
                _in_phases = false;
                set(Key::pomodoro_phases, _phases_ok);
                if (_phases_ok)
                    staged.pomodoro_phases = std::move(_phases);
                _phases = {};
            }
        }
        --_depth;
        return true;
    }

    const std::vector<LiftedString>& _lifted;
    std::size_t _next_lifted = 0;
    std::size_t _ordinal = 0;
    int _depth = 0;
    Key _key = Key::other;
    bool _bool = false;
    std::int64_t _int = 0;
    string_t* _string = nullptr;
    bool _in_phases = false;
    bool _phases_ok = false;
    int _elements = 0;
    std::vector<PomodoroPhase> _phases;
};

// ---- Writing -----------------------------------------------------------------------

// A JSON string in pure ASCII, as nlohmann's dump(4, ' ', true) writes it: the short
// escapes for \b \t \n \f \r " and \, lower-case \u escapes for the other control
// characters and everything from DEL up, surrogate pairs beyond the basic plane.
void append_string(std::string& out, std::string_view s) {
    const std::size_t start = out.size();
    out.push_back('"');
    std::size_t run = 0; // start of the bytes that go out as they are
    for (std::size_t i = 0; i < s.size();) {
        if (i + 8 <= s.size()) {
            const std::uint64_t w = word_at(s, i);
            if (printable_ascii_word(w) && !has_byte(w, 0x7F) && !has_byte(w, '"') &&
                !has_byte(w, '\\')) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.append(s.data() + run, i - run);
        std::uint32_t cp = 0;
        const std::size_t n = utf8_sequence(s, i, cp);
        if (n == 0) {
            // Not UTF-8 (never from a parsed file): the library's own replacement rules.
            out.resize(start);
            out += ordered_json(std::string(s))
                       .dump(-1, ' ', true, ordered_json::error_handler_t::replace);
            return;
        }
        char buf[16];
        switch (cp) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (cp <= 0xFFFF)
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            else
                std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x",
                              static_cast<unsigned>(0xD7C0u + (cp >> 10)),
                              static_cast<unsigned>(0xDC00u + (cp & 0x3FFu)));
            out += buf;
            break;
        }
        i += n;
        run = i;
    }
    out.append(s.data() + run, s.size() - run);
    out.push_back('"');
}

class Writer {
  public:
    std::string out = "{";

    void member(const char* key) {
        out += _first ? "\n    \"" : ",\n    \"";
        _first = false;
        out += key;
        out += "\": ";
    }
    void value(bool v) { out += v ? "true" : "false"; }
    void value(std::int64_t v) { out += std::to_string(v); }
    void value(const std::string& v) { append_string(out, v); }
    void value(const std::vector<PomodoroPhase>& phases) {
        if (phases.empty()) {
            out += "[]";
            return;
        }
        out += "[";
        for (std::size_t i = 0; i < phases.size(); ++i) {
            out += i == 0 ? "\n        [\n            " : ",\n        [\n            ";
            append_string(out, phases[i].first);
            out += ",\n            ";
            out += std::to_string(phases[i].second);
            out += "\n        ]";
        }
        out += "\n    ]";
    }
    template <typename T> void field(const char* key, const T& v) {
        member(key);
        value(v);
    }

  private:
    bool _first = true;
};
} // namespace

bool apply_settings_json(std::string_view bytes, PersistedSettings& s) {
    if (bytes.size() > MAX_CONFIG_BYTES)
        return false;
    const LiftedDocument lifted = lift_long_strings(bytes);
    const std::string_view parsed_bytes = lifted.strings.empty() ? bytes : lifted.bytes;
    SettingsReader reader(lifted.strings);
    const bool parsed = ordered_json::sax_parse(parsed_bytes.begin(), parsed_bytes.end(), &reader);
    if (!parsed || reader.not_an_object)
        return false;
    // Only a whole, valid document is taken: nothing changes before this point.
    auto take = [&](Key k, auto member) {
        if (reader.taken[static_cast<std::size_t>(k)])
            s.*member = std::move(reader.staged.*member);
    };
    take(Key::is_24hr, &PersistedSettings::is_24hr);
    take(Key::h_spacing, &PersistedSettings::h_spacing);
    take(Key::user_font_size, &PersistedSettings::user_font_size);
    take(Key::alarm_hour, &PersistedSettings::alarm_hour);
    take(Key::alarm_minute, &PersistedSettings::alarm_minute);
    take(Key::alarm_ampm, &PersistedSettings::alarm_ampm);
    take(Key::alarm_active, &PersistedSettings::alarm_active);
    take(Key::alarm_configured, &PersistedSettings::alarm_configured);
    take(Key::hide_btn_state, &PersistedSettings::hide_btn_state);
    take(Key::pomodoro_phases, &PersistedSettings::pomodoro_phases);
    take(Key::pomodoro_configured, &PersistedSettings::pomodoro_configured);
    take(Key::show_timer_progress, &PersistedSettings::show_timer_progress);
    take(Key::show_pomo_progress, &PersistedSettings::show_pomo_progress);
    take(Key::show_interval_progress, &PersistedSettings::show_interval_progress);
    take(Key::timer_duration_seconds, &PersistedSettings::timer_duration_seconds);
    take(Key::interval_work_seconds, &PersistedSettings::interval_work_seconds);
    take(Key::interval_break_seconds, &PersistedSettings::interval_break_seconds);
    take(Key::interval_rounds, &PersistedSettings::interval_rounds);
    return true;
}

std::string settings_to_json(const PersistedSettings& s) {
    Writer w;
    // One allocation for the common case: the text is its strings plus a little per member.
    std::size_t estimate = 1024 + s.alarm_ampm.size();
    for (const auto& phase : s.pomodoro_phases)
        estimate += phase.first.size() + 64;
    w.out.reserve(estimate);
    w.field("is_24hr", s.is_24hr);
    w.field("h_spacing", s.h_spacing);
    w.field("user_font_size", s.user_font_size);
    w.field("alarm_hour", s.alarm_hour);
    w.field("alarm_minute", s.alarm_minute);
    w.field("alarm_ampm", s.alarm_ampm);
    w.field("alarm_active", s.alarm_active);
    w.field("alarm_configured", s.alarm_configured);
    w.field("hide_btn_state", s.hide_btn_state);
    w.field("pomodoro_phases", s.pomodoro_phases);
    w.field("pomodoro_configured", s.pomodoro_configured);
    w.field("show_timer_progress", s.show_timer_progress);
    w.field("show_pomo_progress", s.show_pomo_progress);
    w.field("show_interval_progress", s.show_interval_progress);
    w.field("timer_duration_seconds", s.timer_duration_seconds);
    w.field("interval_work_seconds", s.interval_work_seconds);
    w.field("interval_break_seconds", s.interval_break_seconds);
    w.field("interval_rounds", s.interval_rounds);
    w.out += "\n}";
    return std::move(w.out);
}
