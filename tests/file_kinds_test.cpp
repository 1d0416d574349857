// What stands at the settings file's name from outside the program: a FIFO, a device
// node, a symlink, another user's file. Only a regular file is read or replaced, and a
// replaced file keeps its owner, group and mode wherever the process may give them.
#include "harness/app_fixture.h"
#include "persistence/settings_file.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
    // A save the user makes: the 24-hour check box's field, then the save.
    void save_a_change() {
        a().is_24hr = !a().is_24hr;
        a().save_config();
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
    EXPECT_EQ(static_cast<PersistedSettings&>(a()), PersistedSettings{});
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

} // namespace
