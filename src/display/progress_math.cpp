// Ratio, milestones and geometry of the progress bar.
#include "display/progress_math.h"

#include <algorithm>

namespace {
// The negated test sends NaN to 0 along with zero and negatives, because every comparison with NaN
// is false. Written as v <= 0.0, it would let NaN fall through to the last line and come out as
// 1.0, a full bar.
double clamp_unit(double v) {
    // NaN cannot arise from finite operands here, but a bar must never be NaN long.
    if (!(v > 0.0))
        return 0.0;
    return v < 1.0 ? v : 1.0;
}

double seconds(std::int64_t v) {
    return static_cast<double>(v);
}

struct IntervalShape {
    double rounds, work, brk, round_length, total;
};

// Raises rounds and work to at least 1 and the break to at least 0, so total is at least 1 and can
// be divided by. The total counts a break after the last round too: 3 rounds of 40 s and 20 s give
// a round_length of 60 and a total of 180.
IntervalShape interval_shape(std::int64_t rounds, std::int64_t work, std::int64_t brk) {
    IntervalShape s;
    s.rounds = seconds(std::max<std::int64_t>(1, rounds));
    s.work = seconds(std::max<std::int64_t>(1, work));
    s.brk = seconds(std::max<std::int64_t>(0, brk));
    s.round_length = s.work + s.brk;
    s.total = std::max(1.0, s.round_length * s.rounds);
    return s;
}
} // namespace

// The remaining time is held within 0..total before dividing: 300 s with 75 left gives 1 - 0.25 =
// 0.75. A duration of 0 or less counts as 1 s.
double timer_progress_ratio(std::int64_t duration_seconds, std::int64_t remaining_seconds) {
    const std::int64_t total = std::max<std::int64_t>(1, duration_seconds);
    const std::int64_t rem = std::clamp<std::int64_t>(remaining_seconds, 0, total);
    return clamp_unit(1.0 - seconds(rem) / seconds(total));
}

double pomodoro_progress_ratio(const std::vector<PomodoroPhase>& phases, std::int64_t phase_index,
                               std::int64_t remaining_seconds) {
    double total = 0.0;
    for (const auto& phase : phases)
        total += seconds(phase.second);
    // An empty sequence leaves here as well, which the code below relies on: the clamp would get
    // an upper bound of -1, and phases[current] would not exist.
    if (!(total > 0.0))
        return 0.0;
    // The index is ours, but keep it on a phase whatever happened.
    const std::size_t current = static_cast<std::size_t>(
        std::clamp<std::int64_t>(phase_index, 0, static_cast<std::int64_t>(phases.size()) - 1));
    double elapsed = 0.0;
    for (std::size_t i = 0; i < current; ++i)
        elapsed += seconds(phases[i].second);
    // Phases of 1500 and 300 s, at index 1 with 60 s left, give 1500 + 240 = 1740 of 1800, about
    // 0.967.
    elapsed += seconds(phases[current].second) - seconds(remaining_seconds);
    return clamp_unit(elapsed / total);
}

// Puts a dot at the end of each phase but the last: 1500, 300, 1500 and 300 s give 1500/3600,
// 1800/3600 and 3300/3600.
void pomodoro_milestones(const std::vector<PomodoroPhase>& phases, std::vector<double>& out) {
    out.clear();
    double total = 0.0;
    for (const auto& phase : phases)
        total += seconds(phase.second);
    if (!(total > 0.0))
        return;
    // The total above 0 proves there is at least one phase, so this unsigned subtraction cannot
    // wrap.
    const bool thinned = phases.size() - 1 > MAX_POMODORO_DOTS;
    constexpr double GAP = 1.0 / static_cast<double>(MAX_POMODORO_DOTS);
    double sum = 0.0;
    double next = 0.0;
    for (std::size_t i = 0; i + 1 < phases.size(); ++i) {
        sum += seconds(phases[i].second);
        const double m = sum / total;
        if (thinned) {
            // Negative lengths can take the running sum below 0 or past the total. Since next
            // starts at 0 and only moves forward, the dots kept stay in order.
            if (!(m >= next && m <= 1.0))
                continue;
            next = m + GAP;
        }
        out.push_back(m);
    }
}

// The first number given is 1, so the default version 0 in ProgressInputs matches none of them.
std::uint64_t new_sequence_version() {
    static std::uint64_t last = 0;
    return ++last;
}

void PomodoroBarShape::update(const std::vector<PomodoroPhase>& phases, std::uint64_t version) {
    // The size is compared too because ratio() indexes _starts with a position clamped to the size
    // of phases.
    if (_version == version && _starts.size() == phases.size())
        return;
    _version = version;
    _starts.clear();
    _starts.reserve(phases.size());
    double total = 0.0;
    for (const auto& phase : phases) {
        // Pushed before the phase is added, so 1500, 300 and 1500 s store 0, 1500 and 1800.
        _starts.push_back(total);
        total += seconds(phase.second);
    }
    _total = total;
    pomodoro_milestones(phases, _milestones);
}

