// The progress bar's view on its own: what it draws for a ratio and its dots, its row's
// room, and that a drawing it already shows costs no repaint.
#include "display/progress_bar_view.h"
#include "harness/virtual_scheduler.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Tests ProgressBar without the application, on a plain QWidget of a given width. A Display places
// the bar's row in its frame; draw() then makes the items from a ratio and dots, and
// expect_items() compares them with the shapes that track(), fill() and dot() build. The order
// draw, settle, draw matters: the canvas gets its width when Qt lays it out, so a drawing made
// before that uses an assumed width.
struct Item {
    CanvasItem::Kind kind;
    double x1, y1, x2, y2;
    QColor fill;
};

const QColor TRACK("#252220");
const QColor FILL("#FFFFFF");
const QColor DOT("#888888");

Item track(double length) {
    return {CanvasItem::Kind::rectangle, 20, 3, 20 + length, 6, TRACK};
}
// At the same length a fill differs from the track by colour alone, which is why Item carries the
// colour.
Item fill(double length) {
    return {CanvasItem::Kind::rectangle, 20, 3, 20 + length, 6, FILL};
}
Item dot(double x) {
    return {CanvasItem::Kind::oval, x - 3, 2, x + 3, 7, DOT};
}

// Takes the case's name for its messages, since failures are reported from here. ASSERT_EQ returns
// from this function alone, before an index could run past the items.
void expect_items(const ProgressBar& bar, const std::vector<Item>& want, const std::string& what) {
    const std::vector<CanvasItem>& items = bar.items();
    ASSERT_EQ(items.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const CanvasItem& it = items[i];
        EXPECT_EQ(it.kind, want[i].kind) << what << " " << i;
        EXPECT_DOUBLE_EQ(it.x1, want[i].x1) << what << " " << i;
        EXPECT_DOUBLE_EQ(it.y1, want[i].y1) << what << " " << i;
        EXPECT_DOUBLE_EQ(it.x2, want[i].x2) << what << " " << i;
        EXPECT_DOUBLE_EQ(it.y2, want[i].y2) << what << " " << i;
        EXPECT_EQ(it.fill, want[i].fill) << what << " " << i;
        if (it.kind == CanvasItem::Kind::oval) {
            EXPECT_EQ(it.outline, QColor("#121110")) << what << " " << i;
            EXPECT_EQ(it.width, 1.0) << what << " " << i;
        } else {
            EXPECT_FALSE(it.outline.isValid()) << what << " " << i;
        }
    }
}

// A display of its own: the bar's row alone in a column, the window's width given.
class Display {
  public:
    // The stretch takes the spare height, so the row stays at the top, and without column margins
    // the canvas position shows the row's own margins.
    explicit Display(int width) {
        auto* column = new QVBoxLayout(&frame);
        column->setContentsMargins(0, 0, 0, 0);
        row = bar.place_in(&frame);
        column->addLayout(row);
        column->addStretch(1);
        frame.resize(width, 100);
        frame.show();
    }
    // What Qt would do before the next tick: lay the shown canvas out.
    static void settle() { VirtualScheduler::flush_qt_events(); }

    // Declared before bar and so destroyed after it: the bar goes while the widget it was placed
    // in still exists.
    QWidget frame;
    ProgressBar bar;
    QLayout* row = nullptr;
};

TEST(ProgressBarView, DrawsTheTrackTheFillAndTheDots) {
    struct Case {
        const char* name;
        double ratio;
        std::vector<double> milestones;
        std::vector<Item> want; // at a canvas of 610 px: a bar 570 px long
    } cases[] = {
        {"empty", 0.0, {}, {track(570)}},
        {"half, one dot", 0.5, {0.25}, {track(570), fill(285), dot(20 + 570 * 0.25)}},
        {"full, dots over the fill",
         1.0,
         {0.0, 0.5, 1.0},
         {track(570), fill(570), dot(20), dot(20 + 285), dot(20 + 570)}},
        {"below nothing: no fill", -0.25, {0.75}, {track(570), dot(20 + 570 * 0.75)}},
    };
    for (const auto& c : cases) {
        // New for each case, so that the first draw() meets a canvas not yet laid out.
        Display d(850);
        // The first drawing comes before the canvas is laid out: 650 px assumed.
        d.bar.draw(c.ratio, c.milestones);
        EXPECT_TRUE(d.bar.shown()) << c.name;
        // The ratio is kept as given: -0.25 is reported unchanged although it draws no fill.
        EXPECT_EQ(d.bar.ratio(), c.ratio) << c.name;
        ASSERT_FALSE(d.bar.items().empty()) << c.name;
        EXPECT_DOUBLE_EQ(d.bar.items()[0].x2, 20 + 610.0) << c.name;
        Display::settle();
        ASSERT_EQ(d.bar.canvas().width(), 610) << c.name;
        d.bar.draw(c.ratio, c.milestones);
        expect_items(d.bar, c.want, c.name);
    }
}

