// The alarm: ringing once a day at its minute, its three ways to stop, saving it.
#include "harness/mode_fixture.h"
#include "modes/mode_entries.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {

// Tests the daily alarm from the conversion of typed hours up to the running application. Most of
// the flow is shared: save_alarm enters a time through the settings panel, the scheduler is moved
// to just before that minute, and run_until_ringing ticks on until the alarm rings and returns the
// instant. The tests then stop it, save it again, change the mode or let a day pass, and check
// that it rings once for each day and save. BIG is the largest 64-bit integer, for checking that
// limits are applied before any arithmetic could overflow.
constexpr std::int64_t BIG = std::numeric_limits<std::int64_t>::max();

TEST(AlarmEntries, TwelveHourConversionsAndLimits) {
    // In 12-hour form the hour is first limited to 1 to 12 and then converted: 0 PM becomes 1 PM,
    // so 13, and 13 PM becomes 12 PM, so 12, while 12 AM is 0. In 24-hour form it is limited to 23
    // and AM or PM has no effect, so 0 with PM stays 0.
    struct Case {
        std::int64_t typed;
        bool is24;
        const char* ampm;
        std::int64_t want;
    } cases[] = {
        {12, false, "AM", 0},   {12, false, "PM", 12}, {0, false, "PM", 13}, {0, false, "AM", 1},
        {13, false, "PM", 12},  {7, false, "PM", 19},  {7, false, "AM", 7},  {BIG, false, "AM", 0},
        {BIG, false, "PM", 12}, {30, true, "AM", 23},  {23, true, "PM", 23}, {0, true, "PM", 0},
        {BIG, true, "AM", 23},
    };
    for (const auto& c : cases)
        EXPECT_EQ(alarm_hour_from_entry(c.typed, c.is24, c.ampm), c.want)
            << c.typed << " " << c.is24 << " " << c.ampm;
    EXPECT_EQ(alarm_minute_from_entry(75), 59);
    EXPECT_EQ(alarm_minute_from_entry(BIG), 59);
    EXPECT_EQ(alarm_minute_from_entry(0), 0);
    // The way back, from the stored hour to the text in the entry, always two digits: 19 gives 07
    // and midnight gives 12 in 12-hour form.
    EXPECT_EQ(alarm_hour_prefill(19, false), "07");
    EXPECT_EQ(alarm_hour_prefill(0, false), "12");
    EXPECT_EQ(alarm_hour_prefill(12, false), "12");
    EXPECT_EQ(alarm_hour_prefill(5, true), "05");
    // Out of range hours wrap by twelve: -5 + 12 is 7.
    EXPECT_EQ(alarm_hour_prefill(-5, false), "07"); // a hand-edited file
}

class AlarmTest : public ModeFixture {
  protected:
    static constexpr double ALARM_AT = START_WALL + 300; // 13:05:00 UTC

    // Saves the alarm through its section, as a user does, leaving alarm mode shown.
    void save_alarm(const QString& h, const QString& m, const char* ampm = nullptr) {
        if (a().mode() != Mode::alarm)
            show_mode(Mode::alarm);
        save_alarm_in_panel(h, m, ampm);
    }

    // Ticks until the alarm rings; the instant of the ringing tick.
    double run_until_ringing(double limit_ms = 120'000) {
        // Steps of 30 ms, so the instant found is exact to one tick. The limit ends the loop if
        // the alarm never rings, and the check below then fails.
        for (double t = 0; t < limit_ms && !a().is_alarm_ringing(); t += 30)
            advance(30);
        EXPECT_TRUE(a().is_alarm_ringing());
        // The end is set 600 seconds after the ring began, so subtracting them gives the instant
        // of the ringing tick itself.
        return a().alarm_ring_end_time() - 600;
    }

    // Placed and visible are checked together, as the window keeps its record of placed widgets
    // apart from Qt's own visibility.
    bool button_shown() {
        return window->is_placed(a().stop_alarm_button().button()) &&
               a().stop_alarm_button().button()->isVisible();
    }
};

