// The Linux desktop: keep-awake over D-Bus and the compositor's idle inhibition, a session bus that
// does not answer taken as none, identity and data folder.
#include "desktop/desktop_linux.h"
#include "desktop/bus_inhibit_linux.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QWidget>

#ifdef KELO_HAVE_WAYLAND
#include "desktop/idle_inhibit_wayland.h"
#endif
#ifdef KELO_HAVE_DECORATION_PALETTE
#include "desktop/decoration_palette_wayland.h"
#endif

namespace {
constexpr const char* DESKTOP_FILE_NAME = "kelo-timing";
} // namespace

LinuxDesktop::LinuxDesktop() : _bus_inhibit(std::make_unique<BusSleepInhibit>()) {}

LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::inhibit_sleep(QWidget* window) {
#ifdef KELO_HAVE_WAYLAND
    // The compositor's own inhibition, where it offers one, beside the session's below.
    if (!_surface_inhibit && QGuiApplication::platformName().startsWith("wayland"))
        _surface_inhibit = std::make_unique<WaylandIdleInhibit>(window);
#endif
    // The X id where the window has one already; the services take none as well.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    _bus_inhibit->request(x11 && window ? static_cast<unsigned long>(window->internalWinId()) : 0);
}

void LinuxDesktop::release_sleep() {
#ifdef KELO_HAVE_WAYLAND
    _surface_inhibit.reset();
#endif
    _bus_inhibit->release();
}

bool LinuxDesktop::awaiting_answer() const {
    return _bus_inhibit->awaiting();
}

bool LinuxDesktop::holds_inhibition() const {
    return _bus_inhibit->holds();
}

BusSleepInhibit::Route LinuxDesktop::inhibition_route() const {
    return _bus_inhibit->route();
}

bool LinuxDesktop::holds_surface_inhibition() const {
#ifdef KELO_HAVE_WAYLAND
    return _surface_inhibit && _surface_inhibit->holds();
#else
    return false;
#endif
}

void LinuxDesktop::set_identity() {
    QGuiApplication::setDesktopFileName(DESKTOP_FILE_NAME);
}

QString LinuxDesktop::data_dir() const {
#ifdef KELO_DATA_DIR_FROM_BIN
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(KELO_DATA_DIR_FROM_BIN)));
#else
    return {};
#endif
}
