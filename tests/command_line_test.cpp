// --help and --version are answered before Qt starts; any other command line goes on.
#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a program name in front as argv[0], so a case lists just what a user would type and an
// empty case still gives an argc of 1. The vector is taken by value, so the insert leaves the
// table's lists unchanged.
std::optional<EarlyAnswer> answer(std::vector<const char*> args) {
    args.insert(args.begin(), "kelo-timing");
    // No closing nullptr is appended, so argc is the only bound on the array.
    return early_answer(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, HelpAndVersionAreAnsweredAndTheRestGoesOn) {
    struct Case {
        std::vector<const char*> args;
        const char* starts_with; // nullptr: no answer, the program starts
    } cases[] = {
        {{"--version"}, "kelo-timing 1.0\n"},
        {{"--help"}, "Usage: kelo-timing"},
        {{"-platform", "offscreen", "--version"}, "kelo-timing 1.0\n"},
        {{"--version", "--help"}, "kelo-timing 1.0\n"},
        {{}, nullptr},
        {{"-platform", "xcb"}, nullptr},
        {{"--helpme"}, nullptr},
        {{"-version"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        const auto got = answer(c.args);
        if (!c.starts_with) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->exit_code, 0);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(got->text.rfind(c.starts_with, 0), 0u) << got->text;
    }
    EXPECT_EQ(answer({"--version"})->text, "kelo-timing 1.0\n");
    const std::string help = answer({"--help"})->text;
    for (const char* word : {"--help", "--version", "Space", "Escape"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

} // namespace
