// Pomodoro templates and custom sequences.
#include "settings_panel/pomodoro_sequence.h"

#include "modes/mode_entries.h"
#include "settings_panel/numeric_entry.h"

#include <QString>
#include <QStringList>

// The position alone decides the kind: even indexes are Work, odd ones Break. Three lengths give
// Work, Break, Work, so an odd count ends on Work; an empty list gives no phases.
std::vector<PomodoroPhase> alternate_phases(const std::vector<std::int64_t>& seconds) {
    std::vector<PomodoroPhase> phases;
    phases.reserve(seconds.size());
    for (std::size_t i = 0; i < seconds.size(); ++i)
        phases.emplace_back(i % 2 == 0 ? "Work" : "Break", seconds[i]);
    return phases;
}

// Collects lengths first and names phases last, so "25, 5x, 10" becomes Work 25, Break 10. An
// oversized number refuses the whole text instead of being dropped.
std::optional<std::vector<PomodoroPhase>> parse_pomodoro_sequence(const std::string& text) {
    std::vector<std::int64_t> lengths;
    const QStringList pieces = QString::fromStdString(text).split(QLatin1Char(','));
    for (const QString& raw : pieces) {
        const QString piece = raw.trimmed();
        // Dropped pieces (5x, -5, 2.5, "10 20") take no place in the alternation.
        if (piece.isEmpty() || !validate_numeric(piece))
            continue;
        const std::optional<std::int64_t> minutes = read_whole_number(piece);
        if (!minutes)
            return std::nullopt; // digits, but past every integer range
        // A second limit: minutes that fit the integer may still be too many once turned into
        // seconds.
        const std::optional<std::int64_t> seconds = minutes_to_seconds(*minutes);
        if (!seconds)
            return std::nullopt;
        lengths.push_back(*seconds);
    }
    // Text such as "abc" or a lone comma ends here, so a returned sequence has at least one phase.
    if (lengths.empty())
        return std::nullopt;
    return alternate_phases(lengths);
}
