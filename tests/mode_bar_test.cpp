// The mode selector bar: geometry, drawing, glide, press, drag, release and wheel; the
// bar on its own and in the window.
#include "display/canvas_widget.h"
#include "harness/app_fixture.h"
#include "mode_bar/bar_geometry.h"
#include "mode_bar/mode_bar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ---- Pure geometry -------------------------------------------------------------------

TEST(BarGeometry, StopsForWidths) {
    struct Case {
        double width, start, span, spacing;
    } cases[] = {
        {850, 215, 420, 84}, {900, 240, 420, 84}, {540, 60, 420, 84},
        {400, 60, 280, 56},  {121, 60, 1, 0.2},   {120, 60, 0, 0},
        {60, 30, 0, 0},      {0, 0, 0, 0},        {-40, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const BarGeometry g = bar_geometry(c.width);
        EXPECT_DOUBLE_EQ(g.start, c.start) << c.width;
        EXPECT_DOUBLE_EQ(g.span, c.span) << c.width;
        EXPECT_DOUBLE_EQ(g.spacing, c.spacing) << c.width;
    }
    const BarGeometry g850 = bar_geometry(850);
    const double want[] = {215, 299, 383, 467, 551, 635};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(stop_x(g850, i), want[i]) << i;
    EXPECT_DOUBLE_EQ(stop_x(bar_geometry(400), 1), 116);
    EXPECT_DOUBLE_EQ(stop_x(bar_geometry(900), 0), 240);
    // Nothing undefined leaks out of a width that is not a number.
    const BarGeometry nan = bar_geometry(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.spacing, 0);
    EXPECT_TRUE(std::isfinite(nan.start));
}

TEST(BarGeometry, DrawingWidthFallsBackBeforeLayout) {
    EXPECT_EQ(drawing_width(0), 850);
    EXPECT_EQ(drawing_width(99), 850);
    EXPECT_EQ(drawing_width(100), 100);
    EXPECT_EQ(drawing_width(1200), 1200);
}

TEST(BarGeometry, RoundHalfToEven) {
    const double cases[][2] = {{0.5, 0},  {1.5, 2},  {2.5, 2},   {3.5, 4},   {4.5, 4},
                               {0.49, 0}, {0.51, 1}, {-0.5, -0}, {-1.5, -2}, {5, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(round_half_even(c[0]), c[1]) << c[0];
}

TEST(BarGeometry, NearestStop) {
    const BarGeometry g = bar_geometry(850);
    struct Case {
        double x;
        int current, want;
    } cases[] = {
        // Exact midpoints between stops go to the even position.
        {257, 0, 0},
        {341, 0, 2},
        {425, 0, 2},
        {509, 0, 4},
        {593, 0, 4},
        {258, 0, 1},
        {215, 3, 0},
        {635, 0, 5},
        // Beyond either end: the end stop.
        {0, 2, 0},
        {-1e9, 2, 0},
        {849, 0, 5},
        {1e12, 0, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearest_stop(g, c.x, c.current), c.want) << c.x;
    // A collapsed bar has no nearer stop: the current one stays.
    for (double w : {120.0, 60.0, 0.0})
        for (int current : {0, 3, 5})
            EXPECT_EQ(nearest_stop(bar_geometry(w), 5, current), current) << w;
    EXPECT_EQ(nearest_stop(g, std::numeric_limits<double>::quiet_NaN(), 4), 4);
}

// Moving steps of a glide and the ms from its first step to the exact placement.
std::pair<int, int> glide_length(double from, double to) {
    int moving = 0;
    double x = from;
    for (;;) {
        const GlideStep s = glide_step(x, to);
        x = s.x;
        if (!s.moving)
            break;
        ++moving;
    }
    EXPECT_EQ(x, to);
    return {moving, moving * GLIDE_STEP_MS};
}

TEST(BarGeometry, GlideEasesOut) {
    EXPECT_EQ(glide_length(215, 299), std::make_pair(18, 288));
    EXPECT_EQ(glide_length(299, 215), std::make_pair(18, 288));
    EXPECT_EQ(glide_length(215, 635), std::make_pair(24, 384));
    EXPECT_EQ(glide_length(100, 100.5), std::make_pair(0, 0));
    const GlideStep s = glide_step(215, 299);
    EXPECT_DOUBLE_EQ(s.x, 236);
    EXPECT_TRUE(s.moving);
}

TEST(BarGeometry, WheelNotches) {
    struct Case {
        int accumulated, delta, want_accumulated, want_direction;
    } cases[] = {
        {0, 120, 0, -1},  // turned up: previous mode
        {0, -120, 0, +1}, // turned down: next mode
        {0, 240, 0, -1},  // one event moves one mode
        {0, -720, 0, +1},
        {0, 60, 60, 0}, // touchpad deltas add up
        {60, 60, 0, -1},
        {-90, -30, 0, +1},
        {100, -30, -30, 0}, // a turn the other way counts afresh
        {45, 0, 45, 0},
        {0, std::numeric_limits<int>::min(), 0, +1},
        {119, std::numeric_limits<int>::max(), 0, -1},
    };
    for (const auto& c : cases) {
        const WheelStep s = wheel_step(c.accumulated, c.delta);
        EXPECT_EQ(s.accumulated, c.want_accumulated) << c.accumulated << " " << c.delta;
        EXPECT_EQ(s.direction, c.want_direction) << c.accumulated << " " << c.delta;
    }
}

// ---- The bar on its own ---------------------------------------------------------------

// An 850 px window holding nothing but the bar, on virtual time; what the user picks is
// recorded and shown only where a case shows it, as the owner decides.
class ModeBarAlone : public ::testing::Test {
  protected:
    void SetUp() override {
        RoutingApplication::set_router(&router);
        bar.emplace(scheduler, router);
        bar->on_pick([this](Mode m) { picked.push_back(m); });
        bar->on_drag_to([this](Mode m) { dragged_to.push_back(m); });
        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar->place_in(window));
        window->resize(850, 48);
        window->show();
        scheduler.advance(50);
        QEvent leave(QEvent::Leave); // the pointer away from the bar, whatever it was
        QApplication::sendEvent(canvas(), &leave);
    }
    void TearDown() override {
        bar.reset();
        delete window;
        RoutingApplication::set_router(nullptr);
    }
    CanvasWidget* canvas() { return bar->canvas(); }
    // The dot: the last item, a circle of radius 8.
    double drawn_dot_x() {
        const CanvasItem& d = canvas()->items().back();
        return (d.x1 + d.x2) / 2;
    }
    // The stop drawn as the current one: the only one while the pointer is away.
    double drawn_stop_x() {
        const CanvasItem& s = canvas()->items().at(1);
        return (s.x1 + s.x2) / 2;
    }
    void press(int x) { QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(x, 24)); }
    void move(int x) { QTest::mouseMove(canvas(), QPoint(x, 24)); }
    void release(int x) { QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(x, 24)); }
    void wheel(int delta) {
        QWheelEvent e(QPointF(400, 24), canvas()->mapToGlobal(QPointF(400, 24)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas(), &e);
    }
    QAccessibleInterface* slider() { return QAccessible::queryAccessibleInterface(canvas()); }

    FakeTimeSource clock{1'773'493'200.0};
    VirtualScheduler scheduler{clock};
    EventRouter router;
    std::optional<ModeBar> bar;
    QWidget* window = nullptr;
    std::vector<Mode> picked, dragged_to;
};

TEST_F(ModeBarAlone, BuildsTheNamedWidgetsAndRestsOnTheFirstStop) {
    EXPECT_EQ(bar->strip()->objectName(), "bottom_bar");
    EXPECT_EQ(canvas()->objectName(), "bottom_canvas");
    EXPECT_EQ(bar->strip()->maximumHeight(), 48);
    EXPECT_EQ(canvas()->height(), 48);
    EXPECT_EQ(canvas()->laid_out_width(), 850);
    EXPECT_EQ(bar->shown_mode(), Mode::clock);
    EXPECT_EQ(bar->dot_x(), 215);
    EXPECT_EQ(drawn_dot_x(), 215);
    EXPECT_FALSE(bar->gliding());
    EXPECT_FALSE(bar->holding_dot());
    EXPECT_FALSE(bar->hovered());
}

TEST_F(ModeBarAlone, APickIsReportedAndShownOnlyWhenTheOwnerShowsIt) {
    press(600);
    release(600);
    ASSERT_EQ(picked, std::vector<Mode>{Mode::interval});
    EXPECT_EQ(bar->shown_mode(), Mode::clock);
    EXPECT_EQ(drawn_stop_x(), 215);
    EXPECT_FALSE(bar->gliding());
    // Told of the mode, the bar draws it from its next redraw; the dot glides when asked.
    bar->show_mode(Mode::interval);
    EXPECT_EQ(drawn_stop_x(), 215);
    bar->glide_to_stop();
    EXPECT_TRUE(bar->gliding());
    EXPECT_EQ(bar->target_x(), 635);
    EXPECT_EQ(drawn_stop_x(), 635);
    EXPECT_GT(bar->dot_x(), 215);
    EXPECT_LT(bar->dot_x(), 635);
    scheduler.advance(1000);
    EXPECT_FALSE(bar->gliding());
    EXPECT_EQ(bar->dot_x(), 635);
    EXPECT_TRUE(dragged_to.empty());
}

TEST_F(ModeBarAlone, AShownModeWithoutAGlideSnapsTheRestingDotAtTheNextRedraw) {
    bar->show_mode(Mode::stopwatch);
    bar->redraw();
    EXPECT_FALSE(bar->gliding());
    EXPECT_EQ(bar->dot_x(), 383);
    EXPECT_EQ(drawn_dot_x(), 383);
    EXPECT_EQ(scheduler.pending_count(), 0u);
}

TEST_F(ModeBarAlone, TheWheelPicksFromTheShownModeAndWraps) {
    struct Case {
        Mode shown;
        int delta;
        Mode want;
    } cases[] = {{Mode::clock, 120, Mode::interval},
                 {Mode::interval, -120, Mode::clock},
                 {Mode::alarm, -240, Mode::pomodoro},
                 {Mode::timer, 120, Mode::clock}};
    for (const Case& c : cases) {
        picked.clear();
        bar->show_mode(c.shown);
        wheel(c.delta);
        EXPECT_EQ(picked, std::vector<Mode>{c.want}) << mode_name(c.shown) << " " << c.delta;
        EXPECT_EQ(bar->shown_mode(), c.shown);
    }
    // Small deltas add up to a notch, and a notch starts the count afresh.
    picked.clear();
    wheel(-60);
    EXPECT_TRUE(picked.empty());
    wheel(-60);
    EXPECT_EQ(picked, std::vector<Mode>{Mode::stopwatch});
    wheel(-119);
    EXPECT_EQ(picked.size(), 1u);
    wheel(-1);
    EXPECT_EQ(picked.size(), 2u);
}

TEST_F(ModeBarAlone, AHeldDotTakesTheModeWithItAndGlidesOnItsStopWhenLetGo) {
    press(220);
    ASSERT_TRUE(bar->holding_dot());
    EXPECT_TRUE(picked.empty());
    move(250);
    EXPECT_EQ(bar->dot_x(), 250);
    EXPECT_TRUE(dragged_to.empty());
    move(270);
    move(280);
    EXPECT_EQ(dragged_to, std::vector<Mode>{Mode::timer}); // once, when it came nearer
    EXPECT_EQ(bar->shown_mode(), Mode::timer);
    EXPECT_FALSE(bar->gliding());
    move(900); // held at the end of the line
    EXPECT_EQ(bar->dot_x(), 635);
    EXPECT_EQ(dragged_to.back(), Mode::interval);
    move(560);
    EXPECT_EQ(bar->shown_mode(), Mode::pomodoro);
    release(560);
    EXPECT_FALSE(bar->holding_dot());
    EXPECT_TRUE(bar->gliding());
    EXPECT_EQ(bar->target_x(), 551);
    scheduler.advance(1000);
    EXPECT_EQ(bar->dot_x(), 551);
    EXPECT_TRUE(picked.empty());
}

TEST_F(ModeBarAlone, TheSliderIsNamedByTheModeItWasLastToldToAnnounce) {
    QAccessibleInterface* s = slider();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->role(), QAccessible::Slider);
    ASSERT_NE(s->valueInterface(), nullptr);
    bar->announce_mode();
    EXPECT_EQ(s->text(QAccessible::Name), "clock");
    EXPECT_EQ(s->valueInterface()->maximumValue().toInt(), 5);
    bar->show_mode(Mode::alarm);
    EXPECT_EQ(s->text(QAccessible::Name), "clock");
    bar->announce_mode();
    EXPECT_EQ(s->text(QAccessible::Name), "alarm");
    EXPECT_EQ(s->valueInterface()->currentValue().toInt(), 3);
}

TEST_F(ModeBarAlone, GoneMidGlideItLeavesNoStepBehind) {
    bar->show_mode(Mode::interval);
    bar->glide_to_stop();
    ASSERT_EQ(scheduler.pending_count(), 1u);
    bar.reset();
    EXPECT_EQ(scheduler.pending_count(), 0u);
    scheduler.advance(1000);
}

TEST_F(ModeBarAlone, ItsWidgetsGoneItDoesNothing) {
    delete window;
    window = nullptr;
    bar->show_mode(Mode::timer);
    bar->glide_to_stop();
    bar->redraw();
    bar->announce_mode();
    EXPECT_EQ(bar->canvas(), nullptr);
    EXPECT_FALSE(bar->gliding());
    EXPECT_EQ(scheduler.pending_count(), 0u);
}

// ---- On the real bar ------------------------------------------------------------------

class ModeBarTest : public AppFixture {
  protected:
    void SetUp() override {
        start();
        advance(50);
    }
    CanvasWidget* canvas() { return a().mode_bar().canvas(); }
    const std::vector<CanvasItem>& items() { return canvas()->items(); }
    // The dot: the last item, a circle of radius 8.
    double dot_x() {
        const CanvasItem& d = items().back();
        return (d.x1 + d.x2) / 2;
    }
    void press(double x, double y = 24) {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(int(x), int(y)));
    }
    void move(double x, double y = 24) { QTest::mouseMove(canvas(), QPoint(int(x), int(y))); }
    void release(double x, double y = 24) {
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(int(x), int(y)));
    }
    void wheel(QPoint angle) {
        QWheelEvent e(QPointF(400, 24), canvas()->mapToGlobal(QPointF(400, 24)), QPoint(), angle,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas(), &e);
    }
    void hover(bool in) {
        if (in) {
            QEnterEvent e(QPointF(10, 10), QPointF(10, 10), canvas()->mapToGlobal(QPointF(10, 10)));
            QApplication::sendEvent(canvas(), &e);
        } else {
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(canvas(), &e);
        }
    }
    // As a keyboard does: to the widget holding the focus, else the window.
    void key(Qt::Key k) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, k);
    }
    void rest_on(Mode mode) {
        a().set_mode(mode);
        advance(1000);
    }
    void resize_window(int w) {
        window->resize(w, 500);
        advance(50);
    }
};

