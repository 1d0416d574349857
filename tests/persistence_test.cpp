// The settings file: its exact layout, reading it back, and every kind of bad file.
#include "harness/app_fixture.h"
#include "persistence/settings_file.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Holds the settings text to an exact layout and to strict reading: a broken document is refused
// whole, while a sound one loses just its wrongly typed fields. The SettingsFile tests call
// settings_to_json and apply_settings_json directly on strings. The ConfigTest tests go through
// the running app instead: they put a file in the fixture's directory, start, look at the settings
// and the parts fed by them, close, and read the saved file back. DEFAULT_FILE serves both halves,
// as the text of a default PersistedSettings and as the file left by a run that changed nothing.
const char* const DEFAULT_FILE = R"({
    "is_24hr": false,
    "h_spacing": 8,
    "user_font_size": 72,
    "alarm_hour": 0,
    "alarm_minute": 0,
    "alarm_ampm": "AM",
    "alarm_active": false,
    "alarm_configured": false,
    "hide_btn_state": false,
    "pomodoro_phases": [],
    "pomodoro_configured": false,
    "show_timer_progress": true,
    "show_pomo_progress": true,
    "show_interval_progress": true,
    "timer_duration_seconds": 300,
    "interval_work_seconds": 40,
    "interval_break_seconds": 20,
    "interval_rounds": 8
})";

// Counts newlines and adds one, which is right for text with no newline at its end: DEFAULT_FILE
// has 19 newlines and counts as 20 lines.
std::size_t lines(const std::string& s) {
    return std::count(s.begin(), s.end(), '\n') + 1;
}

TEST(SettingsFile, DefaultLayoutByteForByte) {
    const std::string text = settings_to_json(PersistedSettings{});
    EXPECT_EQ(text, DEFAULT_FILE);
    EXPECT_EQ(lines(text), 20u);
    EXPECT_NE(text.back(), '\n');
}

TEST(SettingsFile, PhasesTakeFourLinesEach) {
    PersistedSettings s;
    s.pomodoro_phases = {{"Work", 1500}, {"Break", 300}};
    s.pomodoro_configured = true;
    const std::string text = settings_to_json(s);
    // The empty list's single line becomes ten, two for the outer brackets and four for each
    // phase, so 20 - 1 + 10 = 29.
    EXPECT_EQ(lines(text), 29u);
    EXPECT_NE(text.find("    \"pomodoro_phases\": [\n        [\n            \"Work\",\n"
                        "            1500\n        ],\n        [\n            \"Break\",\n"
                        "            300\n        ]\n    ],\n"),
              std::string::npos)
        << text;
}

// The raw string hands the escapes to the JSON parser untouched. Reading turns them into UTF-8,
// with the surrogate pair joined into one character; writing must give pure ASCII again.
TEST(SettingsFile, NonAsciiNamesComeBackEscapedInLowerCase) {
    PersistedSettings s;
    ASSERT_TRUE(apply_settings_json(
        R"({"pomodoro_phases": [["Pause caf\u00E9", 60], ["\ud83d\ude00", 5]]})", s));
    ASSERT_EQ(s.pomodoro_phases.size(), 2u);
    EXPECT_EQ(s.pomodoro_phases[0].first, "Pause caf\xc3\xa9");
    const std::string text = settings_to_json(s);
    EXPECT_NE(text.find("\"Pause caf\\u00e9\""), std::string::npos);
    EXPECT_NE(text.find("\"\\ud83d\\ude00\""), std::string::npos);
    // The cast matters where char is signed: a UTF-8 byte would be negative there and pass as
    // below 0x80.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

// A refused document changes nothing, even when a good field stands before the fault, as is_24hr
// does before 1e400. An accepted one skips values of the wrong type or size: 18446744073709551615
// is past the signed 64-bit range, and 72.5 is no integer. A phase list is taken whole or not at
// all, so a bare "Break" also costs the good pair before it.
TEST(SettingsFile, WrongTypesLeaveTheirFieldAlone) {
    struct Case {
        const char* doc;
        bool accepted;
    } cases[] = {
        {"", false},
        {"{", false},
        {"{\"is_24hr\": true", false},
        {"not json", false},
        {"[1, 2, 3]", false},
        {"42", false},
        {R"({"is_24hr": true, "alarm_hour": 1e400})", false}, // not a finite number
        {"{}", true},
        {R"({"is_24hr": "yes", "h_spacing": "8", "user_font_size": 72.5,
             "alarm_hour": 1e300, "alarm_minute": 18446744073709551615,
             "interval_work_seconds": 100000000000000000000000000000,
             "alarm_ampm": 3, "alarm_active": 1, "pomodoro_phases": [["Work", "25"]],
             "timer_duration_seconds": -9223372036854775809, "interval_rounds": null,
             "show_pomo_progress": [], "extra": true})",
         true},
        {R"({"pomodoro_phases": [["Work", 60], "Break"]})", true},
        {R"({"pomodoro_phases": {"Work": 60}})", true},
    };
    for (const auto& c : cases) {
        PersistedSettings s;
        EXPECT_EQ(apply_settings_json(c.doc, s), c.accepted) << c.doc;
        EXPECT_EQ(s, PersistedSettings{}) << c.doc;
    }
}

