// An input storm on the real widget tree and virtual time: random clicks, drags, wheel
// turns, keys, typing, resizes, full screen and clock moves from a fixed seed, with the
// window's invariants checked after every single event.
#include "display/canvas_widget.h"
#include "display/progress_math.h"
#include "harness/app_fixture.h"
#include "mode_bar/bar_geometry.h"
#include "modes/status_text.h"
#include "persistence/settings_file.h"
#include "sound/ring_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Fixed so that runs draw the same numbers; a failure message names the seed in force, which
// repeats the draws when passed back through the environment.
constexpr std::uint64_t DEFAULT_SEED = 20'260'314;
// The test asserts that this many events ran, so a storm cut short by a broken invariant cannot
// count as complete.
constexpr int STORM_EVENTS = 20'000;
// For local exploration only: another seed from the environment.
constexpr const char* SEED_VARIABLE = "KELO_STORM_SEED";

// splitmix64: the same numbers on every platform and standard library.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : _s(seed) {}
    // Adds a constant to the state and mixes a copy of it; the unsigned arithmetic wraps on
    // overflow by definition, and the method relies on that. Events are decided by the order of
    // draws, so adding, dropping or moving one draw gives a different storm for the same seed.
    std::uint64_t next() {
        std::uint64_t z = (_s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing, so the state does not
    // advance and a widget one pixel wide needs no special case.
    int below(int n) {
        return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
    }
    // Both ends are included: between(2, 7) is 2 + below(6), which gives 2 to 7.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
    // Each slot is equally likely, so a table raises the odds of an entry by repeating it.
    template <typename T, std::size_t N> const T& pick(const std::array<T, N>& a) {
        return a[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

  private:
    std::uint64_t _s;
};

// Hands every timer to the virtual scheduler and remembers each one's delay, so the
// storm can count the pending 16 ms steps (pulse frames and glide steps) and ticks.
class RecordingScheduler final : public Scheduler {
  public:
    // Keeps a reference, so the inner scheduler must outlive this one.
    explicit RecordingScheduler(VirtualScheduler& inner) : _inner(inner) {}
    // Returns the inner scheduler's own id, so an id means the same to both and can be cancelled
    // or queried through either. NO_TIMER is not recorded, as it names no timer.
    TimerId after(int ms, std::function<void()> fn) override {
        const TimerId id = _inner.after(ms, std::move(fn));
        if (id != NO_TIMER)
            _delay[id] = ms;
        return id;
    }
    void cancel(TimerId id) override {
        _inner.cancel(id);
        _delay.erase(id);
    }
    bool pending(TimerId id) const override { return _inner.pending(id); }
    void shutdown() override {
        _inner.shutdown();
        _delay.clear();
    }
    // Pending timers that were asked for with this delay.
    int pending_with_delay(int ms) {
        int n = 0;
        // A timer that has fired leaves its entry behind, since firing does not pass through
        // cancel. Such entries are dropped here while counting; erase hands back the next
        // iterator, so that branch must skip the increment.
        for (auto it = _delay.begin(); it != _delay.end();) {
            if (!_inner.pending(it->first)) {
                it = _delay.erase(it);
                continue;
            }
            n += it->second == ms ? 1 : 0;
            ++it;
        }
        return n;
    }

  private:
    VirtualScheduler& _inner;
    // The delay asked for, by timer id. It may hold ids that have already fired until
    // pending_with_delay next runs.
    std::unordered_map<TimerId, int> _delay;
};

std::string upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for a negative value other than EOF,
    // which a plain char can hold.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Returns a string of its own, so a caller can name a widget before an event that may destroy it
// and still log the name afterwards.
std::string name_of(const QWidget* w) {
    std::string out = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        out += " " + w->objectName().toStdString();
    return out;
}

// Characters typed into whatever holds the focus: letters, digits, digits of other
// scripts (which the numeric entries accept), and others that they refuse.
constexpr std::array<char16_t, 40> TYPED = {
    u'0',      u'1',      u'2',      u'5',      u'9',      u'a',      u'e',      u'x',
    u'z',      u'A',      u'Q',      u'Z',      u'm',      u'p',      u',',      u' ',
    u'-',      u'.',      u'+',      u'\u0660', u'\u0663', u'\u0669', u'\u06F4', u'\u0966',
    u'\u096B', u'\u09E7', u'\u0E52', u'\uFF10', u'\uFF17', u'\u00E9', u'\u00DF', u'\u4E2D',
    u'\u0416', u'\u05D0', u'\u00B2', u'\u2167', u'7',      u'3',      u'0',      u'4'};

struct EditKey {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};
// Backspace and Ctrl+A stand twice, giving each 2 chances in 12. Selecting everything lets the
// next typed character replace an entry's whole text instead of adding to it.
const std::array<EditKey, 12> EDIT_KEYS = {{{Qt::Key_Backspace, {}},
                                            {Qt::Key_Backspace, {}},
                                            {Qt::Key_Delete, {}},
                                            {Qt::Key_Tab, {}},
                                            {Qt::Key_Backtab, Qt::ShiftModifier},
                                            {Qt::Key_Return, {}},
                                            {Qt::Key_Up, {}},
                                            {Qt::Key_Down, {}},
                                            {Qt::Key_Home, {}},
                                            {Qt::Key_End, {}},
                                            {Qt::Key_A, Qt::ControlModifier},
                                            {Qt::Key_A, Qt::ControlModifier}}};

// The six keys, as a keyboard sends them; F and f less often, or the window would
// spend half the storm in full screen where sizing rests.
const std::array<int, 14> SIX_KEYS = {Qt::Key_Escape,
                                      Qt::Key_Escape,
                                      'S',
                                      's',
                                      's',
                                      'F',
                                      's',
                                      Qt::Key_Space,
                                      Qt::Key_Space,
                                      Qt::Key_Space,
                                      Qt::Key_Left,
                                      Qt::Key_Left,
                                      Qt::Key_Right,
                                      Qt::Key_Right};

// Several values sit on or just past the 16 ms frame delay and the 30 ms tick delay (16 and 17, 30
// and 31), where an error of one step in the timing would show.
constexpr std::array<int, 14> SMALL_ADVANCES_MS = {1,   5,   16,  17,  30,   31,   50,
                                                   100, 200, 250, 500, 1000, 2500, 5000};

// Width and height pairs, from a single pixel to far larger than a usual screen. A resize may
// replace either side with a random number, so a pair is not always used as it stands.
constexpr std::array<std::array<int, 2>, 14> SIZES = {{{1, 1},
                                                       {1, 300},
                                                       {300, 1},
                                                       {2, 2},
                                                       {40, 60},
                                                       {119, 80},
                                                       {121, 200},
                                                       {289, 160},
                                                       {400, 300},
                                                       {540, 400},
                                                       {850, 500},
                                                       {1280, 720},
                                                       {1920, 1080},
                                                       {4000, 3000}}};

// Horizontal and vertical angle deltas in Qt's unit of an eighth of a degree: 120 is one notch of
// an ordinary wheel, 15 a fraction of a notch as fine wheels send, and {120, 0} turns sideways.
constexpr std::array<std::array<int, 2>, 9> WHEEL_DELTAS = {
    {{0, 120}, {0, -120}, {0, 240}, {0, -240}, {0, 15}, {0, -15}, {0, 60}, {120, 0}, {0, -480}}};

// One value is drawn per step, except while a drag is under way, when drag_step decides what
// happens.
enum class Kind {
    click_anywhere,
    click_widget,
    click_panel,
    double_click,
    right_click,
    click_bar,
    drag,
    wheel,
    key,
    type,
    edit_key,
    resize,
    fullscreen,
    advance,
    jump,
    alarm_minute,
    set_back,
};

struct Weighted {
    Kind kind;
    int weight; // out of 1000
};
// The weights must add up to 1000, the range pick_kind draws from. With a smaller sum the
// remainder would become advances; with a larger one the entries at the end would lose their
// share. Raising one weight therefore means lowering another.
constexpr std::array<Weighted, 17> MIX = {{{Kind::click_anywhere, 110},
                                           {Kind::click_widget, 130},
                                           {Kind::click_panel, 80},
                                           {Kind::double_click, 15},
                                           {Kind::right_click, 10},
                                           {Kind::click_bar, 60},
                                           {Kind::drag, 50},
                                           {Kind::wheel, 70},
                                           {Kind::key, 140},
                                           {Kind::type, 120},
                                           {Kind::edit_key, 40},
                                           {Kind::resize, 40},
                                           {Kind::fullscreen, 8},
                                           {Kind::advance, 90},
                                           {Kind::jump, 22},
                                           {Kind::alarm_minute, 8},
                                           {Kind::set_back, 7}}};

// While the panel is open most events go to it, so that entries get typed into and
// the sections' buttons pressed before a stray key or click closes it again.
constexpr std::array<Weighted, 6> PANEL_MIX = {{{Kind::click_panel, 380},
                                                {Kind::type, 300},
                                                {Kind::edit_key, 150},
                                                {Kind::wheel, 60},
                                                {Kind::advance, 80},
                                                {Kind::double_click, 30}}};
// The other 30 percent still come from MIX, so resizes, clock moves and mode keys also meet an
// open panel. Panel clicks then make up 0.7 * 380 + 0.3 * 80 = 290 in 1000.
constexpr int PANEL_MIX_PERCENT = 70;

// The test alternates two calls: step sends one event, then broken_invariant compares what the
// window shows with the application's state. They share _ticked, which tells the check whether a
// tick has run since the input. The timers go through recorder, whose counts the check reads.
class InputStorm : public AppFixture {
  protected:
    InputStorm() {
        // The value is copied into a string because the setenv below may invalidate the pointer
        // that getenv returned.
        if (const char* tz = std::getenv("TZ"))
            _old_tz = tz;
        // UTC makes local midnight a whole multiple of 86,400 s, which next_alarm_minute relies
        // on, and has no daylight saving shifts. It is set before start_storm builds the
        // application.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~InputStorm() override {
        // The recorder goes before the fixture's members: the object must go first.
        app.reset();
        if (_old_tz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", _old_tz.c_str(), 1);
        // The C library has to read the variable again, or tests that follow in the same process
        // would go on in UTC.
        tzset();
    }

    void start_storm() {
        // Has to precede the construction of the application, whose seams dereference
        // virtual_cues.
        use_virtual_sound();
        // The alarm is set for two minutes after the start, so the storm meets it ringing.
        PersistedSettings initial;
        initial.alarm_hour = 13;
        initial.alarm_minute = 2;
        initial.alarm_active = true;
        initial.alarm_configured = true;
        // Written before the application exists, so that it starts from these settings rather than
        // from its defaults.
        write_config(settings_to_json(initial));
        window = new MainWindow;
        window->resize(850, 500);
        // The recorder takes the scheduler's place among the seams. Without it the application's
        // timers would not be recorded, and the checks on frames, glide steps and ticks would
        // count nothing.
        app = std::make_unique<ClockApp>(
            window, AppSeams{clock, recorder, *virtual_cues, tones, dialogs, desktop, router});
        // Longer than the 30 ms tick delay, so a tick has run before the first check.
        advance(50);
    }

    // One event; returns what it did. A drag is a press, then moves, time and keys as
    // further events, then the release.
    std::string step(Rng& rng) {
        // Cleared first, so that a kind of event which lets no tick through leaves it false and
        // the stop-alarm button is not demanded too early.
        _ticked = false;
        // Until the release, steps go to the drag alone, so no other press, click or resize comes
        // between its press and its release.
        if (_drag_steps_left > 0)
            return drag_step(rng);
        // The percentage is drawn only while the panel is open; with it closed, this line uses up
        // no random number.
        const bool in_panel = app->settings_panel().is_open() && rng.percent(PANEL_MIX_PERCENT);
        switch (in_panel ? pick_kind(rng, PANEL_MIX) : pick_kind(rng, MIX)) {
        case Kind::click_anywhere:
            return click(window_point(rng), Qt::LeftButton, "click");
        case Kind::click_widget: {
            // The candidates include the panel's widgets when it is open, so this kind reaches
            // them as well as the display and the bar.
            QWidget* w = random_visible_widget(rng, window);
            return click(point_in(rng, w), Qt::LeftButton, "click on " + name_of(w));
        }
        case Kind::click_panel: {
            // With the panel closed the whole window is searched instead, so the event is never
            // wasted. The casts give both branches of the conditional one pointer type.
            QWidget* w = random_visible_widget(
                rng, app->settings_panel().is_open()
                         ? static_cast<QWidget*>(app->settings_panel().frame())
                         : window);
            return click(point_in(rng, w), Qt::LeftButton, "click on " + name_of(w));
        }
        case Kind::double_click: {
            QWidget* w = random_visible_widget(rng, window);
            const QPoint p = inside_window(point_in(rng, w));
            // Composed before the event is sent, because the clicks may rebuild the panel and
            // destroy w.
            const std::string what = "double click on " + name_of(w) + at(p);
            QTest::mouseDClick(handle(), Qt::LeftButton, {}, p);
            return what;
        }
        case Kind::right_click:
            return click(window_point(rng), Qt::RightButton, "right click");
        case Kind::click_bar:
            return click(point_in(rng, app->mode_bar().canvas()), Qt::LeftButton,
                         "click on the bar");
        case Kind::drag: {
            // Up to 29 px sideways and 20 px up or down from the dot, so some presses take hold of
            // it and others may just miss.
            _drag_at =
                inside_window(dot_point() + QPoint(rng.between(-29, 29), rng.between(-20, 20)));
            // Counts the release as well: 2 means one move, wait or key and then the release, 7
            // means six of them first.
            _drag_steps_left = rng.between(2, 7);
            QTest::mousePress(handle(), Qt::LeftButton, {}, _drag_at);
            return "drag: press" + at(_drag_at);
        }
        case Kind::wheel:
            return wheel(rng);
        case Kind::key: {
            const int k = rng.pick(SIX_KEYS);
            QWidget* target = key_target();
            if (rng.percent(10))
                return hold_key(k, rng.between(2, 6));
            // Named first: the key may rebuild the panel the target lives in.
            const std::string what = "key " + key_name(k) + " to " + name_of(target);
            // Codes below 128 go through the char overload, which keeps 's' and 'S' apart. Space
            // is 0x20 and goes that way too; Escape and the arrows have far larger codes and need
            // the Qt::Key overload.
            if (k < 128)
                QTest::keyClick(target, static_cast<char>(k));
            else
                QTest::keyClick(target, static_cast<Qt::Key>(k));
            return what;
        }
        case Kind::type: {
            const char16_t c = rng.pick(TYPED);
            QWidget* target = key_target();
            std::ostringstream d;
            // Shown as a code point, so that a log stays readable for characters of other scripts.
            // The text is complete before type_char runs, as typing may destroy the target.
            d << "type U+" << std::hex << static_cast<int>(c) << " into " << name_of(target);
            type_char(target, c);
            return d.str();
        }
        case Kind::edit_key: {
            const EditKey& k = rng.pick(EDIT_KEYS);
            QWidget* target = key_target();
            const std::string what = "edit key " + std::to_string(k.key) +
                                     (k.mods ? " with Ctrl" : "") + " to " + name_of(target);
            QTest::keyClick(target, k.key, k.mods);
            return what;
        }
        case Kind::resize: {
            const auto& size = rng.pick(SIZES);
            // Each side is replaced on its own, so a width of 1 can meet a height of 3000, a pair
            // the table does not hold.
            const int w = rng.percent(30) ? rng.between(1, 4000) : size[0];
            const int h = rng.percent(30) ? rng.between(1, 3000) : size[1];
            window->resize(w, h);
            // Lets Qt deliver the events the resize has queued, as the check that follows reads
            // widths and placements.
            VirtualScheduler::flush_qt_events();
            return "resize to " + std::to_string(w) + "x" + std::to_string(h);
        }
        case Kind::fullscreen: {
            QWidget* target = key_target();
            const std::string what = "key f (full screen) to " + name_of(target);
            QTest::keyClick(target, 'f');
            return what;
        }
        case Kind::advance: {
            const int ms = rng.pick(SMALL_ADVANCES_MS);
            advance(ms);
            // A tick is due every 30 ms, so an advance of at least that long must contain one. A
            // shorter advance may or may not, and is treated as having none.
            _ticked = ms >= 30;
            return "advance " + std::to_string(ms) + " ms";
        }
        case Kind::jump: {
            // One jump in ten is a whole day, which brings the same time of day on another date;
            // the others run from 1 s to two hours.
            const int seconds = rng.percent(10) ? 86'400 : rng.between(1, 7200);
            // The step moves the wall clock alone and runs no timers; the 30 ms that follow let
            // one tick find the new time.
            clock.step(seconds);
            advance(30);
            _ticked = true;
            return "clock jumps " + std::to_string(seconds) + " s ahead";
        }
        case Kind::alarm_minute: {
            const double t = next_alarm_minute(rng);
            // Taken before the clock is set, as the distance cannot be worked out afterwards. It
            // is 0 when the clock stays where it is, inside the alarm's minute.
            const double ahead = t - clock.now();
            clock.set(t);
            advance(30);
            _ticked = true;
            return "clock jumps " + std::to_string(ahead) + " s ahead into the alarm's minute";
        }
        case Kind::set_back: {
            const int seconds = rng.between(1, 3600);
            // Going back as much as an hour can return the clock to a time before the alarm's
            // minute, and shows whether a running countdown could come to hold more than its
            // length.
            clock.step(-seconds);
            advance(30);
            _ticked = true;
            return "clock set back " + std::to_string(seconds) + " s";
        }
        }
        // Each kind returns from its own case, so this is reached only by a value outside the
        // enum.
        return "nothing";
    }

    // Every invariant of the window; empty when all hold.
    std::string broken_invariant() {
        ClockApp& s = *app;
        std::ostringstream out;
        // Checked ahead of the rest because the index selects the dot's stop below, and because
        // the test indexes its per-mode counts with it once this function has found nothing
        // broken.
        const int idx = mode_index();
        if (idx < 0)
            return "mode is not one of the six: " + std::to_string(static_cast<int>(s.mode()));

        // The status line: what update_status_line gives for the state. The pomodoro phase
        // change writes it itself, in the same form, so it holds there as well.
        const std::string status =
            status_text({s.mode(), s.settings().pomodoro_configured, s.settings().pomodoro_phases,
                         s.pomodoro_run().phase_index(), s.settings().alarm_configured,
                         s.interval_trainer().phase(), s.interval_trainer().current_round(),
                         s.settings().interval_rounds});
        if (s.status_line().text().toStdString() != status)
            return "status line reads \"" + s.status_line().text().toStdString() +
                   "\", the state gives \"" + status + "\"";

        // Equality is the fault here: hidden and open, or shown and closed. isHidden asks about
        // the frame itself, whereas isVisible would also turn false when a parent is hidden.
        if (s.settings_panel().frame()->isHidden() == s.settings_panel().is_open())
            return std::string("panel shown: ") +
                   (s.settings_panel().frame()->isHidden() ? "no" : "yes") +
                   ", the panel open: " + (s.settings_panel().is_open() ? "yes" : "no");
        if (s.settings_panel().is_open()) {
            auto* group = s.settings_panel().frame()->findChild<QGroupBox*>("mode_settings_group");
            if (!group)
                return "the open panel has no mode section";
            const std::string want =
                " Mode Settings: " + upper(std::string(mode_name(s.mode()))) + " ";
            // The whole caption is compared, with its capitals and the space at each end, so a
            // section left over from the previous mode is noticed.
            if (group->title().toStdString() != want)
                return "panel caption \"" + group->title().toStdString() + "\" in mode " +
                       std::string(mode_name(s.mode()));
            if (const std::string wrong = panel_content_fault(); !wrong.empty())
                return wrong;
        }
        // The two must differ: a button that is placed while hide_btn_state is set gives true ==
        // true and is reported.
        if (window->is_placed(s.settings_button().button()) == s.settings().hide_btn_state)
            return std::string("settings button ") +
                   (s.settings().hide_btn_state ? "placed" : "gone") + " with hide_btn_state " +
                   (s.settings().hide_btn_state ? "set" : "clear");
        // The stop-alarm button is placed by the tick; after any tick a ring outside
        // alarm mode has it (the melody may end a ring between ticks, so not conversely).
        if (_ticked && s.is_alarm_ringing() && s.mode() != Mode::alarm &&
            !(window->is_placed(s.stop_alarm_button().button()) &&
              s.stop_alarm_button().button()->isVisible()))
            return "ringing in " + std::string(mode_name(s.mode())) +
                   " without the stop-alarm button";

        // A resting dot sits on its stop, at the width the bar draws with.
        if (!s.mode_bar().gliding() && !s.mode_bar().holding_dot()) {
            const double width = drawing_width(s.mode_bar().canvas()->laid_out_width());
            const double stop = stop_x(bar_geometry(width), idx);
            // Up to 2 px either way passes: with the stop at 100, a dot at 101.5 is at rest and
            // one at 103 is reported.
            if (std::abs(s.mode_bar().dot_x() - stop) > 2) {
                out << "resting dot at " << s.mode_bar().dot_x() << ", its stop at " << stop
                    << " (bar width " << width << ")";
                return out.str();
            }
        }

        // Filled afresh from the settings and the running parts, so the wanted state of the
        // progress bar is worked out independently of what the widget last showed.
        ProgressInputs in;
        in.mode = s.mode();
        in.show_timer_progress = s.settings().show_timer_progress;
        in.show_pomo_progress = s.settings().show_pomo_progress;
        in.show_interval_progress = s.settings().show_interval_progress;
        in.timer_duration_seconds = s.settings().timer_duration_seconds;
        in.timer_remaining_seconds = s.countdown_timer().remaining_seconds();
        in.pomodoro_configured = s.settings().pomodoro_configured;
        // Points into the settings in force, so these inputs are meant for the one call below and
        // must not be kept beyond it.
        in.pomodoro_phases = &s.settings().pomodoro_phases;
        in.pomodoro_phase_index = s.pomodoro_run().phase_index();
        in.pomodoro_remaining_seconds = s.pomodoro_run().remaining_seconds();
        in.interval_rounds = s.settings().interval_rounds;
        in.interval_work_seconds = s.settings().interval_work_seconds;
        in.interval_break_seconds = s.settings().interval_break_seconds;
        in.interval_phase = s.interval_trainer().phase();
        in.interval_current_round = s.interval_trainer().current_round();
        in.interval_remaining_seconds = s.interval_trainer().remaining_seconds();
        const bool bar_wanted = progress_view(in, _milestones).shown;
        if (bar_wanted != s.progress_bar().shown())
            return std::string("progress bar ") +
                   (bar_wanted ? "wanted but hidden" : "shown but not wanted") + " in mode " +
                   std::string(mode_name(s.mode()));

        // One pulse frame while the pulse is on, one glide step while the dot glides, and
        // never a stray one of either (both come every 16 ms); one tick, always.
        const bool pulse_pending = s.digit_row().pulse_frame() != NO_TIMER &&
                                   scheduler.pending(s.digit_row().pulse_frame());
        // Both directions count: a pulse without a pending frame would stand still, and a frame
        // without a pulse would be a timer that should have been cancelled.
        if (pulse_pending != s.digit_row().pulse_active())
            return std::string("pulse ") +
                   (s.digit_row().pulse_active() ? "on without a frame" : "off with a frame");
        // Pulse frames and glide steps share the 16 ms delay, so the pulse's own frame is taken
        // off the count. Pulsing while gliding gives 2 - 1 = 1 step, as wanted; a forgotten older
        // frame would make it 3 - 1 = 2 and is reported.
        const int steps = recorder.pending_with_delay(16) - (pulse_pending ? 1 : 0);
        if (steps > 1 || (steps == 1) != s.mode_bar().gliding()) {
            out << steps << " glide steps or stray frames pending, gliding "
                << s.mode_bar().gliding();
            return out.str();
        }
        // None would mean that the tick has stopped renewing itself, two that a second chain of
        // ticks has been started.
        if (const int ticks = recorder.pending_with_delay(30); ticks != 1) {
            out << ticks << " ticks pending";
            return out.str();
        }

        // Comes before the comparison below, which dereferences the text.
        if (!s.digit_row().text())
            return "nothing rendered";
        std::size_t shown = 0;
        std::string text;
        for (QLabel* l : s.digit_row().labels())
            if (!l->isHidden()) {
                ++shown;
                text += l->text().toStdString();
            }
        // Both the number of visible labels and their joined text must agree. A single label
        // holding "12" would give the right text but only one label for two characters.
        if (shown != s.digit_row().text()->size() || text != *s.digit_row().text())
            return "digit row shows \"" + text + "\", the row's text is \"" +
                   *s.digit_row().text() + "\"";

        // Countdowns never hold more than their length, whatever the clock does.
        if (s.countdown_timer().remaining_seconds() < 0 ||
            s.countdown_timer().remaining_seconds() > s.settings().timer_duration_seconds) {
            out << "timer holds " << s.countdown_timer().remaining_seconds() << " s of "
                << s.settings().timer_duration_seconds;
            return out.str();
        }
        // An empty list has to be left out, since its size is the divisor of the wrapping below.
        if (s.settings().pomodoro_configured && !s.settings().pomodoro_phases.empty()) {
            const auto n = static_cast<std::int64_t>(s.settings().pomodoro_phases.size());
            // Wraps the index into 0 to n - 1 even when it is negative, because % keeps the sign
            // of its left side: with 4 phases, -1 gives (-1 + 4) % 4 = 3, and 5 gives 1.
            const auto i = static_cast<std::size_t>(((s.pomodoro_run().phase_index() % n) + n) % n);
            const std::int64_t len = s.settings().pomodoro_phases[i].second;
            if (s.pomodoro_run().remaining_seconds() < 0 ||
                s.pomodoro_run().remaining_seconds() > len) {
                out << "pomodoro phase holds " << s.pomodoro_run().remaining_seconds() << " s of "
                    << len;
                return out.str();
            }
        }
        // The limit follows the phase: the break's length in a break, 0 when done, and the work
        // length both at work and while idle.
        const std::int64_t iv_len = s.interval_trainer().phase() == IntervalPhase::break_
                                        ? s.settings().interval_break_seconds
                                    : s.interval_trainer().phase() == IntervalPhase::done
                                        ? 0
                                        : s.settings().interval_work_seconds;
        if (s.interval_trainer().remaining_seconds() < 0 ||
            s.interval_trainer().remaining_seconds() > iv_len) {
            out << "interval " << s.interval_trainer().phase() << " holds "
                << s.interval_trainer().remaining_seconds() << " s of " << iv_len;
            return out.str();
        }

        // The settings file always parses and holds exactly the settings in force.
        const std::string file = read_config();
        // The parser throws on malformed text. Catching it turns the fault into a message, so the
        // report still carries the seed and the last events.
        try {
            const auto parsed = nlohmann::ordered_json::parse(file);
            // The count is fixed on purpose: adding or removing a stored setting has to be matched
            // here.
            if (!parsed.is_object() || parsed.size() != 18)
                return "settings file is not an object of 18 members";
        } catch (const std::exception& e) {
            return std::string("settings file does not parse: ") + e.what();
        }
        // Compares the text itself, so order and formatting count as well as values. It also means
        // that a changed setting must be on disk by the end of the event that changed it; a save
        // put off to a later tick would be reported.
        if (file != settings_to_json(s.settings()))
            return "settings file differs from the settings in force:\n" + file + "\n---\n" +
                   settings_to_json(s.settings());
        return {};
    }

    // The open panel's widgets are the current build's, for the current mode, showing
    // the settings in force.
    std::string panel_content_fault() {
        ClockApp& s = *app;
        // A null pointer counts as not inside. Being a descendant of the frame is asked as well as
        // being visible, so a widget of a discarded build does not pass.
        auto inside = [&](QWidget* w) {
            return w && s.settings_panel().frame()->isAncestorOf(w) && w->isVisible();
        };
        const bool timer = s.mode() == Mode::timer, alarm = s.mode() == Mode::alarm,
                   pomodoro = s.mode() == Mode::pomodoro, interval = s.mode() == Mode::interval;
        const SettingsPanel& panel = s.settings_panel();
        // A section pointer may be null when another mode is shown, so the table below tests each
        // one before asking it for a widget. The general section is a reference, as it belongs to
        // every mode.
        const TimerSection* ts = panel.timer_section();
        const AlarmSection* as = panel.alarm_section();
        const PomodoroSection* ps = panel.pomodoro_section();
        const IntervalSection* is = panel.interval_section();
        const GeneralSection& gs = panel.general_section();
        // One row per widget: its name for the message, the pointer the panel holds, and whether
        // the current mode should have it.
        struct Field {
            const char* name;
            QWidget* widget;
            bool wanted;
        } fields[] = {
            {"t_hr_entry", ts ? ts->hours_entry() : nullptr, timer},
            {"t_min_entry", ts ? ts->minutes_entry() : nullptr, timer},
            {"t_sec_entry", ts ? ts->seconds_entry() : nullptr, timer},
            {"timer_prog_var", ts ? ts->progress_box() : nullptr, timer},
            {"a_hr_entry", as ? as->hour_entry() : nullptr, alarm},
            {"a_min_entry", as ? as->minute_entry() : nullptr, alarm},
            {"ampm_var", as ? as->am_pm_menu() : nullptr, alarm && !s.settings().is_24hr},
            {"pomo_custom_entry", ps ? ps->custom_entry() : nullptr, pomodoro},
            {"pomo_prog_var", ps ? ps->progress_box() : nullptr, pomodoro},
            {"iv_work_entry", is ? is->work_entry() : nullptr, interval},
            {"iv_break_entry", is ? is->break_entry() : nullptr, interval},
            {"iv_rounds_entry", is ? is->rounds_entry() : nullptr, interval},
            {"interval_prog_var", is ? is->progress_box() : nullptr, interval},
            {"spacing_slider", gs.spacing_slider(), true},
            {"size_slider", gs.size_slider(), true},
            {"is_24_var", gs.clock_24_hour_box(), true},
            {"hide_btn_var", gs.hide_settings_button_box(), true},
        };
        // A widget that is not wanted must be null and not merely hidden, so stale pointers are
        // found too. Passing this loop also proves that the progress box of the current mode
        // exists, which the comparisons further down dereference.
        for (const Field& f : fields) {
            if (f.wanted && !inside(f.widget))
                return std::string("open panel in mode ") + std::string(mode_name(s.mode())) +
                       " lacks " + f.name;
            if (!f.wanted && f.widget)
                return std::string("open panel in mode ") + std::string(mode_name(s.mode())) +
                       " still holds " + f.name;
        }
        // A setting may lie beyond what its slider can show, so it is first brought into the
        // slider's range: a spacing of 25 expects 20, a font size of 10 expects 20.
        if (gs.spacing_slider()->value() !=
                std::clamp<std::int64_t>(s.settings().h_spacing, 0, 20) ||
            gs.size_slider()->value() !=
                std::clamp<std::int64_t>(s.settings().user_font_size, 20, 150))
            return "sliders show " + std::to_string(gs.spacing_slider()->value()) + " and " +
                   std::to_string(gs.size_slider()->value()) + ", the settings are " +
                   std::to_string(s.settings().h_spacing) + " and " +
                   std::to_string(s.settings().user_font_size);
        if (gs.clock_24_hour_box()->isChecked() != s.settings().is_24hr ||
            gs.hide_settings_button_box()->isChecked() != s.settings().hide_btn_state)
            return "general check boxes differ from the settings";
        // The mode is tested first, because ts may be null in any other mode.
        if (timer && ts->progress_box()->isChecked() != s.settings().show_timer_progress)
            return "timer progress check box differs from its setting";
        if (pomodoro && ps->progress_box()->isChecked() != s.settings().show_pomo_progress)
            return "pomodoro progress check box differs from its setting";
        if (interval && is->progress_box()->isChecked() != s.settings().show_interval_progress)
            return "interval progress check box differs from its setting";
        return {};
    }

    // The position in ALL_MODES doubles as the number of the dot's stop on the bar, so the two
    // orders must agree. The result is -1 for a value not in the list.
    int mode_index() const {
        for (std::size_t i = 0; i < ALL_MODES.size(); ++i)
            if (ALL_MODES[i] == app->mode())
                return static_cast<int>(i);
        return -1;
    }

    // Bound to the fixture's scheduler, which exists by then because base class members are built
    // first. For the same reason this member is destroyed before the fixture's, which is why the
    // destructor lets go of the application itself.
    RecordingScheduler recorder{scheduler};

  private:
    // Null until the window has a native handle; the test asserts that it has one before the first
    // event.
    QWindow* handle() const { return window->windowHandle(); }

    // Walks the table, taking each weight off the draw until what is left falls inside an entry.
    // In MIX a draw of 250 becomes 140 after the first entry and 10 after the second, which is
    // below 80 and so gives click_panel.
    template <std::size_t N> static Kind pick_kind(Rng& rng, const std::array<Weighted, N>& mix) {
        int r = rng.below(1000);
        for (const Weighted& w : mix) {
            if (r < w.weight)
                return w.kind;
            r -= w.weight;
        }
        // Reached only when the weights add up to less than 1000.
        return Kind::advance;
    }

    static std::string at(QPoint p) {
        return " at " + std::to_string(p.x()) + "," + std::to_string(p.y());
    }
    static std::string key_name(int k) {
        switch (k) {
        case Qt::Key_Escape:
            return "Escape";
        case Qt::Key_Space:
            return "Space";
        case Qt::Key_Left:
            return "Left";
        case Qt::Key_Right:
            return "Right";
        default:
            // Good for the letters of SIX_KEYS. Another key with a large code would need a case of
            // its own above, as the cast would cut it down to one meaningless character.
            return std::string(1, static_cast<char>(k));
        }
    }

    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed. In a window of 1 by 1 each point becomes 0,0.
    QPoint inside_window(QPoint p) const {
        return {std::clamp(p.x(), 0, std::max(0, window->width() - 1)),
                std::clamp(p.y(), 0, std::max(0, window->height() - 1))};
    }
    QPoint window_point(Rng& rng) const {
        return {rng.below(std::max(1, window->width())), rng.below(std::max(1, window->height()))};
    }
    // The result is in window coordinates and may lie outside the window when the widget is cut
    // off or scrolled away. Callers bring it back inside, so an event can land on a neighbour of
    // the widget named in the log.
    QPoint point_in(Rng& rng, const QWidget* w) const {
        const QPoint local(rng.below(std::max(1, w->width())), rng.below(std::max(1, w->height())));
        return w->mapTo(window, local);
    }
    QWidget* random_visible_widget(Rng& rng, QWidget* under) const {
        std::vector<QWidget*> shown;
        // Descendants only: under itself is returned just when none of them is shown. Visible does
        // not mean uncovered, so the event may reach whatever lies on top.
        for (QWidget* w : under->findChildren<QWidget*>())
            if (w->isVisible() && w->width() > 0 && w->height() > 0)
                shown.push_back(w);
        if (shown.empty())
            return under;
        return shown[static_cast<std::size_t>(rng.below(static_cast<int>(shown.size())))];
    }
    QWidget* key_target() const {
        // Asked anew for each key, because the one before may have moved the focus or rebuilt the
        // widget that held it. The window takes the key when nothing has the focus.
        QWidget* f = QApplication::focusWidget();
        return f ? f : window;
    }

    // Through the window, as a mouse: Qt finds the widget under the pointer, grabs it
    // for the release, sends enter and leave, and closes a popup clicked outside.
    std::string click(QPoint p, Qt::MouseButton button, const std::string& what) {
        p = inside_window(p);
        QTest::mouseClick(handle(), button, {}, p);
        return what + at(p);
    }

    std::string wheel(Rng& rng) {
        const auto& delta = rng.pick(WHEEL_DELTAS);
        QPoint p;
        std::string where;
        // Draws 0 to 4 go to the bar, 5 and 6 to one of the sliders if the panel is open, the rest
        // to any point. With the panel closed, 5 and 6 join the rest.
        const int r = rng.below(10);
        if (r < 5) {
            p = point_in(rng, app->mode_bar().canvas());
            where = "the bar";
        } else if (r < 7 && app->settings_panel().is_open() &&
                   app->settings_panel().general_section().size_slider() &&
                   app->settings_panel().general_section().spacing_slider()) {
            QWidget* slider =
                rng.percent(50)
                    ? static_cast<QWidget*>(app->settings_panel().general_section().size_slider())
                    : static_cast<QWidget*>(
                          app->settings_panel().general_section().spacing_slider());
            p = point_in(rng, slider);
            where = name_of(slider);
        } else {
            p = window_point(rng);
            where = "the window";
        }
        p = inside_window(p);
        // The event is sent straight to a widget, not through the window system, so the one under
        // the pointer has to be looked up here. The result is null over the bare window, which
        // then takes the event.
        QWidget* target = window->childAt(p);
        if (!target)
            target = window;
        // Needs the point twice, in the target's own coordinates and on the screen. The pixel
        // delta stays empty, as with a plain wheel, and the angle delta carries the turn.
        QWheelEvent e(target->mapFrom(window, QPointF(p)), window->mapToGlobal(QPointF(p)),
                      QPoint(), QPoint(delta[0], delta[1]), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::sendEvent(target, &e);
        return "wheel " + std::to_string(delta[0]) + "," + std::to_string(delta[1]) + " over " +
               where + at(p);
    }

    // A key held down: the presses the platform repeats, then one release, each to
    // whatever holds the focus at that moment.
    std::string hold_key(int k, int presses) {
        const bool letter = k < 128;
        // Qt names a letter key by its capital, so 's' and 'S' both become Key_S; the text and the
        // Shift modifier keep them apart.
        const Qt::Key code =
            letter ? static_cast<Qt::Key>(QChar(k).toUpper().unicode()) : static_cast<Qt::Key>(k);
        const QString text = letter ? QString(QChar(k)) : k == Qt::Key_Space ? " " : QString();
        const Qt::KeyboardModifiers mods =
            letter && QChar(k).isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        for (int i = 0; i < presses; ++i) {
            // Only the presses after the first carry the auto-repeat flag, as with a real key held
            // down, so code that ignores repeats acts once.
            QKeyEvent press(QEvent::KeyPress, code, mods, text, i > 0);
            QSpontaneKeyEvent::setSpontaneous(&press);
            // The target is looked up for each press, since an earlier one may have closed the
            // panel and destroyed the widget that had the focus.
            QApplication::sendEvent(key_target(), &press);
        }
        QKeyEvent release(QEvent::KeyRelease, code, mods, text);
        QSpontaneKeyEvent::setSpontaneous(&release);
        QApplication::sendEvent(key_target(), &release);
        return "key " + key_name(k) + " held for " + std::to_string(presses) + " presses";
    }

    void type_char(QWidget* target, char16_t c) {
        const QChar ch(c);
        // Shift is added for ASCII capitals only; a capital of another script, such as U+0416, is
        // sent without it.
        const Qt::KeyboardModifiers mods =
            (ch.isUpper() && c < 128) ? Qt::ShiftModifier : Qt::NoModifier;
        // The text argument carries the character itself, which is how characters without a key
        // constant in Qt reach an entry.
        QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(ch.toUpper().unicode()),
                            QString(ch), mods);
    }

    std::string drag_step(Rng& rng) {
        // Counted down before anything else, so the last step is always the release and no drag
        // stays open for longer than was drawn.
        if (--_drag_steps_left == 0) {
            QTest::mouseRelease(handle(), Qt::LeftButton, {}, _drag_at);
            return "drag: release" + at(_drag_at);
        }
        // Waiting in mid-drag lets frames and ticks run while the button is held. After the 15
        // percent for this and 8 percent of the rest for keys, about 78 in 100 steps are moves.
        if (rng.percent(15)) {
            const int ms = rng.pick(SMALL_ADVANCES_MS);
            advance(ms);
            return "drag: advance " + std::to_string(ms) + " ms";
        }
        if (rng.percent(8)) {
            const bool right = rng.percent(50);
            QWidget* target = key_target();
            const std::string what =
                std::string("drag: key ") + (right ? "Right" : "Left") + " to " + name_of(target);
            // Changes the mode by keyboard while the pointer may still hold the dot, so the two
            // ways of moving it meet.
            QTest::keyClick(target, right ? Qt::Key_Right : Qt::Key_Left);
            return what;
        }
        // Each move starts from the last point, and the release uses that same point, so letting
        // go does not itself move the pointer.
        _drag_at = inside_window(_drag_at + QPoint(rng.between(-200, 200), rng.between(-30, 30)));
        QTest::mouseMove(handle(), _drag_at);
        return "drag: move" + at(_drag_at);
    }

    QPoint dot_point() const {
        const double x =
            app->mode_bar().dot_x() > 0
                ? app->mode_bar().dot_x()
                : stop_x(bar_geometry(app->mode_bar().canvas()->width()), mode_index());
        return app->mode_bar().canvas()->mapTo(window, QPoint(static_cast<int>(x), 24));
    }

    // Some instant within the next minute at which the local clock reads the alarm's
    // hour and minute (UTC here).
    double next_alarm_minute(Rng& rng) const {
        const double now = clock.now();
        // Rounds down to the last midnight in UTC. An alarm at 13:02 then lies 13 * 3600 + 2 * 60
        // = 46,920 s after it.
        const double day = std::floor(now / 86400.0) * 86400.0;
        double t = day + static_cast<double>(app->settings().alarm_hour * 3600 +
                                             app->settings().alarm_minute * 60);
        // Moves on to the next day only once today's 50 s have passed. At 13:02:30 today's minute
        // still serves; at 13:02:55 the result lies in tomorrow's.
        if (t + 50 < now)
            t += 86400;
        // At most 49 s into the minute, which leaves time for the tick that follows to run inside
        // it. The max keeps the clock from being moved backwards when the drawn instant has
        // already gone by.
        return std::max(now, t + rng.below(50));
    }

    std::string _old_tz;
    std::vector<double> _milestones;
    bool _ticked = false; // the last event ran at least one tick after its input
    // Above 0 exactly while a drag is under way, that is, while the left button is down between
    // steps.
    int _drag_steps_left = 0;
    // Where the pointer was last put during the drag; kept between steps because moves are
    // relative.
    QPoint _drag_at;
};

// Qt Test's complaints about keys and presses nobody took, and the offscreen
// platform's about raising and grabbing and the font database's about scripts it has
// no shaping for, are the storm's daily bread.
void quiet_handler(QtMsgType, const QMessageLogContext&, const QString& msg) {
    if (msg.startsWith("Keyboard event not accepted") || msg.startsWith("Mouse event") ||
        msg.startsWith("This plugin does not support") || msg.contains("OpenType support missing"))
        return;
    // Other messages still reach stderr, so a new Qt warning stays visible in the output.
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

TEST_F(InputStorm, InvariantsHoldAfterEveryEvent) {
    std::uint64_t seed = DEFAULT_SEED;
    if (const char* s = std::getenv(SEED_VARIABLE))
        seed = std::strtoull(s, nullptr, 0);
    std::printf("storm seed %llu\n", static_cast<unsigned long long>(seed));
    RecordProperty("storm_seed", std::to_string(seed));
    Rng rng(seed);
    // Set before the window is built, so the messages of its start are filtered too; the former
    // handler returns after the loop.
    const QtMessageHandler old_handler = qInstallMessageHandler(quiet_handler);

    start_storm();
    ASSERT_NE(window->windowHandle(), nullptr);
    {
        // A fault at this point belongs to the start and not to an event, so it is reported apart
        // and ends the test.
        const std::string broken = broken_invariant();
        ASSERT_EQ(broken, "") << "before the storm";
    }

    // What the storm reached, so that a storm which stopped reaching the panel or the
    // alarm shows as a failure instead of passing quietly.
    std::array<int, 6> in_mode{};
    int with_panel = 0, ringing = 0, fullscreen = 0, pulsing = 0, held = 0, saves = 0;
    std::string last_file = read_config();
    std::deque<std::string> recent;
    int events = 0;
    while (events < STORM_EVENTS) {
        const std::string what = step(rng);
        ++events;
        recent.push_back(std::to_string(events) + ": " + what);
        // Keeps the last 30 events for the failure message, as a fault often comes from several
        // events together and not just from the latest.
        if (recent.size() > 30)
            recent.pop_front();
        const std::string broken = broken_invariant();
        if (!broken.empty()) {
            std::string log;
            for (const auto& r : recent)
                log += "  " + r + "\n";
            ADD_FAILURE() << "seed " << seed << ", event " << events << " (" << what
                          << "): " << broken << "\nlast events:\n"
                          << log;
            // Leaves the loop rather than the test, so the message handler is put back and the
            // totals are still printed.
            break;
        }
        const ClockApp& s = a();
        in_mode[static_cast<std::size_t>(mode_index())]++;
        // Adds 0 or 1, so these totals count the events after which a state held and not how often
        // it began: one ring that lasts for 40 events adds 40.
        with_panel += s.settings_panel().is_open();
        ringing += s.is_alarm_ringing();
        fullscreen += s.window_frame().is_fullscreen();
        pulsing += s.digit_row().pulse_active();
        held += s.mode_bar().holding_dot();
        // Counts changes of content; a save that writes the same text again is not seen here.
        if (std::string file = read_config(); file != last_file) {
            ++saves;
            last_file = std::move(file);
        }
    }
    qInstallMessageHandler(old_handler);

    std::printf("storm events run: %d\nafter each event: modes", events);
    for (int n : in_mode)
        std::printf(" %d", n);
    std::printf("; panel open %d, ringing %d, full screen %d, pulsing %d, dot held %d\n",
                with_panel, ringing, fullscreen, pulsing, held);
    const int rings = static_cast<int>(a().daily_alarm().rings_begun());
    std::printf("settings saved with changes %d times, %d rings, %d dialogs, %d cue threads, "
                "%zu tones\n",
                saves, rings, static_cast<int>(dialogs.shown.size()), virtual_cues->started(),
                fake_tones->recorded().size());
    RecordProperty("storm_events", events);
    // Ends the test when the storm broke off, since the totals below would then say little about
    // what a full storm reaches.
    ASSERT_EQ(events, STORM_EVENTS);
    for (int n : in_mode)
        EXPECT_GT(n, 0);
    // A total of zero means that the storm no longer reaches that state, so its invariants passed
    // without being tried. A changed mix or seed has to keep each of these above zero.
    EXPECT_GT(with_panel, 0);
    EXPECT_GT(ringing, 0);
    EXPECT_GT(fullscreen, 0);
    EXPECT_GT(pulsing, 0);
    EXPECT_GT(held, 0);
    EXPECT_GT(saves, 0);

    // Closing after all that saves the settings in force and leaves nothing to run.
    close_app();
    // The application object is still there after closing and is destroyed with the fixture, so
    // its state and settings can be read here.
    EXPECT_TRUE(a().closed());
    EXPECT_EQ(read_config(), settings_to_json(a().settings()));
    // Closing has to cancel the tick along with any pulse frame or glide step, as a timer left
    // behind could still call into the closed application.
    EXPECT_EQ(scheduler.pending_count(), 0u);
}

} // namespace
