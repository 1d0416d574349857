// The application object on virtual time outside gtest.
#include "harness/virtual_app.h"

// Installs the router, builds the app on its window, then handles the events that construction
// queued.
VirtualApp::VirtualApp() {
    RoutingApplication::set_router(&router);
    window = new MainWindow;
    window->resize(850, 500);
    app = std::make_unique<ClockApp>(
        window, AppSeams{clock, scheduler, cue_threads, nullptr, dialogs, desktop, router});
    VirtualScheduler::flush_qt_events();
}

// The app is destroyed first, while its window still exists.
VirtualApp::~VirtualApp() {
    app.reset();
    RoutingApplication::set_router(nullptr);
    delete window;
}
