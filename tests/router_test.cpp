// The event router's stages and their order.
#include "display/canvas_widget.h"
#include "harness/app_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

class RouterTest : public AppFixture {
  protected:
    // Clicks as the window system gives them: to the window (Qt's QWidgetWindow), which
    // decides, as on a real display, whether a press is the second of a double click
    // and hands the widget under the pointer its copy. Times are the events'
    // timestamps; the fake clock moves with them, so the debounce sees the same gaps.
    struct Click {
        QPoint at;        // in the target
        int after_ms = 0; // from the press before
    };
    void window_clicks(QWidget* target, const std::vector<Click>& clicks, int hold_ms = 60) {
        QWindow* handle = window->windowHandle();
        // After QTest's own events, far enough on that no double click joins them.
        int now = QTest::lastMouseTimestamp + 1000;
        int since_press = 0;
        for (const Click& c : clicks) {
            const QPointF local = target->mapTo(window, c.at);
            const QPointF global = window->mapToGlobal(local);
            auto send = [&](QEvent::Type type, Qt::MouseButtons state) {
                qt_handleMouseEvent(handle, local, global, state, Qt::LeftButton, type, {}, now);
                VirtualScheduler::flush_qt_events();
            };
            const int wait = std::max(0, c.after_ms - since_press);
            now += wait;
            advance(wait);
            send(QEvent::MouseButtonPress, Qt::LeftButton);
            now += hold_ms;
            advance(hold_ms);
            send(QEvent::MouseButtonRelease, Qt::NoButton);
            since_press = hold_ms;
        }
        QTest::lastMouseTimestamp = now + 1000;
    }
    void double_click(QWidget* target, QPoint at, int gap_ms, int hold_ms = 60) {
        window_clicks(target, {{at, 0}, {at, gap_ms}}, hold_ms);
    }
    static int double_click_ms() {
        return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    }
};

TEST_F(RouterTest, EachPhysicalPressReachesEveryStageOnce) {
    start();
    auto* target = new QLabel("x", window);
    target->setGeometry(0, 0, 20, 20);
    target->show();
    target->raise();
    std::vector<QEvent::Type> widget_presses;
    int window_presses = 0;
    router.on_widget(target, QEvent::MouseButtonPress, [&](QObject*, QEvent* e) {
        widget_presses.push_back(e->type());
        return false;
    });
    router.on_window(QEvent::MouseButtonPress, [&](QObject* origin, QEvent*) {
        if (origin == target)
            ++window_presses;
        return false;
    });
    for (const int gap : {100, 250, 300, 350, 500}) {
        widget_presses.clear();
        window_presses = 0;
        double_click(target, QPoint(5, 5), gap);
        // The window gets the second press of a double click as a press and then a
        // double-click; the widget gets the double-click alone.
        const auto second =
            gap < double_click_ms() ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
        EXPECT_EQ(widget_presses, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, second}))
            << gap;
        EXPECT_EQ(window_presses, 2) << gap;
    }
}

