// The window's layout: the digit row fits the width, a low window serves the display
// area first, and the bar's resting line is one crisp row.
#include "display/canvas_widget.h"
#include "display/glyph_widths.h"
#include "display/sizing.h"
#include "harness/app_fixture.h"
#include "window/precedence_column.h"
#include "window/precedence_layout.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A stand-in font: every character is `per_point` pixels wide per point.
GlyphWidth uniform_font(double per_point, int* calls = nullptr) {
    return [per_point, calls](std::string_view text, std::int64_t points) {
        if (calls)
            ++*calls;
        return static_cast<std::int64_t>(
            std::ceil(per_point * static_cast<double>(points) * static_cast<double>(text.size())));
    };
}

TEST(FitDigitRow, LowersOnlyAsFarAsTheRowNeeds) {
    struct Case {
        std::int64_t size, window_w;
        const char* text;
        std::int64_t spacing;
        std::int64_t want;
    } cases[] = {
        // 11 glyphs of 1 px per point plus 2 * 8 px each: 11 * 60 + 176 = 836 fits 850.
        {60, 850, "07:05:09 PM", 8, 60},
        // 15 glyphs: 15 * s + 240 <= 850 gives s = 40.
        {60, 850, "CREATE POMODORO", 8, 40},
        {60, 850, "CREATE POMODORO", 0, 56},
        // Exactly as wide as the window still fits.
        {60, 15 * 60 + 240, "CREATE POMODORO", 8, 60},
        {60, 15 * 60 + 239, "CREATE POMODORO", 8, 59},
        // Nothing fits: the floor of 12.
        {60, 200, "CREATE POMODORO", 8, 12},
        {60, 0, "19:05:09", 8, 12},
        {72, 850, "19:05:09", 1'000'000'000'000'000'000, 12},
        // The user's own size of 12 or less stays, fitting or not.
        {12, 10, "19:05:09", 8, 12},
        {9, 10, "19:05:09", 8, 9},
        // Nothing shown, nothing to fit; a negative spacing counts as none.
        {60, 10, "", 8, 60},
        {60, 850, "CREATE POMODORO", -5, 56},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fit_digit_row(c.size, c.window_w, c.text, c.spacing, uniform_font(1.0)), c.want)
            << c.size << " in " << c.window_w << " " << c.text << " spacing " << c.spacing;
}

TEST(FitDigitRow, MeasuresAFewTimesOnly) {
    for (std::int64_t size : {13, 72, 150, 2000}) {
        int calls = 0;
        fit_digit_row(size, 1, "CREATE POMODORO", 8, uniform_font(1.0, &calls));
        EXPECT_LE(calls, 1 + static_cast<int>(std::ceil(std::log2(double(size))))) << size;
    }
    int calls = 0;
    fit_digit_row(60, 850, "07:05:09 PM", 8, uniform_font(1.0, &calls));
    EXPECT_EQ(calls, 1); // a row that fits is measured once
}

class Layout : public AppFixture {
  protected:
    void resize(int w, int h) {
        window->resize(w, h);
        VirtualScheduler::flush_qt_events();
    }
    // What the row's labels take side by side, spacing included.
    std::int64_t row_width(const std::string& text, std::int64_t points) const {
        return digit_glyphs_width(text, points) +
               2 * app->settings().h_spacing * static_cast<std::int64_t>(text.size());
    }
    bool shown_in(const QWidget* w, const QRect& area) const {
        return !w->isHidden() && w->height() > 0 && w->geometry().intersects(area);
    }
};

TEST_F(Layout, TheRowFitsTheWindowAndTheWorkedValuesStandWhereItAlreadyDid) {
    start();
    struct Case {
        int w, h;
        const char* text;
        std::int64_t spacing;
    } cases[] = {
        {850, 500, "07:05:09 PM", 8},     {850, 500, "19:05:09", 8},
        {850, 500, "19:05:09", 20},       {850, 500, "CREATE POMODORO", 8},
        {850, 500, "CREATE POMODORO", 0}, {400, 500, "07:05:09 PM", 8},
        {400, 500, "19:05:09", 8},        {300, 200, "19:05:09", 8},
        {1280, 800, "00:00:00.00", 20},   {600, 400, "00:00:00.00", 20},
        {120, 500, "07:05:09 PM", 8},     {1, 1, "19:05:09", 8},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.text +
                                 " spacing " + std::to_string(c.spacing);
        a().update_spacing(static_cast<int>(c.spacing)); // as the slider does
        resize(c.w, c.h);
        a().show_text(c.text, true);
        VirtualScheduler::flush_qt_events();
        const std::int64_t formula =
            digit_font_size(c.w, c.h, c.text, a().settings().user_font_size);
        const std::int64_t shown = a().digit_row().font_size();
        if (formula <= 12 || row_width(c.text, formula) <= c.w) {
            EXPECT_EQ(shown, formula) << what;
        } else {
            EXPECT_LT(shown, formula) << what;
            EXPECT_GE(shown, 12) << what;
            // The largest size that fits, or the floor.
            EXPECT_TRUE(shown == 12 || row_width(c.text, shown) <= c.w) << what;
            EXPECT_GT(row_width(c.text, shown + 1), c.w) << what;
        }
        // The measured width is what the laid-out row takes, and it is centred.
        const QRect row = a().digit_row().container()->geometry();
        EXPECT_EQ(row.width(), row_width(c.text, shown)) << what;
        EXPECT_EQ(a().digit_row().labels()[0]->font().pointSize(), shown) << what;
        if (row.width() <= c.w) {
            EXPECT_GE(row.left(), 0) << what;
            EXPECT_LE(row.right(), c.w - 1) << what;
            EXPECT_LE(std::abs(row.left() - (c.w - 1 - row.right())), 1) << what;
        }
    }
}

