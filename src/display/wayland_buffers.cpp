// The window's frames to a Wayland compositor: through shared memory.
//
// The program paints in software only. Qt's wayland platform nevertheless loads its EGL
// client-buffer integration by default, and with it Mesa's EGL, its drivers and LLVM:
// about half of the process's resident memory, which no frame ever uses. Without an
// integration Qt hands its raster backing store over in wl_shm buffers, as it does for
// any widget window. Qt reads the variable when the first window is made.
#include "display/wayland_buffers.h"
#include "desktop/toolkit_environment.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstring>

#if defined(_WIN32)
// Windows has no Wayland.
void choose_wayland_buffers() {}
#else
namespace {
constexpr const char* VARIABLE = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";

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
    // A user's own choice of the toolkit's variable stands.
    if (qEnvironmentVariableIsSet(VARIABLE))
        return;
    ToolkitEnvironment::set(VARIABLE, QByteArray("none"));
    g_next_handler = qInstallMessageHandler(without_integration_notice);
}
#endif
