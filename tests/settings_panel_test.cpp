// The settings panel on its own, on a plain window: opening and closing, each build read
// from the settings and the mode it is handed, what each section reports, its keys and
// presses through the router, and a rebuild from inside a widget's own signal.
#include "settings_panel/settings_panel.h"

#include "harness/virtual_scheduler.h"
#include "window/event_router.h"
#include "window/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Works a settings panel on a bare window, with the test in the place of the application. The
// panel reads the test's own settings and mode at each build, and its callbacks do no more than
// write into applied, progress and reported, so a test opens a mode with open_in, acts on the
// widgets and compares those lists. Keys and presses reach the panel through the router, which
// SetUp hands to the application object and TearDown takes away again.
class SettingsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(850, 600);
        router.set_main_window(&window);
        // The router is held by the application object, beyond this fixture, so TearDown has to
        // reset it.
        RoutingApplication::set_router(&router);
        panel.on_apply([this](Mode m) { applied.push_back(m); });
        panel.on_progress_toggled([this](Mode m, bool on) { progress.emplace_back(m, on); });
        // The reports share one list of strings, which lets a test check their order across
        // different widgets as well as their values.
        panel.on_spacing_changed([this](int v) { reported.push_back("spacing " + num(v)); });
        panel.on_size_changed([this](int v) { reported.push_back("size " + num(v)); });
        panel.on_24_hour_toggled([this](bool on) { reported.push_back("24 " + num(on)); });
        panel.on_hide_settings_button_toggled(
            [this](bool on) { reported.push_back("hide " + num(on)); });
        panel.on_fullscreen_pressed([this] { reported.push_back("fullscreen"); });
        panel.on_pomodoro_template([this](const std::vector<PomodoroPhase>& phases) {
            for (const auto& [name, seconds] : phases)
                reported.push_back(name + " " + num(seconds));
        });
        panel.on_am_pm_changed([this](const QString& t) { reported.push_back(t.toStdString()); });
        // Escape bound after the panel's: it runs only when the panel leaves the key.
        router.on_key([this](QObject*, QEvent* e) {
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                ++later_escapes;
            // The handler merely counts; false leaves the key to go on its way.
            return false;
        });
        window.show();
        // The offscreen platform activates a shown window through its event queue.
        VirtualScheduler::flush_qt_events();
        // Qt gives no focus widget while no window is active, so the focus checks and key() depend
        // on this.
        ASSERT_EQ(QApplication::activeWindow(), &window);
    }
    void TearDown() override {
        // Old builds go before the router their widgets were bound through.
        VirtualScheduler::flush_qt_events();
        router.clear();
        // The router is a member and ends with the test, while the application object goes on to
        // the next one.
        RoutingApplication::set_router(nullptr);
    }
    static std::string num(long long v) { return std::to_string(v); }
    // Searches below the frame, so widgets of an earlier build, already taken out of it, are not
    // found. Null means that no widget there has both this name and this type.
    template <typename T> T* find(const char* name) const {
        return panel.frame()->findChild<T*>(name);
    }
    void open_in(Mode m) {
        // Set before the panel is built, since the build reads it. An open panel is rebuilt
        // because toggle would close it.
        mode = m;
        if (panel.is_open())
            panel.rebuild();
        else
            panel.toggle();
        ASSERT_TRUE(panel.is_open());
    }
    void key(Qt::Key k) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &window, k);
    }

    // The panel is given the settings, the mode, the router, the window and the opener, so they
    // stand before it here. Members are destroyed in reverse order, which ends the panel while
    // these still exist.
    PersistedSettings settings;
    Mode mode = Mode::clock;
    EventRouter router;
    MainWindow window;
    // Owned by the window as its child.
    QPushButton* opener = new QPushButton("gear", &window);
    SettingsPanel panel{&window, opener, router, settings, mode};
    std::vector<Mode> applied;
    std::vector<std::pair<Mode, bool>> progress;
    std::vector<std::string> reported;
    int later_escapes = 0;
};

TEST_F(SettingsPanelTest, OpensCentredWithTheFocusAndClosesHandingItBack) {
    EXPECT_FALSE(panel.is_open());
    EXPECT_TRUE(panel.frame()->isHidden());
    EXPECT_EQ(panel.frame()->objectName(), "panel_frame");
    panel.toggle();
    EXPECT_TRUE(panel.is_open());
    // Centred in 850 by 600: (850 - 410) / 2 = 220 and (600 - 540) / 2 = 30.
    EXPECT_EQ(panel.frame()->geometry(), QRect(220, 30, 410, 540));
    // The frame itself takes the focus, not an entry, so a shortcut such as S is not typed into a
    // field.
    EXPECT_EQ(QApplication::focusWidget(), panel.frame());
    EXPECT_EQ(panel.frame()->accessibleName(), "SETTINGS & CONTROLS, Mode Settings: CLOCK");
    // A lower window: the panel follows its height.
    window.resize(850, 300);
    // In a height of 300 the panel shrinks to 280, leaving 10 above and below; the width and the
    // left edge stay.
    EXPECT_EQ(panel.frame()->geometry(), QRect(220, 10, 410, 280));
    panel.toggle();
    EXPECT_FALSE(panel.is_open());
    EXPECT_TRUE(panel.frame()->isHidden());
    // The focus goes to the window rather than to the opener or a widget of the hidden panel.
    EXPECT_EQ(QApplication::focusWidget(), &window);
}