TEST_F(Layout, FullScreenKeepsTheSizeItHad) {
    start();
    resize(400, 500);
    a().show_text("CREATE POMODORO", true);
    const std::int64_t before = a().digit_row().font_size();
    QTest::keyClick(window, Qt::Key_F);
    VirtualScheduler::flush_qt_events();
    ASSERT_TRUE(a().window_frame().is_fullscreen());
    resize(200, 500);
    a().show_text("CREATE POMODORO", true);
    EXPECT_EQ(a().digit_row().font_size(), before);
}

TEST(PrecedenceColumn, ServesByRankAndLeavesOutWhatHasNoRoom) {
    // The display area: digits (cut rather than left out), status line with 40 px each
    // side, progress bar; ranks 0, 1, 2 from the top: digits, progress, status.
    const std::array<ColumnEntry, 3> display{{
        {.height = 30, .rank = 0, .stretch = true, .whole = false},
        {.height = 14, .rank = 2},
        {.height = 20, .pad_above = 40, .pad_below = 40, .rank = 1},
    }};
    struct Case {
        int room;
        std::array<ColumnSlot, 3> want;
    } cases[] = {
        {400, {{{0, 286, true}, {286, 14, true}, {340, 20, true}}}},
        {144, {{{0, 30, true}, {30, 14, true}, {84, 20, true}}}}, // exactly enough
        // No room for the progress bar: it goes, its room stays with the digits.
        {143, {{{0, 43, true}, {43, 0, false}, {83, 20, true}}}},
        // No room for the status line: it goes, and so does the later progress bar.
        {129, {{{0, 129, true}, {129, 0, false}, {129, 0, false}}}},
        {30, {{{0, 30, true}, {30, 0, false}, {30, 0, false}}}},
        {12, {{{0, 12, true}, {12, 0, false}, {12, 0, false}}}}, // the digits cut
        {0, {{{0, 0, false}, {0, 0, false}, {0, 0, false}}}},
        {-5, {{{0, 0, false}, {0, 0, false}, {0, 0, false}}}},
    };
    for (const auto& c : cases) {
        std::array<ColumnSlot, 3> got{};
        arrange_column(display, c.room, got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].top, c.want[i].top) << c.room << " item " << i;
            EXPECT_EQ(got[i].height, c.want[i].height) << c.room << " item " << i;
            EXPECT_EQ(got[i].shown, c.want[i].shown) << c.room << " item " << i;
        }
    }
}

// Any number of items: the column is no shorter list than its layout's.
TEST(PrecedenceColumn, ServesEveryItemHoweverMany) {
    constexpr int N = 40;
    std::vector<ColumnEntry> items(N);
    for (int i = 0; i < N; ++i)
        items[i] = {.height = 10, .rank = N - i}; // served bottom first
    for (const int room : {10 * N, 10 * N - 1, 55}) {
        std::vector<ColumnSlot> got(N);
        arrange_column(items, room, got);
        const int served = room / 10; // the lowest items, whole
        for (int i = 0; i < N; ++i) {
            const bool shown = i >= N - served;
            EXPECT_EQ(got[i].shown, shown) << room << " item " << i;
            EXPECT_EQ(got[i].height, shown ? 10 : 0) << room << " item " << i;
            if (shown)
                EXPECT_EQ(got[i].top, 10 * (i - (N - served))) << room << " item " << i;
        }
    }
}

TEST(PrecedenceLayoutItems, EveryWidgetOfALongColumnIsPlaced) {
    QWidget column;
    auto* layout = new PrecedenceLayout(&column);
    std::vector<QWidget*> widgets;
    for (int i = 0; i < 24; ++i) {
        auto* w = new QWidget;
        w->setFixedHeight(10);
        layout->add_widget(w, {.rank = i});
        w->show(); // not hidden: shown with its column
        widgets.push_back(w);
    }
    layout->setGeometry(QRect(0, 0, 100, 240));
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(widgets[i]->geometry(), QRect(0, 10 * i, 100, 10)) << i;
    // Short of room, the last ranks go, however far down the list they are.
    layout->setGeometry(QRect(0, 0, 100, 205));
    for (int i = 0; i < 24; ++i) {
        if (i < 20)
            EXPECT_EQ(widgets[i]->geometry(), QRect(0, 10 * i, 100, 10)) << i;
        else // below the column's bottom, clipped away
            EXPECT_GE(widgets[i]->geometry().top(), 205) << i;
    }
}

