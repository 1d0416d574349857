// What stands at the settings file's name from outside the program: a FIFO, a device
// node, a symlink, another user's file. Only a regular file is read or replaced, and a
// replaced file keeps its owner, group and mode wherever the process may give them.
#include "harness/app_fixture.h"
#include "persistence/settings_file.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class SpecialFiles : public AppFixture {
  protected:
    std::string path(const char* name) const {
        return QDir(dir.path()).filePath(name).toStdString();
    }
    struct stat status(const char* name, bool follow = true) const {
        struct stat st {};
        const std::string p = path(name);
        EXPECT_EQ(follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st), 0) << name;
        return st;
    }
    // The settings file's name as a symlink to target (a name in the folder).
    void link_config_to(const char* target) {
        ASSERT_EQ(::symlink(target, path(CONFIG_FILE).c_str()), 0);
    }
    // A save the user makes: the 24-hour check box in the panel.
    void save_a_change() {
        set_24_hour(!a().settings().is_24hr);
        advance(100);
    }
    std::string read(const char* name) const {
        QFile f(QString::fromStdString(path(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
};

// A FIFO at the name, or behind a symlink: never written through, never replaced, and
// the close does not wait on it.
TEST_F(SpecialFiles, AFifoIsLeftAlone) {
    for (const bool through_link : {false, true}) {
        SCOPED_TRACE(through_link ? "behind a symlink" : "at the name");
        start();
        // Made after the start, so that a load that would wait for a writer cannot
        // hang this test; the real program's start is tested on a real display.
        const char* fifo = through_link ? "pipe" : CONFIG_FILE;
        ASSERT_EQ(::mkfifo(path(fifo).c_str(), 0644), 0);
        if (through_link)
            link_config_to("pipe");
        save_a_change();
        close_app();
        EXPECT_TRUE(S_ISFIFO(status(CONFIG_FILE).st_mode));
        if (through_link)
            EXPECT_TRUE(S_ISLNK(status(CONFIG_FILE, false).st_mode));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
                  through_link ? 2 : 1);
        app.reset();
        delete window;
        window = nullptr;
        QFile::remove(QString::fromStdString(path(CONFIG_FILE)));
        QFile::remove(QString::fromStdString(path("pipe")));
    }
}

// Run as root, a symlink to a device node: it is read as a file that cannot be opened
// and survives every save, the same node.
TEST_F(SpecialFiles, ADeviceNodeBehindASymlinkSurvivesTheSaves) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    // The null device's numbers: nothing is lost if it is ever opened.
    ASSERT_EQ(::mknod(path("node").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    link_config_to("node");
    start();
    EXPECT_EQ(a().settings(), PersistedSettings{});
    save_a_change();
    close_app();
    const struct stat st = status(CONFIG_FILE);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
    EXPECT_TRUE(S_ISLNK(status(CONFIG_FILE, false).st_mode));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2);
}

// A symlink to a regular file is read and written through; the link stays.
TEST_F(SpecialFiles, ASymlinkToARegularFileIsWrittenThrough) {
    write_config("{}");
    ASSERT_EQ(::rename(path(CONFIG_FILE).c_str(), path("real.json").c_str()), 0);
    link_config_to("real.json");
    start();
    a().update_spacing(13);
    close_app();
    EXPECT_TRUE(S_ISLNK(status(CONFIG_FILE, false).st_mode));
    const std::string saved = read("real.json");
    EXPECT_NE(saved.find("\"h_spacing\": 13"), std::string::npos) << saved;
}

// Run as root in another user's folder, the new file is still that user's, with the
// mode it had (0444 included), so that user's later saves are not refused.
TEST_F(SpecialFiles, ARootRunKeepsTheUsersOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file away needs root";
    struct Case {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    } cases[] = {{65534, 65534, 0444}, {65534, 0, 0600}, {1234, 4321, 0640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        write_config("{}");
        ASSERT_EQ(::chown(path(CONFIG_FILE).c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(path(CONFIG_FILE).c_str(), c.mode), 0);
        start();
        a().update_spacing(14);
        close_app();
        const struct stat st = status(CONFIG_FILE);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_NE(read(CONFIG_FILE).find("\"h_spacing\": 14"), std::string::npos);
        app.reset();
        delete window;
        window = nullptr;
        QFile::remove(QString::fromStdString(path(CONFIG_FILE)));
    }
}

// Makes a symlink as another user (nobody), as someone sharing a 1777 folder would.
void symlink_as_nobody(const std::string& target, const std::string& link) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                        ::symlink(target.c_str(), link.c_str()) == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "nobody could not link";
}

// Run as root in a folder anyone may write to, another user's symlink at the settings
// file's name is never followed: what it names stays as it was, a dangling one creates
// nothing, the link stays, and the settings stay in memory.
TEST_F(SpecialFiles, AnotherUsersSymlinkIsNeverWrittenThrough) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user's needs root to plant";
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 01777), 0);
    ASSERT_EQ(::mkdir(path("rootonly").c_str(), 0700), 0);
    const std::string victim = path("rootonly/victim.txt");
    const std::string secret = "root's own words\n";
    struct Case {
        const char* what;
        std::string target;
        bool target_exists;
    } cases[] = {
        {"a link to root's file", victim, true},
        {"a dangling link", path("rootonly/new.txt"), false},
        {"a relative link to root's file", "rootonly/victim.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(QString::fromStdString(victim));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(secret.data(), static_cast<qint64>(secret.size()));
        }
        ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
        ASSERT_NO_FATAL_FAILURE(symlink_as_nobody(c.target, path(CONFIG_FILE)));
        start();
        const bool before = a().settings().is_24hr;
        save_a_change();
        EXPECT_NE(a().settings().is_24hr, before); // the change itself stays in memory
        close_app();
        EXPECT_EQ(read("rootonly/victim.txt"), secret);
        const struct stat v = status("rootonly/victim.txt");
        EXPECT_EQ(v.st_mode & 07777, 0600u);
        EXPECT_EQ(v.st_uid, 0u);
        EXPECT_EQ(
            QDir(QString::fromStdString(path("rootonly")))
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList{"victim.txt"});
        const struct stat l = status(CONFIG_FILE, false);
        EXPECT_TRUE(S_ISLNK(l.st_mode));
        EXPECT_EQ(l.st_uid, 65534u);
        char to[4096] = {};
        EXPECT_EQ(::readlink(path(CONFIG_FILE).c_str(), to, sizeof to - 1),
                  static_cast<ssize_t>(c.target.size()));
        EXPECT_EQ(std::string(to), c.target);
        // Nothing new beside the link either.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 1);
        app.reset();
        delete window;
        window = nullptr;
        ASSERT_EQ(::unlink(path(CONFIG_FILE).c_str()), 0);
    }
}

