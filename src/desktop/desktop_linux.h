// The Linux desktop: idleness held off over the session bus and, on Wayland, by the
// compositor; the desktop-file identity, the installed data folder.
#pragma once

#include "desktop/bus_inhibit_linux.h"
#include "desktop/desktop.h"

#include <QByteArray>
#include <chrono>
#include <memory>
#include <string>

class WaylandIdleInhibit;
class WaylandDecorationPalette;

class LinuxDesktop final : public Desktop {
  public:
    // How long the session bus may take to answer before it counts as none.
    static constexpr std::chrono::milliseconds BUS_ANSWER_LIMIT{500};
    // Run before anything uses the bus: a bus that accepts but does not answer (a frozen
    // daemon, a stuck socket) is replaced by none, for Qt as for the program.
    static void guard_session_bus();
    // Run once Qt has started: where the bus was silent, pins Qt to
    // none for the run and looks at the bus again off the user-interface thread, a
    // bounded number of times; keep-awake is asked for once it answers.
    static void toolkit_started();

    LinuxDesktop();
    ~LinuxDesktop() override;
    LinuxDesktop(const LinuxDesktop&) = delete;
    LinuxDesktop& operator=(const LinuxDesktop&) = delete;

    // Both return at once: the bus answers later, or never.
    void inhibit_sleep(QWidget* window) override;
    void release_sleep() override;
    void set_identity() override;
    QString data_dir() const override;
    bool window_manager_fullscreen() const override;
    bool compositor_fullscreen() const override;
    void theme_title_bar(const QColor& bar, const QColor& text) override;
    // Mutter's dark frame (_GTK_THEME_VARIANT "dark") and KWin's colour scheme (the
    // shipped kelo-timing-dark.colors): on X11 set once per native window over the
    // Qt's own xcb connection (_KDE_NET_WM_COLOR_SCHEME), on Wayland through KWin's
    // decoration palette on each surface of the window.
    void apply_dark_frame(QWidget* window) override;

    // A session service's answer has not come yet.
    bool awaiting_answer() const;
    // Idleness is held off over the bus now: granted and no release came since.
    bool holds_inhibition() const;
    // Which service holds it.
    BusSleepInhibit::Route inhibition_route() const;
    // The compositor holds off idleness for the window's surface (Wayland).
    bool holds_surface_inhibition() const;

  private:
    // The shipped colour scheme's absolute path, or empty where it is missing.
    QByteArray dark_scheme_path() const;

    std::unique_ptr<BusSleepInhibit> _bus_inhibit;
    // The native window that has the frame hints already.
    unsigned long _dark_frame_window = 0;
#ifdef KELO_HAVE_WAYLAND
    std::unique_ptr<WaylandIdleInhibit> _surface_inhibit;
#endif
#ifdef KELO_HAVE_DECORATION_PALETTE
    std::unique_ptr<WaylandDecorationPalette> _decoration_palette;
    bool _decoration_palette_asked = false;
#endif
};

// What is at a D-Bus address (entries separated by ';', tried in turn): a bus that
// answers the first step of its handshake within limit (or a transport not looked into
// here), one that does not take the connection or does not answer in time, or nothing.
// Unix sockets, tcp: and nonce-tcp: are looked into.
enum class BusProbe { answers, silent, absent };
BusProbe probe_session_bus(const std::string& address, std::chrono::milliseconds limit);