TEST_F(ModeBarTest, DrawsLineCurrentStopAndDotAtStart) {
    ASSERT_EQ(canvas()->laid_out_width(), 850);
    ASSERT_EQ(items().size(), 3u);
    const CanvasItem& line = items()[0];
    EXPECT_EQ(line.kind, CanvasItem::Kind::line);
    EXPECT_EQ(std::make_pair(line.x1, line.x2), std::make_pair(215.0, 635.0));
    EXPECT_EQ(line.y1, 24);
    EXPECT_EQ(line.fill, QColor("#332F2D"));
    EXPECT_EQ(line.width, 1);
    const CanvasItem& stop = items()[1];
    EXPECT_EQ(stop.kind, CanvasItem::Kind::oval);
    EXPECT_EQ(QRectF(QPointF(stop.x1, stop.y1), QPointF(stop.x2, stop.y2)),
              QRectF(210, 19, 10, 10));
    EXPECT_EQ(stop.fill, QColor("#BBBBBB"));
    EXPECT_FALSE(stop.outline.isValid());
    const CanvasItem& dot = items()[2];
    EXPECT_EQ(QRectF(QPointF(dot.x1, dot.y1), QPointF(dot.x2, dot.y2)), QRectF(207, 16, 16, 16));
    EXPECT_EQ(dot.fill, QColor("#FFFFFF"));
    EXPECT_EQ(dot.outline, QColor("#DDDDDD"));
    EXPECT_EQ(dot.width, 1.5);
    EXPECT_EQ(a().mode_bar().dot_x(), 215);
}

