// Child process of the crash-safe save test. The saves of numbered settings states go
// through the settings file's own reading and writing in the working directory; the
// failing saves are made by the real application object on virtual time, as the
// spacing slider makes them.
//
//   save_child loop <first> <expect>       saves first, first+1, ... until killed
//   save_child count <first> <n> <expect>  saves n states, exits 0
//   save_child full-disk <k> <expect>      the program moves the spacing with the file
//                                          size limited to 64 bytes, then closes with the
//                                          limit lifted
//   save_child unwritable <k> <expect>     the same without the right to write (as
//                                          nobody when started as root)
//
// <expect> is the state the settings file holds at start (-1: none, the defaults); the
// child checks that it loaded exactly that. Progress goes to stdout one line at a time:
// "ready", "saving <k>" and "saved <k>" around each save of the loop, "saved <k>"
// after each of count's, "saved-once" (then it waits for "go" on stdin), "ok", or
// "fail <why>" before a non-zero exit.
#include "harness/virtual_app.h"
#include "persistence/settings_store.h"
#include "reliability/saved_states.h"

#include <QLabel>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::int64_t MAX_LOOP_SAVES = 10'000'000; // an orphaned child still ends

void say(const std::string& line) {
    const std::string out = line + "\n";
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::_Exit(4); // the parent is gone
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void fail(const std::string& why) {
    say("fail " + why);
    std::_Exit(1);
}

// Blocks until the parent has looked at the directory and writes "go".
void wait_for_go() {
    char buf[8];
    std::size_t got = 0;
    while (got < 3) {
        const ssize_t n = ::read(STDIN_FILENO, buf + got, 3 - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("no go from the parent");
        got += static_cast<std::size_t>(n);
    }
    if (std::memcmp(buf, "go\n", 3) != 0)
        fail("unexpected word from the parent");
}

std::string shown_digits(const ClockApp& app) {
    std::string out;
    for (QLabel* l : app.digit_row().labels())
        if (!l->isHidden())
            out += l->text().toStdString();
    return out;
}

// As root the directory's permissions do not bind; become nobody so they do.
void drop_privileges() {
    if (::geteuid() != 0)
        return;
    const gid_t nobody_gid = 65534;
    const uid_t nobody_uid = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody_gid) != 0 || ::setuid(nobody_uid) != 0)
        fail(std::string("cannot drop privileges: ") + std::strerror(errno));
    if (::setuid(0) == 0)
        fail("privileges came back");
    // Changing users makes the process undumpable; a leak checker that attaches to
    // its own threads needs it dumpable again.
    ::prctl(PR_SET_DUMPABLE, 1);
}

PersistedSettings started_with(std::int64_t expect) {
    return expect < 0 ? PersistedSettings{} : saved_state(expect);
}

// The numbered states, saved as the program saves its settings.
struct Saver {
    explicit Saver(std::int64_t expect) {
        PersistedSettings loaded;
        read_settings_file(loaded);
        if (!(loaded == started_with(expect)))
            fail("loaded settings differ from state " + std::to_string(expect));
    }
    void save(std::int64_t k) { write_settings_file(saved_state(k)); }
};

struct Child : VirtualApp {
    explicit Child(std::int64_t expect) : _expect(expect) {
        if (!(app->settings() == started_with(expect)))
            fail("loaded settings differ from state " + std::to_string(expect));
    }

    // The spacing slider's change, saved at once.
    void change_spacing(std::int64_t k) {
        app->update_spacing(static_cast<int>(changed_spacing(k)));
    }

    // After a save that could not reach the disk: the values stay in memory and the
    // clock goes on; closing (which saves again) ends the run normally.
    void keep_running_then_close(std::int64_t k) {
        if (!(app->settings() == respaced(_expect, k)))
            fail("settings in memory changed after a failed save");
        const std::string before = shown_digits(*app);
        scheduler.advance(3000);
        if (app->closed() || shown_digits(*app) == before)
            fail("the clock stopped after a failed save");
        if (!(app->settings() == respaced(_expect, k)))
            fail("settings in memory changed while running");
        window->close();
        VirtualScheduler::flush_qt_events();
        if (!app->closed())
            fail("the window did not close");
    }

  private:
    std::int64_t _expect;
};

std::int64_t arg(char** argv, int i) {
    return std::strtoll(argv[i], nullptr, 10);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const std::string mode = argv[1];
    if (mode == "unwritable")
        drop_privileges();
    if (mode == "full-disk")
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qt_argc = 1;
    RoutingApplication qt(qt_argc, argv);

    if (mode == "loop") {
        Saver c(arg(argv, 3));
        say("ready");
        const std::int64_t first = arg(argv, 2);
        for (std::int64_t k = first; k < first + MAX_LOOP_SAVES; ++k) {
            say("saving " + std::to_string(k));
            c.save(k);
            say("saved " + std::to_string(k));
        }
        return 3;
    }
    if (mode == "count" && argc >= 5) {
        Saver c(arg(argv, 4));
        say("ready");
        const std::int64_t first = arg(argv, 2);
        for (std::int64_t k = first; k < first + arg(argv, 3); ++k) {
            c.save(k);
            say("saved " + std::to_string(k));
        }
        say("ok");
        return 0;
    }
    if (mode == "full-disk" || mode == "unwritable") {
        Child c(arg(argv, 3));
        say("ready");
        const std::int64_t k = arg(argv, 2);
        rlimit old{};
        if (mode == "full-disk") {
            ::getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = 64; // less than any settings file
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                fail("cannot limit the file size");
        }
        c.change_spacing(k);
        say("saved-once");
        wait_for_go();
        if (mode == "full-disk") {
            // Room again: the next save, the one on closing, goes through.
            if (::setrlimit(RLIMIT_FSIZE, &old) != 0)
                fail("cannot lift the file size limit");
        }
        c.keep_running_then_close(k);
        say("ok");
        return 0;
    }
    return 2;
}
