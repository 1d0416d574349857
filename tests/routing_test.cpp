// Keys and clicks through the four event stages: shortcuts, the outside-click rule, and
// what each press does with the settings panel open and closed.
#include "display/canvas_widget.h"
#include "harness/app_fixture.h"
#include "mode_bar/bar_geometry.h"
#include "sound/ring_state.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <optional>

namespace {

// Sends real key and mouse events into a running application and then reads what they did through
// a(): the panel, the mode, the clocks and the full-screen state. A test first sets its state with
// to_mode and open_panel, then acts through key, click_visible or click_window_at. Keys go to
// whatever holds the focus and clicks to whatever lies under the point, so an earlier click or an
// opened panel decides who receives the next event. The advance calls let time pass between one
// step and the next.
class RoutingTest : public AppFixture {
  protected:
    // Tall and wide enough that the status line, the stop-alarm button and a digit show
    // beside the open panel, so every press lands where a mouse would put it.
    void SetUp() override {
        start();
        window->resize(1400, 900);
        advance(50);
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        // Looked up anew for each key, because opening the panel or clicking a widget moves the
        // focus. With no focus at all the window takes the key.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, static_cast<Qt::Key>(k), mods);
    }
    // A point of the window where target is the widget under the pointer.
    std::optional<QPoint> visible_point(QWidget* target) {
        // Tries every other pixel in both directions, row by row from the top left: a target 5
        // wide and 3 high is tried at (1, 1) and (3, 1). A target one pixel wide or high gives no
        // point.
        for (int y = 1; y < target->height(); y += 2)
            for (int x = 1; x < target->width(); x += 2) {
                const QPoint p = target->mapTo(window, QPoint(x, y));
                // childAt names the deepest child at the point, so a pixel covered by another
                // widget, or by a child of the target itself, does not count.
                if (window->childAt(p) == target)
                    return p;
            }
        return std::nullopt;
    }
    // A left click at a point of the window, delivered to the widget under it.
    void click_window_at(QPoint p) {
        // QTest sends the event straight to the widget it is given and does no hit test of its
        // own, so the receiver has to be found first. Over bare background childAt gives null and
        // the window itself is pressed.
        QWidget* receiver = window->childAt(p);
        if (!receiver)
            receiver = window;
        // The point arrives in window coordinates, while mouseClick expects those of the receiver.
        QTest::mouseClick(receiver, Qt::LeftButton, {}, receiver->mapFrom(window, p));
        advance(20);
    }
    void click_visible(QWidget* target) {
        const auto p = visible_point(target);
        // A fatal assertion in a helper leaves the helper, not the test: the failure is recorded,
        // no click is sent, and the caller goes on.
        ASSERT_TRUE(p) << target->objectName().toStdString() << " is covered";
        click_window_at(*p);
    }
    void open_panel() {
        // The qualified name reaches the fixture's own opening; without it this method would call
        // itself.
        AppFixture::open_panel();
        advance(20);
        ASSERT_TRUE(a().settings_panel().is_open());
    }
    void to_mode(Mode m) {
        // Set directly rather than by key or click, so that preparing a test does not depend on
        // the routing it is about to check.
        a().set_mode(m);
        advance(500);
    }
    QPoint bar_point_of_stop(int index) {
        // The x comes from the same geometry functions as the bar, at the canvas's present width,
        // so a point has to be taken afresh after the window changes size. The result is in window
        // coordinates, ready for click_window_at.
        const double x = stop_x(bar_geometry(a().mode_bar().canvas()->width()), index);
        return a().mode_bar().canvas()->mapTo(window, QPoint(int(x), 24));
    }
};

// With the panel open, a press on a digit or the status line is used up by closing it and the
// timer stays stopped. A press on the mode bar closes the panel and still switches the mode. The
// progress bar starts nothing either way.
TEST_F(RoutingTest, PressesOnTheDisplayProgressBarAndModeBar) {
    // The values index names below, so the two lists must keep the same order.
    enum Target { digit, status_line, progress_bar, mode_bar };
    struct Case {
        Target target;
        bool panel_open;
        bool starts_timer;
        Mode mode_after;
    } cases[] = {
        {digit, false, true, Mode::timer},         {digit, true, false, Mode::timer},
        {status_line, false, true, Mode::timer},   {status_line, true, false, Mode::timer},
        {progress_bar, false, false, Mode::timer}, {progress_bar, true, false, Mode::timer},
        {mode_bar, false, false, Mode::stopwatch}, {mode_bar, true, false, Mode::stopwatch},
    };
    const char* names[] = {"digit", "status line", "progress bar", "mode bar"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(names[c.target]) + (c.panel_open ? ", panel open" : ""));
        // A mode bar case ends in stopwatch mode, so each case sets the timer mode again.
        to_mode(Mode::timer);
        // The check after the press reads running() as "this press started it", which holds only
        // if the timer stood still before.
        ASSERT_FALSE(a().countdown_timer().running()); // stopped, with time left
        ASSERT_GT(a().countdown_timer().remaining_seconds(), 0);
        advance(500);
        if (c.panel_open)
            open_panel();
        switch (c.target) {
        case digit:
            click_visible(a().digit_row().labels().at(0));
            break;
        case status_line:
            click_visible(a().status_line().label());
            break;
        case progress_bar: {
            ASSERT_TRUE(a().progress_bar().shown());
            auto* canvas = window->findChild<QWidget*>("progress_canvas");
            ASSERT_NE(canvas, nullptr);
            click_visible(canvas);
            break;
        }
        case mode_bar:
            // One canvas carries the stops, so click_visible would press its first uncovered pixel
            // instead of the wanted stop. Index 2 is the stopwatch, as mode_after expects.
            click_window_at(bar_point_of_stop(2));
            break;
        }
        // Holds for both halves of the table: an open panel is closed by the press, and a closed
        // one is not opened by it.
        EXPECT_FALSE(a().settings_panel().is_open());
        EXPECT_EQ(a().countdown_timer().running(), c.starts_timer);
        EXPECT_EQ(a().mode(), c.mode_after);
        if (c.target == mode_bar && c.panel_open) // rebuilt for the new mode, then closed
            EXPECT_EQ(window->findChild<QGroupBox*>("mode_settings_group")->title(),
                      " Mode Settings: STOPWATCH ");
        if (a().countdown_timer().running()) { // paused again for the next case
            advance(300);
            // The press that started the timer also pauses it, and with the panel closed by now it
            // reaches the status line's own action.
            click_visible(a().status_line().label());
            ASSERT_FALSE(a().countdown_timer().running());
        }
        advance(300);
    }
}

