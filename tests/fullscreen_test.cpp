// Full screen on the monitor that holds the window, and back to the exact geometry.
#include "desktop/geometry_text.h"
#include "desktop/win32_api.h"
#include "harness/app_fixture.h"
#include "harness/screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Both directions are checked: the text is built, compared, then parsed back to the same four
// numbers. An offset is a plus sign followed by the number with its own sign, so -5 becomes "+-5".
// INT_MIN and INT_MAX make sure the whole int range survives without overflow.
TEST(GeometryText, Formats) {
    struct Case {
        int w, h, x, y;
        const char* want;
    } cases[] = {
        {1920, 1080, 0, 0, "1920x1080+0+0"},
        {1280, 1024, -1280, 0, "1280x1024+-1280+0"},
        {1920, 1080, 1920, 0, "1920x1080+1920+0"},
        {850, 500, -5, -7, "850x500+-5+-7"},
        {1, 1, INT_MIN, INT_MAX, "1x1+-2147483648+2147483647"},
    };
    for (const auto& c : cases) {
        const std::string text = format_geometry(c.w, c.h, c.x, c.y);
        EXPECT_EQ(text, c.want);
        const auto back = parse_geometry(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(std::make_tuple(back->width, back->height, back->has_position, back->x, back->y),
                  std::make_tuple(c.w, c.h, true, c.x, c.y));
    }
}

// The position is optional but all or nothing: both offsets or neither, each led by a plus sign,
// so "850x500-1-1" is refused. Sizes must be unsigned and above zero, numbers must fit an int, and
// spaces or a trailing newline spoil the text.
TEST(GeometryText, ReadsOnlyWellFormedTexts) {
    const auto size_only = parse_geometry("850x500");
    ASSERT_TRUE(size_only);
    EXPECT_EQ(size_only->width, 850);
    EXPECT_EQ(size_only->height, 500);
    EXPECT_FALSE(size_only->has_position);
    for (const char* bad : {"",
                            "x",
                            "850",
                            "850x",
                            "x500",
                            "0x500",
                            "850x0",
                            "-850x500",
                            "850x-500",
                            "850X500",
                            "850x500+",
                            "850x500+1",
                            "850x500+1+",
                            "850x500-1-1",
                            "850x500+1-1",
                            "850x500++1+1",
                            "850x500+1+2+3",
                            " 850x500",
                            "850x500 ",
                            "850 x500",
                            "+850x500",
                            "99999999999x500",
                            "850x500+99999999999+0",
                            "850x500+0x10+0",
                            "abc",
                            "850x500\n"}) {
        EXPECT_FALSE(parse_geometry(bad)) << '"' << bad << '"';
    }
}

// Records when the dark title bar is applied, through a fake Win32 table.
std::vector<double>* g_dark_mode_calls = nullptr;
// The Win32 table holds plain function pointers, which cannot carry a fixture with them, so the
// fakes reach the running test through these two globals.
VirtualScheduler* g_scheduler = nullptr;
win32::HWND fake_get_parent(win32::HWND) {
    return nullptr;
}
// Only the dark mode attribute is noted, with the virtual time of the call. The null checks make a
// call harmless while no fixture has set the globals. Zero is S_OK, so the caller sees success.
win32::HRESULT fake_set_attribute(win32::HWND, win32::DWORD attribute, const void*, win32::DWORD) {
    if (attribute == win32::DWMWA_USE_IMMERSIVE_DARK_MODE && g_dark_mode_calls && g_scheduler)
        g_dark_mode_calls->push_back(g_scheduler->now_ms());
    return 0;
}

// Win32's monitors in device pixels, as Windows reports them for the screens of
// fullscreen.cmake: the nearest one is the Qt screen holding the window.
struct DeviceMonitor {
    const char* screen;
    win32::RECT rect;
};
const DeviceMonitor DEVICE_MONITORS[] = {
    {"primary", {0, 0, 1920, 1080}},   {"left", {-1280, 0, 0, 1024}},
    {"right", {1920, 0, 3840, 1080}},  {"dpi144", {3840, 0, 6720, 1800}},
    {"dpi192", {6720, 0, 9280, 1600}},
};
const QWidget* g_window = nullptr;
win32::HMONITOR fake_monitor_from_window(win32::HWND, win32::DWORD) {
    const QString name = g_window && g_window->screen() ? g_window->screen()->name() : QString();
    for (const DeviceMonitor& m : DEVICE_MONITORS)
        if (name == m.screen)
            return const_cast<DeviceMonitor*>(&m);
    return nullptr;
}
win32::BOOL fake_get_monitor_info(win32::HMONITOR monitor, win32::MONITORINFO* info) {
    info->rcMonitor = static_cast<const DeviceMonitor*>(monitor)->rect;
    return 1;
}

class RecordingDesktop final : public Desktop {
  public:
    RecordingDesktop() {
        api.GetParent = &fake_get_parent;
        api.DwmSetWindowAttribute = &fake_set_attribute;
    }
    // Win32's monitor query from here on, in device pixels.
    void with_monitors() {
        api.MonitorFromWindow = &fake_monitor_from_window;
        api.GetMonitorInfoW = &fake_get_monitor_info;
    }
    const Win32Api* win32() const override { return &api; }
    // Set: the platform of an X11 window manager that makes full screen itself.
    bool window_manager_fullscreen() const override { return by_window_manager; }
    // Set: a Wayland compositor, which alone places and sizes the window.
    bool compositor_fullscreen() const override { return by_compositor; }
    Win32Api api;
    bool by_window_manager = false;
    bool by_compositor = false;
};

class FullscreenTest : public AppFixture {
  protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() < 5) {
            if (std::getenv("KELO_TEST_SCREENS"))
                FAIL() << "the offscreen desktop of five monitors did not load";
            GTEST_SKIP() << "run through ctest for the five-monitor desktop";
        }
        g_dark_mode_calls = &dark_mode_calls;
        g_scheduler = &scheduler;
        g_window = nullptr;
        desktop_override = &recording_desktop;
        start();
        advance(1100);
    }
    void TearDown() override {
        g_dark_mode_calls = nullptr;
        g_scheduler = nullptr;
        g_window = nullptr;
    }
    void with_win32_monitors() {
        g_window = window;
        recording_desktop.with_monitors();
    }
    void key(Qt::Key k) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, k);
    }
    void place_window(QPoint frame_pos) {
        window->move(frame_pos);
        advance(20);
        ASSERT_EQ(window->pos(), frame_pos);
    }
    // While full screen, the windowed rectangle Qt gives the window back when the state
    // ends changes, as a compositor's configure changes it.
    void compositor_chooses(const QRect& windowed) {
        QWindow* handle = window->windowHandle();
        handle->setWindowStates(Qt::WindowNoState);
        handle->setGeometry(windowed);
        handle->setWindowStates(Qt::WindowFullScreen);
        VirtualScheduler::flush_qt_events();
    }
    RecordingDesktop recording_desktop;
    std::vector<double> dark_mode_calls;
};

