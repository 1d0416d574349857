// The desktop seam: what the platform offers beyond the toolkit.
#pragma once

#include <QString>

struct Win32Api;

class Desktop {
  public:
    virtual ~Desktop() = default;
    // The Win32 function table, or null where the platform has none.
    virtual const Win32Api* win32() const { return nullptr; }
    // Keep-awake where Win32 is missing (the session bus on Linux).
    virtual void inhibit_sleep() {}
    virtual void release_sleep() {}
    // Folder of the installed program's data files, or empty.
    virtual QString data_dir() const { return {}; }
};

// Does nothing: the tests' default, and platforms with nothing to offer.
class NullDesktop final : public Desktop {};
