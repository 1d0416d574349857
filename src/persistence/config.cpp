// load_config and save_config: the settings file in the working directory.
#include "clock_app/clock_app.h"

#include <QFile>
#include <QSaveFile>
#include <optional>
#include <string_view>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// What stands at the file's name, through any symlink; nothing when there is nothing.
std::optional<struct stat> status_of(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0)
        return std::nullopt;
    return st;
}

// Opens the file only where it is a regular file, never waiting: a FIFO, a device, a
// socket or a directory at its name reads as a file that cannot be opened, and is
// never written through. The name is looked at first, so that no device is even
// opened; the open descriptor is looked at again, since the name may change between.
bool open_regular(QFile& file, int flags, QIODevice::OpenMode mode) {
    const std::optional<struct stat> named = status_of(CONFIG_FILE);
    if (!named || !S_ISREG(named->st_mode))
        return false;
    const int fd = ::open(CONFIG_FILE, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// The new file takes the owner, group and mode of the one it replaces, wherever this
// process may give them: one run as root leaves its user's file the user's. Where it
// may not (another user's file), the save goes ahead as it is.
void keep_ownership(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 0777);
}
#endif

// Writes the text whole, or reports that it could not.
bool write_whole(QFileDevice& file, const std::string& text) {
    // The text sits in Qt's buffer until flushed, and a commit renames even when that
    // flush fails (a full disk): flush first, or a cut-off file replaces a whole one.
    return file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size()) &&
           file.flush();
}

// Where the folder takes no new file, the file is rewritten in place.
void write_in_place(const std::string& text) {
    QFile file(CONFIG_FILE);
#ifdef Q_OS_UNIX
    if (!open_regular(file, O_WRONLY, QIODevice::WriteOnly | QIODevice::Text))
        return;
    if (!file.resize(0))
        return;
#else
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
#endif
    write_whole(file, text);
}

} // namespace

void MinimalistClockApp::load_config() {
    QFile file(CONFIG_FILE);
#ifdef Q_OS_UNIX
    const bool opened = open_regular(file, O_RDONLY, QIODevice::ReadOnly);
#else
    const bool opened = file.exists() && file.open(QIODevice::ReadOnly);
#endif
    if (opened) {
        // One byte more than we accept tells an oversized file from a full-sized one.
        const QByteArray bytes = file.read(static_cast<qint64>(MAX_CONFIG_BYTES) + 1);
        PersistedSettings loaded = *this;
        if (apply_settings_json(std::string_view(bytes.constData(), bytes.size()), loaded))
            static_cast<PersistedSettings&>(*this) = std::move(loaded);
    }
    current_font_size = user_font_size;
    timer_remaining_seconds = timer_duration_seconds;
    // A sequence marked configured but empty has no phase to show or run.
    if (pomodoro_configured && pomodoro_phases.empty())
        pomodoro_configured = false;
    if (pomodoro_configured)
        pomodoro_remaining_seconds = pomodoro_phases.front().second;
}

void MinimalistClockApp::save_config() {
    const std::string text = settings_to_json(*this);
#ifdef Q_OS_UNIX
    // Only a regular file is ever replaced: a device node or a FIFO at the file's name
    // (or behind its symlink) is left alone, and the save fails as a save may.
    const std::optional<struct stat> old = status_of(CONFIG_FILE);
    if (old && !S_ISREG(old->st_mode))
        return;
#endif
    // A new file renamed over the old one: a crash or a full disk mid-write leaves the
    // previous settings whole. A symlink stays and its target is replaced.
    QSaveFile file(CONFIG_FILE);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        write_in_place(text);
        return;
    }
    if (!write_whole(file, text)) {
        file.cancelWriting();
        return;
    }
#ifdef Q_OS_UNIX
    if (old)
        keep_ownership(static_cast<int>(file.handle()), *old);
#endif
    file.commit();
}
