// The screen reader's announcer on its own: what it gathers into one message, when it
// says it, and the notification that says it, on virtual time.
#include "harness/virtual_scheduler.h"
#include "screen_reader/screen_reader_announcer.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs the announcer on virtual time from tables of timed calls and compares what it said, and
// when. A Step names one call, apply makes it, ShowLog turns every showing of the announcer's
// widget into a Told, and expect_told compares that log with the expected list. The expected
// instants rest on a gathering time of 150 ms and a longest wait of 1500 ms. The last two tests
// work without tables, on the widget itself and on the announcer's end.
enum class Op { announce, with_row, of_mode, of_mode_with_row, forget_mode_parts, forget, row };

struct Step {
    // Counted from the start of the case, not from the step before, so the steps must be listed in
    // rising order. Equal instants run in the order listed.
    double at_ms;
    Op op;
    // Left out for forget_mode_parts, which takes no text.
    const char* text = "";
};

struct Told {
    double at_ms;
    std::string text;
    // Compares the instants exactly, without tolerance: a message a fraction of a millisecond late
    // fails.
    bool operator==(const Told&) const = default;
};

// Lets a failed comparison print both lists readably; the test library finds it because it shares
// the namespace of Told.
std::ostream& operator<<(std::ostream& os, const Told& t) {
    return os << t.at_ms << " ms: \"" << t.text << '"';
}

// Every showing of the notification is one message read out, named by it.
class ShowLog : public QObject {
  public:
    // Keeps a reference, so the scheduler must outlive the log.
    explicit ShowLog(const VirtualScheduler& scheduler) : _scheduler(scheduler) {}
    std::vector<Told> told;
    bool eventFilter(QObject* o, QEvent* e) override {
        // The name is read while the widget is being shown, so a text set only afterwards would be
        // logged as the old one. The cast holds because the filter is installed on a widget.
        if (e->type() == QEvent::Show)
            told.push_back(
                {_scheduler.now_ms(), static_cast<QWidget*>(o)->accessibleName().toStdString()});
        // False lets the event go on to the widget, which is then shown as usual.
        return false;
    }

  private:
    const VirtualScheduler& _scheduler;
};

void apply(ScreenReaderAnnouncer& announcer, const Step& s) {
    const QString text = QString::fromUtf8(s.text);
    switch (s.op) {
    case Op::announce:
        announcer.announce(text);
        break;
    case Op::with_row:
        announcer.announce_with_row(text);
        break;
    case Op::of_mode:
        // The flag says whether this part waits for the row's text.
        announcer.announce_of_mode(text, false);
        break;
    case Op::of_mode_with_row:
        announcer.announce_of_mode(text, true);
        break;
    case Op::forget_mode_parts:
        announcer.forget_mode_parts();
        break;
    case Op::forget:
        announcer.forget(text);
        break;
    case Op::row:
        // Says nothing by itself; it supplies the text that waiting parts take up.
        announcer.row_rendered(text);
        break;
    }
}

struct Case {
    const char* what;
    std::vector<Step> steps;
    // An empty list means the case must stay silent to the end.
    std::vector<Told> told;
};

// A fresh announcer in a shown window runs the steps at their instants; 3 s later, what
// it said and when. Nothing may be left waiting by then.
void expect_told(const Case& c) {
    SCOPED_TRACE(c.what);
    FakeTimeSource clock;
    // The order of these locals matters at the end of the case: the announcer goes before the
    // window and the scheduler it works with.
    VirtualScheduler scheduler{clock};
    QWidget window;
    window.resize(200, 100);
    window.show();
    ScreenReaderAnnouncer announcer{scheduler};
    announcer.place_in(&window);
    // The widget exists from place_in on, so the filter can be installed before the first step
    // runs.
    QWidget* widget = window.findChild<QWidget*>("announcer");
    ASSERT_NE(widget, nullptr);
    ShowLog log{scheduler};
    widget->installEventFilter(&log);
    for (const Step& s : c.steps) {
        // Moves to the step's instant by the difference, and whatever falls due on the way runs
        // before the step.
        scheduler.advance(s.at_ms - scheduler.now_ms());
        apply(announcer, s);
    }
    // Twice the longest wait, so a message that came late or was said again would be in the log
    // too.
    scheduler.advance(3000);
    EXPECT_EQ(log.told, c.told);
    EXPECT_FALSE(announcer.gathering());
    EXPECT_TRUE(announcer.queued().isEmpty());
}