TEST_F(ModeBarTest, HoverShowsEveryStopAndNameInAtMostFourteenItems) {
    rest_on(Mode::timer);
    hover(true);
    EXPECT_TRUE(a().mode_bar().hovered());
    ASSERT_EQ(items().size(), 14u);
    EXPECT_EQ(items()[0].fill, QColor("#554F4C"));
    EXPECT_EQ(items()[0].width, 2);
    const char* names[] = {"Clock", "TIMER", "Stopwatch", "Alarm", "Pomodoro", "Interval"};
    for (int i = 0; i < 6; ++i) {
        const CanvasItem& stop = items()[1 + 2 * i];
        const CanvasItem& name = items()[2 + 2 * i];
        const double x = 215 + 84 * i;
        EXPECT_EQ((stop.x1 + stop.x2) / 2, x) << i;
        EXPECT_EQ(stop.fill, QColor(i == 1 ? "#BBBBBB" : "#777777")) << i;
        ASSERT_EQ(name.kind, CanvasItem::Kind::text) << i;
        EXPECT_EQ(name.text, names[i]);
        EXPECT_EQ(name.x1, x);
        EXPECT_EQ(name.y1, i == 1 ? 6 : 42) << i;
        EXPECT_EQ(name.fill, QColor(i == 1 ? "#FFFFFF" : "#999999")) << i;
        EXPECT_EQ(name.font.bold(), i == 1) << i;
        EXPECT_EQ(name.font.pointSize(), 9);
        EXPECT_EQ(name.font.family(), "Times New Roman");
    }
    EXPECT_EQ(dot_x(), 299);
    hover(false);
    EXPECT_FALSE(a().mode_bar().hovered());
    EXPECT_EQ(items().size(), 3u);
}

