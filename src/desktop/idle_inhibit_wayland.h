// Keep-awake on Wayland: an idle inhibitor on the window's surface, through the
// compositor's idle-inhibit protocol, for as long as the window is shown.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;
struct wl_display;
struct wl_registry;
struct wl_surface;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

class WaylandIdleInhibit final : public QObject {
  public:
    // Follows the window's surface from now on; does nothing where the compositor
    // offers no idle inhibition. The compositor's offer arrives with its next events.
    explicit WaylandIdleInhibit(QWidget* window);
    ~WaylandIdleInhibit() override;
    WaylandIdleInhibit(const WaylandIdleInhibit&) = delete;
    WaylandIdleInhibit& operator=(const WaylandIdleInhibit&) = delete;

    // The compositor offers the protocol.
    bool available() const { return _manager != nullptr; }
    // An inhibitor is on the window's current surface.
    bool holds() const { return _inhibitor != nullptr; }

    // The compositor's inhibit manager, bound from its registry.
    void set_manager(zwp_idle_inhibit_manager_v1* manager);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch_window();
    // One inhibitor on the surface shown now; the toolkit makes a new surface each
    // time the window is shown again.
    void follow_surface();
    void drop();

    QPointer<QWidget> _widget;
    QPointer<QWindow> _window;
    wl_display* _display = nullptr;
    wl_registry* _registry = nullptr;
    zwp_idle_inhibit_manager_v1* _manager = nullptr;
    zwp_idle_inhibitor_v1* _inhibitor = nullptr;
    wl_surface* _surface = nullptr;
};
