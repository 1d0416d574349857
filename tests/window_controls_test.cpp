// The window's own controls: the status line and which of its changes are told, the
// stop-alarm button and the gear on a plain window (names, Tab, keys, placing, clicks),
// and their hover and pressed colours as the real mouse moves over them in the program.
#include "harness/app_fixture.h"
#include "window/main_window.h"
#include "window/precedence_layout.h"
#include "window_controls/status_line.h"
#include "window_controls/window_button.h"

#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(StatusLine, IsNamedAndShowsClockFirst) {
    QWidget parent;
    auto* layout = new PrecedenceLayout(&parent);
    StatusLine line;
    EXPECT_EQ(line.text(), QString()); // nothing before it is placed
    line.place_in(&parent, *layout);
    EXPECT_EQ(line.label()->objectName(), "sub_label");
    EXPECT_EQ(line.label()->parent(), &parent);
    EXPECT_EQ(line.text(), "CLOCK");
    EXPECT_EQ(line.label()->font().family(), "Times New Roman");
    EXPECT_EQ(line.label()->font().pointSize(), 14);
    EXPECT_EQ(line.label()->palette().color(QPalette::WindowText), QColor("#888888"));
    EXPECT_EQ(line.label()->palette().color(QPalette::Window), QColor("#121110"));
    EXPECT_TRUE(line.label()->autoFillBackground());
}

// One step of a sequence the line is handed, and what a screen reader is told then.
struct LineStep {
    const char* text;
    Mode mode;
    bool held;        // a press is under way
    const char* told; // nullptr: nothing
};

TEST(StatusLine, TellsANewTextOnlyWithinTheModeThatShowedTheLastOne) {
    const std::vector<LineStep> steps{
        {"CLOCK", Mode::clock, false, nullptr},          // shown already
        {"TIMER", Mode::timer, false, nullptr},          // a new mode is told with its time
        {"TIMER", Mode::timer, false, nullptr},          // the same text again
        {"WORK 1/4", Mode::interval, false, nullptr},    // a new mode again
        {"WORK 2/4", Mode::interval, false, "WORK 2/4"}, // a round went on
        {"BREAK 2/4", Mode::interval, true, nullptr},    // a press tells it itself
        {"WORK 3/4", Mode::interval, false, "WORK 3/4"}, // no longer held
        {"POMODORO", Mode::pomodoro, true, nullptr},     // held and a new mode
        {"Work 1/2", Mode::pomodoro, false, "Work 1/2"},
    };
    QWidget parent;
    auto* layout = new PrecedenceLayout(&parent);
    StatusLine line;
    line.place_in(&parent, *layout);
    std::vector<QString> told;
    line.on_change_to_tell([&](const QString& text) { told.push_back(text); });
    for (const LineStep& step : steps) {
        told.clear();
        line.hold(step.held);
        line.show(step.text, step.mode);
        line.hold(false);
        EXPECT_EQ(line.text(), step.text);
        const std::vector<QString> want =
            step.told ? std::vector<QString>{step.told} : std::vector<QString>{};
        EXPECT_EQ(told, want) << step.text << " in " << step.mode;
    }
}

// Either window button on its own, behind one set of calls.
struct ButtonCase {
    const char* name;
    const char* object_name;
    const char* accessible_name;
    const char* text;
    // Where it is placed in an 850 by 500 window, given its size hint.
    QRect (*placed_at)(QSize hint);
};

std::unique_ptr<WindowButton> make_button(const std::string& name) {
    return std::make_unique<WindowButton>(name == "StopAlarm" ? STOP_ALARM_BUTTON
                                                              : SETTINGS_BUTTON);
}

class WindowButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(WindowButtons, NamedReachedWithTabPlacedAndClicked) {
    const ButtonCase c = GetParam();
    MainWindow window;
    window.resize(850, 500);
    window.show();
    const auto part = make_button(c.name);
    part->place_in(&window);
    int clicks = 0;
    part->on_click([&] { ++clicks; });
    QPushButton* b = part->button();
    EXPECT_EQ(b->parent(), &window);
    EXPECT_EQ(b->objectName(), c.object_name);
    EXPECT_EQ(b->accessibleName(), c.accessible_name);
    EXPECT_EQ(b->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
    EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(part->shown());

    part->show();
    EXPECT_TRUE(part->shown());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->geometry(), c.placed_at(b->sizeHint()));

    // Space is left for the mode; Return and Enter click; the mouse clicks.
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(b, Qt::Key_Enter);
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks, 3);

    part->hide();
    EXPECT_FALSE(part->shown());
    EXPECT_TRUE(b->isHidden());
}

// The stop button at its own size, 3 % down and centred; the gear 40 px square, its
// lower right corner at 97 % across and 92 % down.
INSTANTIATE_TEST_SUITE_P(
    Buttons, WindowButtons,
    ::testing::Values(ButtonCase{"StopAlarm", "dynamic_island_btn", "Stop Alarm",
                                 "  \xF0\x9F\x9B\x91  Stop Alarm  ",
                                 [](QSize hint) {
                                     return QRect(QPoint(425 - hint.width() / 2, 15), hint);
                                 }},
                      ButtonCase{"Settings", "toggle_btn", "Settings", "\xE2\x9A\x99",
                                 [](QSize) { return QRect(784, 420, 40, 40); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The buttons' colours in the program, as the mouse moves over them and presses.
struct HoverCase {
    const char* name;
    QPushButton* (*button)(const ClockApp&);
    const char* normal;
    const char* hover;
    const char* pressed;
};

class ButtonColours : public AppFixture, public ::testing::WithParamInterface<HoverCase> {
  protected:
    // The colour drawn just inside the button's corner, clear of its text.
    static std::string drawn(QPushButton* b) {
        return QColor(b->grab().toImage().pixel(2, 2)).name().toStdString();
    }
    static std::string name_of(const char* colour) { return QColor(colour).name().toStdString(); }
};

TEST_P(ButtonColours, FollowTheMouse) {
    const HoverCase c = GetParam();
    start();
    ring_alarm(); // the clock is shown, so the stop button floats over it
    QPushButton* b = c.button(a());
    ASSERT_TRUE(b->isVisible());
    const QPoint away(5, 200);
    const QPoint inside = b->mapTo(window, b->rect().center());

    QTest::mouseMove(window, away);
    EXPECT_EQ(drawn(b), name_of(c.normal));
    QTest::mouseMove(window, inside);
    EXPECT_TRUE(b->underMouse());
    EXPECT_EQ(drawn(b), name_of(c.hover));
    QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
    EXPECT_EQ(drawn(b), name_of(c.pressed));
    // Released outside it, so it is not clicked; then the mouse leaves.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(drawn(b), name_of(c.hover));
    QTest::mouseMove(window, away);
    EXPECT_FALSE(b->underMouse());
    EXPECT_EQ(drawn(b), name_of(c.normal));
    EXPECT_TRUE(b->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonColours,
    ::testing::Values(
        HoverCase{"StopAlarm", [](const ClockApp& app) { return app.stop_alarm_button().button(); },
                  "#1C1A19", "#2E2B2A", "#2E2B2A"},
        HoverCase{"Settings", [](const ClockApp& app) { return app.settings_button().button(); },
                  "#22201E", "#35322F", "#33302E"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