TEST_F(ModeBarTest, PressesAtMidpointsGoToTheEvenStop) {
    struct Case {
        int x;
        Mode want;
    } cases[] = {{257, Mode::clock},    {341, Mode::stopwatch}, {425, Mode::stopwatch},
                 {509, Mode::pomodoro}, {593, Mode::pomodoro},  {100, Mode::clock},
                 {800, Mode::interval}};
    for (const auto& c : cases) {
        rest_on(Mode::clock);
        press(c.x);
        release(c.x);
        EXPECT_EQ(a().mode(), c.want) << c.x;
        EXPECT_FALSE(a().mode_bar().holding_dot()) << c.x;
    }
}

TEST_F(ModeBarTest, TwentyNinePixelsGrabsTheDotThirtySelects) {
    rest_on(Mode::clock);
    press(215 + 29, 2); // the height of the press plays no part
    EXPECT_TRUE(a().mode_bar().holding_dot());
    EXPECT_EQ(a().mode(), Mode::clock);
    release(215 + 29, 2);
    EXPECT_FALSE(a().mode_bar().holding_dot());
    advance(1000);
    EXPECT_EQ(a().mode(), Mode::clock);
    EXPECT_EQ(a().mode_bar().dot_x(), 215); // back on its stop, nothing moved

    press(215 + 30);
    EXPECT_FALSE(a().mode_bar().holding_dot());
    EXPECT_EQ(a().mode(), Mode::clock); // 245 is nearest to the clock stop: selected again
    release(215 + 30);

    rest_on(Mode::stopwatch); // dot at 383
    press(383 - 30);
    release(383 - 30);
    EXPECT_EQ(a().mode(), Mode::stopwatch);
    EXPECT_FALSE(a().mode_bar().holding_dot());
    press(383 - 45);
    release(383 - 45);
    EXPECT_EQ(a().mode(), Mode::timer);
}

