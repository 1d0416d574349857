// WindowFrame on a plain window: each way full screen is made, and the title bar's hooks.
#include "desktop/desktop.h"
#include "desktop/geometry_text.h"
#include "desktop/window_frame.h"
#include "harness/screens.h"
#include "harness/virtual_scheduler.h"
#include "window/event_router.h"

#include <QColor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const win32::TitleBarColours COLOURS{"#121110", "#DDDDDD", "#121110"};

// Without Win32: says how full screen is made here, and records the title bar's calls.
class PathDesktop final : public Desktop {
  public:
    bool window_manager_fullscreen() const override { return by_window_manager; }
    bool compositor_fullscreen() const override { return by_compositor; }
    void theme_title_bar(const QColor& bar, const QColor& text) override {
        calls.push_back("bar " + bar.name().toStdString() + " " + text.name().toStdString());
    }
    void apply_dark_frame(QWidget*) override { calls.push_back("frame"); }
    bool by_window_manager = false;
    bool by_compositor = false;
    std::vector<std::string> calls;
};

class WindowFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() < 2) {
            if (std::getenv("KELO_TEST_SCREENS"))
                FAIL() << "the offscreen desktop of two framed monitors did not load";
            GTEST_SKIP() << "run through ctest for the two-monitor desktop";
        }
        window.setGeometry(100, 80, 700, 420);
        window.show();
        VirtualScheduler::flush_qt_events();
    }

    FakeTimeSource clock{1'773'493'200.0};
    VirtualScheduler scheduler{clock};
    PathDesktop desktop;
    QWidget window;
    WindowFrame frame{&window, desktop, scheduler, COLOURS};
};

// While full screen the platform changes what it will give back: the windowed
// rectangle Qt restores when the state ends (a compositor's configure) and no frame yet
// (an X11 window manager frames the window again only later).
void platform_changes(QWidget& window, const QRect& windowed) {
    QWindow* handle = window.windowHandle();
    handle->setWindowStates(Qt::WindowNoState);
    handle->setFlags(handle->flags() | Qt::FramelessWindowHint);
    handle->setGeometry(windowed);
    handle->setWindowStates(Qt::WindowFullScreen);
    VirtualScheduler::flush_qt_events();
}

// Each way full screen is made. Entering remembers the frame's corner and the inside's
// offset in the frame; the program sets the monitor's rectangle 10 ms later only where
// nothing else makes full screen; leaving puts the frame's corner where the text says
// (no window manager), the inside at the text's corner plus that offset (a window manager
// that has not framed the window again yet), or nothing: the platform's own restore
// stands (a compositor; a window manager on a scaled screen, where Qt's logical pixels
// cannot hold every place).
TEST_F(WindowFrameTest, EachWayOfMakingFullScreen) {
    struct Case {
        const char* what;
        bool by_window_manager, by_compositor;
        const char* screen;
        QPoint frame_corner; // where the window's frame starts, windowed
        bool step_sets_monitor;
        enum { FRAME_AT_TEXT, INSIDE_AT_TEXT_AND_OFFSET, PLATFORMS_OWN } leaving;
    } cases[] = {
        {"no window manager", false, false, "primary", {100, 80}, true, Case::FRAME_AT_TEXT},
        {"an X11 window manager",
         true,
         false,
         "primary",
         {100, 80},
         false,
         Case::INSIDE_AT_TEXT_AND_OFFSET},
        {"a compositor", false, true, "primary", {100, 80}, false, Case::PLATFORMS_OWN},
        {"an X11 window manager, scaled by 2",
         true,
         false,
         "dpi192",
         {2000, 60},
         false,
         Case::PLATFORMS_OWN},
        {"no window manager, scaled by 2",
         false,
         false,
         "dpi192",
         {2000, 60},
         true,
         Case::FRAME_AT_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A window of its own: one case drops the frame the next would start with.
        QWidget target;
        WindowFrame target_frame(&target, desktop, scheduler, COLOURS);
        desktop.by_window_manager = c.by_window_manager;
        desktop.by_compositor = c.by_compositor;
        target.resize(700, 420);
        target.move(c.frame_corner);
        target.show();
        VirtualScheduler::flush_qt_events();
        ASSERT_EQ(target.screen()->name(), c.screen);
        ASSERT_EQ(target.pos(), c.frame_corner);
        // The platform's frame: 2 device pixels, one logical pixel where scaled by 2.
        const QPoint inset = target.geometry().topLeft() - target.pos();
        ASSERT_NE(inset, QPoint());
        const QRect monitor = screen_named(c.screen);

        target_frame.toggle_fullscreen();
        ASSERT_TRUE(target_frame.is_fullscreen());
        EXPECT_TRUE(target.windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(target_frame.normal_geometry(),
                  format_geometry(700, 420, c.frame_corner.x(), c.frame_corner.y()));
        EXPECT_EQ(target_frame.normal_frame_offset(), inset);
        EXPECT_EQ(
            target_frame.monitor_bounds(),
            (std::array<int, 4>{monitor.x(), monitor.y(), monitor.width(), monitor.height()}));
        // Something else gives the window another rectangle before the step.
        scheduler.advance(5);
        const QRect elsewhere(monitor.topLeft() + QPoint(10, 10), QSize(300, 200));
        target.setGeometry(elsewhere);
        scheduler.advance(5);
        EXPECT_EQ(target.geometry(), c.step_sets_monitor ? monitor : elsewhere);

        const QRect windowed(monitor.topLeft() + QPoint(300, 200), QSize(500, 300));
        platform_changes(target, windowed);
        desktop.calls.clear();
        target_frame.toggle_fullscreen();
        VirtualScheduler::flush_qt_events();
        EXPECT_FALSE(target_frame.is_fullscreen());
        EXPECT_FALSE(target.windowState() & Qt::WindowFullScreen);
        switch (c.leaving) {
        case Case::FRAME_AT_TEXT:
            EXPECT_EQ(target.geometry(), QRect(c.frame_corner, QSize(700, 420)));
            break;
        case Case::INSIDE_AT_TEXT_AND_OFFSET:
            EXPECT_EQ(target.geometry(), QRect(c.frame_corner + inset, QSize(700, 420)));
            break;
        case Case::PLATFORMS_OWN:
            EXPECT_EQ(target.geometry(), windowed);
            break;
        }
        // The windowed title bar is themed again 50 ms after leaving, and only then.
        scheduler.advance(49);
        EXPECT_TRUE(desktop.calls.empty());
        scheduler.advance(1);
        EXPECT_EQ(desktop.calls, (std::vector<std::string>{"bar #121110 #dddddd", "frame"}));
        scheduler.advance(2000);
        EXPECT_EQ(desktop.calls.size(), 2u);
    }
}

// Without Win32 the title bar goes through the desktop: its colours for a bar the
// program draws, then the frame's hints for the window.
TEST_F(WindowFrameTest, TitleBarThroughTheDesktop) {
    frame.apply_dark_title_bar();
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"bar #121110 #dddddd", "frame"}));
    desktop.calls.clear();
    WindowFrame without_window(nullptr, desktop, scheduler, COLOURS);
    without_window.apply_dark_title_bar();
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"bar #121110 #dddddd"}));
}

