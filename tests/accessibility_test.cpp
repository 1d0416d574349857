// What a screen reader finds: names of the window, the row, the status line, the
// buttons, the mode bar and the panel's entries, and how often the row is renamed.
#include "display/canvas_widget.h"
#include "harness/app_fixture.h"
#include "harness/mode_fixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <algorithm>

namespace {

// Runs the application under a test fixture and reads it back through Qt's accessibility
// interfaces, as a screen reader would. The tests on AccessibilityTest find it already started and
// look at names, roles and values; those on ScreenReaderTest call begin() themselves, so that a
// configuration can be written before the start. From then on a log records each showing of the
// announcer, and told() hands over what was logged and empties the log. A test therefore calls
// told() once before an action to drop older messages, and again after it to check the new ones.
QAccessibleInterface* iface(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

QString name(QObject* o) {
    QAccessibleInterface* i = iface(o);
    return i ? i->text(QAccessible::Name) : QString("<none>");
}

// The objects of every accessible below i.
void collect(QAccessibleInterface* i, std::vector<QObject*>& out) {
    // Walks depth first and adds each child before its own children; i itself is not added.
    for (int k = 0; k < i->childCount(); ++k) {
        // An interface may return null for a child, which is skipped.
        if (QAccessibleInterface* c = i->child(k)) {
            // object() is null for an accessible that has no QObject behind it. Such nulls stay in
            // the list and do no harm, as the searches compare with real widgets.
            out.push_back(c->object());
            collect(c, out);
        }
    }
}

class AccessibilityTest : public AppFixture {
  protected:
    void SetUp() override {
        start();
        advance(50);
    }
    QString row_name() { return name(a().digit_row().container()); }
    // The time the row's name ends with, after the mode and its state.
    std::string row_time() {
        // The + 2 steps over the comma and the space: in "Timer, paused, 00:00:03" the last
        // separator is at 13, so the time starts at 15. Without a separator lastIndexOf gives -1,
        // and the text from position 1 on is returned.
        const QString n = row_name();
        return n.mid(n.lastIndexOf(QStringLiteral(", ")) + 2).toStdString();
    }
    void to_mode(Mode m) {
        a().set_mode(m);
        advance(100);
    }
    void press_space() {
        // No widget may hold the focus; the key then goes to the window.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, Qt::Key_Space);
    }
    // Runs ms of ticks, counting how often the row's name changed between them.
    int renames_over(double ms) {
        // The name is sampled every 10 ms, so 5000 ms make 500 samples, and two changes inside one
        // step would count as one.
        int changes = 0;
        QString last = row_name();
        for (double t = 0; t < ms; t += 10) {
            advance(10);
            const QString now = row_name();
            if (now != last)
                ++changes;
            last = now;
        }
        return changes;
    }
};

TEST_F(AccessibilityTest, TheWindowsElementsCarryTheirNames) {
    EXPECT_EQ(name(window), "Kelo Timing");
    EXPECT_EQ(name(a().settings_button().button()), "Settings");
    EXPECT_EQ(name(a().stop_alarm_button().button()), "Stop Alarm");
    EXPECT_EQ(name(a().status_line().label()), "CLOCK");
    to_mode(Mode::timer);
    EXPECT_EQ(name(a().status_line().label()), a().status_line().text());
    // The label and the text could agree while both were still the clock's, so the text must also
    // have changed.
    EXPECT_NE(a().status_line().text(), "CLOCK");
}

TEST_F(AccessibilityTest, TheDigitRowIsOneTextNamedByWhatItShows) {
    QAccessibleInterface* row = iface(a().digit_row().container());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::StaticText);
    // The row is a leaf: a reader gets one text and cannot step into single characters.
    EXPECT_EQ(row->childCount(), 0);
    EXPECT_EQ(row_time(), digits());
    // A null shown marks the clock, whose text moves with the time; there the test checks just
    // that the name and the digits agree.
    struct Case {
        Mode mode;
        const char* shown;
    } cases[] = {{Mode::timer, "00:05:00"},
                 {Mode::pomodoro, "CREATE POMODORO"},
                 {Mode::stopwatch, "00:00:00.00"},
                 {Mode::clock, nullptr}};
    for (const Case& c : cases) {
        to_mode(c.mode);
        if (c.shown)
            EXPECT_EQ(digits(), c.shown) << c.mode;
        EXPECT_EQ(row_time(), digits()) << c.mode;
    }
    // The row is in the tree, its per-character labels nowhere.
    std::vector<QObject*> all;
    collect(iface(window), all);
    // Exactly one: zero would mean the row cannot be reached from the window, two that it hangs in
    // the tree twice.
    EXPECT_EQ(std::count(all.begin(), all.end(), a().digit_row().container()), 1);
    for (DigitLabel* label : a().digit_row().labels())
        EXPECT_EQ(std::count(all.begin(), all.end(), label), 0) << label->text().toStdString();
}

TEST_F(AccessibilityTest, OutsideARunningStopwatchTheRowIsRenamedWithEachChangeOfItsText) {
    // min_changes proves that something was observed. Ten seconds must bring at least 9 changes of
    // a text that moves each second, which leaves room for a change falling just outside the span;
    // a stopwatch that was not started needs none.
    struct Case {
        Mode mode;
        bool start;
        int min_changes;
    } cases[] = {{Mode::clock, false, 9}, {Mode::timer, true, 9}, {Mode::stopwatch, false, 0}};
    for (const Case& c : cases) {
        to_mode(c.mode);
        if (c.start)
            press_space();
        int changes = 0;
        std::string shown = digits();
        QString named = row_name();
        for (int step = 0; step < 1000; ++step) { // ten seconds
            advance(10);
            const bool text_changed = digits() != shown;
            const bool renamed = row_name() != named;
            // Equality checks both directions: a new text without a new name fails, and so does a
            // new name for the same text, which would make a reader speak for nothing.
            EXPECT_EQ(renamed, text_changed) << c.mode << " at step " << step;
            EXPECT_EQ(row_time(), digits()) << c.mode;
            changes += text_changed;
            shown = digits();
            named = row_name();
        }
        EXPECT_GE(changes, c.min_changes) << c.mode;
        // A second Space pauses what the first one started, so the next mode is not tested with
        // the timer still running.
        if (c.start)
            press_space();
    }
}

TEST_F(AccessibilityTest, ARunningStopwatchIsRenamedAtMostOnceASecondAndFullyWhenPaused) {
    to_mode(Mode::stopwatch);
    press_space();
    advance(100);
    ASSERT_TRUE(a().stopwatch().running());
    const int renames = renames_over(5000);
    // One rename a second gives 4 or 5 in 5000 ms, depending on where in a second the span begins.
    // Fewer than 4 would mean that the name had stopped following.
    EXPECT_GE(renames, 4);
    EXPECT_LE(renames, 5);
    EXPECT_NE(row_time(), digits()); // it lags while running
    press_space();
    // Pausing has to bring the name up to the exact time shown, without waiting for the next whole
    // second.
    advance(40);
    ASSERT_FALSE(a().stopwatch().running());
    EXPECT_EQ(row_time(), digits());
    // Once paused, nothing changes any more, so three seconds pass without a rename.
    EXPECT_EQ(renames_over(3000), 0);
}

TEST_F(AccessibilityTest, TheModeBarIsASliderNamedByTheModeWithItsPlaceAsValue) {
    QAccessibleInterface* bar = iface(a().mode_bar().canvas());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    // The value is the mode's index counted from 0, so six modes end at 5.
    EXPECT_EQ(value->maximumValue().toInt(), 5);
    const char* const names[] = {"clock", "timer", "stopwatch", "alarm", "pomodoro", "interval"};
    // The closing 0 goes back from the last mode to the first, so that the value is also seen to
    // fall.
    for (int i : {0, 1, 2, 3, 4, 5, 0}) {
        to_mode(ALL_MODES[static_cast<std::size_t>(i)]);
        EXPECT_EQ(bar->text(QAccessible::Name).toStdString(), names[i]);
        EXPECT_EQ(value->currentValue().toInt(), i);
    }
}

TEST_F(AccessibilityTest, PanelEntriesAreNamedByTheirLabels) {
    // Each entry pairs the object name by which the widget is found with the accessible name it
    // must carry.
    struct Case {
        Mode mode;
        std::vector<std::pair<const char*, const char*>> entries; // object name, name
    } cases[] = {
        {Mode::clock,
         {{"spacing_slider", "Numeral H-Spacing"}, {"size_slider", "Digit Font Size"}}},
        {Mode::timer,
         {{"t_hr_entry", "Hours"}, {"t_min_entry", "Minutes"}, {"t_sec_entry", "Seconds"}}},
        {Mode::alarm, {{"a_hr_entry", "Hour"}, {"a_min_entry", "Minute"}}},
        {Mode::pomodoro, {{"pomo_custom_entry", "Custom Sequence (mins e.g. 10,50,15,30):"}}},
        {Mode::interval,
         {{"iv_work_entry", "Work (sec):"},
          {"iv_break_entry", "Break (sec):"},
          {"iv_rounds_entry", "Rounds:"}}},
    };
    for (const Case& c : cases) {
        to_mode(c.mode);
        // toggle_settings_panel closes an open panel, so it is called here just when the panel is
        // closed.
        if (!a().settings_panel().is_open())
            a().toggle_settings_panel();
        advance(50);
        for (const auto& [object, expected] : c.entries) {
            QWidget* w = a().settings_panel().frame()->findChild<QWidget*>(object);
            ASSERT_NE(w, nullptr) << object;
            EXPECT_EQ(name(w), expected) << object;
        }
        // Closed again, so that the next mode opens the panel afresh with its own entries.
        a().toggle_settings_panel();
        advance(50);
    }
    // A label's text, not a copy of it: the entry follows the label shown beside it.
    to_mode(Mode::interval);
    a().toggle_settings_panel();
    advance(50);
    auto* work = a().settings_panel().frame()->findChild<QLineEdit*>("iv_work_entry");
    ASSERT_NE(work, nullptr);
    // Without a name, findChild returns the first label it finds under the entry's parent, which
    // has to be the one belonging to the entry.
    auto* label = work->parentWidget()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(name(work), label->text());
}

// What a screen reader is told: every message is the announcer shown anew, named by it
// (Qt raises the object-shown event that a screen reader reads out for each showing).
class AnnouncementLog : public QObject {
  public:
    std::vector<std::string> said;
    bool eventFilter(QObject* o, QEvent* e) override {
        // The name is read at the moment of showing, since the same widget carries the next
        // message later.
        if (e->type() == QEvent::Show)
            said.push_back(static_cast<QWidget*>(o)->accessibleName().toStdString());
        // False lets the event go on to the widget, so that watching does not change what is
        // shown.
        return false;
    }
};

// Unlike AccessibilityTest this has no SetUp of its own: a test first writes its configuration, if
// it needs one, and then calls begin().
class ScreenReaderTest : public ModeFixture {
  protected:
    void begin() {
        start();
        // Found as the accessibility tree finds it, by its name among the window's children.
        QWidget* announcer = window->findChild<QWidget*>("announcer");
        // A failed ASSERT leaves begin() but not the test that called it.
        ASSERT_NE(announcer, nullptr);
        EXPECT_EQ(iface(announcer)->role(), QAccessible::Notification);
        // The log casts whatever it watches to QWidget, so it may be installed on widgets only.
        announcer->installEventFilter(&log);
        // Two seconds are enough for the first message, so a test can either check it with told()
        // or drop it.
        advance(2000);
    }
    // What was announced since the last call.
    std::vector<std::string> told() { return std::exchange(log.said, {}); }
    AnnouncementLog log;
    // The 300 ms after the key give its message time to be announced, so told() can follow at
    // once. They also count for whatever is running: a timer started by press() has already run
    // 300 ms when it returns.
    void press(Qt::Key k) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, k);
        advance(300);
    }
    // Has to come before begin(), which reads the configuration. The tests start at 13:00, so the
    // alarm at 13:01 is due within 60 seconds.
    void ring_alarm_in_a_minute() {
        write_config(R"({"alarm_hour": 13, "alarm_minute": 1, "alarm_active": true,
                         "alarm_configured": true})");
    }
};