TEST_F(RoutingTest, ClicksInsideThePanelKeepItOpen) {
    to_mode(Mode::timer);
    open_panel();
    // The pointers are collected once, so the loop relies on none of these clicks rebuilding the
    // panel's contents.
    std::vector<QWidget*> inside{a().settings_panel().general_section().spacing_slider(),
                                 a().settings_panel().general_section().size_slider(),
                                 a().settings_panel().general_section().hide_settings_button_box(),
                                 a().settings_panel().timer_section()->hours_entry(),
                                 window->findChild<QGroupBox*>("mode_settings_group"),
                                 window->findChild<QGroupBox*>("general_settings_group"),
                                 window->findChild<QWidget*>("panel_body"),
                                 window->findChild<QLabel*>("credit_label")};
    for (QWidget* w : inside) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        click_visible(w);
        EXPECT_TRUE(a().settings_panel().is_open());
    }
    EXPECT_TRUE(a().settings().hide_btn_state); // the check box did its work
    // The group boxes, the body and the label were pressed after the entry, so this also shows
    // that none of them took the focus from it.
    EXPECT_EQ(QApplication::focusWidget(), a().settings_panel().timer_section()->hours_entry());
    // The panel's own frame, between its contents.
    QTest::mouseClick(a().settings_panel().frame(), Qt::LeftButton, {}, QPoint(0, 270));
    EXPECT_TRUE(a().settings_panel().is_open());
}

// One press could count twice: as an outside click that closes the panel, and as the button's own
// toggle that opens it again. It has to end closed.
TEST_F(RoutingTest, SettingsButtonWithThePanelOpenLeavesItClosed) {
    open_panel();
    click_visible(a().settings_button().button());
    EXPECT_FALSE(a().settings_panel().is_open());
    // Time passes so that a reopening put off until later would show as well.
    advance(500);
    EXPECT_FALSE(a().settings_panel().is_open());
    // The next press opens as usual, so the closing press left nothing behind that blocks the
    // button.
    click_visible(a().settings_button().button());
    EXPECT_TRUE(a().settings_panel().is_open());
}

TEST_F(RoutingTest, PressOnTheWindowsOwnBackgroundCloses) {
    open_panel();
    // The event names the window as its receiver, so no child widget has a part in the press.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(a().settings_panel().is_open());
    // Closed: the outside rule leaves such presses alone.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(a().settings_panel().is_open());
    // Only the left button counts.
    open_panel();
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(a().settings_panel().is_open());
}

// Unlike a digit or the status line, this button keeps its action while the panel is open: the
// same press closes the panel and silences the alarm.
TEST_F(RoutingTest, StopAlarmButtonClosesThePanelAndStillStops) {
    ring_alarm();
    advance(100);
    ASSERT_FALSE(a().stop_alarm_button().button()->isHidden());
    open_panel();
    click_visible(a().stop_alarm_button().button());
    EXPECT_FALSE(a().settings_panel().is_open());
    EXPECT_FALSE(a().is_alarm_ringing());
}

TEST_F(RoutingTest, SClosesWhenACheckBoxOrButtonOfThePanelHasTheFocus) {
    open_panel();
    click_visible(a().settings_panel()
                      .general_section()
                      .hide_settings_button_box()); // hides the settings button, takes the focus
    // key() sends to the focus widget, so without this the S below might test some other receiver.
    ASSERT_EQ(QApplication::focusWidget(),
              a().settings_panel().general_section().hide_settings_button_box());
    key(Qt::Key_S);
    EXPECT_FALSE(a().settings_panel().is_open());

    open_panel();
    QPushButton* fullscreen = window->findChild<QPushButton*>("fullscreen_btn");
    click_visible(fullscreen);
    ASSERT_TRUE(a().window_frame().is_fullscreen());
    ASSERT_EQ(QApplication::focusWidget(), fullscreen);
    key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_FALSE(a().settings_panel().is_open());

    // A slider holding the focus keeps S from closing.
    open_panel();
    // The focus is given directly, since a mouse press on the slider could also move its value.
    a().settings_panel().general_section().spacing_slider()->setFocus();
    key(Qt::Key_S);
    EXPECT_TRUE(a().settings_panel().is_open());
}

