// Enter in a mode section's entry applies the section exactly as its button does.
#include "harness/mode_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Presses real keys in the open panel and checks that the keyboard has the same effect as a click.
// A table of section inputs is run three ways, by button, Return and keypad Enter, and the outcome
// is read from the recorded dialogs, the settings, the settings file, the panel's state and the
// focus. The later tests cover a held key, modifiers, Space, and the focus across a rebuild. Each
// test starts the app before it touches a mode, the panel or an entry.
enum class Way { button, return_key, keypad_enter };

// One input and its whole expected outcome. expect_in_config is left empty when applied is false,
// since no file is expected then.
struct EnterCase {
    const char* name;
    Mode mode;
    std::vector<std::pair<const char*, const char*>> entries; // first and last get the keys
    const char* button;
    std::vector<RecordedDialog> dialogs;
    bool applied; // saved, panel closed, focus out of the panel
    std::string expect_in_config;
};

// 90 minutes and 75 seconds are carried over as 90 * 60 + 75 = 5475 seconds. With work and rounds
// both 0 only the work warning is expected, so work takes precedence over rounds.
const EnterCase CASES[] = {
    {"timer_normalised",
     Mode::timer,
     {{"t_hr_entry", "0"}, {"t_min_entry", "90"}, {"t_sec_entry", "75"}},
     "set_reset_timer_btn",
     {},
     true,
     "\"timer_duration_seconds\": 5475"},
    {"timer_zero",
     Mode::timer,
     {{"t_hr_entry", ""}, {"t_min_entry", ""}, {"t_sec_entry", ""}},
     "set_reset_timer_btn",
     {{"warning", "Invalid Timer", "Timer must be at least 1 second."}},
     false,
     ""},
    {"alarm_limited",
     Mode::alarm,
     {{"a_hr_entry", "99"}, {"a_min_entry", "75"}},
     "save_alarm_btn",
     {},
     true,
     "\"alarm_minute\": 59"},
    {"pomodoro_custom",
     Mode::pomodoro,
     {{"pomo_custom_entry", " 10 , 50 "}},
     "pomo_apply_btn",
     {},
     true,
     "\"pomodoro_configured\": true"},
    {"pomodoro_letters",
     Mode::pomodoro,
     {{"pomo_custom_entry", "abc"}},
     "pomo_apply_btn",
     {{"error", "Invalid Input",
       "Please enter valid numbers separated by commas (e.g. 10, 50, 15, 30)."}},
     false,
     ""},
    {"interval_set",
     Mode::interval,
     {{"iv_work_entry", "30"}, {"iv_break_entry", "10"}, {"iv_rounds_entry", "2"}},
     "set_reset_interval_btn",
     {},
     true,
     "\"interval_rounds\": 2"},
    {"interval_both_wrong",
     Mode::interval,
     {{"iv_work_entry", "0"}, {"iv_break_entry", "5"}, {"iv_rounds_entry", "0"}},
     "set_reset_interval_btn",
     {{"warning", "Invalid Interval", "Work duration must be at least 1 second."}},
     false,
     ""},
    {"interval_no_rounds",
     Mode::interval,
     {{"iv_work_entry", "30"}, {"iv_break_entry", "5"}, {"iv_rounds_entry", ""}},
     "set_reset_interval_btn",
     {{"warning", "Invalid Interval", "Rounds must be at least 1."}},
     false,
     ""},
};

class PanelEnterTest : public ModeFixture,
                       public ::testing::WithParamInterface<std::tuple<int, Way>> {};