struct Monitor {
    const char* screen;
    QPoint window_pos;
    // Left, top, width and height on the shared desktop, not right and bottom: the left monitor,
    // {-1280, 0, 1280, 1024}, spans x from -1280 to -1.
    std::array<int, 4> bounds;
};
const Monitor MONITORS[] = {
    {"primary", {100, 80}, {0, 0, 1920, 1080}},
    {"left", {-1000, 100}, {-1280, 0, 1280, 1024}},
    {"right", {2100, 50}, {1920, 0, 1920, 1080}},
};
// Scaled: the same corner as in device pixels, the size divided by the screen's factor.
const Monitor SCALED_MONITORS[] = {
    {"dpi144", {3900, 50}, {3840, 0, 1920, 1200}},
    {"dpi192", {6800, 50}, {6720, 0, 1280, 800}},
};

// Qt's screens, then Win32's monitors: Win32 reports device pixels, Qt places
// windows in its own, and the two agree only at 96 DPI.
TEST_F(FullscreenTest, MonitorBoundsAreThoseOfTheScreenHoldingTheWindow) {
    std::vector<Monitor> all(std::begin(MONITORS), std::end(MONITORS));
    all.insert(all.end(), std::begin(SCALED_MONITORS), std::end(SCALED_MONITORS));
    for (const bool win32 : {false, true}) {
        if (win32)
            with_win32_monitors();
        for (const Monitor& m : all) {
            SCOPED_TRACE(std::string(m.screen) + (win32 ? ", Win32" : ", toolkit"));
            place_window(m.window_pos);
            ASSERT_EQ(window->screen()->name(), m.screen);
            EXPECT_EQ(a().window_frame().monitor_bounds(), m.bounds);
            const QRect r = screen_named(m.screen);
            EXPECT_EQ(a().window_frame().monitor_bounds(),
                      (std::array<int, 4>{r.x(), r.y(), r.width(), r.height()}));
        }
    }
}