// Each Escape undoes one thing: the first closes the panel and leaves full screen on, the second
// leaves full screen. The third finds nothing to undo and must not switch either back on.
TEST_F(RoutingTest, EscapeClosesThePanelFirstThenLeavesFullScreen) {
    key(Qt::Key_F);
    ASSERT_TRUE(a().window_frame().is_fullscreen());
    advance(50);
    open_panel();
    key(Qt::Key_Escape);
    EXPECT_FALSE(a().settings_panel().is_open());
    EXPECT_TRUE(a().window_frame().is_fullscreen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(a().window_frame().is_fullscreen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(a().window_frame().is_fullscreen());
    EXPECT_FALSE(a().settings_panel().is_open());
}

TEST_F(RoutingTest, ArrowsSwitchModesOnlyWithThePanelClosed) {
    // Clock and interval are neighbours across the end of the ring, so Left from clock wraps round
    // and Right comes back.
    key(Qt::Key_Left);
    EXPECT_EQ(a().mode(), Mode::interval);
    key(Qt::Key_Right);
    EXPECT_EQ(a().mode(), Mode::clock);
    // Six steps make one full round of the modes and end where they began.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Right);
    EXPECT_EQ(a().mode(), Mode::clock);
    open_panel();
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    EXPECT_EQ(a().mode(), Mode::clock);
    EXPECT_TRUE(a().settings_panel().is_open());
}

TEST_F(RoutingTest, HeldKeyRepeatsEachAct) {
    for (int i = 0; i < 4; ++i) {
        // The first press is a fresh one and the next three carry the auto-repeat flag, with no
        // release between them, as a held key sends them. keyClick would send a release after each
        // press.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(window, &press);
    }
    EXPECT_EQ(a().mode(), Mode::pomodoro); // four steps on from clock
}

TEST_F(RoutingTest, ShortcutsIgnoreCtrlAltAndMeta) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool acts;
    } cases[] = {
        {Qt::Key_S, Qt::NoModifier, true},        {Qt::Key_S, Qt::ShiftModifier, true},
        {Qt::Key_S, Qt::ControlModifier, false},  {Qt::Key_S, Qt::AltModifier, false},
        {Qt::Key_S, Qt::MetaModifier, false},     {Qt::Key_F, Qt::ShiftModifier, true},
        {Qt::Key_F, Qt::ControlModifier, false},  {Qt::Key_F, Qt::AltModifier, false},
        {Qt::Key_Right, Qt::ShiftModifier, true}, {Qt::Key_Right, Qt::ControlModifier, false},
        {Qt::Key_Left, Qt::AltModifier, false},   {Qt::Key_Space, Qt::ControlModifier, false},
        {Qt::Key_Space, Qt::NoModifier, true},    {Qt::Key_Right, Qt::KeypadModifier, true},
    };
    // In stopwatch mode Space has a visible effect, the stopwatch starting, so every key in the
    // table can show whether it acted.
    to_mode(Mode::stopwatch);
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
        advance(300);
        // Taken before each key, so a case is judged by what it changed. The stopwatch that plain
        // Space starts is not stopped again, and the next case compares with that running state.
        const bool panel = a().settings_panel().is_open(),
                   full = a().window_frame().is_fullscreen(), sw = a().stopwatch().running();
        const Mode mode = a().mode();
        key(c.key, c.mods);
        const bool changed = a().settings_panel().is_open() != panel ||
                             a().window_frame().is_fullscreen() != full ||
                             a().stopwatch().running() != sw || a().mode() != mode;
        EXPECT_EQ(changed, c.acts);
        // Back to the start for the next case.
        if (a().settings_panel().is_open())
            a().toggle_settings_panel();
        // F toggles, so the same shortcut that entered full screen leaves it.
        if (a().window_frame().is_fullscreen())
            key(Qt::Key_F);
        if (a().mode() != Mode::stopwatch)
            to_mode(Mode::stopwatch);
    }
}

TEST_F(RoutingTest, SpaceClosesTheOpenPanelAndStartsNothing) {
    // Chosen because Space would start the stopwatch here if the panel were closed.
    to_mode(Mode::stopwatch);
    open_panel();
    click_visible(a().settings_panel()
                      .general_section()
                      .hide_settings_button_box()); // a panel widget holds the focus
    // A focused check box would normally take Space as a click on itself; here the key has to
    // close the panel instead.
    key(Qt::Key_Space);
    EXPECT_FALSE(a().settings_panel().is_open());
    EXPECT_FALSE(a().stopwatch().running());
}

} // namespace
