// Filling the Win32 function table from the system libraries at start.
#include "desktop/win32_api.h"

namespace {
using GenericProc = void(KELO_WINAPI*)();
constexpr win32::DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;
} // namespace

extern "C" {
__declspec(dllimport) win32::HINSTANCE KELO_WINAPI
    LoadLibraryExW(const wchar_t* name, win32::HANDLE file, win32::DWORD flags);
__declspec(dllimport) GenericProc KELO_WINAPI
    GetProcAddress(win32::HINSTANCE module, const char* name);
}

namespace {
// Only from the system folder: a dwmapi.dll planted in the working directory (where
// the settings file lives) or beside the program must never be loaded.
win32::HINSTANCE system_library(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

template <typename Fn> void resolve(win32::HINSTANCE module, const char* name, Fn& slot) {
    slot = module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
}
} // namespace

Win32Api load_win32_api() {
    Win32Api api;
    const win32::HINSTANCE user32 = system_library(L"user32.dll");
    resolve(user32, "GetParent", api.GetParent);
    resolve(user32, "MonitorFromWindow", api.MonitorFromWindow);
    resolve(user32, "GetMonitorInfoW", api.GetMonitorInfoW);
    resolve(user32, "SetWindowPos", api.SetWindowPos);
    resolve(user32, "LoadImageW", api.LoadImageW);
    resolve(user32, "SendMessageW", api.SendMessageW);
    resolve(system_library(L"dwmapi.dll"), "DwmSetWindowAttribute", api.DwmSetWindowAttribute);
    resolve(system_library(L"shell32.dll"), "SetCurrentProcessExplicitAppUserModelID",
            api.SetCurrentProcessExplicitAppUserModelID);
    resolve(system_library(L"kernel32.dll"), "SetThreadExecutionState",
            api.SetThreadExecutionState);
    return api;
}