// Needs update() to have run for the same phases. The stored start replaces the loop in
// pomodoro_progress_ratio.
double PomodoroBarShape::ratio(const std::vector<PomodoroPhase>& phases, std::int64_t phase_index,
                               std::int64_t remaining_seconds) const {
    if (!(_total > 0.0) || phases.empty())
        return 0.0;
    const std::size_t current = static_cast<std::size_t>(
        std::clamp<std::int64_t>(phase_index, 0, static_cast<std::int64_t>(phases.size()) - 1));
    const double elapsed =
        _starts[current] + (seconds(phases[current].second) - seconds(remaining_seconds));
    return clamp_unit(elapsed / _total);
}

double interval_progress_ratio(std::int64_t rounds, std::int64_t work_seconds,
                               std::int64_t break_seconds, IntervalPhase phase,
                               std::int64_t current_round, std::int64_t remaining_seconds) {
    if (phase == IntervalPhase::idle || current_round == 0)
        return 0.0;
    if (phase == IntervalPhase::done)
        return 1.0;
    const IntervalShape s = interval_shape(rounds, work_seconds, break_seconds);
    // Rounds count from 1. With 3 rounds of 40 s and 20 s, round 2 in its break with 5 s left
    // gives 60 + 55 = 115 of 180, about 0.64.
    const double completed = (seconds(current_round) - 1.0) * s.round_length;
    double elapsed = 0.0;
    if (phase == IntervalPhase::work)
        elapsed = s.work - seconds(remaining_seconds);
    else if (phase == IntervalPhase::break_)
        elapsed = s.work + (s.brk - seconds(remaining_seconds));
    return clamp_unit((completed + elapsed) / s.total);
}

void interval_milestones(std::int64_t rounds, std::int64_t work_seconds, std::int64_t break_seconds,
                         std::vector<double>& out) {
    out.clear();
    const IntervalShape s = interval_shape(rounds, work_seconds, break_seconds);
    // The division is rounded up without adding to n, which could overflow: 1024 rounds give a
    // step of 1, 1025 a step of 2.
    const std::int64_t n = std::max<std::int64_t>(1, rounds);
    // Every round up to the cap; past it every step-th round (the step rounded up).
    const std::int64_t step = n / MAX_MILESTONE_ROUNDS + (n % MAX_MILESTONE_ROUNDS != 0);
    for (std::int64_t r = 0; r < n; r += step) {
        const double start = seconds(r) * s.round_length;
        // The first round's start is the bar's left end, so it gets no dot.
        if (r > 0)
            out.push_back(start / s.total);
        if (s.brk > 0.0)
            out.push_back((start + s.work) / s.total);
        if (r > n - step)
            break; // r + step would overflow near INT64_MAX
    }
}

ProgressView progress_view(const ProgressInputs& in, std::vector<double>& milestones,
                           PomodoroBarShape* shape) {
    // Cleared before any return, so a hidden bar or a timer leaves no dots from an earlier call.
    milestones.clear();
    ProgressView view;
    if (in.mode == Mode::timer) {
        if (!in.show_timer_progress)
            return view;
        view.shown = true;
        view.ratio = timer_progress_ratio(in.timer_duration_seconds, in.timer_remaining_seconds);
    } else if (in.mode == Mode::pomodoro) {
        if (!in.pomodoro_configured || !in.show_pomo_progress || !in.pomodoro_phases ||
            in.pomodoro_phases->empty())
            return view;
        view.shown = true;
        const std::vector<PomodoroPhase>& phases = *in.pomodoro_phases;
        if (shape && phases.size() > MAX_POMODORO_DOTS) {
            // Must come before ratio() and milestones(), which read what it stores.
            shape->update(phases, in.pomodoro_phases_version);
            view.ratio =
                shape->ratio(phases, in.pomodoro_phase_index, in.pomodoro_remaining_seconds);
            milestones = shape->milestones();
            return view;
        }
        view.ratio =
            pomodoro_progress_ratio(phases, in.pomodoro_phase_index, in.pomodoro_remaining_seconds);
        pomodoro_milestones(phases, milestones);
    } else if (in.mode == Mode::interval) {
        if (!in.show_interval_progress)
            return view;
        view.shown = true;
        view.ratio = interval_progress_ratio(
            in.interval_rounds, in.interval_work_seconds, in.interval_break_seconds,
            in.interval_phase, in.interval_current_round, in.interval_remaining_seconds);
        interval_milestones(in.interval_rounds, in.interval_work_seconds, in.interval_break_seconds,
                            milestones);
    }
    return view;
}

// A width of 800 gives a length of 760, and a width of 0 gives 650 - 40 = 610.
ProgressBarGeometry progress_bar_geometry(int canvas_width) {
    const double w = canvas_width < 50 ? 650.0 : static_cast<double>(canvas_width);
    double length = w - 40.0;
    if (length < 20.0)
        length = 400.0;
    return {20.0, length};
}