TEST_F(ModeBarTest, OneStopGlideTakesEighteenStepsAndEnds288msAfterTheFirst) {
    rest_on(Mode::clock);
    std::vector<double> positions;
    key(Qt::Key_Right);
    ASSERT_EQ(a().mode(), Mode::timer);
    EXPECT_EQ(a().mode_bar().target_x(), 299);
    // The first step has already run.
    EXPECT_TRUE(a().mode_bar().gliding());
    positions.push_back(a().mode_bar().dot_x());
    EXPECT_DOUBLE_EQ(dot_x(), a().mode_bar().dot_x());
    for (int t = 1; t <= 287; ++t) {
        advance(1);
        if (a().mode_bar().dot_x() != positions.back())
            positions.push_back(a().mode_bar().dot_x());
        ASSERT_TRUE(a().mode_bar().gliding()) << t;
        ASSERT_LT(a().mode_bar().dot_x(), 299) << t;
    }
    EXPECT_EQ(positions.size(), 18u);
    for (std::size_t i = 1; i < positions.size(); ++i)
        EXPECT_GT(positions[i], positions[i - 1]);
    advance(1);
    EXPECT_FALSE(a().mode_bar().gliding());
    EXPECT_EQ(a().mode_bar().dot_x(), 299);
    EXPECT_EQ(dot_x(), 299);
}

