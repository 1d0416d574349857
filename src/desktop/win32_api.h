// The few Win32 types, constants and functions the program calls, declared by hand,
// and the table of function pointers through which every call goes.
//
// No platform header: the table is filled by the Windows loader, and tests fill it
// with fakes on any platform. A null entry means the function is not available.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define KELO_WINAPI __stdcall
#else
#define KELO_WINAPI
#endif

namespace win32 {

using HWND = void*;
using HMONITOR = void*;
using HANDLE = void*;
using HINSTANCE = void*;
using BOOL = std::int32_t;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using HRESULT = std::int32_t;
using COLORREF = std::uint32_t;
using EXECUTION_STATE = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// UTF-16, as the W functions take it.
using LPCWSTR = const char16_t*;

struct RECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
static_assert(sizeof(RECT) == 16, "RECT has the platform's layout");
static_assert(sizeof(MONITORINFO) == 40, "MONITORINFO has the platform's layout");

constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

constexpr DWORD DWMWA_USE_IMMERSIVE_DARK_MODE = 20;
constexpr DWORD DWMWA_USE_IMMERSIVE_DARK_MODE_OLD = 19;
constexpr DWORD DWMWA_BORDER_COLOR = 34;
constexpr DWORD DWMWA_CAPTION_COLOR = 35;
constexpr DWORD DWMWA_TEXT_COLOR = 36;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;

constexpr UINT WM_SETICON = 0x0080;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_LOADFROMFILE = 0x0010;

constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000u;
constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x00000001u;
constexpr EXECUTION_STATE ES_DISPLAY_REQUIRED = 0x00000002u;

} // namespace win32

struct Win32Api {
    // user32
    win32::HWND(KELO_WINAPI* GetParent)(win32::HWND) = nullptr;
    win32::HMONITOR(KELO_WINAPI* MonitorFromWindow)(win32::HWND, win32::DWORD) = nullptr;
    win32::BOOL(KELO_WINAPI* GetMonitorInfoW)(win32::HMONITOR, win32::MONITORINFO*) = nullptr;
    win32::BOOL(KELO_WINAPI* SetWindowPos)(win32::HWND, win32::HWND, int, int, int, int,
                                           win32::UINT) = nullptr;
    win32::HANDLE(KELO_WINAPI* LoadImageW)(win32::HINSTANCE, win32::LPCWSTR, win32::UINT, int, int,
                                           win32::UINT) = nullptr;
    win32::LRESULT(KELO_WINAPI* SendMessageW)(win32::HWND, win32::UINT, win32::WPARAM,
                                              win32::LPARAM) = nullptr;
    // dwmapi
    win32::HRESULT(KELO_WINAPI* DwmSetWindowAttribute)(win32::HWND, win32::DWORD, const void*,
                                                       win32::DWORD) = nullptr;
    // shell32
    win32::HRESULT(KELO_WINAPI* SetCurrentProcessExplicitAppUserModelID)(win32::LPCWSTR) = nullptr;
    // kernel32
    win32::EXECUTION_STATE(KELO_WINAPI* SetThreadExecutionState)(win32::EXECUTION_STATE) = nullptr;
};

// Fills the table from the system's libraries; what cannot be found stays null.
// Defined only in the Windows build.
Win32Api load_win32_api();