// Types are checked here but not ranges: a negative spacing and a phase of zero seconds are kept,
// while the string for hide_btn_state is skipped without spoiling its neighbours.
TEST(SettingsFile, WellTypedValuesAreTaken) {
    PersistedSettings s;
    ASSERT_TRUE(apply_settings_json(
        R"({"is_24hr": true, "h_spacing": -3, "timer_duration_seconds": 9223372036854775807,
            "alarm_ampm": "PM", "pomodoro_phases": [["Work", 0]], "hide_btn_state": "x"})",
        s));
    EXPECT_TRUE(s.is_24hr);
    EXPECT_EQ(s.h_spacing, -3);
    EXPECT_EQ(s.timer_duration_seconds, INT64_MAX);
    EXPECT_EQ(s.alarm_ampm, "PM");
    ASSERT_EQ(s.pomodoro_phases.size(), 1u);
    EXPECT_FALSE(s.hide_btn_state);
    // What was taken is written back and reads back the same.
    PersistedSettings again;
    ASSERT_TRUE(apply_settings_json(settings_to_json(s), again));
    EXPECT_EQ(again, s);
}

TEST(SettingsFile, HostileShapesAreRefused) {
    PersistedSettings s;
    // The brackets nest 100000 deep and never close. The answer must be a plain false, not an
    // exhausted stack.
    EXPECT_FALSE(apply_settings_json(std::string(100000, '['), s));
    // Blanks between two braces are valid JSON, so the refusal has to come from the length.
    std::string huge(MAX_CONFIG_BYTES + 10, ' ');
    huge[0] = '{';
    huge[huge.size() - 1] = '}';
    EXPECT_FALSE(apply_settings_json(huge, s));
    EXPECT_EQ(s, PersistedSettings{});
}

class ConfigTest : public AppFixture {};

TEST_F(ConfigTest, CloseInAnEmptyDirectoryWritesTheDefaultFile) {
    start();
    // Starting alone must not create the file; here the save comes with closing.
    EXPECT_FALSE(config_exists());
    close_app();
    EXPECT_EQ(read_config(), DEFAULT_FILE);
    // No temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"kelo_config.json"});
}

TEST_F(ConfigTest, LoadedValuesReachTheFieldsAndDerivedOnes) {
    write_config(R"({"is_24hr": true, "user_font_size": 50, "timer_duration_seconds": 90,
                     "pomodoro_configured": true, "pomodoro_phases": [["Work", 1500], ["Break", 300]],
                     "interval_work_seconds": 30, "hide_btn_state": true})");
    start();
    EXPECT_TRUE(a().settings().is_24hr);
    EXPECT_EQ(a().digit_row().font_size(), 50);
    EXPECT_EQ(a().countdown_timer().remaining_seconds(), 90);
    EXPECT_EQ(a().pomodoro_run().remaining_seconds(), 1500);
    EXPECT_EQ(a().pomodoro_run().phase_index(), 0);
    EXPECT_EQ(a().interval_trainer().remaining_seconds(), 30);
    EXPECT_EQ(digits(), "13:00:00");
    close_app();
    const std::string saved = read_config();
    EXPECT_EQ(lines(saved), 29u);
    EXPECT_NE(saved.find("\"hide_btn_state\": true"), std::string::npos);
}

// The file says configured, but with no phase to show the flag must be false once loaded.
TEST_F(ConfigTest, ConfiguredButEmptySequenceCountsAsUnset) {
    write_config(R"({"pomodoro_configured": true, "pomodoro_phases": []})");
    start();
    EXPECT_FALSE(a().settings().pomodoro_configured);
    a().set_mode(Mode::pomodoro);
    advance(60);
    EXPECT_EQ(status(), "POMODORO: UNCONFIGURED");
}

TEST_F(ConfigTest, BadFilesNeverCrashAndTheNextSaveIsValid) {
    const std::string bad[] = {"",
                               "{\"is_24hr\": tr",
                               "\xff\xfe garbage",
                               "[true]",
                               R"({"is_24hr": "true", "h_spacing": {"deep": [1, 2]}})",
                               std::string(10 * 1024 * 1024, '7')};
    // Each round runs a fresh app in the same directory, and write_config replaces the default
    // file left by the round before.
    for (const std::string& content : bad) {
        write_config(content);
        start();
        EXPECT_EQ(a().settings(), PersistedSettings{});
        advance(100);
        close_app();
        EXPECT_EQ(read_config(), DEFAULT_FILE);
        // The app goes before the window, and the pointer is cleared so that nothing later uses
        // the deleted window.
        app.reset();
        delete window;
        window = nullptr;
    }
}

// A read cut short would leave the padding string open and the document refused, so a true is_24hr
// shows that the end of the file arrived.
TEST_F(ConfigTest, ATenMegabyteObjectIsReadWhole) {
    std::string big = "{\"is_24hr\": true, \"padding\": \"";
    big += std::string(10 * 1024 * 1024, 'x');
    big += "\"}";
    write_config(big);
    start();
    EXPECT_TRUE(a().settings().is_24hr);
}

TEST_F(ConfigTest, UnwritableTargetLeavesSettingsInMemory) {
    // A directory where the file should be: no save can succeed, as root or not.
    ASSERT_TRUE(QDir(dir.path()).mkdir("kelo_config.json"));
    start();
    a().update_spacing(12); // the slider's change, saved at once
    EXPECT_EQ(a().settings().h_spacing, 12);
    advance(100);
    EXPECT_FALSE(a().closed());
    close_app();
    EXPECT_TRUE(QFileInfo(QDir(dir.path()).filePath("kelo_config.json")).isDir());
    // Failed saves must not leave a temporary file beside the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

} // namespace
