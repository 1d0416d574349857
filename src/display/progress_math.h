// The progress bar's content and geometry: whether it shows, how full it is, where
// its milestone dots sit. No Qt here.
//
// Every value may come unchecked from a hand-edited settings file (negative, huge,
// the int64 extremes), so sums and differences are taken in double: they cannot
// overflow, and every realistic value is exact.
#pragma once

#include "modes/interval_phase.h"
#include "modes/mode.h"
#include "persistence/settings_file.h"

#include <cstdint>
#include <optional>
#include <vector>

// What the bar reads from the application object.
struct ProgressInputs {
    Mode mode = Mode::clock;
    bool show_timer_progress = true;
    bool show_pomo_progress = true;
    bool show_interval_progress = true;

    std::int64_t timer_duration_seconds = 0;
    std::int64_t timer_remaining_seconds = 0;

    bool pomodoro_configured = false;
    const std::vector<PomodoroPhase>* pomodoro_phases = nullptr;
    std::uint64_t pomodoro_phases_version = 0; // changes with the sequence
    std::int64_t pomodoro_phase_index = 0;
    std::int64_t pomodoro_remaining_seconds = 0;

    std::int64_t interval_rounds = 0;
    std::int64_t interval_work_seconds = 0;
    std::int64_t interval_break_seconds = 0;
    IntervalPhase interval_phase = IntervalPhase::idle;
    std::int64_t interval_current_round = 0;
    std::int64_t interval_remaining_seconds = 0;
};

struct ProgressView {
    bool shown = false;
    double ratio = 0.0; // 0..1
};

// More interval rounds than this would put the dots closer than a pixel on any screen;
// beyond it only every k-th round's dots are placed, spread over the whole bar, so a
// drawing never holds more than 2 * MAX_MILESTONE_ROUNDS dots.
inline constexpr std::int64_t MAX_MILESTONE_ROUNDS = 1024;

// Likewise for a pomodoro sequence of more phases than this (a hand-edited file can hold
// two million): a dot is kept only inside the bar and at least 1/MAX_POMODORO_DOTS of it
// past the previous one kept, so a drawing never holds more than MAX_POMODORO_DOTS + 1.
inline constexpr std::size_t MAX_POMODORO_DOTS = 2 * MAX_MILESTONE_ROUNDS;

// What the bar needs from a pomodoro sequence longer than MAX_POMODORO_DOTS, worked out
// once, so that a tick reads it in constant time. A long sequence only comes from the
// settings file and is only ever replaced whole, so its storage, its length and a
// sample of its lengths tell it from any other. Gives exactly what the plain functions
// below give.
class PomodoroBarShape {
  public:
    // Works the shape out again when version is not the one last seen: the owner counts
    // every change of its sequence.
    void update(const std::vector<PomodoroPhase>& phases, std::uint64_t version);
    double ratio(const std::vector<PomodoroPhase>& phases, std::int64_t phase_index,
                 std::int64_t remaining_seconds) const;
    const std::vector<double>& milestones() const { return _milestones; }

  private:
    std::optional<std::uint64_t> _version;
    double _total = 0.0;
    std::vector<double> _starts; // seconds before each phase, summed in order
    std::vector<double> _milestones;
};

// A number never handed out before in this process, for a pomodoro sequence that
// has just changed.
std::uint64_t new_sequence_version();

// Fills milestones (fractions of the bar, in order; cleared first, capacity kept). A
// long pomodoro sequence is read through shape when one is given.
ProgressView progress_view(const ProgressInputs& in, std::vector<double>& milestones,
                           PomodoroBarShape* shape = nullptr);

// The pieces, for the modes that show a bar.
double timer_progress_ratio(std::int64_t duration_seconds, std::int64_t remaining_seconds);
double pomodoro_progress_ratio(const std::vector<PomodoroPhase>& phases, std::int64_t phase_index,
                               std::int64_t remaining_seconds);
void pomodoro_milestones(const std::vector<PomodoroPhase>& phases, std::vector<double>& out);
double interval_progress_ratio(std::int64_t rounds, std::int64_t work_seconds,
                               std::int64_t break_seconds, IntervalPhase phase,
                               std::int64_t current_round, std::int64_t remaining_seconds);
void interval_milestones(std::int64_t rounds, std::int64_t work_seconds, std::int64_t break_seconds,
                         std::vector<double>& out);

// Where the bar lies on a canvas of the given width (0 before it has been laid out).
struct ProgressBarGeometry {
    double left;   // 20 px from the canvas's left edge
    double length; // the canvas width less 40; 650 px assumed below 50; at least 20, else 400
};
ProgressBarGeometry progress_bar_geometry(int canvas_width);