TEST(ProgressBarView, ItsCanvasIsNamedAndEightPixelsHigh) {
    Display d(850);
    EXPECT_EQ(d.frame.findChild<QWidget*>("progress_canvas"), &d.bar.canvas());
    EXPECT_EQ(d.bar.canvas().height(), 8);
    EXPECT_EQ(d.bar.canvas().focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(d.bar.shown()); // hidden until a first drawing
}

TEST(ProgressBarView, ShownItTakesItsRowHiddenNothing) {
    Display d(850);
    // A hidden bar's row keeps no margins, so it takes no room at all.
    d.bar.hide();
    EXPECT_EQ(d.row->contentsMargins(), QMargins());
    EXPECT_EQ(d.row->sizeHint().height(), 0);
    EXPECT_TRUE(d.bar.items().empty());
    d.bar.draw(0.5, {});
    Display::settle();
    EXPECT_EQ(d.row->contentsMargins(), QMargins(120, 0, 120, 6));
    // 850 less 120 px on both sides is 610. The 6 px margin lies below the canvas, so the row asks
    // for 14 px in height.
    EXPECT_EQ(d.bar.canvas().geometry(), QRect(120, 0, 610, 8));
    EXPECT_EQ(d.row->sizeHint().height(), 8 + 6);
    d.bar.hide();
    Display::settle();
    EXPECT_FALSE(d.bar.shown());
    EXPECT_EQ(d.bar.ratio(), 0.0);
    EXPECT_TRUE(d.bar.items().empty());
    EXPECT_EQ(d.row->contentsMargins(), QMargins());
    EXPECT_EQ(d.row->sizeHint().height(), 0);
}

// All steps run on one Display, so a count depends on the steps before it. The second has the same
// inputs as the first, but the canvas went from the assumed 650 px to 610, so the bar shrinks from
// 610 to 570 px and needs a repaint. The last repeats an earlier drawing, yet hide() has cleared
// the items since.
TEST(ProgressBarView, OnlyANewDrawingAsksForARepaint) {
    enum Op { draw_half, draw_half_dot, hide };
    struct Step {
        const char* name;
        Op op;
        int new_repaints;
    } steps[] = {
        {"first drawing", draw_half, 1},
        {"laid out, same inputs, new width", draw_half, 1},
        {"the same again", draw_half, 0},
        {"a dot more", draw_half_dot, 1},
        {"the same again", draw_half_dot, 0},
        {"hidden: cleared", hide, 1},
        {"hidden again", hide, 0},
        {"back", draw_half_dot, 1},
    };
    Display d(850);
    for (const auto& s : steps) {
        const int before = d.bar.canvas().repaint_requests();
        switch (s.op) {
        case draw_half:
            d.bar.draw(0.5, {});
            break;
        case draw_half_dot:
            d.bar.draw(0.5, {0.75});
            break;
        case hide:
            d.bar.hide();
            break;
        }
        // Compared before settle(), so the count covers the operation itself and not what the
        // layout may cause.
        EXPECT_EQ(d.bar.canvas().repaint_requests() - before, s.new_repaints) << s.name;
        Display::settle();
    }
}

// Neither call may rely on place_in() having run. As hide() comes last, the checks see the hidden
// state and not what draw() left.
TEST(ProgressBarView, BeforeItIsPlacedNothingHappens) {
    ProgressBar bar;
    bar.draw(0.5, {0.5});
    bar.hide();
    EXPECT_FALSE(bar.shown());
    EXPECT_EQ(bar.ratio(), 0.0);
}

} // namespace
