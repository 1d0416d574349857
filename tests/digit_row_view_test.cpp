// The digit row on its own, on a plain window with virtual time: labels made once and
// reused, layouts only when something changed, the size and spacing, the two pulses,
// and presses handed to its owner.
#include "display/digit_row_view.h"
#include "display/pulse_colours.h"
#include "harness/virtual_scheduler.h"
#include "window/event_router.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives a DigitRow alone in a plain window, on a fake clock and a virtual scheduler, so that
// pulse colours and frame timers can be checked exactly. The row's two callbacks write into the
// fixture: one counts layouts, the other records the button of each press handed over. A test
// calls show() with a text and its options, then reads the labels, the counters and the
// scheduler's pending timers. SetUp installs the router before the window is shown, and TearDown
// detaches it while the members still exist.
class DigitRowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(850, 500);
        router.set_main_window(&window);
        RoutingApplication::set_router(&router);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(row.container(), 0, Qt::AlignCenter);
        window.show();
    }
    // Members are destroyed after TearDown, so a router left installed would be a dangling pointer
    // for the next test's application events.
    void TearDown() override {
        scheduler.shutdown();
        RoutingApplication::set_router(nullptr);
    }

    QRgb colour(std::size_t i) const { return row.labels().at(i)->colour(); }
    // Skips hidden labels, because the row keeps its surplus labels after a shorter text.
    std::string shown() const {
        std::string text;
        for (const DigitLabel* l : row.labels())
            if (!l->isHidden())
                text += l->text().toStdString();
        return text;
    }
    void advance(double ms) { scheduler.advance(ms); }

    // Declaration order matters here: the scheduler is built on the clock, and the row further
    // down takes the window, scheduler, clock and router, so it has to come after them all.
    FakeTimeSource clock{1'773'493'200.25};
    VirtualScheduler scheduler{clock};
    EventRouter router;
    QWidget window;
    int relayouts = 0;
    std::vector<Qt::MouseButton> presses;
    DigitRow row{&window,
                 72,
                 scheduler,
                 clock,
                 router,
                 [this] { ++relayouts; },
                 [this](QEvent* e) {
                     // The cast is valid only while the row hands over mouse events alone; another
                     // event type here would be undefined behaviour.
                     presses.push_back(static_cast<QMouseEvent*>(e)->button());
                     return true;
                 }};
};

TEST_F(DigitRowTest, NamesItsContainerAndLabelsAndReusesTheLabels) {
    EXPECT_EQ(row.container()->objectName(), "digits_container");
    EXPECT_EQ(row.container()->focusPolicy(), Qt::TabFocus);
    // Before the first render text() tests false, so it must not be dereferenced yet.
    EXPECT_FALSE(row.text());
    EXPECT_TRUE(row.show("12:00", {}));
    ASSERT_EQ(row.labels().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(row.labels()[i]->objectName().toStdString(), "digit_label_" + std::to_string(i));
    // A copy, not a reference: the row's own list grows in the next render, and the old pointers
    // are needed to compare with.
    const std::vector<DigitLabel*> first = row.labels();
    // Longer: three labels more, the first five the same objects.
    row.show("12:00:00", {});
    ASSERT_EQ(row.labels().size(), 8u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), row.labels().begin()));
    EXPECT_EQ(shown(), "12:00:00");
    // Shorter again: the extra labels are hidden and kept.
    row.show("9:41", {});
    EXPECT_EQ(row.labels().size(), 8u);
    EXPECT_EQ(shown(), "9:41");
    EXPECT_EQ(*row.text(), "9:41");
    EXPECT_EQ(row.labels()[7]->objectName(), "digit_label_7");
}

// The cases run in order on one row, and the layout count is cumulative, so moving or inserting a
// case shifts the numbers after it. show() returns whether the text changed, not whether a layout
// ran: the forced case returns false, yet the count goes from 1 to 2.
TEST_F(DigitRowTest, LaysOutAgainOnlyWhenSomethingChanged) {
    struct Case {
        const char* what;
        const char* text;
        bool force;
        std::int64_t font; // 0: unchanged
        bool changed;      // the text differs from the one before
        int relayouts;     // in all, after this render
    };
    const Case cases[] = {
        {"first render", "10:00", false, 0, true, 1},
        {"the same text", "10:00", false, 0, false, 1},
        {"forced", "10:00", true, 0, false, 2},
        {"a new text", "10:01", false, 0, true, 3},
        {"a new size set", "10:01", false, 40, false, 4},
        {"the same again", "10:01", false, 0, false, 4},
    };
    for (const Case& c : cases) {
        if (c.font)
            row.set_font_size(c.font);
        EXPECT_EQ(row.show(c.text, {}, c.force), c.changed) << c.what;
        EXPECT_EQ(relayouts, c.relayouts) << c.what;
    }
    // The size set reached the labels with the layout it caused.
    for (const DigitLabel* l : row.labels())
        EXPECT_EQ(l->font().pointSize(), 40);
}

