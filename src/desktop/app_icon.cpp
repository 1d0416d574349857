// The window icon and the application identity.
#include "desktop/window_frame.h"

#include "desktop/desktop.h"
#include "desktop/native_window.h"
#include "desktop/win32_window.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>
#include <QWidget>

namespace {
constexpr char16_t APP_USER_MODEL_ID[] = u"sorvane.kelotiming.desktop";
constexpr const char* ICON_FILE = "icon.ico";

// The places to look for the icon, in order. A C++ build has no main module apart
// from the executable, so that place is left out.
QStringList icon_candidates(const Desktop& desktop) {
    QStringList places;
    if (const QString data = desktop.data_dir(); !data.isEmpty())
        places << QDir(data).filePath(ICON_FILE);
    if (const QString exe = desktop.executable_dir(); !exe.isEmpty())
        places << QDir(exe).filePath(ICON_FILE);
    places << QDir(QDir::currentPath()).filePath(ICON_FILE);
    places << QString(ICON_FILE);
    return places;
}
} // namespace

void WindowFrame::set_app_icon() {
    // The identity comes first and stands whether or not an icon is found.
    win32::set_app_user_model_id(_desktop.win32(), APP_USER_MODEL_ID);
    _desktop.set_identity();

    QString found;
    for (const QString& place : icon_candidates(_desktop)) {
        if (QFileInfo::exists(place)) {
            found = place;
            break;
        }
    }
    if (found.isEmpty())
        return;

    // Qt cannot refuse a window icon; a file it cannot read gives an icon without
    // images, and the program-wide default would be read from the same file, so then
    // neither is set.
    const QIcon icon(found);
    if (!icon.availableSizes().isEmpty())
        _window->setWindowIcon(icon);

    // The frame's own small and big icons.
    if (const Win32Api* api = _desktop.win32()) {
        const QString native = QDir::toNativeSeparators(QFileInfo(found).absoluteFilePath());
        const std::u16string path = native.toStdU16String();
        win32::set_window_icons(api, native_handle(_window), path.c_str());
    }
}
