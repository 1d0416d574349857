// Closing the window while the alarm melody is in the middle of a note ends the
// process: a child program plays the melody into a pipe that this test stops reading.
#include <gtest/gtest.h>

#if defined(KELO_SOUND_CLOSE_CHILD)
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int TIMEOUT_MS = 60'000;        // generous: a start-up and an exit take far less
constexpr std::size_t FIRST_BYTES = 9600; // 0.1 s of the first note at 48 kHz, 16 bit

struct Child {
    pid_t pid = -1;
    int in = -1;  // its standard input
    int out = -1; // its standard output, closed when it ends
    ~Child() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (in >= 0)
            close(in);
        if (out >= 0)
            close(out);
    }
};

bool spawn_child(Child& c, const std::string& fifo) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::string path = KELO_SOUND_CLOSE_CHILD;
    std::vector<char*> argv = {path.data(), const_cast<char*>(fifo.c_str()), nullptr};
    const int rc = posix_spawn(&c.pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    c.in = to_child[1];
    c.out = from_child[0];
    return rc == 0;
}

TEST(ClosingWhileTheMelodyPlays, EndsTheProcessInTheMiddleOfANote) {
    const std::string fifo =
        (std::filesystem::current_path() / ("melody_" + std::to_string(getpid()) + ".fifo"))
            .string();
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Our own writer keeps the pipe from reporting a hang-up between the child's opens.
    const int keep = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(keep, 0);
    // A small pipe: the child's note fills it at once and then blocks in its write.
    fcntl(reader, F_SETPIPE_SZ, 4096);

    Child child;
    ASSERT_TRUE(spawn_child(child, fifo));

    // The first tenth of a second of the first note.
    std::vector<std::int16_t> samples;
    std::vector<char> bytes;
    while (bytes.size() < FIRST_BYTES) {
        pollfd p{reader, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, TIMEOUT_MS), 1) << "the melody never reached the device";
        char buf[4096];
        const ssize_t n = read(reader, buf, std::min(sizeof buf, FIRST_BYTES - bytes.size()));
        ASSERT_GT(n, 0);
        bytes.insert(bytes.end(), buf, buf + n);
    }
    int crossings = 0;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        auto at = [&](std::size_t k) {
            return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[k]) |
                                             (static_cast<unsigned char>(bytes[k + 1]) << 8));
        };
        if ((at(i - 2) < 0) != (at(i) < 0))
            ++crossings;
    }
    // 294 Hz, the melody's first note (29 cycles in 0.1 s).
    EXPECT_NEAR(crossings / 2.0 / 0.1, 294, 15);

    // The note holds 33600 bytes: its thread now sits in the middle of it, blocked on
    // the full pipe. Close the window.
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(write(child.in, "close\n", 6), 6);
    pollfd p{child.out, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, TIMEOUT_MS), 1) << "the program did not end";
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
    child.pid = -1;
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Reported, not judged: speed belongs to the benchmarks.
    std::printf("close to exit with the melody mid-note: %.1f ms\n", ms);
    ::testing::Test::RecordProperty("close_to_exit_ms", std::to_string(ms));

    close(keep);
    close(reader);
    unlink(fifo.c_str());
}

} // namespace

#else

TEST(ClosingWhileTheMelodyPlays, NeedsAlsa) {
    GTEST_SKIP() << "this build has no ALSA";
}

#endif