TEST(ScreenReaderAnnouncer, GathersOneMomentIntoOneMessage) {
    // The 150 ms run from the first text and are not prolonged by later ones: B at 100 still goes
    // out at 150, not 250. B at 160 finds the first message gone and starts its own time, ending
    // at 160 + 150 = 310.
    const Case cases[] = {
        {"one message, after the gathering time", {{0, Op::announce, "A"}}, {{150, "A"}}},
        {"two within it: one message, in order",
         {{0, Op::announce, "A"}, {100, Op::announce, "B"}},
         {{150, "A. B"}}},
        {"one just after it: a message of its own",
         {{0, Op::announce, "A"}, {160, Op::announce, "B"}},
         {{150, "A"}, {310, "B"}}},
        {"a text told twice is said once",
         {{0, Op::announce, "A"}, {10, Op::announce, "B"}, {20, Op::announce, "A"}},
         {{150, "A. B"}}},
        {"an empty message says nothing", {{0, Op::announce, ""}}, {}},
    };
    for (const Case& c : cases)
        expect_told(c);
}

// A row's text joins its part with a comma, and parts are joined with a full stop.
TEST(ScreenReaderAnnouncer, WaitsForTheRowAndDropsWhatAModeLeft) {
    // While a part waits, the announcer looks again every 150 ms: a row at 400 goes out at 450,
    // and one at 700 at 750. Without a row the part is said at 1500. Dropping parts does not
    // restart that count, so a part added at 500 to a gathering begun at 0 is still said at 1500,
    // not 2000.
    const Case cases[] = {
        {"the row's text within the gathering time is added",
         {{0, Op::with_row, "Timer set"}, {40, Op::row, "00:05:00"}},
         {{150, "Timer set, 00:05:00"}}},
        {"a part waits for the row, a gathering time at a time",
         {{0, Op::with_row, "Timer paused"}, {400, Op::row, "00:00:03"}},
         {{450, "Timer paused, 00:00:03"}}},
        {"what comes while it waits goes out with it",
         {{0, Op::with_row, "Timer paused"}, {10, Op::announce, "STATUS"}, {700, Op::row, "00:03"}},
         {{750, "Timer paused, 00:03. STATUS"}}},
        {"without a row it is said alone after the longest wait",
         {{0, Op::with_row, "Timer paused"}},
         {{1500, "Timer paused"}}},
        {"a row shown before the part does not count",
         {{0, Op::row, "00:00:01"}, {10, Op::with_row, "Timer paused"}},
         {{1510, "Timer paused"}}},
        {"an empty row adds nothing",
         {{0, Op::with_row, "Timer paused"}, {20, Op::row, ""}},
         {{150, "Timer paused"}}},
        {"one row serves every part waiting for it",
         {{0, Op::with_row, "A"}, {10, Op::with_row, "B"}, {20, Op::row, "1"}, {30, Op::row, "2"}},
         {{150, "A, 1. B, 1"}}},
        {"a mode passed by is not told",
         {{0, Op::of_mode_with_row, "Timer"},
          {0, Op::of_mode, "TIMER: READY"},
          {50, Op::forget_mode_parts},
          {50, Op::of_mode_with_row, "Clock"},
          {80, Op::row, "01:00:00 PM"}},
         {{150, "Clock, 01:00:00 PM"}}},
        {"forgetting a mode keeps the rest",
         {{0, Op::announce, "Full screen"},
          {10, Op::of_mode, "Timer"},
          {20, Op::forget_mode_parts},
          {30, Op::of_mode, "Alarm set for 07:51 AM"}},
         {{150, "Full screen. Alarm set for 07:51 AM"}}},
        {"a text said instead of another is forgotten",
         {{0, Op::announce, "ALARM: SET"},
          {20, Op::forget, "ALARM: SET"},
          {20, Op::of_mode, "Alarm set for 07:51 AM"}},
         {{150, "Alarm set for 07:51 AM"}}},
        {"all forgotten: nothing is said",
         {{0, Op::of_mode, "Timer"}, {20, Op::forget_mode_parts}},
         {}},
        {"the wait already spent counts for the next part that waits",
         {{0, Op::of_mode_with_row, "Timer"},
          {500, Op::forget_mode_parts},
          {500, Op::with_row, "Timer paused"}},
         {{1500, "Timer paused"}}},
    };
    for (const Case& c : cases)
        expect_told(c);
}