TEST_F(AlarmTest, SaveLimitsAndConvertsTheEntries) {
    // ampm is null in 24-hour form, where the section has no such choice. Twenty nines exceed a
    // 64-bit integer and must end at the limit: 12 AM, stored as 0, or 23. An empty entry counts
    // as 0, which 12-hour form raises to 1 for the hour. Digits of other scripts are read by their
    // value.
    struct Case {
        const char* what;
        bool is24;
        QString h, m;
        const char* ampm;
        std::int64_t hour, minute;
        const char* stored_ampm;
        const char* shown;
    } cases[] = {
        {"12 AM", false, "12", "00", "AM", 0, 0, "AM", "12:00:00 AM"},
        {"12 PM", false, "12", "0", "PM", 12, 0, "PM", "12:00:00 PM"},
        {"0 PM", false, "0", "30", "PM", 13, 30, "PM", "01:30:00 PM"},
        {"0 AM limited to 1", false, "0", "", "AM", 1, 0, "AM", "01:00:00 AM"},
        {"13 PM limited to 12", false, "13", "5", "PM", 12, 5, "PM", "12:05:00 PM"},
        {"7 PM", false, "7", "5", "PM", 19, 5, "PM", "07:05:00 PM"},
        {"digits past every integer, 12-hour", false, "99999999999999999999",
         "99999999999999999999", "AM", 0, 59, "AM", "12:59:00 AM"},
        {"30 and 75", true, "30", "75", nullptr, 23, 59, "AM", "23:59:00"},
        {"empty", true, "", "", nullptr, 0, 0, "AM", "00:00:00"},
        {"Arabic-Indic", true, QString::fromUtf8("٠٧"), QString::fromUtf8("٣٠"), nullptr, 7, 30,
         "AM", "07:30:00"},
        {"digits past every integer, 24-hour", true, "99999999999999999999", "5", nullptr, 23, 5,
         "AM", "23:05:00"},
    };
    start();
    show_mode(Mode::alarm);
    EXPECT_EQ(digits(), "SET ALARM");
    EXPECT_EQ(status(), "ALARM: UNCONFIGURED");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A save in 24-hour form leaves the stored AM/PM alone: each case starts from AM.
        set_24_hour(false);
        // Saves 01:00 AM as a known start, so a save that did nothing cannot pass on what the case
        // before left behind.
        save_alarm("1", "0", "AM");
        set_24_hour(c.is24);
        show_mode(Mode::clock); // saving switches to alarm mode
        save_alarm(c.h, c.m, c.ampm);
        EXPECT_EQ(a().settings().alarm_hour, c.hour);
        EXPECT_EQ(a().settings().alarm_minute, c.minute);
        EXPECT_EQ(a().settings().alarm_ampm, c.stored_ampm);
        EXPECT_TRUE(a().settings().alarm_active);
        EXPECT_TRUE(a().settings().alarm_configured);
        EXPECT_FALSE(a().settings_panel().is_open());
        EXPECT_EQ(a().mode(), Mode::alarm);
        EXPECT_EQ(status(), "ALARM");
        // The comma ends the number, so that an expected 1 is not found in a stored 13.
        EXPECT_NE(read_config().find("\"alarm_hour\": " + std::to_string(c.hour) + ","),
                  std::string::npos);
        // The digits are redrawn with a tick, so one has to pass before they are read.
        advance(30);
        EXPECT_EQ(digits(), c.shown);
    }
    EXPECT_TRUE(dialogs.shown.empty()); // the alarm limits silently
}

TEST_F(AlarmTest, AnEntryThatCannotBeReadChangesNothing) {
    start();
    show_mode(Mode::alarm);
    open_panel();
    set_entry("a_hr_entry", "7a"); // only a paste past the digits-only rule gets here
    // The click must be refused as a whole: no flag set, the panel left open for a correction and
    // no file written.
    click(find<QPushButton>("save_alarm_btn"));
    EXPECT_FALSE(a().settings().alarm_configured);
    EXPECT_FALSE(a().settings().alarm_active);
    EXPECT_TRUE(a().settings_panel().is_open());
    EXPECT_FALSE(config_exists());
}