TEST_F(ScreenReaderTest, TheWindowIsAFrameThePanelANamedGroupAndSectionsUnpadded) {
    begin();
    EXPECT_EQ(iface(window)->role(), QAccessible::Window);
    EXPECT_EQ(iface(a().settings_panel().frame())->role(), QAccessible::Grouping);
    // The same panel is opened in two modes, so a section name left over from the first would show
    // in the second.
    for (const auto& [m, caption] :
         {std::pair{Mode::timer, "TIMER"}, std::pair{Mode::clock, "CLOCK"}}) {
        show_mode(m);
        open_panel();
        const QString section = QString("Mode Settings: ") + caption;
        EXPECT_EQ(name(a().settings_panel().frame()), "SETTINGS & CONTROLS, " + section);
        EXPECT_EQ(name(find<QGroupBox>("mode_settings_group")), section);
        EXPECT_EQ(name(find<QGroupBox>("general_settings_group")), "General App Settings");
        // The panel is closed before the next mode is shown, and open_panel then opens it anew.
        a().toggle_settings_panel();
    }
}

TEST_F(ScreenReaderTest, EachChangeOfStateIsAnnouncedInTheProgramsWords) {
    // Short durations, so that a timer and a whole round of work and break run to their ends
    // within a few seconds.
    write_config(R"({"timer_duration_seconds": 5, "interval_work_seconds": 3,
                     "interval_break_seconds": 4, "interval_rounds": 1})");
    begin();
    EXPECT_EQ(told(), (std::vector<std::string>{"Clock, 01:00:01 PM"}));
    // The steps form one chain, each starting in the state the last one left, so their order and
    // times belong together. The timer of 5 s has run 300 ms after its start and 1200 ms more at
    // the pause: 3.5 s remain, shown as 00:00:03. Resumed, it runs 300 ms and then 3300 ms, which
    // passes its end. The trainer's work of 3 s is over after 300 + 2800 ms, and its break of 4 s
    // ends within the step of 4000 ms.
    struct Step {
        const char* what;
        double before_ms;              // time passing before the key
        Qt::Key key;                   // Qt::Key_unknown: none
        std::vector<std::string> said; // each the start of what is told
    } steps[] = {
        {"to the timer", 0, Qt::Key_Right, {"Timer, 00:00:05"}},
        {"start", 0, Qt::Key_Space, {"Timer started"}},
        {"pause", 1200, Qt::Key_Space, {"Timer paused, 00:00:03"}},
        {"resume", 0, Qt::Key_Space, {"Timer resumed, 00:00:03"}},
        {"its end", 3000, Qt::Key_unknown, {"Timer finished"}},
        {"to the clock", 0, Qt::Key_Left, {"Clock, 01:00:"}},
        {"to the trainer", 0, Qt::Key_Left, {"Interval, 00:03. INTERVAL: READY"}},
        {"start it", 0, Qt::Key_Space, {"Interval started. INTERVAL: WORK (1/1)"}},
        {"its break", 2800, Qt::Key_unknown, {"INTERVAL: BREAK (1/1)"}},
        {"its end", 4000, Qt::Key_unknown, {"INTERVAL: COMPLETE"}},
        {"back to ready", 0, Qt::Key_Space, {"INTERVAL: READY"}},
    };
    for (const Step& s : steps) {
        advance(s.before_ms);
        if (s.key != Qt::Key_unknown)
            press(s.key);
        else
            advance(300);
        const std::vector<std::string> got = told();
        // The count must match too, so an extra message fails a step even if the expected one was
        // said.
        EXPECT_EQ(got.size(), s.said.size()) << s.what;
        // The shorter length bounds the loop, so a message too few is reported by the count above
        // and not read past the end.
        for (std::size_t i = 0; i < std::min(got.size(), s.said.size()); ++i)
            EXPECT_EQ(got[i].substr(0, s.said[i].size()), s.said[i]) << s.what << ": " << got[i];
    }
}

