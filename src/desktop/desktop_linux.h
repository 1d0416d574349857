// The Linux desktop: the screen saver held off over the session bus and, on Wayland,
// by the compositor; the desktop-file identity, the installed data folder.
#pragma once

#include "desktop/desktop.h"

#include <chrono>
#include <memory>
#include <string>

class WaylandIdleInhibit;

class LinuxDesktop final : public Desktop {
  public:
    // How long the session bus may take to answer before it counts as none.
    static constexpr std::chrono::milliseconds BUS_ANSWER_LIMIT{500};
    // Run before anything uses the bus: a bus that accepts but does not answer (a frozen
    // daemon, a stuck socket) is replaced by none, for the toolkit as for the program.
    static void guard_session_bus();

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

    // The screen saver's answer has not come yet.
    bool awaiting_answer() const;
    // The screen saver is held off now: it answered and no release came since.
    bool holds_inhibition() const;
    // The compositor holds off idleness for the window's surface (Wayland).
    bool holds_surface_inhibition() const;

    struct Inhibition;

  private:
    std::shared_ptr<Inhibition> _inhibition;
#ifdef KELO_HAVE_WAYLAND
    std::unique_ptr<WaylandIdleInhibit> _surface_inhibit;
#endif
};

// What is at a D-Bus address (entries separated by ';', tried in turn): a bus that
// answers the first step of its handshake within limit (or a transport other than a unix
// socket, untried here), one that takes the connection and does not answer, or nothing.
enum class BusProbe { answers, silent, absent };
BusProbe probe_session_bus(const std::string& address, std::chrono::milliseconds limit);