TEST_F(Layout, ALowWindowServesTheDisplayAreaFirst) {
    start();
    const int heights[] = {500, 300, 200, 180, 160, 140, 120, 100, 60, 30, 10, 1};
    for (Mode m : {Mode::clock, Mode::timer}) {
        a().set_mode(m);
        advance(60);
        const bool with_progress = m == Mode::timer;
        for (int h : heights) {
            const std::string what = std::string(mode_name(m)) + " at 850x" + std::to_string(h);
            resize(850, h);
            advance(60);
            const QRect win = window->rect();
            const QRect display = display_frame()->geometry();
            const QRect bar = a().mode_bar().strip()->geometry();
            // The bar is whole at the bottom or gone; it never passes the window's edge.
            const bool bar_shown = bar.height() > 0;
            if (bar_shown) {
                EXPECT_EQ(bar.height(), 48) << what;
                EXPECT_EQ(bar.bottom(), win.bottom()) << what;
                EXPECT_EQ(display.height(), h - 48) << what;
            } else {
                EXPECT_EQ(display, win) << what;
            }
            EXPECT_TRUE(win.contains(display)) << what;
            // Within the display area nothing lies over anything else or past its edge.
            const QRect area = display_frame()->rect();
            const QRect digits = a().digit_row().container()->geometry();
            const bool status = shown_in(a().status_line().label(), area);
            const bool progress = with_progress && shown_in(&a().progress_bar().canvas(), area);
            const QRect status_rect = a().status_line().label()->geometry();
            const QRect progress_rect = a().progress_bar().canvas().geometry();
            if (status) {
                EXPECT_TRUE(area.contains(status_rect)) << what;
                EXPECT_GE(status_rect.top() - 40, digits.bottom() + 1) << what;
                EXPECT_LE(status_rect.bottom() + 40, area.bottom()) << what;
            }
            if (progress) {
                EXPECT_TRUE(status) << what << ": the status line comes before the bar";
                EXPECT_TRUE(area.contains(progress_rect)) << what;
                EXPECT_GE(progress_rect.top(), digits.bottom() + 1) << what;
                EXPECT_EQ(progress_rect.bottom() + 1 + 6 + 40, status_rect.top()) << what;
            }
            // The digits come first: whole whenever the window is as tall as they are.
            if (h >= digits.height()) {
                EXPECT_TRUE(area.contains(digits)) << what;
            }
            // The bar comes last: only when the display area has all it asks for.
            if (bar_shown) {
                EXPECT_TRUE(status) << what;
                EXPECT_EQ(progress, with_progress) << what;
            }
            if (h == 500) {
                EXPECT_TRUE(bar_shown && status) << what;
                EXPECT_EQ(progress, with_progress) << what;
            }
        }
    }
}

TEST_F(Layout, TheBarComesBackWholeWhenTheWindowGrowsAgain) {
    start();
    resize(850, 30);
    advance(60);
    EXPECT_EQ(a().mode_bar().strip()->height(), 0);
    resize(850, 500);
    advance(60);
    EXPECT_EQ(a().mode_bar().strip()->geometry(), QRect(0, 452, 850, 48));
    EXPECT_EQ(a().mode_bar().canvas()->geometry(), QRect(0, 0, 850, 48));
    EXPECT_EQ(a().status_line().label()->geometry().bottom() + 1 + 40, 452);
}

TEST_F(Layout, TheBarLinesAreExactRows) {
    start();
    const QColor bar_bg(0x16, 0x14, 0x13);
    const auto rows = [&](int y) {
        const QImage img = a().mode_bar().canvas()->grab().toImage();
        std::vector<QRgb> out;
        // Along the line (215 to 635 at 850 px), clear of the stops (84 px apart) and of
        // the dot resting on the first.
        for (int x = 215; x < 635; ++x)
            if (std::abs((x - 215 + 42) % 84 - 42) > 12)
                out.push_back(img.pixel(x, y) | 0xff000000);
        return out;
    };
    const auto all = [](const std::vector<QRgb>& row, QColor c) {
        for (QRgb p : row)
            if (p != c.rgb())
                return false;
        return true;
    };
    // Resting: one row of #332F2D at y 24.
    EXPECT_TRUE(all(rows(24), QColor(0x33, 0x2F, 0x2D)));
    EXPECT_TRUE(all(rows(23), bar_bg));
    EXPECT_TRUE(all(rows(25), bar_bg));
    // Hovered: two rows of #554F4C, 23 and 24.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10),
                      a().mode_bar().canvas()->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(a().mode_bar().canvas(), &enter);
    ASSERT_TRUE(a().mode_bar().hovered());
    EXPECT_TRUE(all(rows(23), QColor(0x55, 0x4F, 0x4C)));
    EXPECT_TRUE(all(rows(24), QColor(0x55, 0x4F, 0x4C)));
    EXPECT_TRUE(all(rows(22), bar_bg));
    EXPECT_TRUE(all(rows(25), bar_bg));
}

} // namespace