TEST_F(AlarmTest, SectionFollowsTheFormatAndTheLastTwelveHourChoice) {
    start();
    set_24_hour(true);
    save_alarm("19", "5");
    open_panel();
    EXPECT_EQ(find<QLineEdit>("a_hr_entry")->text(), "19");
    EXPECT_EQ(find<QLineEdit>("a_min_entry")->text(), "05");
    EXPECT_EQ(find<QComboBox>("ampm_var"), nullptr); // 24-hour form has no AM/PM choice
    // The section's own pointer must be null too, not just the search by name.
    EXPECT_EQ(a().settings_panel().alarm_section()->am_pm_menu(), nullptr);

    a().toggle_settings_panel();
    set_24_hour(false);
    open_panel();
    EXPECT_EQ(find<QLineEdit>("a_hr_entry")->text(), "07");
    EXPECT_EQ(find<QLineEdit>("a_min_entry")->text(), "05");
    auto* menu = find<QComboBox>("ampm_var");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentText(), "AM"); // no 12-hour save yet
    EXPECT_EQ(menu->count(), 2);
    // Saved unchanged, the alarm moves to the morning.
    click(find<QPushButton>("save_alarm_btn"));
    // The stored 19 was filled in as 07 beside AM, so saving it untouched gives 7.
    EXPECT_EQ(a().settings().alarm_hour, 7);
    advance(30);
    EXPECT_EQ(digits(), "07:05:00 AM");
}

// The parameter is a piece of JSON with the two flags, which the test puts into the configuration
// it writes.
class AlarmFlags : public AlarmTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AlarmFlags, NotArmedOrNotConfiguredNeverRings) {
    // The alarm is set to 13:00, the very minute in which the application starts, so without the
    // flags to stop it, it would be due at once.
    write_config(std::string("{\"alarm_hour\": 13, \"alarm_minute\": 0, ") + GetParam() + "}");
    start();
    // Proves that the configuration was read; otherwise the silence below would say nothing about
    // the flags.
    ASSERT_EQ(a().settings().alarm_hour, 13);
    advance(60'000);
    EXPECT_FALSE(a().is_alarm_ringing());
    EXPECT_FALSE(a().daily_alarm().last_fired_date().has_value());
}

INSTANTIATE_TEST_SUITE_P(Flags, AlarmFlags,
                         ::testing::Values("\"alarm_active\": true, \"alarm_configured\": false",
                                           "\"alarm_active\": false, \"alarm_configured\": true"));

class AlarmInEveryMode : public AlarmTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(AlarmInEveryMode, RingsAtTheFirstTickOfItsMinute) {
    const Mode shown = GetParam();
    use_virtual_sound();
    start();
    set_24_hour(true);
    save_alarm("13", "05");
    show_mode(shown);
    // Stops 50 ms before the minute, to show that the alarm does not ring early.
    scheduler.advance_to(ALARM_AT - 0.05);
    EXPECT_FALSE(a().is_alarm_ringing());
    const double rang = run_until_ringing();
    EXPECT_GE(rang, ALARM_AT);
    // The tick comes every 30 ms, so the ring begins less than 31 ms after the minute, with 1 ms
    // to spare for rounding.
    EXPECT_LT(rang, ALARM_AT + 0.031);
    EXPECT_EQ(a().daily_alarm().last_fired_date(), std::optional<std::string>("2026-03-14"));
    // The melody begins with the ring.
    ASSERT_FALSE(fake_tones->recorded().empty());
    EXPECT_EQ(fake_tones->recorded()[0].hz, 294);
    EXPECT_NEAR(fake_tones->recorded()[0].start, rang, 1e-6);

