// The window's frames to a Wayland compositor: through shared memory.
//
// The program paints in software only. Qt's wayland platform nevertheless loads its EGL
// client-buffer integration by default, and with it Mesa's EGL, its drivers and LLVM:
// about half of the process's resident memory, which no frame ever uses. Without an
// integration Qt hands its raster backing store over in wl_shm buffers, as it does for
// any widget window. Qt reads the variable when the first window is made.
//
// Qt 6.4 draws its own title bar only with a client-buffer integration: without one a
// window on a compositor that draws no frames (Mutter) would have no title bar to move or
// close it by. So shared memory is chosen only where the compositor frames windows itself.
#include "display/wayland_buffers.h"
#include "desktop/toolkit_environment.h"
#ifdef KELO_HAVE_WAYLAND
#include "desktop/compositor_frames_wayland.h"
#endif

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstring>

#if defined(_WIN32)
// Windows has no Wayland.
void choose_wayland_buffers() {}
#else
namespace {
constexpr const char* VARIABLE = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
// As long as the session bus gets at start: a compositor that answers later is left to Qt.
constexpr std::chrono::milliseconds PROBE_LIMIT{500};

QtMessageHandler g_next_handler = nullptr;

// Qt warns that "none" names no plugin of its and lists those it has; with the name
// chosen on purpose both lines would only alarm a user. Every other message goes on.
void without_integration_notice(QtMsgType type, const QMessageLogContext& context,
                                const QString& text) {
    const bool notice =
        type == QtWarningMsg && context.category &&
        std::strcmp(context.category, "qt.qpa.wayland") == 0 &&
        (text.startsWith(QLatin1String("Failed to load client buffer integration")) ||
         text.startsWith(QLatin1String("Available client buffer integrations")));
    if (!notice && g_next_handler)
        g_next_handler(type, context, text);
}
} // namespace

void choose_wayland_buffers() {
    // A user's own choice of Qt's variable stands.
    if (qEnvironmentVariableIsSet(VARIABLE))
        return;
    // Qt on another platform reads none of it: no connection to a compositor then.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool wayland_session =
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (platform.isEmpty() ? !wayland_session : !platform.startsWith("wayland"))
        return;
#ifdef KELO_HAVE_WAYLAND
    if (!compositor_draws_frames(PROBE_LIMIT))
        return;
    ToolkitEnvironment::set(VARIABLE, QByteArray("none"));
    g_next_handler = qInstallMessageHandler(without_integration_notice);
#endif
}
#endif