TEST_F(ScreenReaderTest, HoldingAnArrowSaysOnlyWhereItStops) {
    begin();
    told();
    // No time passes between the keys, unlike with press(), so the modes passed on the way, timer
    // and stopwatch, have no chance to be announced. Three steps right of the clock is the alarm.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    advance(300);
    EXPECT_EQ(told(), (std::vector<std::string>{"Alarm, SET ALARM. ALARM: UNCONFIGURED"}));
}

TEST_F(ScreenReaderTest, ARunningStopwatchIsNeverReadOutByItself) {
    begin();
    show_mode(Mode::stopwatch);
    press(Qt::Key_Space);
    // Drops the messages about the mode and the start, so that whatever is logged from here on was
    // said by the running stopwatch.
    told();
    advance(10'000);
    EXPECT_EQ(told(), std::vector<std::string>{});
    press(Qt::Key_Space);
    const std::vector<std::string> paused = told();
    ASSERT_EQ(paused.size(), 1u);
    // rfind from position 0 is a test for the beginning of the text. The stopwatch ran 300 ms in
    // press() and 10 s after it, so the seconds are certain, and the hundredths are left open.
    EXPECT_EQ(paused[0].rfind("Stopwatch paused, 00:00:10.", 0), 0u) << paused[0];
}

TEST_F(ScreenReaderTest, TheAlarmRingingIsAnnouncedReachedWithTabAndItsStopConfirmed) {
    ring_alarm_in_a_minute();
    begin();
    show_mode(Mode::timer);
    advance(300);
    // Drops the message about the timer mode, leaving the ring as the one thing to be told.
    told();
    advance(60'000);
    ASSERT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(told(),
              (std::vector<std::string>{"Alarm ringing. Stop Alarm stops it, reached with Tab."}));
    // Tab goes from the time to the stop button; Space there still starts the timer.
    a().digit_row().container()->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), a().stop_alarm_button().button());
    // The button holds the focus but does not take Space: the timer starts and the alarm keeps
    // ringing.
    press(Qt::Key_Space);
    EXPECT_TRUE(a().countdown_timer().running());
    EXPECT_TRUE(a().is_alarm_ringing());
    // Drops what the start of the timer said, so the last check sees the answer to Return alone.
    told();
    press(Qt::Key_Return);
    EXPECT_FALSE(a().is_alarm_ringing());
    EXPECT_EQ(told(), (std::vector<std::string>{"Alarm stopped"}));
}

