// Keep-awake over the session bus: the desktop portal, else the screen saver, else the
// GNOME session manager, the first of them that grants it.
#pragma once

#include <QString>
#include <memory>

class BusSleepInhibit {
  public:
    // The services asked, in this order; none where every one refused or was missing.
    enum class Route { none, portal, screensaver, session_manager };

    BusSleepInhibit();
    ~BusSleepInhibit();
    BusSleepInhibit(const BusSleepInhibit&) = delete;
    BusSleepInhibit& operator=(const BusSleepInhibit&) = delete;

    // Asks once; returns at once, the answers come later or never. x11_window: the
    // window's X id for the services that name a window, 0 where there is none.
    void request(unsigned long x11_window);
    // Lets go of what is held, and of what an answer still on its way grants.
    void release();

    // A service has not answered yet.
    bool awaiting() const;
    // Held now: granted and not released since.
    bool holds() const;
    // The service that holds it, none while nothing is held.
    Route route() const;

    struct State;

  private:
    std::shared_ptr<State> _state;
};