TEST_P(PanelEnterTest, SameOutcomeAsTheButton) {
    const EnterCase& c = CASES[std::get<0>(GetParam())];
    const Way way = std::get<1>(GetParam());
    start();
    show_mode(c.mode);
    open_panel();
    for (const auto& [name, text] : c.entries)
        set_entry(name, QString::fromUtf8(text));
    switch (way) {
    case Way::button:
        click(find<QPushButton>(c.button));
        break;
    case Way::return_key:
    case Way::keypad_enter: {
        // Return in the first entry, the keypad's Enter in the last one.
        const bool keypad = way == Way::keypad_enter;
        // Taking opposite ends of the entry list shows that the first and the last field both
        // answer; the pomodoro section has one entry, which gets both keys.
        auto* e = find<QLineEdit>(keypad ? c.entries.back().first : c.entries.front().first);
        click(e);
        ASSERT_EQ(QApplication::focusWidget(), e);
        QTest::keyClick(e, keypad ? Qt::Key_Enter : Qt::Key_Return,
                        keypad ? Qt::KeypadModifier : Qt::NoModifier);
        VirtualScheduler::flush_qt_events();
        break;
    }
    }
    EXPECT_EQ(dialogs.shown, c.dialogs);
    EXPECT_EQ(a().settings_panel().is_open(), !c.applied);
    EXPECT_EQ(a().mode(), c.mode);
    // A settings file appears only through applying: starting, switching the mode and opening the
    // panel must not have written one.
    EXPECT_EQ(config_exists(), c.applied);
    if (c.applied)
        EXPECT_NE(read_config().find(c.expect_in_config), std::string::npos) << read_config();
    QWidget* focus = QApplication::focusWidget();
    const bool focus_in_panel = focus && a().settings_panel().frame()->isAncestorOf(focus);
    EXPECT_EQ(focus_in_panel, !c.applied);
    const Mode m = c.mode;
    if (m == Mode::timer && c.applied)
        EXPECT_EQ(a().settings().timer_duration_seconds, 5475);
    // The alarm needs no test of applied, since its one row is accepted: out-of-range input is
    // limited and not refused.
    if (m == Mode::alarm) {
        EXPECT_TRUE(a().settings().alarm_configured);
        EXPECT_EQ(a().settings().alarm_hour, 0); // 99 limited to 12, and 12 AM is midnight
    }
    // 10 and 50 make two phases; the refused letters leave the list as empty as at the start.
    if (m == Mode::pomodoro)
        EXPECT_EQ(a().settings().pomodoro_phases.size(), c.applied ? 2u : 0u);
    if (m == Mode::interval && !c.applied)
        EXPECT_EQ(a().settings().interval_work_seconds, 40); // unchanged
}

// Builds the test's name from both parameters: row 1 with Way::return_key gives timer_zero_return.
// WAYS is indexed by the enumerator's value, so its order must follow Way, and the row names must
// be unique and free of spaces for GoogleTest.
std::string case_name(const ::testing::TestParamInfo<std::tuple<int, Way>>& info) {
    static const char* WAYS[] = {"button", "return", "keypad_enter"};
    return std::string(CASES[std::get<0>(info.param)].name) + "_" +
           WAYS[static_cast<int>(std::get<1>(info.param))];
}

// Eight rows times three ways give 24 tests. Passing the row's index lets std::size pick up a new
// row by itself.
INSTANTIATE_TEST_SUITE_P(Sections, PanelEnterTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(CASES))),
                                            ::testing::Values(Way::button, Way::return_key,
                                                              Way::keypad_enter)),
                         case_name);

// Enter held down applies once: the panel closes and the repeats reach the main window.
TEST_F(ModeFixture, EnterRepeatedAppliesOnceAndADialogKeepsTheEntry) {
    start();
    show_mode(Mode::timer);
    open_panel();
    set_entry("t_sec_entry", "0");
    set_entry("t_min_entry", "0");
    set_entry("t_hr_entry", "0");
    auto* e = find<QLineEdit>("t_hr_entry");
    click(e);
    QTest::keyClick(e, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), e); // still there to be corrected
    // 2 in the hours with the rest still 0 gives 2 * 3600 = 7200 seconds.
    e->setText("2");
    QTest::keyClick(e, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        // The focus is read anew for each press, because the panel has closed and the repeats must
        // land where a real key would.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : static_cast<QWidget*>(window), Qt::Key_Return);
    }
    VirtualScheduler::flush_qt_events();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(a().settings().timer_duration_seconds, 7200);
    EXPECT_FALSE(a().settings_panel().is_open());
}