TEST_F(ScreenReaderTest, TheOpenPanelHoldsTheFocusWhereEveryKeyActsAsBefore) {
    begin();
    // With the panel open, S, Space and Escape close it; Left leaves it open and, as the mode
    // check shows, does not change the mode either.
    struct Case {
        Qt::Key key;
        bool stays_open;
    } cases[] = {
        {Qt::Key_S, false}, {Qt::Key_Space, false}, {Qt::Key_Escape, false}, {Qt::Key_Left, true}};
    for (const Case& c : cases) {
        press(Qt::Key_S);
        ASSERT_TRUE(a().settings_panel().is_open());
        EXPECT_EQ(QApplication::focusWidget(), a().settings_panel().frame());
        press(c.key);
        EXPECT_EQ(a().settings_panel().is_open(), c.stays_open) << c.key;
        EXPECT_EQ(a().mode(), Mode::clock) << c.key;
        // Left leaves the panel open, so Escape closes it here. Each case thus ends with the focus
        // back on the window, where the next S starts.
        if (a().settings_panel().is_open())
            press(Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), window) << c.key;
    }
    press(Qt::Key_S);
    press(Qt::Key_Tab);
    EXPECT_TRUE(a().settings_panel().frame()->isAncestorOf(QApplication::focusWidget()));
    // Tab must move on from the frame, which held the focus when the panel opened, to something
    // inside it.
    EXPECT_NE(QApplication::focusWidget(), a().settings_panel().frame());
}

