// Reading and writing the settings file in the working directory.
#include "persistence/settings_store.h"

#include "persistence/folder_save.h"

#include <QFile>
#ifndef Q_OS_UNIX
#include <QSaveFile>
#endif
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
#else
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    write_whole(file, text);
}
#endif

} // namespace

bool read_settings_file(PersistedSettings& settings) {
    QFile file(CONFIG_FILE);
#ifdef Q_OS_UNIX
    const bool opened = open_regular(file, O_RDONLY, QIODevice::ReadOnly);
#else
    const bool opened = file.exists() && file.open(QIODevice::ReadOnly);
#endif
    if (!opened)
        return false;
    // One byte more than we accept tells an oversized file from a full-sized one.
    const QByteArray bytes = file.read(static_cast<qint64>(MAX_CONFIG_BYTES) + 1);
    PersistedSettings loaded = settings;
    if (!apply_settings_json(std::string_view(bytes.constData(), bytes.size()), loaded))
        return false;
    settings = std::move(loaded);
    return true;
}

void write_settings_file(const PersistedSettings& settings) {
    const std::string text = settings_to_json(settings);
#ifdef Q_OS_UNIX
    (void)save_settings_file(text);
#else
    // A new file renamed over the old one: a crash or a full disk mid-write leaves the
    // previous settings whole.
    QSaveFile file(CONFIG_FILE);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        write_in_place(text);
        return;
    }
    if (!write_whole(file, text)) {
        file.cancelWriting();
        return;
    }
    file.commit();
#endif
}