// Working folders near and past the longest absolute path the system takes: saves land
// (the settings file there is replaced, or made), and the next run reads them.
TEST_F(SpecialFiles, SavesLandInFoldersOfAnyLength) {
    for (const std::size_t length : {4'060u, 4'084u, 4'094u, 6'000u}) {
        for (const bool had_file : {true, false}) {
            SCOPED_TRACE(std::to_string(length) + (had_file ? " with a file" : " without"));
            // Folders of at most 200 characters, the last one making up the length.
            std::vector<std::string> levels;
            for (std::size_t at = dir.path().size(); at < length;) {
                const std::size_t n = std::min<std::size_t>(200, length - at - 1);
                ASSERT_GT(n, 0u);
                levels.emplace_back(n, static_cast<char>('a' + levels.size() % 26));
                at += n + 1;
            }
            for (const std::string& level : levels) {
                ASSERT_EQ(::mkdir(level.c_str(), 0755), 0) << errno;
                ASSERT_EQ(::chdir(level.c_str()), 0);
            }
            if (had_file) {
                const std::string old = "{\"h_spacing\": 3}";
                const int fd = ::open(CONFIG_FILE, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, old.data(), old.size()), static_cast<ssize_t>(old.size()));
                ::close(fd);
            }
            start();
            EXPECT_EQ(a().settings().h_spacing, had_file ? 3 : 8);
            a().update_spacing(17);
            advance(100);
            close_app();
            std::string saved;
            const int fd = ::open(CONFIG_FILE, O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0) << "no settings file was saved";
            char buf[4096];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                saved.append(buf, static_cast<std::size_t>(n));
            ::close(fd);
            EXPECT_NE(saved.find("\"h_spacing\": 17"), std::string::npos) << saved;
            app.reset();
            delete window;
            window = nullptr;
            ASSERT_EQ(::unlink(CONFIG_FILE), 0);
            for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
                ASSERT_EQ(::chdir(".."), 0);
                ASSERT_EQ(::rmdir(it->c_str()), 0);
            }
        }
    }
}

} // namespace