// Told as it happens: full screen by F and by the panel's button, the AM/PM menu's new
// value, the alarm saved with its time; a status said once; nothing of a refused letter.
TEST_F(ScreenReaderTest, FullScreenTheMenuTheSavedAlarmAndOneStatusAreTold) {
    begin();
    told();
    press(Qt::Key_F);
    EXPECT_EQ(told(), (std::vector<std::string>{"Full screen"}));
    press(Qt::Key_F);
    EXPECT_EQ(told(), (std::vector<std::string>{"Full screen off"}));
    open_panel();
    find<QPushButton>("fullscreen_btn")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(told(), (std::vector<std::string>{"Full screen"}));
    press(Qt::Key_Escape); // the panel, then full screen
    press(Qt::Key_Escape);
    EXPECT_EQ(told(), (std::vector<std::string>{"Full screen off"}));

    show_mode(Mode::alarm);
    advance(300);
    told();
    open_panel();
    set_entry("a_hr_entry", "7");
    set_entry("a_min_entry", "51");
    auto* menu = find<QComboBox>("ampm_var");
    ASSERT_NE(menu, nullptr);
    menu->setFocus(Qt::TabFocusReason);
    // The two key presses below rely on starting from AM: Down moves to PM, Up moves back.
    ASSERT_EQ(menu->currentText(), "AM");
    press(Qt::Key_Down);
    EXPECT_EQ(told(), (std::vector<std::string>{"PM"}));
    press(Qt::Key_Up);
    EXPECT_EQ(told(), (std::vector<std::string>{"AM"}));
    // A refused letter never reaches the entry, so no edit is raised for it; F still acts.
    auto* hour = find<QLineEdit>("a_hr_entry");
    hour->setFocus(Qt::TabFocusReason);
    // The cursor is put behind the 7, so that a digit typed next makes 75. This happens before the
    // connections below and is not counted.
    hour->setCursorPosition(1);
    // Counts two signals: a changed text and a moved cursor. A refused letter must cause neither,
    // while the accepted 5 causes one of each, hence 2.
    int edits = 0;
    QObject::connect(hour, &QLineEdit::textEdited, hour, [&] { ++edits; });
    QObject::connect(hour, &QLineEdit::cursorPositionChanged, hour, [&] { ++edits; });
    press(Qt::Key_A);
    press(Qt::Key_B);
    EXPECT_EQ(hour->text(), "7");
    EXPECT_EQ(edits, 0);
    press(Qt::Key_5);
    EXPECT_EQ(hour->text(), "75");
    EXPECT_EQ(edits, 2);
    // Puts back the hour that the saved time of 07:51 needs.
    hour->setText("7");
    told();
    find<QPushButton>("save_alarm_btn")->click();
    advance(300);
    EXPECT_EQ(told(), (std::vector<std::string>{"Alarm set for 07:51 AM"}));

    // The pomodoro's start: its status once, after its greeting.
    show_mode(Mode::pomodoro);
    advance(300);
    told();
    open_panel();
    // Two entries make a sequence of two steps, which is where the 1/2 in the status comes from.
    set_entry("pomo_custom_entry", "1,1");
    find<QPushButton>("pomo_apply_btn")->click();
    advance(300);
    const std::vector<std::string> said = told();
    ASSERT_EQ(said.size(), 1u);
    const std::string status = "POMODORO: WORK (1/2)";
    // The first and the last place of the status are the same, so the message does not say it
    // twice.
    EXPECT_EQ(said[0].find(status), said[0].rfind(status)) << said[0];
}

