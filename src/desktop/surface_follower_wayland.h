// Something a Wayland compositor attaches to the window's surface (an idle inhibitor, a
// decoration palette), made anew on each surface Qt makes for the window.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

class QWidget;
class QWindow;
struct wl_display;
struct wl_registry;
struct wl_surface;

class WaylandSurfaceFollower : public QObject {
  public:
    WaylandSurfaceFollower(const WaylandSurfaceFollower&) = delete;
    WaylandSurfaceFollower& operator=(const WaylandSurfaceFollower&) = delete;

    // A global of the compositor's registry, as it is announced.
    virtual void on_global(wl_registry* registry, uint32_t name, const char* interface,
                           uint32_t version) = 0;

  protected:
    // Follows the window's surface from now on; the compositor's globals arrive with its
    // next events, on Qt's own queue.
    explicit WaylandSurfaceFollower(QWidget* window);
    ~WaylandSurfaceFollower() override;

    // The global the subclass needs has been bound.
    virtual bool ready() const = 0;
    // Makes the subclass's object on surface; detach() undoes it.
    virtual void attach(wl_surface* surface) = 0;
    virtual void detach() = 0;

    // Attaches to the surface shown now where there is one and it is another.
    void follow_surface();
    // Detaches from the current surface; a subclass calls it from its own destructor.
    void release_surface();
    void flush();

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch_window();

    QPointer<QWidget> _widget;
    QPointer<QWindow> _window;
    wl_display* _display = nullptr;
    wl_registry* _registry = nullptr;
    wl_surface* _surface = nullptr;
};