// A focused button clicks once per press of Enter: not again while the key is held, and
// not with Ctrl, Alt or Meta.
TEST_F(ModeFixture, AButtonClicksOncePerEnterPress) {
    start();
    open_panel();
    auto* b = find<QPushButton>("fullscreen_btn");
    b->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), b);
    // Sends press and release as a pair straight to the button. The events are built by hand
    // because QTest::keyClick cannot mark a key as auto-repeated.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods, bool repeat) {
        QKeyEvent down(QEvent::KeyPress, key, mods, QStringLiteral("\r"), repeat);
        QApplication::sendEvent(b, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, QStringLiteral("\r"), repeat);
        QApplication::sendEvent(b, &up);
        VirtualScheduler::flush_qt_events();
    };
    press(Qt::Key_Return, Qt::NoModifier, false);
    ASSERT_TRUE(a().window_frame().is_fullscreen());
    // An odd number of repeats: if each one clicked, three toggles would leave the window out of
    // fullscreen, while an even number would cancel out.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Return, Qt::NoModifier, true);
    EXPECT_TRUE(a().window_frame().is_fullscreen()) << "a held Return clicked again";
    for (Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
        press(Qt::Key_Return, m, false);
    EXPECT_TRUE(a().window_frame().is_fullscreen()) << "Return with a modifier clicked";
    // The keypad's Enter carries KeypadModifier, which must not count as a modifier that blocks
    // the click.
    press(Qt::Key_Enter, Qt::KeypadModifier, false);
    EXPECT_FALSE(a().window_frame().is_fullscreen());
}

// Space on a focused button or box of the panel does what a click does, then closes the
// panel; a repeat of a held Space clicks nothing; Space on a button that applies its
// section (and so closes the panel) starts nothing.
TEST_F(ModeFixture, SpaceClicksTheFocusedControlThenClosesThePanel) {
    struct Case {
        Mode mode;
        const char* control;
        bool repeat;
        std::function<bool(const ClockApp&)> clicked;
    } cases[] = {
        {Mode::clock, "is_24_var", false, [](const auto& app) { return app.settings().is_24hr; }},
        {Mode::clock, "hide_btn_var", false,
         [](const auto& app) { return app.settings().hide_btn_state; }},
        {Mode::clock, "fullscreen_btn", false,
         [](const auto& app) { return app.window_frame().is_fullscreen(); }},
        {Mode::timer, "timer_prog_var", false,
         [](const auto& app) { return app.settings().show_timer_progress; }},
        {Mode::clock, "is_24_var", true, [](const auto& app) { return app.settings().is_24hr; }},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.repeat ? " repeat" : ""));
        show_mode(c.mode);
        open_panel();
        // The rows share one app and its settings: the last row finds is_24hr as the first row
        // left it, so each compares with its own starting value.
        const bool before = c.clicked(a());
        auto* w = find<QWidget>(c.control);
        ASSERT_NE(w, nullptr);
        w->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                       c.repeat);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                     c.repeat);
        // The press may already have closed or rebuilt the panel, so the release goes to whatever
        // holds the focus now, as a real one would.
        QApplication::sendEvent(QApplication::focusWidget(), &up);
        VirtualScheduler::flush_qt_events();
        EXPECT_EQ(c.clicked(a()), c.repeat ? before : !before);
        EXPECT_FALSE(a().settings_panel().is_open());
        if (a().window_frame().is_fullscreen())
            key(Qt::Key_F);
    }
    // The section's button applies it, which closes the panel: the timer does not start.
    show_mode(Mode::timer);
    open_panel();
    set_entry("t_hr_entry", "0");
    set_entry("t_min_entry", "0");
    set_entry("t_sec_entry", "7");
    find<QPushButton>("set_reset_timer_btn")->setFocus(Qt::TabFocusReason);
    // Outside the panel Space starts or pauses the timer, so a press that went on to the main
    // window after the panel closed would set the countdown running.
    key(Qt::Key_Space);
    EXPECT_EQ(a().settings().timer_duration_seconds, 7);
    EXPECT_FALSE(a().settings_panel().is_open());
    EXPECT_FALSE(a().countdown_timer().running());
}

// A box that rebuilds the panel keeps the focus on the box of the same name in the new
// build, so the next Tab goes on from there.
TEST_F(ModeFixture, RebuildingThePanelKeepsTheFocusOnTheSameControl) {
    start();
    open_panel();
    auto* box = find<QCheckBox>("is_24_var");
    box->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(a().settings().is_24hr);
    ASSERT_TRUE(a().settings_panel().is_open());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), "is_24_var");
    // The name alone could also belong to the old box; the pointer proves that the focus is on the
    // widget find() returns now.
    EXPECT_EQ(focus, find<QCheckBox>("is_24_var")) << "the focus stayed on the old build";
    EXPECT_TRUE(static_cast<QCheckBox*>(focus)->isChecked());
    key(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "fullscreen_btn");
}

} // namespace
