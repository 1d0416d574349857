// Saving the settings file relative to folder descriptors (openat, fstatat, renameat).
#include "persistence/folder_save.h"

#ifndef _WIN32
#include "persistence/settings_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#ifdef O_PATH
constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Links followed before a chain counts as a loop, as the kernel's own limit.
constexpr int MAX_LINK_HOPS = 40;
// Names tried for the new file before the save gives up on the folder.
constexpr int TEMP_NAME_TRIES = 100;

// A descriptor closed when it goes; AT_FDCWD (the working directory) is never closed.
class Fd {
  public:
    explicit Fd(int fd = AT_FDCWD) : _fd(fd) {}
    ~Fd() { reset(AT_FDCWD); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }
    bool valid() const { return _fd >= 0 || _fd == AT_FDCWD; }
    void reset(int fd) {
        if (_fd >= 0)
            ::close(_fd);
        _fd = fd;
    }

  private:
    int _fd;
};

// The file a save replaces: its folder, its name there and what stands there now.
struct Target {
    Fd folder;
    std::string name;
    std::optional<struct stat> old;
};

std::optional<std::string> read_link(int folder, const std::string& name, off_t size_hint) {
    std::string to(static_cast<std::size_t>(size_hint > 0 ? size_hint : 255) + 1, '\0');
    for (int i = 0; i < 8; ++i) {
        const ssize_t n = ::readlinkat(folder, name.c_str(), to.data(), to.size());
        if (n < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(n) < to.size()) {
            to.resize(static_cast<std::size_t>(n));
            return to;
        }
        to.resize(to.size() * 2); // the link was changed to a longer one meanwhile
    }
    return std::nullopt;
}

// Whether this process may follow a symlink of this owner. Another user's link in a
// shared folder (a 1777 one like /tmp) could point a root run at any file on the system;
// the kernel's protected_symlinks never sees it, since the program reads the link itself.
bool trusted_owner(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

// Follows the settings file's name through trusted symlinks to the regular file (or the
// free name) a save replaces. Nothing for a link of someone else's, a loop, or anything
// at the end that is not a regular file.
bool resolve(Target& t) {
    for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
        struct stat st {};
        if (::fstatat(t.folder.get(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            t.old.reset();
            return errno == ENOENT; // a free name: the save creates the file
        }
        if (S_ISREG(st.st_mode)) {
            t.old = st;
            return true;
        }
        if (!S_ISLNK(st.st_mode) || !trusted_owner(st.st_uid))
            return false;
        const std::optional<std::string> to = read_link(t.folder.get(), t.name, st.st_size);
        if (!to || to->empty())
            return false;
        const std::size_t slash = to->rfind('/');
        if (slash == std::string::npos) {
            t.name = *to; // a name in the same folder
            continue;
        }
        const std::string folder = slash == 0 ? std::string("/") : to->substr(0, slash);
        t.name = to->substr(slash + 1);
        if (t.name.empty())
            return false; // "name/" names a folder
        const int next = ::openat(t.folder.get(), folder.c_str(), FOLDER_FLAGS);
        if (next < 0)
            return false;
        t.folder.reset(next);
    }
    return false;
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The new file takes the owner, group and mode of the one it replaces, wherever this
// process may give them: one run as root leaves its user's file the user's. Where it
// may not (another user's file), the save goes ahead as it is.
void keep_ownership(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// How writing the text to a new file of the target's folder went.
enum class Written { Done, NoNewFile, Failed };

// A name for the new file beside the one it replaces; the caller creates it exclusively.
std::string temp_name_for(const std::string& name, unsigned attempt) {
    const auto now = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%06llx",
                  (now ^ (static_cast<unsigned long long>(::getpid()) << 20) ^ attempt * 7919u) &
                      0xffffffu);
    return name + suffix;
}

// The text in a new named file, its name in temp_name.
Written write_named_temp(const Target& t, const std::string& text, std::string& temp_name) {
    int fd = -1;
    for (unsigned attempt = 0; attempt < TEMP_NAME_TRIES && fd < 0; ++attempt) {
        temp_name = temp_name_for(t.name, attempt);
        fd = ::openat(t.folder.get(), temp_name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return Written::NoNewFile;
    }
    if (fd < 0)
        return Written::NoNewFile;
    if (t.old)
        keep_ownership(fd, *t.old);
    const bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlinkat(t.folder.get(), temp_name.c_str(), 0);
        return Written::Failed;
    }
    return Written::Done;
}

#ifdef O_TMPFILE
// On Linux the text is written to a file without a name first, which a crash leaves
// nowhere; it gets its name only once whole. Nothing where the file system or a missing
// /proc does not allow it.
std::optional<Written> write_unnamed_temp(const Target& t, const std::string& text,
                                          std::string& temp_name) {
    const int fd = ::openat(t.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    if (t.old)
        keep_ownership(fd, *t.old);
    if (!write_all(fd, text) || ::fsync(fd) != 0) {
        ::close(fd);
        return Written::Failed;
    }
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    for (unsigned attempt = 0; attempt < TEMP_NAME_TRIES; ++attempt) {
        temp_name = temp_name_for(t.name, attempt);
        if (::linkat(AT_FDCWD, self, t.folder.get(), temp_name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            ::close(fd);
            return Written::Done;
        }
        if (errno != EEXIST)
            break;
    }
    ::close(fd);
    return std::nullopt;
}
#endif

Written write_temp(const Target& t, const std::string& text, std::string& temp_name) {
#ifdef O_TMPFILE
    if (const std::optional<Written> w = write_unnamed_temp(t, text, temp_name))
        return *w;
#endif
    return write_named_temp(t, text, temp_name);
}

// Where the folder takes no new file, an existing regular file is rewritten in place;
// the name was resolved already, so a symlink put there since is not followed.
bool write_in_place(const Target& t, const std::string& text) {
    if (!t.old)
        return false;
    const int fd = ::openat(t.folder.get(), t.name.c_str(),
                            O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0 &&
                    write_all(fd, text);
    ::close(fd);
    return ok;
}

} // namespace

bool save_settings_file(const std::string& text) {
    Target t{Fd(AT_FDCWD), CONFIG_FILE, std::nullopt};
    if (!resolve(t))
        return false;
    std::string temp_name;
    switch (write_temp(t, text, temp_name)) {
    case Written::Failed:
        return false; // a full disk: the old file stays whole
    case Written::NoNewFile:
        return write_in_place(t, text);
    case Written::Done:
        break;
    }
    if (::renameat(t.folder.get(), temp_name.c_str(), t.folder.get(), t.name.c_str()) == 0)
        return true;
    ::unlinkat(t.folder.get(), temp_name.c_str(), 0);
    return write_in_place(t, text);
}
#endif
