// The Win32 table as the Windows build fills it from the system libraries: every
// entry found, and the calls the program relies on answering as it expects.
#include "desktop/win32_api.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace win32;

TEST(Win32Loader, FindsEveryFunctionInTheSystemLibraries) {
    const Win32Api api = load_win32_api();
    const struct {
        const char* name;
        bool found;
    } entries[] = {
        {"GetParent", api.GetParent != nullptr},
        {"MonitorFromWindow", api.MonitorFromWindow != nullptr},
        {"GetMonitorInfoW", api.GetMonitorInfoW != nullptr},
        {"SetWindowPos", api.SetWindowPos != nullptr},
        {"LoadImageW", api.LoadImageW != nullptr},
        {"SendMessageW", api.SendMessageW != nullptr},
        {"DwmSetWindowAttribute", api.DwmSetWindowAttribute != nullptr},
        {"SetCurrentProcessExplicitAppUserModelID",
         api.SetCurrentProcessExplicitAppUserModelID != nullptr},
        {"SetThreadExecutionState", api.SetThreadExecutionState != nullptr},
    };
    for (const auto& e : entries)
        EXPECT_TRUE(e.found) << e.name;
}

TEST(Win32Loader, KeepAwakeIsSetThenLifted) {
    const Win32Api api = load_win32_api();
    ASSERT_TRUE(api.SetThreadExecutionState);
    const EXECUTION_STATE keep = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
    EXPECT_NE(api.SetThreadExecutionState(keep), 0u);
    // Each call answers with the state before it: the second sees the first's.
    EXPECT_EQ(api.SetThreadExecutionState(ES_CONTINUOUS), keep);
    EXPECT_EQ(api.SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);
}

TEST(Win32Loader, IconLoadsAtBothSizesAndAMissingFileGivesNone) {
    const Win32Api api = load_win32_api();
    ASSERT_TRUE(api.LoadImageW);
    const std::u16string icon = QString(KELO_ICON_FILE).toStdU16String();
    for (int size : {16, 32})
        EXPECT_NE(api.LoadImageW(nullptr, icon.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE),
                  nullptr)
            << size;
    const std::u16string missing = u"no-such-icon.ico";
    EXPECT_EQ(api.LoadImageW(nullptr, missing.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE),
              nullptr);
}

TEST(Win32Loader, MonitorQueryFillsTheRectangleOrFails) {
    const Win32Api api = load_win32_api();
    ASSERT_TRUE(api.MonitorFromWindow && api.GetMonitorInfoW);
    const HMONITOR monitor = api.MonitorFromWindow(nullptr, MONITOR_DEFAULTTONEAREST);
    ASSERT_NE(monitor, nullptr);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_NE(api.GetMonitorInfoW(monitor, &info), 0);
    EXPECT_GT(info.rcMonitor.right - info.rcMonitor.left, 0);
    EXPECT_GT(info.rcMonitor.bottom - info.rcMonitor.top, 0);
    // A wrong size is refused, the case the program falls back from.
    MONITORINFO wrong{};
    wrong.cbSize = 1;
    EXPECT_EQ(api.GetMonitorInfoW(monitor, &wrong), 0);
}

} // namespace