TEST_F(SettingsPanelTest, EachSectionReportsItsButtonItsEntriesAndItsProgressBox) {
    struct Case {
        Mode mode;
        const char* button;
        std::vector<const char*> entries;
        const char* progress_box; // null: the section has none
    } cases[] = {
        {Mode::timer,
         "set_reset_timer_btn",
         {"t_hr_entry", "t_min_entry", "t_sec_entry"},
         "timer_prog_var"},
        {Mode::alarm, "save_alarm_btn", {"a_hr_entry", "a_min_entry"}, nullptr},
        {Mode::pomodoro, "pomo_apply_btn", {"pomo_custom_entry"}, "pomo_prog_var"},
        {Mode::interval,
         "set_reset_interval_btn",
         {"iv_work_entry", "iv_break_entry", "iv_rounds_entry"},
         "interval_prog_var"},
    };
    for (const Case& c : cases) {
        open_in(c.mode);
        // Emptied after opening, so the lists hold what this case's own presses reported.
        applied.clear();
        progress.clear();
        auto* button = find<QPushButton>(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        for (const char* name : c.entries) {
            auto* entry = find<QLineEdit>(name);
            ASSERT_NE(entry, nullptr) << name;
            QTest::keyClick(entry, Qt::Key_Return);
        }
        // The button and Return in an entry report the same thing, once each: the timer's button
        // and three entries give four reports, the alarm's button and two entries three.
        EXPECT_EQ(applied, std::vector<Mode>(1 + c.entries.size(), c.mode)) << c.button;
        if (c.progress_box) {
            auto* box = find<QCheckBox>(c.progress_box);
            ASSERT_NE(box, nullptr) << c.progress_box;
            box->click();
            // The expected value is read from the box after the click, so the state it started in
            // does not matter.
            EXPECT_EQ(progress, (std::vector<std::pair<Mode, bool>>{{c.mode, box->isChecked()}}))
                << c.progress_box;
        }
        // Only the shown mode's section is built.
        EXPECT_EQ(panel.timer_section() != nullptr, c.mode == Mode::timer);
        EXPECT_EQ(panel.alarm_section() != nullptr, c.mode == Mode::alarm);
        EXPECT_EQ(panel.pomodoro_section() != nullptr, c.mode == Mode::pomodoro);
        EXPECT_EQ(panel.interval_section() != nullptr, c.mode == Mode::interval);
    }
    open_in(Mode::stopwatch);
    // A mode without settings shows a note in place of a section.
    ASSERT_NE(find<QLabel>("no_settings_label"), nullptr);
    EXPECT_EQ(find<QLabel>("no_settings_label")->text(), "No specific settings for Stopwatch.");
}

TEST_F(SettingsPanelTest, EachBuildShowsTheSettingsItIsHanded) {
    // 3723 = 1 * 3600 + 2 * 60 + 3, shown as 1, 2 and 3 without leading zeros.
    settings.timer_duration_seconds = 3723;
    open_in(Mode::timer);
    const TimerSection* timer = panel.timer_section();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->hours_entry()->text(), "1");
    EXPECT_EQ(timer->minutes_entry()->text(), "2");
    EXPECT_EQ(timer->seconds_entry()->text(), "3");

    settings.alarm_hour = 13;
    settings.alarm_minute = 5;
    settings.alarm_ampm = "PM";
    open_in(Mode::alarm);
    ASSERT_NE(panel.alarm_section(), nullptr);
    // The hour is kept as 13 and shown in 12-hour form as 01, with two digits unlike the timer's
    // entries.
    EXPECT_EQ(panel.alarm_section()->hour_entry()->text(), "01");
    EXPECT_EQ(panel.alarm_section()->minute_entry()->text(), "05");
    ASSERT_NE(panel.alarm_section()->am_pm_menu(), nullptr);
    EXPECT_EQ(panel.alarm_section()->am_pm_menu()->currentText(), "PM");
    panel.alarm_section()->am_pm_menu()->setCurrentText("AM");
    // The single report also shows that the builds before it reported nothing, although they set
    // the menu to PM.
    EXPECT_EQ(reported, std::vector<std::string>{"AM"});
    settings.is_24hr = true;
    open_in(Mode::alarm);
    // The panel reported the change to AM but did not write it to the settings, so the hour is
    // still 13. With 24 hours there is no menu.
    EXPECT_EQ(panel.alarm_section()->hour_entry()->text(), "13");
    EXPECT_EQ(panel.alarm_section()->am_pm_menu(), nullptr);

    settings.interval_work_seconds = 45;
    settings.interval_break_seconds = 15;
    settings.interval_rounds = 3;
    open_in(Mode::interval);
    const IntervalSection* interval = panel.interval_section();
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(interval->work_entry()->text(), "45");
    EXPECT_EQ(interval->break_entry()->text(), "15");
    EXPECT_EQ(interval->rounds_entry()->text(), "3");

    // The sliders show the values limited to their ranges; building reports nothing.
    reported.clear();
    settings.h_spacing = 99;
    settings.user_font_size = 5;
    settings.hide_btn_state = true;
    panel.rebuild();
    const GeneralSection& general = panel.general_section();
    // 99 is brought down to the spacing slider's upper end and 5 is raised to the size slider's
    // lower end; both happen to be 20.
    EXPECT_EQ(general.spacing_slider()->value(), 20);
    EXPECT_EQ(general.size_slider()->value(), 20);
    EXPECT_TRUE(general.clock_24_hour_box()->isChecked());
    EXPECT_TRUE(general.hide_settings_button_box()->isChecked());
    EXPECT_TRUE(reported.empty());
}

