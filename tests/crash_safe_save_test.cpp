// Saving is crash-safe: a child process saving in a loop is killed at random moments
// and the settings file is always whole and one of the states saved; a full disk or a
// folder without write permission leaves the program running with its settings.
#include "persistence/settings_file.h"
#include "reliability/saved_states.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Generous: a child under a sanitizer on a loaded machine starts slowly. Only a hung
// child ever waits this long.
constexpr int CHILD_TIMEOUT_MS = 120'000;

// A child process with a pipe to its stdin and one from its stdout.
class Child {
  public:
    Child(const std::vector<std::string>& args, const QString& cwd) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.toLocal8Bit().constData());
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> argv;
        std::vector<std::string> all{KELO_SAVE_CHILD};
        all.insert(all.end(), args.begin(), args.end());
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        _to = in[1];
        _from = out[0];
    }
    ~Child() {
        if (_pid > 0 && !_reaped) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_to >= 0)
            ::close(_to);
        if (_from >= 0)
            ::close(_from);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return _pid > 0; }

    // The next line, or nothing at end of output or at the deadline.
    std::optional<std::string> line(Clock::time_point deadline) {
        for (;;) {
            const auto nl = _buf.find('\n');
            if (nl != std::string::npos) {
                std::string l = _buf.substr(0, nl);
                _buf.erase(0, nl + 1);
                return l;
            }
            if (_eof || !pump(deadline))
                return std::nullopt;
        }
    }
    std::optional<std::string> line() { return line(timeout()); }

    void say(const char* text) {
        const std::size_t n = std::strlen(text);
        ASSERT_EQ(::write(_to, text, n), static_cast<ssize_t>(n));
    }

    void kill() { ::kill(_pid, SIGKILL); }

    // Waits for the child to end, killing it if it has not closed its output by the
    // timeout, and returns its wait status.
    int wait() {
        const auto deadline = timeout();
        while (!_eof && pump(deadline)) {
        }
        if (!_eof)
            ::kill(_pid, SIGKILL);
        int status = 0;
        while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
        _reaped = true;
        return status;
    }

  private:
    static Clock::time_point timeout() {
        return Clock::now() + std::chrono::milliseconds(CHILD_TIMEOUT_MS);
    }

    // Reads what the child has written, waiting for it until the deadline; false at
    // the deadline.
    bool pump(Clock::time_point deadline) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{_from, POLLIN, 0};
            const timespec ts{static_cast<time_t>(left.count() / 1'000'000'000),
                              static_cast<long>(left.count() % 1'000'000'000)};
            const int r = ::ppoll(&p, 1, &ts, nullptr);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = ::read(_from, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _eof = true;
            else
                _buf.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
    }

    pid_t _pid = -1;
    int _to = -1, _from = -1;
    std::string _buf;
    bool _eof = false;
    bool _reaped = false;
};

std::string read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

void write_file(const QString& path, const std::string& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text.data(), static_cast<qint64>(text.size())),
              static_cast<qint64>(text.size()));
}

using Names = std::vector<std::string>;
const Names ONLY_THE_FILE{CONFIG_FILE};