// Counts the moves and resizes the window gets.
class GeometryEvents : public QObject {
  public:
    explicit GeometryEvents(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Move || e->type() == QEvent::Resize;
        return false;
    }
    int count = 0;
};

// On every monitor, scaled or not: Qt's own full-screen state covers it, the step 10 ms
// later moves and resizes nothing (on Windows that would make Qt drop the state), the
// window still covers it 2 s later, and leaving gives back the exact earlier geometry,
// three times in a row.
TEST_F(FullscreenTest, QtsFullScreenCoversEachMonitorAndTheStepLeavesItAlone) {
    with_win32_monitors();
    for (const Monitor& c : {MONITORS[0], SCALED_MONITORS[0], SCALED_MONITORS[1]}) {
        SCOPED_TRACE(c.screen);
        place_window(c.window_pos);
        window->resize(700, 420);
        advance(20);
        const QRect inside = window->geometry();
        const QRect monitor = screen_named(c.screen);
        for (int trip = 1; trip <= 3; ++trip) {
            SCOPED_TRACE(trip);
            key(Qt::Key_F);
            advance(1);
            ASSERT_EQ(window->geometry(), monitor);
            GeometryEvents events(window);
            advance(9);
            EXPECT_EQ(events.count, 0);
            advance(2000);
            EXPECT_EQ(events.count, 0);
            EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
            EXPECT_EQ(window->geometry(), monitor);
            key(Qt::Key_F);
            advance(100);
            EXPECT_EQ(window->geometry(), inside);
        }
    }
}

// Windows: whatever the platform made of the state by then, the step at 10 ms sets the
// monitor's rectangle. An X11 window manager makes full screen itself, sooner or later
// than 10 ms, and nothing here resizes or moves the window it has (Qt would withdraw
// the state): the rectangle something else gave it at 5 ms stays.
TEST_F(FullscreenTest, EnteringCoversThatMonitor10msLaterUnlessTheWindowManagerDoes) {
    for (const bool by_window_manager : {false, true}) {
        recording_desktop.by_window_manager = by_window_manager;
        for (const Monitor& m : MONITORS) {
            SCOPED_TRACE(std::string(m.screen) + (by_window_manager ? ", window manager" : ""));
            place_window(m.window_pos);
            const QSize size = window->size();
            key(Qt::Key_F);
            ASSERT_TRUE(a().window_frame().is_fullscreen());
            EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
            EXPECT_EQ(
                a().window_frame().normal_geometry(),
                format_geometry(size.width(), size.height(), m.window_pos.x(), m.window_pos.y()));
            advance(5);
            const QRect elsewhere(m.bounds[0] + 10, m.bounds[1] + 10, 300, 200);
            window->setGeometry(elsewhere);
            advance(4);
            EXPECT_EQ(window->size(), QSize(300, 200));
            advance(1);
            const QRect monitor(m.bounds[0], m.bounds[1], m.bounds[2], m.bounds[3]);
            EXPECT_EQ(window->geometry(), by_window_manager ? elsewhere : monitor);
            advance(200);
            EXPECT_EQ(window->geometry(), by_window_manager ? elsewhere : monitor);
            key(Qt::Key_F);
            advance(100);
            ASSERT_FALSE(a().window_frame().is_fullscreen());
        }
    }
    // The left monitor's text carries its minus sign after the plus sign.
    EXPECT_EQ(format_geometry(1280, 1024, -1280, 0), "1280x1024+-1280+0");
}

// Both ways of leaving, the frame's corner where the text says or the inside's rectangle
// from the frame's offset, need a framed window: window_frame_test.

