// The two options answered before Qt starts: --help and --version.
#pragma once

#include <optional>
#include <string>

struct EarlyAnswer {
    std::string text; // for standard output
    int exit_code = 0;
};

// The answer to the first --help or --version among the arguments; nothing for any
// other command line, which Qt and the program take as before.
std::optional<EarlyAnswer> early_answer(int argc, const char* const* argv);