// With the focus on the window, asking gives the mode, its state and the time shown;
// the row says the same when asked, and neither raises an event as the seconds pass.
TEST_F(ScreenReaderTest, TheWindowAndTheRowDescribeModeStateAndTime) {
    begin();
    // Asks for the description, a text apart from the name and read when asked for.
    const auto described = [&](QObject* o) {
        return QAccessible::queryAccessibleInterface(o)
            ->text(QAccessible::Description)
            .toStdString();
    };
    EXPECT_EQ(described(window), "Clock, " + digits());
    show_mode(Mode::timer);
    // A timer not yet started has no state between the mode and the time; running and paused add
    // one.
    EXPECT_EQ(described(window), "Timer, 00:05:00");
    press(Qt::Key_Space);
    advance(2000);
    EXPECT_EQ(described(window), "Timer, running, " + digits());
    press(Qt::Key_Space);
    EXPECT_EQ(described(window), "Timer, paused, " + digits());
    // The window and the row must give the same answer, whichever of them holds the focus.
    EXPECT_EQ(described(a().digit_row().container()), described(window));
    EXPECT_EQ(name(a().digit_row().container()).toStdString(), "Timer, paused, " + digits());
    press(Qt::Key_Space);
    // Just the beginning is compared, because the time at the end of a running timer's name is not
    // what is checked here.
    EXPECT_EQ(name(a().digit_row().container()).toStdString().rfind("Timer, running, ", 0), 0u);
}