Names files_in(const QString& dir) {
    Names out;
    for (const QString& n :
         QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        out.push_back(n.toStdString());
    return out;
}

std::string state_text(std::int64_t k) {
    return settings_to_json(saved_state(k));
}

std::string describe(int status) {
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

void expect_ready(Child& c) {
    const auto l = c.line();
    if (l && *l == "ready")
        return;
    const std::string said = l.value_or("(nothing)");
    FAIL() << "the child said " << said << " and ended with " << describe(c.wait());
}

// Runs `count` to the end: a clean run that saves n states and exits.
void clean_run(const QString& dir, std::int64_t first, std::int64_t n, std::int64_t expect) {
    Child c({"count", std::to_string(first), std::to_string(n), std::to_string(expect)}, dir);
    ASSERT_TRUE(c.started());
    std::vector<std::string> lines;
    while (auto l = c.line())
        lines.push_back(*l);
    const int status = c.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ok");
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(n) + 2); // ready, n saves, ok
}

TEST(CrashSafeSave, KilledAtRandomMomentsTheFileIsAlwaysASavedState) {
    constexpr int KILLS = 600;
    const char* seed_env = std::getenv("KELO_TEST_SEED");
    const std::uint64_t seed = seed_env ? std::strtoull(seed_env, nullptr, 10) : 20260314;
    SCOPED_TRACE("KELO_TEST_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path();
    const QString file = QDir(dir).filePath(CONFIG_FILE);

    std::optional<std::int64_t> on_disk; // the state the file holds; none: no file yet
    std::int64_t first = 0;
    int inside_a_save = 0, temp_left = 0, reported_saves = 0;
    // How long one save takes, learnt as the run goes, to spread the kills over it.
    // It only places the kills; nothing is asserted about it.
    double save_us = 300.0;

    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", first state " + std::to_string(first));
        Child c({"loop", std::to_string(first), std::to_string(on_disk.value_or(-1))}, dir);
        ASSERT_TRUE(c.started());
        ASSERT_NO_FATAL_FAILURE(expect_ready(c));

        // What the child said: the last save it began and the last it finished.
        std::optional<std::int64_t> saving, saved;
        Clock::time_point saving_since{};
        std::string other;
        auto take = [&](const std::string& l) {
            if (l.rfind("saving ", 0) == 0) {
                saving = std::stoll(l.substr(7));
                saving_since = Clock::now();
            } else if (l.rfind("saved ", 0) == 0) {
                saved = std::stoll(l.substr(6));
                const double us =
                    std::chrono::duration<double, std::micro>(Clock::now() - saving_since).count();
                save_us = 0.9 * save_us + 0.1 * us;
            } else {
                other += l + "\n";
            }
        };

        // Mostly within a save, after a few whole ones; now and then at any moment
        // after start-up.
        Clock::time_point kill_at;
        if (rng() % 8 == 0) {
            kill_at = Clock::now() + std::chrono::microseconds(rng() % 3000);
        } else {
            const int saves_first = static_cast<int>(rng() % 4);
            for (;;) {
                const auto l = c.line();
                ASSERT_TRUE(l) << "the child went silent\n" << other;
                take(*l);
                if (l->rfind("saving ", 0) == 0 && *saving - first >= saves_first)
                    break;
            }
            kill_at =
                saving_since + std::chrono::microseconds(static_cast<long>(
                                   std::uniform_real_distribution<double>(0, 1.2)(rng) * save_us));
        }
        while (auto l = c.line(kill_at))
            take(*l);
        c.kill();
        while (auto l = c.line()) // whatever it wrote before dying
            take(*l);
        const int status = c.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << describe(status) << "\n"
                                                                        << other;
        ASSERT_EQ(other, "");

        // A save killed between naming its new file and putting it in place.
        for (const std::string& name : files_in(dir)) {
            if (name == CONFIG_FILE)
                continue;
            ASSERT_EQ(name.rfind(std::string(CONFIG_FILE) + ".", 0), 0u) << name;
            ++temp_left;
            ASSERT_TRUE(QFile::remove(QDir(dir).filePath(QString::fromStdString(name))));
        }

        // Each line is written before the step it announces: after "saved k" the file
        // is k; after "saving k" it is k or what was there before k.
        std::vector<std::optional<std::int64_t>> allowed;
        if (saving && saving != saved) {
            ++inside_a_save;
            allowed = {*saving == first ? on_disk : std::optional(*saving - 1), *saving};
        } else {
            allowed = {saved ? saved : on_disk};
        }
        std::optional<std::int64_t> found;
        bool matched = false;
        const bool exists = QFile::exists(file);
        const std::string text = exists ? read_file(file) : std::string();
        if (exists) {
            const auto doc = nlohmann::json::parse(text, nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << "not JSON after a kill:\n" << text;
            ASSERT_TRUE(doc.is_object()) << text;
            PersistedSettings loaded;
            ASSERT_TRUE(apply_settings_json(text, loaded));
        }
        for (const auto& k : allowed) {
            if (!k && !exists)
                matched = true;
            if (k && exists && text == state_text(*k)) {
                matched = true;
                found = k;
            }
        }
        ASSERT_TRUE(matched) << "after saving " << saving.value_or(-1) << ", saved "
                             << saved.value_or(-1) << ", the file "
                             << (exists ? "holds none of the states allowed:\n" + text
                                        : std::string("is missing"));
        on_disk = found;
        if (saved)
            reported_saves += static_cast<int>(*saved - first + 1);
        first = saving ? *saving + 1 : first;
    }

    // A clean run afterwards leaves the settings file and nothing else.
    clean_run(dir, first, 25, on_disk.value_or(-1));
    EXPECT_EQ(read_file(file), state_text(first + 24));
    EXPECT_EQ(files_in(dir), ONLY_THE_FILE);

    std::printf("crash-safe saves: %d kills survived, %d of them inside a save (%d left a "
                "temporary file), over %d finished saves\n",
                KILLS, inside_a_save, temp_left, reported_saves);
    RecordProperty("kills", KILLS);
    RecordProperty("kills_inside_a_save", inside_a_save);
}

TEST(CrashSafeSave, CleanSavesLeaveNoTemporaryFile) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    clean_run(tmp.path(), 100, 40, -1);
    EXPECT_EQ(read_file(QDir(tmp.path()).filePath(CONFIG_FILE)), state_text(139));
    EXPECT_EQ(files_in(tmp.path()), ONLY_THE_FILE);
    // The next run reads what the last one saved (the child checks it loaded 139).
    clean_run(tmp.path(), 200, 1, 139);
    EXPECT_EQ(files_in(tmp.path()), ONLY_THE_FILE);
}

