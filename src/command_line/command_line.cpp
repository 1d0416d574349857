// The answers to --help and --version, given without a display.
#include "command_line/command_line.h"

#include <cstring>

#ifndef KELO_VERSION
#define KELO_VERSION "unknown"
#endif

namespace {
const char* const USAGE = "Usage: kelo-timing [--help | --version]\n"
                          "Large-digit clock, timer, stopwatch, alarm, pomodoro and interval "
                          "trainer.\n"
                          "\n"
                          "Keys: Space start or pause (stops a ringing alarm), Left and Right "
                          "change the mode,\n"
                          "S opens or closes the settings, F full screen, Escape closes the "
                          "settings or leaves full screen.\n"
                          "\n"
                          "  --help     print this text and exit\n"
                          "  --version  print the version and exit\n";
} // namespace

std::optional<EarlyAnswer> early_answer(int argc, const char* const* argv) {
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return EarlyAnswer{USAGE, 0};
        if (std::strcmp(argv[i], "--version") == 0)
            return EarlyAnswer{std::string("kelo-timing ") + KELO_VERSION + "\n", 0};
    }
    return std::nullopt;
}