TEST_F(RouterTest, APressRepeatedAsADoubleClickIsRoutedOnce) {
    start();
    int widget_presses = 0, window_presses = 0;
    auto* target = new QLabel("x", window);
    target->setGeometry(0, 0, 20, 20);
    target->show();
    target->raise();
    router.on_widget(target, QEvent::MouseButtonPress, [&](QObject*, QEvent*) {
        ++widget_presses;
        return false;
    });
    router.on_window(QEvent::MouseButtonPress, [&](QObject* origin, QEvent*) {
        if (origin == target)
            ++window_presses;
        return false;
    });
    auto* other = new QLabel("y", window);
    other->setGeometry(30, 0, 20, 20);
    other->show();
    router.on_widget(other, QEvent::MouseButtonPress, [&](QObject*, QEvent*) {
        ++widget_presses;
        return false;
    });
    const auto P = QEvent::MouseButtonPress, D = QEvent::MouseButtonDblClick,
               R = QEvent::MouseButtonRelease;
    struct Event {
        QEvent::Type type;
        QWidget* to;
        ulong timestamp;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        int presses;
    } cases[] = {
        {"a press and its double-click, to one widget", {{P, target, 10}, {D, target, 10}}, 1},
        {"a lone double-click", {{D, target, 20}}, 1},
        {"a release between: two presses", {{P, target, 30}, {R, target, 30}, {D, target, 30}}, 2},
        {"another widget", {{P, target, 40}, {D, other, 40}}, 2},
        {"another timestamp", {{P, target, 50}, {D, target, 51}}, 2},
        {"no timestamp", {{P, target, 0}, {D, target, 0}}, 2},
    };
    for (const auto& c : cases) {
        widget_presses = 0;
        for (const auto& e : c.events) {
            const QPointF at(5, 5);
            QMouseEvent event(e.type, at, e.to->mapToGlobal(at), Qt::LeftButton,
                              e.type == R ? Qt::NoButton : Qt::LeftButton, {});
            event.setTimestamp(e.timestamp);
            QApplication::sendEvent(e.to, &event);
        }
        // Leave the button up for the next case.
        QMouseEvent up(R, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                       Qt::NoButton, {});
        QApplication::sendEvent(target, &up);
        EXPECT_EQ(widget_presses, c.presses) << c.what;
    }
}

TEST_F(RouterTest, EveryPressTwoTenthsApartStartsOrPausesTheStopwatch) {
    start();
    a().set_mode(Mode::stopwatch);
    advance(100);
    for (const int hold : {10, 60, 120})
        for (const int gap : {100, 250, 300, 350, 500}) {
            advance(1000);
            const bool before = a().stopwatch().running();
            double_click(a().digit_row().labels().at(0), QPoint(3, 3), gap, hold);
            const int acted = a().stopwatch().running() == before ? 2 : 1;
            EXPECT_EQ(acted, gap < 200 ? 1 : 2) << hold << " ms held, " << gap << " ms apart";
        }
}

TEST_F(RouterTest, APressRightAfterAPanelClosingPressActs) {
    start();
    a().set_mode(Mode::stopwatch);
    advance(100);
    for (const int gap : {100, 300}) {
        advance(1000);
        a().toggle_settings_panel();
        ASSERT_TRUE(a().settings_panel().is_open());
        const bool before = a().stopwatch().running();
        double_click(display_frame(), QPoint(10, 100), gap);
        EXPECT_FALSE(a().settings_panel().is_open());
        EXPECT_NE(a().stopwatch().running(), before) << gap;
    }
}

TEST_F(RouterTest, SecondPressesOnTheModeBarAct) {
    start();
    // Stops at 215 + 84 i at 850 px: a press left of 509 picks the alarm, right of it the
    // pomodoro; the dot only glides to 467, too far to be grabbed at 510.
    const int y = a().mode_bar().canvas()->height() / 2;
    for (const int gap : {100, 300}) {
        a().set_mode(Mode::stopwatch);
        advance(1000);
        // 3 px apart: still a double click, Qt allows more.
        window_clicks(a().mode_bar().canvas(), {{QPoint(507, y), 0}, {QPoint(510, y), gap}});
        EXPECT_EQ(a().mode(), Mode::pomodoro) << gap;
    }
}

TEST_F(RouterTest, ConsumedAtTheWidgetStageGoesNoFurther) {
    start();
    int window_presses = 0;
    router.on_widget(a().status_line().label(), QEvent::MouseButtonPress,
                     [&](QObject*, QEvent*) { return true; });
    router.on_window(QEvent::MouseButtonPress, [&](QObject*, QEvent*) {
        ++window_presses;
        return false;
    });
    QTest::mouseClick(a().status_line().label(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window_presses, 0);
}

TEST_F(RouterTest, KeyBindingsRunAfterTheEntryHasTheCharacter) {
    start();
    auto* entry = new QLineEdit(window);
    entry->show();
    entry->setFocus();
    VirtualScheduler::flush_qt_events();
    QString seen;
    router.on_key([&](QObject*, QEvent*) {
        seen = entry->text();
        return false;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, {}, -1);
    EXPECT_EQ(seen, " ");
}

} // namespace