// Eight labels exist but only four are shown when the size changes. The hidden four must get it
// too, or a longer text would bring them back in the old size.
TEST_F(DigitRowTest, ResizingTheFontReachesEveryLabelShownOrNot) {
    row.show("12:00:00", {});
    row.show("1:00", {});
    row.resize_font(30);
    EXPECT_EQ(row.font_size(), 30);
    for (const DigitLabel* l : row.labels()) {
        EXPECT_EQ(l->font().pointSize(), 30);
        EXPECT_TRUE(l->font().bold());
        EXPECT_EQ(l->font().family(), "Times New Roman");
    }
    // Setting the size alone leaves the labels until a layout.
    row.set_font_size(20);
    EXPECT_EQ(row.labels()[0]->font().pointSize(), 30);
    row.show("1:00", {});
    EXPECT_EQ(row.labels()[0]->font().pointSize(), 20);
}

// With a spacing of 8 the first label starts at 8, the gap is 16 and 8 remain at the end.
// QRect::right() is left + width - 1, hence the extra -1 in the gap and in the end margin.
TEST_F(DigitRowTest, SpacingPutsTwiceItBetweenCharactersAndOnceAtEachEnd) {
    for (std::int64_t h : {0, 8, 20}) {
        // The text is "88" in every pass, so the layout is forced.
        row.show("88", {.spacing = h}, true);
        // Delivers the posted layout requests now, so that the geometry read below is current.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect a = row.labels()[0]->geometry(), b = row.labels()[1]->geometry();
        EXPECT_EQ(a.left(), h) << h;
        EXPECT_EQ(b.left() - a.right() - 1, 2 * h) << h;
        EXPECT_EQ(row.container()->width() - b.right() - 1, h) << h;
    }
}

TEST_F(DigitRowTest, PausePulseFromItsFirstRenderToItsEnd) {
    row.show("00:00:01.00", {});
    row.show("00:00:01.00", {.paused = true});
    ASSERT_TRUE(row.pulse_active());
    EXPECT_EQ(row.pulse_started_at(), clock.monotonic());
    EXPECT_EQ(colour(0), 0xffe3e3e3);
    ASSERT_TRUE(scheduler.pending(row.pulse_frame()));
    const double started = row.pulse_started_at();
    for (int frame = 1; frame <= 10; ++frame) {
        // Each frame runs once and schedules its successor under a new id. The old id must be gone
        // and exactly one timer pending, which would catch two chains of frames running side by
        // side.
        const TimerId before = row.pulse_frame();
        advance(16);
        EXPECT_FALSE(scheduler.pending(before)) << frame;
        EXPECT_TRUE(scheduler.pending(row.pulse_frame())) << frame;
        EXPECT_EQ(scheduler.pending_count(), 1u) << frame;
        for (std::size_t i = 0; i < row.labels().size(); ++i)
            EXPECT_EQ(colour(i), pause_pulse_colour(clock.monotonic() - started)) << frame;
    }
    // Renders while it runs leave its phase and its colours alone.
    const QRgb last = colour(0);
    // With both flags set the pause pulse wins, and the ringing colour is not applied.
    row.show("00:00:01.00", {.paused = true, .ringing = true});
    EXPECT_EQ(row.pulse_started_at(), started);
    EXPECT_EQ(colour(0), last);
    EXPECT_EQ(scheduler.pending_count(), 1u);
    // Not paused: white at once, no frame left.
    const TimerId frame = row.pulse_frame();
    row.show("00:00:01.00", {});
    EXPECT_FALSE(row.pulse_active());
    EXPECT_EQ(row.pulse_frame(), NO_TIMER);
    EXPECT_FALSE(scheduler.pending(frame));
    EXPECT_EQ(colour(0), DIGIT_WHITE);
}

// Ringing has no timer of its own: the colour is taken from clock.now() at each render. Both texts
// have eight characters, so no label is hidden and the loop may check them all.
TEST_F(DigitRowTest, RingingColoursTheShownLabelsOfEachRender) {
    row.show("12:00:00", {});
    row.show("12:00 PM", {.ringing = true});
    EXPECT_FALSE(row.pulse_active());
    const QRgb ring = ringing_pulse_colour(clock.now());
    // Were the ringing colour white at this instant, the return to white at the end would prove
    // nothing.
    ASSERT_NE(ring, DIGIT_WHITE);
    for (std::size_t i = 0; i < row.labels().size(); ++i)
        EXPECT_EQ(colour(i), ring) << i;
    // Moves the clock without running the scheduler, so the new colour can come only from the next
    // show().
    clock.advance(0.2);
    row.show("12:00 PM", {.ringing = true});
    EXPECT_EQ(colour(0), ringing_pulse_colour(clock.now()));
    row.show("12:00 PM", {});
    EXPECT_EQ(colour(0), DIGIT_WHITE);
    EXPECT_EQ(scheduler.pending_count(), 0u);
}

TEST_F(DigitRowTest, StoppingThePulseCancelsItsFrame) {
    row.show("00:05", {.paused = true});
    // Copied first, since stop_pulse() resets the row's own id to NO_TIMER.
    const TimerId frame = row.pulse_frame();
    ASSERT_TRUE(scheduler.pending(frame));
    row.stop_pulse();
    EXPECT_EQ(row.pulse_frame(), NO_TIMER);
    EXPECT_FALSE(scheduler.pending(frame));
}

// The right click comes first and must leave no entry, so the list holds the left press alone.
TEST_F(DigitRowTest, LeftPressesOnALabelGoToTheOwner) {
    row.show("12:00", {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTest::mouseClick(row.labels()[0], Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseClick(row.labels()[2], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(presses, std::vector<Qt::MouseButton>{Qt::LeftButton});
}

} // namespace