TEST_F(ModeBarTest, ANewTargetDuringAGlideKeepsOneChain) {
    rest_on(Mode::clock);
    key(Qt::Key_Right);
    advance(40);
    key(Qt::Key_Right);
    EXPECT_EQ(a().mode_bar().target_x(), 383);
    // A second chain would move the dot more often than every 16 ms.
    double last_x = a().mode_bar().dot_x();
    int last_change = 0, changes = 0;
    for (int t = 1; t <= 2000; ++t) {
        advance(1);
        if (a().mode_bar().dot_x() != last_x) {
            if (changes > 0)
                EXPECT_EQ(t - last_change, 16) << t;
            last_x = a().mode_bar().dot_x();
            last_change = t;
            ++changes;
        }
    }
    EXPECT_GT(changes, 10);
    EXPECT_FALSE(a().mode_bar().gliding());
    EXPECT_EQ(a().mode_bar().dot_x(), 383);
}

TEST_F(ModeBarTest, DragFollowsThePointerAndChangesModeLive) {
    rest_on(Mode::clock);
    press(215);
    ASSERT_TRUE(a().mode_bar().holding_dot());
    move(250);
    EXPECT_EQ(a().mode_bar().dot_x(), 250);
    EXPECT_EQ(dot_x(), 250);
    EXPECT_EQ(a().mode(), Mode::clock);
    move(260); // nearer to the timer stop now
    EXPECT_EQ(a().mode(), Mode::timer);
    EXPECT_EQ(status(), "TIMER");
    // A screen reader finds the slider named by the mode the drag took.
    const auto slider_name = [this] {
        return QAccessible::queryAccessibleInterface(a().mode_bar().canvas())
            ->text(QAccessible::Name)
            .toStdString();
    };
    EXPECT_EQ(slider_name(), "timer");
    // Beyond the right end the dot stays at the end of the line.
    move(840);
    EXPECT_EQ(a().mode_bar().dot_x(), 635);
    EXPECT_EQ(a().mode(), Mode::interval);
    move(590);
    EXPECT_EQ(a().mode(), Mode::pomodoro);
    EXPECT_EQ(slider_name(), "pomodoro");
    release(590);
    EXPECT_FALSE(a().mode_bar().holding_dot());
    EXPECT_TRUE(a().mode_bar().gliding());
    EXPECT_EQ(a().mode_bar().target_x(), 551);
    advance(1000);
    EXPECT_EQ(a().mode_bar().dot_x(), 551);
    EXPECT_EQ(a().mode(), Mode::pomodoro);
}

TEST_F(ModeBarTest, GrabbingAGlidingDotEndsTheGlideWhereItIs) {
    rest_on(Mode::clock);
    key(Qt::Key_Right); // towards 299
    advance(48);
    const double x = a().mode_bar().dot_x();
    press(x);
    ASSERT_TRUE(a().mode_bar().holding_dot());
    advance(16); // the pending step sees the drag and ends the chain
    EXPECT_FALSE(a().mode_bar().gliding());
    EXPECT_EQ(a().mode_bar().dot_x(), x);
    advance(500);
    EXPECT_EQ(a().mode_bar().dot_x(), x); // neither a glide nor the snap moves a held dot
    move(420);
    release(420);
    EXPECT_EQ(a().mode(), Mode::stopwatch);
    advance(1000);
    EXPECT_EQ(a().mode_bar().dot_x(), 383);
    // Later changes glide as usual.
    key(Qt::Key_Right);
    advance(1000);
    EXPECT_EQ(a().mode_bar().dot_x(), 467);
}