// Runs a child whose program saves a change once while it cannot write, waits for it to have
// tried, checks the directory, lets it go on and close, and checks again.
void failing_save(const std::vector<std::string>& args, const QString& dir,
                  const std::optional<std::string>& want_after) {
    Child c(args, dir);
    ASSERT_TRUE(c.started());
    ASSERT_NO_FATAL_FAILURE(expect_ready(c));
    ASSERT_EQ(c.line().value_or("(nothing)"), "saved-once");
    const QString file = QDir(dir).filePath(CONFIG_FILE);
    if (want_after) {
        EXPECT_EQ(read_file(file), *want_after);
        EXPECT_EQ(files_in(dir), ONLY_THE_FILE);
    } else {
        EXPECT_EQ(files_in(dir), Names{});
    }
    c.say("go\n");
    const auto last = c.line();
    const int status = c.wait();
    // "ok": the settings stayed in memory, the clock went on ticking, the window
    // closed normally.
    EXPECT_EQ(last.value_or("(nothing)"), "ok");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
}

TEST(CrashSafeSave, AFullDiskKeepsTheOldFileWholeAndTheSettingsInMemory) {
    for (const bool had_file : {true, false}) {
        SCOPED_TRACE(had_file ? "with a file" : "without a file");
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString file = QDir(tmp.path()).filePath(CONFIG_FILE);
        if (had_file)
            write_file(file, state_text(7));
        failing_save({"full-disk", "8", had_file ? "7" : "-1"}, tmp.path(),
                     had_file ? std::optional(state_text(7)) : std::nullopt);
        // With room again the save on closing went through: the state it started with,
        // with the spacing the slider moved to.
        EXPECT_EQ(read_file(file), settings_to_json(respaced(had_file ? 7 : -1, 8)));
        EXPECT_EQ(files_in(tmp.path()), ONLY_THE_FILE);
    }
}

TEST(CrashSafeSave, AFolderWithoutWritePermission) {
    // The child runs as nobody when we are root, as in CI, where permissions would
    // not bind; the folder and file then belong to nobody.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        bool has_file;
        mode_t file_mode;
        bool written_in_place;
    } cases[] = {
        {"no file yet: nothing can be created", false, 0, false},
        {"a read-only file: nothing changes", true, 0444, false},
        {"a writable file: it is rewritten in place", true, 0644, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        ASSERT_EQ(::chmod(tmp.path().toLocal8Bit().constData(), 0755), 0);
        const QString dir = QDir(tmp.path()).filePath("locked");
        ASSERT_TRUE(QDir().mkdir(dir));
        const QString file = QDir(dir).filePath(CONFIG_FILE);
        const QByteArray dir_path = dir.toLocal8Bit(), file_path = file.toLocal8Bit();
        if (c.has_file) {
            write_file(file, state_text(3));
            ASSERT_EQ(::chmod(file_path.constData(), c.file_mode), 0);
            if (root)
                ASSERT_EQ(::chown(file_path.constData(), 65534, 65534), 0);
        }
        if (root)
            ASSERT_EQ(::chown(dir_path.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(dir_path.constData(), 0555), 0);

        std::optional<std::string> want;
        if (c.has_file)
            want = c.written_in_place ? settings_to_json(respaced(3, 4)) : state_text(3);
        failing_save({"unwritable", "4", c.has_file ? "3" : "-1"}, dir, want);
        if (want)
            EXPECT_EQ(read_file(file), *want);
        else
            EXPECT_FALSE(QFile::exists(file));
        ASSERT_EQ(::chmod(dir_path.constData(), 0755), 0); // so it can be removed
    }
}

} // namespace