// The hooks: bound once however often asked; the window's own activation applies the
// theme 1 ms later, a child's focus does not; a new size does, a move does not.
TEST_F(WindowFrameTest, HooksAreBoundOnceAndHearTheWindowItself) {
    EventRouter router;
    router.set_main_window(&window);
    RoutingApplication::set_router(&router);
    QWidget child(&window);
    child.show();
    EXPECT_FALSE(frame.title_theme_hooks_installed());
    frame.install_title_theme_hooks(router);
    frame.install_title_theme_hooks(router);
    EXPECT_TRUE(frame.title_theme_hooks_installed());
    VirtualScheduler::flush_qt_events();
    scheduler.advance(10);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::size_t applies;
    } cases[] = {
        {"the window is activated",
         [&] {
             QEvent e(QEvent::WindowActivate);
             QCoreApplication::sendEvent(&window, &e);
         },
         1},
        {"a child gains the focus",
         [&] {
             QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
             QCoreApplication::sendEvent(&child, &e);
         },
         0},
        {"a new size", [&] { window.resize(640, 400); }, 1},
        {"a move at that size", [&] { window.move(window.x() + 30, window.y()); }, 0},
    };
    for (const Case& c : cases) {
        desktop.calls.clear();
        c.act();
        VirtualScheduler::flush_qt_events();
        scheduler.advance(0.5);
        EXPECT_TRUE(desktop.calls.empty()) << c.what;
        scheduler.advance(0.5);
        EXPECT_EQ(desktop.calls.size(), 2 * c.applies) << c.what;
    }
    EXPECT_EQ(frame.last_themed_size(), std::make_pair(640, 400));
    RoutingApplication::set_router(nullptr);
}

// The five re-applications after showing run at their times unless cancelled first.
TEST_F(WindowFrameTest, RetriesRunUntilCancelled) {
    frame.schedule_title_bar_retries();
    const std::vector<TimerId> ids = frame.title_bar_retry_ids();
    ASSERT_EQ(ids.size(), 5u);
    scheduler.advance(200);
    EXPECT_EQ(desktop.calls.size(), 4u); // at 50 and 150 ms
    frame.cancel_title_bar_retries();
    EXPECT_TRUE(frame.title_bar_retry_ids().empty());
    for (TimerId id : ids)
        EXPECT_FALSE(scheduler.pending(id));
    scheduler.advance(2000);
    EXPECT_EQ(desktop.calls.size(), 4u);
}

} // namespace