TEST_F(ModeBarTest, ReleaseWithoutAGrabDoesNothing) {
    rest_on(Mode::timer);
    release(600);
    EXPECT_FALSE(a().mode_bar().gliding());
    EXPECT_EQ(a().mode(), Mode::timer);
    // A move without a grab changes nothing either.
    QTest::mouseMove(canvas(), QPoint(600, 24));
    EXPECT_EQ(a().mode(), Mode::timer);
    EXPECT_EQ(a().mode_bar().dot_x(), 299);
}

TEST_F(ModeBarTest, WheelMovesOneModePerNotchAndWraps) {
    rest_on(Mode::clock);
    wheel(QPoint(0, 120));
    EXPECT_EQ(a().mode(), Mode::interval);
    wheel(QPoint(0, -120));
    EXPECT_EQ(a().mode(), Mode::clock);
    wheel(QPoint(0, -240));
    EXPECT_EQ(a().mode(), Mode::timer);
    // A touchpad's small deltas add up to a notch.
    wheel(QPoint(0, -40));
    wheel(QPoint(0, -40));
    EXPECT_EQ(a().mode(), Mode::timer);
    wheel(QPoint(0, -40));
    EXPECT_EQ(a().mode(), Mode::stopwatch);
    // A horizontal scroll has no vertical delta: ignored.
    wheel(QPoint(120, 0));
    EXPECT_EQ(a().mode(), Mode::stopwatch);
    // The notch started a fresh count: 119 more make none, one more makes one.
    wheel(QPoint(0, -119));
    EXPECT_EQ(a().mode(), Mode::stopwatch);
    wheel(QPoint(0, -1));
    EXPECT_EQ(a().mode(), Mode::alarm);
}

TEST_F(ModeBarTest, ResizeSnapsARestingDotOntoItsStop) {
    rest_on(Mode::timer);
    resize_window(900);
    EXPECT_EQ(canvas()->laid_out_width(), 900);
    EXPECT_FALSE(a().mode_bar().gliding());
    EXPECT_EQ(a().mode_bar().dot_x(), 324); // 240 + 84, straight, no glide
    resize_window(400);
    EXPECT_EQ(a().mode_bar().dot_x(), 116);
    // A shift of 2 px or less leaves the dot where it is.
    resize_window(404);
    EXPECT_DOUBLE_EQ(stop_x(bar_geometry(404), 1), 116.8);
    EXPECT_EQ(a().mode_bar().dot_x(), 116);
}

TEST_F(ModeBarTest, NarrowBarCollapsesAndNeverFails) {
    // 120 px and less: one point in the middle holds the line, the current stop and the
    // dot; a press or a drag keeps the current mode; the wheel still switches.
    for (int width : {120, 110, 101}) {
        rest_on(Mode::stopwatch);
        resize_window(width);
        ASSERT_EQ(canvas()->laid_out_width(), width);
        const double centre = width / 2.0;
        hover(true);
        ASSERT_EQ(items().size(), 4u) << width; // line, current stop and its name, dot
        EXPECT_EQ(items()[0].x1, centre);
        EXPECT_EQ(items()[0].x2, centre);
        EXPECT_EQ(dot_x(), centre);
        hover(false);
        press(0);
        release(0);
        EXPECT_EQ(a().mode(), Mode::stopwatch) << width;
        press(centre);
        EXPECT_TRUE(a().mode_bar().holding_dot());
        move(width - 1);
        EXPECT_EQ(a().mode_bar().dot_x(), centre);
        EXPECT_EQ(a().mode(), Mode::stopwatch);
        release(width - 1);
        advance(500);
        EXPECT_EQ(a().mode_bar().dot_x(), centre);
        wheel(QPoint(0, -120));
        EXPECT_EQ(a().mode(), Mode::alarm);
    }
    // Under 100 px the drawing takes 850 px; press and drag still work on the real width.
    resize_window(60);
    press(5);
    release(5);
    press(30);
    move(59);
    release(59);
    EXPECT_EQ(a().mode(), Mode::alarm);
}

TEST_F(ModeBarTest, NonLeftButtonsDoNotSelect) {
    rest_on(Mode::clock);
    QTest::mousePress(canvas(), Qt::RightButton, {}, QPoint(600, 24));
    QTest::mouseRelease(canvas(), Qt::RightButton, {}, QPoint(600, 24));
    EXPECT_EQ(a().mode(), Mode::clock);
}

} // namespace