TEST_F(SettingsPanelTest, TheGeneralSectionAndTheTemplatesReportWhatTheUserDid) {
    open_in(Mode::pomodoro);
    const GeneralSection& general = panel.general_section();
    // A value set from code sends the slider's change signal just as a drag does.
    general.spacing_slider()->setValue(3);
    general.size_slider()->setValue(90);
    general.clock_24_hour_box()->click();
    general.hide_settings_button_box()->click();
    QTest::mouseClick(find<QPushButton>("fullscreen_btn"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("pomo_template_50_10"), Qt::LeftButton);
    // In the order of the actions, with true written as 1. The 50 and 10 minute template arrives
    // in seconds: 50 * 60 = 3000 and 10 * 60 = 600.
    EXPECT_EQ(reported, (std::vector<std::string>{"spacing 3", "size 90", "24 1", "hide 1",
                                                  "fullscreen", "Work 3000", "Break 600"}));
    // Nothing the owner did not ask for: the panel stays open.
    EXPECT_TRUE(panel.is_open());
}

TEST_F(SettingsPanelTest, SAndEscapeAndPressesOutsideThroughTheRouter) {
    key(Qt::Key_S);
    EXPECT_TRUE(panel.is_open());
    key(Qt::Key_S);
    EXPECT_FALSE(panel.is_open());
    // Escape closes an open panel and takes the press; a closed one leaves it.
    key(Qt::Key_S);
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel.is_open());
    // The counter is bound behind the panel's handler, so zero means the panel kept the key for
    // itself. The next Escape finds the panel closed and is counted.
    EXPECT_EQ(later_escapes, 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(later_escapes, 1);
    // S typed into an entry stays the entry's.
    open_in(Mode::timer);
    QLineEdit* hours = panel.timer_section()->hours_entry();
    // The focus is what makes S text for the entry instead of a shortcut.
    hours->setFocus();
    QTest::keyClick(hours, Qt::Key_S);
    EXPECT_TRUE(panel.is_open());
    // Presses inside the panel, on the opener, or with the right button keep it open.
    QTest::mouseClick(panel.frame(), Qt::LeftButton, {}, QPoint(5, 5));
    // The fixture connects nothing to this button, so the check is that the outside rule spares
    // the opener; a toggle would be the owner's part.
    QTest::mouseClick(opener, Qt::LeftButton);
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(panel.is_open());
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(panel.is_open());
}

TEST_F(SettingsPanelTest, ARebuildInsideAWidgetsOwnSignalKeepsTheFocusOnItsName) {
    // As the application does: the 24-hour box changes the setting and rebuilds.
    panel.on_24_hour_toggled([this](bool on) {
        // Changed before the rebuild, because the new build reads it.
        settings.is_24hr = on;
        panel.rebuild();
    });
    open_in(Mode::alarm);
    // A QPointer turns null when its object is deleted, which lets the test see when the old
    // widgets really go.
    QPointer<QCheckBox> old_box = panel.general_section().clock_24_hour_box();
    QPointer<QComboBox> old_menu = panel.alarm_section()->am_pm_menu();
    ASSERT_TRUE(old_menu);
    old_box->setFocus();
    // Space toggles the focused box, so the rebuild runs while the old box is still inside its own
    // signal; deleting it there would pull it from under the running call.
    QTest::keyClick(old_box, Qt::Key_Space);
    QCheckBox* new_box = panel.general_section().clock_24_hour_box();
    // The old box still exists here, so the two addresses cannot be equal by reuse of memory.
    ASSERT_NE(new_box, old_box.data());
    EXPECT_TRUE(new_box->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), new_box);
    EXPECT_EQ(panel.alarm_section()->am_pm_menu(), nullptr);
    // The old build is out of the panel at once and deleted once the loop has its turn.
    ASSERT_TRUE(old_box);
    EXPECT_FALSE(panel.frame()->isAncestorOf(old_box));
    VirtualScheduler::flush_qt_events();
    EXPECT_TRUE(old_box.isNull());
    EXPECT_TRUE(old_menu.isNull());
    // One box of this name remains, so the rebuild replaced the old build and did not add to it.
    EXPECT_EQ(panel.frame()->findChildren<QCheckBox*>("is_24_var").size(), 1);
}

} // namespace