// Each Tab stop outside the panel shows the amber ring around it while it holds the
// focus: the time, the gear, Stop Alarm while the alarm rings.
TEST_F(ScreenReaderTest, EveryTabStopOutsideThePanelShowsTheAmberRing) {
    ring_alarm_in_a_minute();
    begin();
    advance(60'000);
    ASSERT_TRUE(a().is_alarm_ringing());
    const QColor amber(0xFF, 0xB0, 0x00);
    // Amber pixels in the 2 px just outside w's rectangle, in the window's own pixels.
    const auto amber_around = [&](QWidget* w) {
        // Grabs the whole window, since the ring lies outside w's own rectangle and a picture of w
        // would miss it.
        const QImage img = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        int hits = 0, total = 0;
        // Looks at one line of pixels above and one below w. bottom() is the last row inside, so
        // bottom() + 1 is the first one outside. For a widget 40 wide that makes 80 pixels, and 72
        // amber ones give 90 percent.
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y : {r.top() - 1, r.bottom() + 1}) {
                ++total;
                // The bounds are checked first, so a point outside the picture counts as not amber
                // and is never read.
                hits += img.rect().contains(x, y) && QColor(img.pixel(x, y)) == amber;
            }
        // A widget without width has no pixels to count; 0 avoids the division by zero.
        return total ? hits * 100 / total : 0;
    };
    window->setFocus();
    advance(50);
    std::vector<QWidget*> reached;
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        reached.push_back(now);
        SCOPED_TRACE(now->objectName().toStdString());
        EXPECT_GE(amber_around(now), 90) << "no ring around the focused stop";
        // The ring must also have left the other stops, or a reader of the screen could not tell
        // which one is focused. The 10 percent leave room for stray amber pixels.
        for (QWidget* other :
             {a().digit_row().container(), static_cast<QWidget*>(a().settings_button().button()),
              static_cast<QWidget*>(a().stop_alarm_button().button())})
            if (other != now)
                EXPECT_LE(amber_around(other), 10) << other->objectName().toStdString();
    }
    // Both lists are sorted by address, so the order of the stops does not matter, but each must
    // be reached exactly once in three Tabs.
    std::sort(reached.begin(), reached.end());
    std::vector<QWidget*> stops{a().digit_row().container(), a().settings_button().button(),
                                a().stop_alarm_button().button()};
    std::sort(stops.begin(), stops.end());
    EXPECT_EQ(reached, stops);

    // The ring marks where the keyboard took the focus: a click or the window's own
    // activation puts none on the digits.
    struct Case {
        Qt::FocusReason reason;
        bool ring;
    } cases[] = {{Qt::MouseFocusReason, false},  {Qt::ActiveWindowFocusReason, false},
                 {Qt::OtherFocusReason, false},  {Qt::TabFocusReason, true},
                 {Qt::BacktabFocusReason, true}, {Qt::ShortcutFocusReason, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Setting the focus on a widget that already has it raises no event, so it goes to the
        // window between the cases.
        window->setFocus();
        advance(50);
        a().digit_row().container()->setFocus(c.reason);
        advance(50);
        EXPECT_EQ(amber_around(a().digit_row().container()) >= 90, c.ring);
    }
    // One shown leaves with the window's deactivation and comes back with its activation.
    const auto pass_focus = [&](QEvent::Type type) {
        QFocusEvent e(type, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(a().digit_row().container(), &e);
        advance(50);
    };
    pass_focus(QEvent::FocusOut);
    EXPECT_LE(amber_around(a().digit_row().container()), 10);
    pass_focus(QEvent::FocusIn);
    EXPECT_GE(amber_around(a().digit_row().container()), 90);
}

} // namespace