    // The stop button floats at the top centre in every mode but alarm mode.
    QPushButton* btn = a().stop_alarm_button().button();
    if (shown == Mode::alarm) {
        EXPECT_FALSE(button_shown());
    } else {
        ASSERT_TRUE(button_shown());
        EXPECT_EQ(btn->geometry().top(), 15); // 3 % of 500
        // The design asks for 0.5 of the width, and half of a window 850 wide is 425.
        EXPECT_EQ(btn->geometry().left() + btn->geometry().width() / 2, 425);
        // A width and height of 0 in the design leave the button at the size its text asks for.
        EXPECT_EQ(btn->size(), btn->sizeHint());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AlarmInEveryMode,
                         ::testing::Values(Mode::clock, Mode::timer, Mode::stopwatch, Mode::alarm,
                                           Mode::pomodoro, Mode::interval));

struct StopWay {
    const char* name;
    Mode mode; // shown while it rings
};
// GoogleTest calls this to print the parameter when a test fails, in place of its raw bytes.
void PrintTo(const StopWay& w, std::ostream* os) {
    *os << w.name << " in " << w.mode;
}

class AlarmStops : public AlarmTest, public ::testing::WithParamInterface<StopWay> {};

TEST_P(AlarmStops, OnceStoppedItStaysQuietThatDay) {
    const StopWay way = GetParam();
    const std::string how = way.name;
    // The timeout is the tick's own: without a tone generator no melody can end it.
    if (how != "timeout")
        use_virtual_sound();
    start();
    set_24_hour(true);
    save_alarm("13", "05");
    show_mode(way.mode);
    scheduler.advance_to(ALARM_AT - 0.05);
    const double rang = run_until_ringing();
    // Lets it ring for 20 seconds first, so that the stop meets a ring well under way.
    advance(20'000);
    ASSERT_TRUE(a().is_alarm_ringing());

    if (how == "button") {
        click(a().stop_alarm_button().button());
    } else if (how == "press") {
        press_display();
    } else if (how == "space") {
        key(Qt::Key_Space);
    } else {
        scheduler.advance_to(rang + 599.9);
        ASSERT_TRUE(a().is_alarm_ringing());
        scheduler.advance_to(rang + 600.0);
        // At exactly 600 seconds it still rings, so the comparison with the end time is strict,
        // and the tick after it stops the ring.
        EXPECT_TRUE(a().is_alarm_ringing()); // only once the end time has passed
        advance(30);
    }
    EXPECT_FALSE(a().is_alarm_ringing());
    const double stopped = clock.now();
    // The button is taken away by a tick, not by the stop itself.
    advance(30);
    EXPECT_FALSE(button_shown());

    // Not again that minute, nor later that day.
    advance(120'000);
    EXPECT_FALSE(a().is_alarm_ringing());
    // Null in the timeout case, which runs without the virtual sound.
    if (fake_tones) {
        // The note being played finishes; no note starts after the stop.
        for (const RecordedTone& t : fake_tones->recorded())
            EXPECT_LE(t.start, stopped);
    }
    // The press or key that stops the ring must be used up by it and not change the mode.
    if (how == "press" || how == "space")
        EXPECT_EQ(a().mode(), Mode::alarm);
}

INSTANTIATE_TEST_SUITE_P(Ways, AlarmStops,
                         ::testing::Values(StopWay{"button", Mode::timer},
                                           StopWay{"press", Mode::alarm},
                                           StopWay{"space", Mode::alarm},
                                           StopWay{"timeout", Mode::clock}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmTest, RingsAgainTheNextDayWithoutANewSave) {
    start();
    set_24_hour(true);
    save_alarm("13", "05");
    scheduler.advance_to(ALARM_AT - 0.05);
    run_until_ringing();
    // Stopped by hand, so that a ring seen later is a new one and not the first still going on.
    a().stop_alarm();
    // Late that evening, across midnight, and on to the next day's minute.
    clock.set(START_WALL + 11 * 3600 - 1); // 23:59:59
    advance(2'000);
    EXPECT_FALSE(a().is_alarm_ringing());
    // 86400 seconds are one day. From one second before the minute, 900 ms lead to 0.1 s before
    // it, where it must still be quiet.
    clock.set(ALARM_AT + 86400 - 1);
    advance(900);
    EXPECT_FALSE(a().is_alarm_ringing());
    const double rang = run_until_ringing();
    EXPECT_GE(rang, ALARM_AT + 86400);
    EXPECT_EQ(a().daily_alarm().last_fired_date(), std::optional<std::string>("2026-03-15"));
}

TEST_F(AlarmTest, SavedAgainWithinItsMinuteRingsAgainWithANewLimit) {
    use_virtual_sound();
    start();
    set_24_hour(true);
    save_alarm("13", "05");
    scheduler.advance_to(ALARM_AT - 0.05);
    const double first = run_until_ringing();
    advance(20'000);
    show_mode(Mode::timer);
    click(a().stop_alarm_button().button());
    ASSERT_FALSE(a().is_alarm_ringing());
    // Still within 13:05, so it is the remembered date that keeps the alarm quiet here.
    advance(10'000);
    ASSERT_FALSE(a().is_alarm_ringing());

    save_alarm("13", "05");
    // Saving clears the date of the last ring, which is what lets the alarm ring twice on one day.
    EXPECT_FALSE(a().daily_alarm().last_fired_date().has_value());
    // 60 ms is room for two ticks: the new ring must start almost at once.
    const double second = run_until_ringing(60);
    // 20 seconds of ringing and 10 of quiet lie between the two, so the second ring comes about 30
    // seconds after the first.
    EXPECT_GT(second, first + 29);
    // The ten minutes count from the second ring, not from what was left of the first.
    EXPECT_NEAR(a().alarm_ring_end_time(), second + 600, 1e-6);
    // The first melody's last note and pause end meanwhile; the new ring goes on.
    advance(5'000);
    EXPECT_TRUE(a().is_alarm_ringing());
}

TEST_F(AlarmTest, SaveWhileRingingStopsTheRing) {
    start();
    set_24_hour(true);
    save_alarm("13", "05");
    scheduler.advance_to(ALARM_AT - 0.05);
    run_until_ringing();
    // An hour ahead, so the new time cannot be the cause of a ring in the minute checked below.
    save_alarm("14", "00");
    EXPECT_FALSE(a().is_alarm_ringing());
    advance(60'000);
    EXPECT_FALSE(a().is_alarm_ringing());
}

TEST_F(AlarmTest, APressInAnotherModeActsOnThatModeAndLeavesTheRingAlone) {
    start();
    set_24_hour(true);
    save_alarm("13", "05");
    show_mode(Mode::timer);
    scheduler.advance_to(ALARM_AT - 0.05);
    run_until_ringing();
    // In timer mode the press on the display starts the timer; it stops a ring just in alarm mode.
    press_display();
    EXPECT_TRUE(a().countdown_timer().running());
    EXPECT_TRUE(a().is_alarm_ringing());
    advance(30);
    EXPECT_TRUE(button_shown());

    // Alarm mode shown: the button goes at the next tick.
    a().set_mode(Mode::alarm);
    advance(30);
    EXPECT_FALSE(button_shown());
    EXPECT_TRUE(a().is_alarm_ringing());
    show_mode(Mode::clock);
    // The ring went on while alarm mode was shown, so the button comes back in the clock.
    EXPECT_TRUE(button_shown());
}

TEST_F(AlarmTest, StopButtonPressedWhileThePanelIsOpenClosesItAndStillStops) {
    start();
    set_24_hour(true);
    save_alarm("13", "05");
    show_mode(Mode::timer);
    open_panel();
    scheduler.advance_to(ALARM_AT - 0.05);
    run_until_ringing();
    advance(30);
    ASSERT_TRUE(button_shown());
    // The panel keeps lying over the button that was placed after it.
    const QObjectList& children = window->children();
    // Qt draws later children over earlier ones, so the higher index is the one on top.
    EXPECT_GT(children.indexOf(a().settings_panel().frame()),
              children.indexOf(a().stop_alarm_button().button()));

    // One click does two things, closing the panel and stopping the alarm, and must do no third.
    click(a().stop_alarm_button().button());
    EXPECT_FALSE(a().settings_panel().is_open());
    EXPECT_FALSE(a().is_alarm_ringing());
    advance(30);
    EXPECT_FALSE(button_shown());
    EXPECT_FALSE(a().countdown_timer().running()); // the press did not reach the display
}

} // namespace