TEST(ScreenReaderAnnouncer, IsAHiddenNotificationPixelThatSaysNothingBeforeItIsPlaced) {
    FakeTimeSource clock;
    VirtualScheduler scheduler{clock};
    QWidget window;
    window.resize(200, 100);
    window.show();
    ScreenReaderAnnouncer announcer{scheduler};
    // Without a place the text is dropped, not kept for later: nothing is queued and no gathering
    // starts.
    announcer.announce(QStringLiteral("too early"));
    EXPECT_FALSE(announcer.gathering());
    EXPECT_TRUE(announcer.queued().isEmpty());
    EXPECT_EQ(window.findChild<QWidget*>("announcer"), nullptr);

    // Made before the announcer's widget, so index 0 further down can only come from the widget
    // being moved beneath it; a new child is otherwise added last.
    auto* sibling = new QWidget(&window);
    sibling->show();
    announcer.place_in(&window);
    QWidget* widget = window.findChild<QWidget*>("announcer");
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(widget->geometry(), QRect(0, 0, 1, 1));
    // Lets presses on that corner pixel pass through to what lies there.
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(window.children().indexOf(widget), 0) << "not under its siblings";
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Notification);

    // What is queued stands as told, the row's text added once it comes.
    announcer.announce_with_row(QStringLiteral("Timer set"));
    announcer.announce(QStringLiteral("TIMER: READY"));
    EXPECT_TRUE(announcer.gathering());
    EXPECT_EQ(announcer.queued(), (QStringList{"Timer set", "TIMER: READY"}));
    announcer.row_rendered(QStringLiteral("00:05:00"));
    // The row's text goes to the part that asked for it and leaves the other unchanged.
    EXPECT_EQ(announcer.queued(), (QStringList{"Timer set, 00:05:00", "TIMER: READY"}));
    // No virtual time has passed since the first text, so this lands exactly on the end of the
    // gathering.
    scheduler.advance(ScreenReaderAnnouncer::GATHER_MS);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(iface->text(QAccessible::Name), "Timer set, 00:05:00. TIMER: READY");
    EXPECT_TRUE(announcer.queued().isEmpty());
}

TEST(ScreenReaderAnnouncer, GoneItLeavesNothingScheduled) {
    FakeTimeSource clock;
    VirtualScheduler scheduler{clock};
    QWidget window;
    {
        // The inner scope ends the announcer while the window and the scheduler live on, so what
        // remains scheduled can be counted.
        ScreenReaderAnnouncer announcer{scheduler};
        announcer.place_in(&window);
        announcer.announce(QStringLiteral("A"));
        ASSERT_EQ(scheduler.pending_count(), 1u);
    }
    EXPECT_EQ(scheduler.pending_count(), 0u);
    // Runs past the instant at which the message was due, when a callback left behind would reach
    // a destroyed announcer.
    scheduler.advance(3000);
}

} // namespace