TEST_F(FullscreenTest, LeavingRestoresTheExactEarlierGeometry) {
    for (const Monitor& m : MONITORS) {
        SCOPED_TRACE(m.screen);
        place_window(m.window_pos);
        window->resize(700, 420);
        advance(20);
        const QRect inside = window->geometry();
        const QPoint frame = window->pos();
        key(Qt::Key_F);
        advance(30);
        ASSERT_NE(window->geometry(), inside);
        key(Qt::Key_Escape);
        EXPECT_FALSE(a().window_frame().is_fullscreen());
        EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
        advance(100);
        EXPECT_EQ(window->geometry(), inside);
        EXPECT_EQ(window->pos(), frame);
    }
}

TEST_F(FullscreenTest, LeavingWithinTheFirst10msKeepsTheWindowedGeometry) {
    for (const bool by_window_manager : {false, true}) {
        recording_desktop.by_window_manager = by_window_manager;
        place_window({100, 80});
        const QRect inside = window->geometry();
        key(Qt::Key_F);
        advance(5);
        key(Qt::Key_F);
        advance(100);
        EXPECT_FALSE(a().window_frame().is_fullscreen());
        EXPECT_EQ(window->geometry(), inside) << by_window_manager;
    }
}

TEST_F(FullscreenTest, UnreadableRememberedGeometryFallsBackTo850x500) {
    for (const bool by_window_manager : {false, true}) {
        recording_desktop.by_window_manager = by_window_manager;
        place_window({100, 80});
        // A window of no width has a text that cannot be read back.
        window->resize(0, 300);
        advance(20);
        ASSERT_EQ(window->width(), 0);
        key(Qt::Key_F);
        ASSERT_FALSE(parse_geometry(a().window_frame().normal_geometry()));
        advance(30);
        key(Qt::Key_F);
        advance(100);
        EXPECT_EQ(window->size(), QSize(850, 500)) << by_window_manager;
    }
}

TEST_F(FullscreenTest, TitleBarIsThemedAgain50msAfterLeaving) {
    key(Qt::Key_F);
    advance(500);
    const double left_at = scheduler.now_ms();
    key(Qt::Key_F);
    // Calls made by entering, or during the key press itself, are dropped. The exact match with
    // left_at + 50 relies on virtual time standing still during the press; calls at other times
    // are not counted.
    dark_mode_calls.clear();
    advance(50);
    EXPECT_EQ(std::count(dark_mode_calls.begin(), dark_mode_calls.end(), left_at + 50), 1);
}

// Wayland: the program switches the state and nothing else. Full screen holds past the
// 10 ms step, and leaving neither resizes nor moves the window to the remembered text:
// Qt's own restore of the windowed size the compositor chose stands. A resize
// of ours raced Mutter's configure: the window came back smaller, or stayed full screen.
TEST_F(FullscreenTest, UnderACompositorOnlyTheStateIsSwitched) {
    recording_desktop.by_compositor = true;
    for (const Monitor& m : MONITORS) {
        SCOPED_TRACE(m.screen);
        place_window(m.window_pos);
        const QRect inside = window->geometry();
        key(Qt::Key_F);
        ASSERT_TRUE(a().window_frame().is_fullscreen());
        EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
        advance(200);
        EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(window->geometry(), QRect(m.bounds[0], m.bounds[1], m.bounds[2], m.bounds[3]));
        // The compositor's windowed size for the window, not the one it had.
        const QRect chosen(inside.topLeft() + QPoint(30, 20), QSize(640, 400));
        compositor_chooses(chosen);
        ASSERT_TRUE(window->windowState() & Qt::WindowFullScreen);
        ASSERT_NE(chosen, inside);
        key(Qt::Key_F);
        EXPECT_FALSE(a().window_frame().is_fullscreen());
        EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
        advance(100);
        EXPECT_EQ(window->geometry(), chosen);
        // Entered again, the windowed size the compositor gave is the one remembered.
        key(Qt::Key_F);
        EXPECT_EQ(a().window_frame().normal_geometry(),
                  format_geometry(chosen.width(), chosen.height(), chosen.x(), chosen.y()));
        key(Qt::Key_F);
        advance(100);
        EXPECT_EQ(window->geometry(), chosen);
    }
}

} // namespace
