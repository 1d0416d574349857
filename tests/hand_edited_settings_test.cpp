// Settings files written by hand or by another tool: numbers in any JSON spelling,
// names outside ASCII, a name of ten megabytes. Nothing the user wrote is lost.
#include "display/canvas_widget.h"
#include "display/progress_math.h"
#include "harness/mode_fixture.h"
#include "harness/virtual_app.h"
#include "modes/status_text.h"
#include "persistence/settings_file.h"
#include "window_controls/status_label.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// ---- Numbers ------------------------------------------------------------------------

struct Spelling {
    // Spliced unquoted into the document text, so the reader gets this exact spelling and not a
    // number C++ has already converted.
    const char* json;
    std::optional<std::int64_t> value; // nothing: the field keeps what it had
    // Set where the whole text fails to parse. The other entries without a value lose one field
    // and leave the rest of the file in force.
    bool document_refused = false;
};

// Exponents are worked out before a number counts as whole: 150e-1 is 150 / 10 = 15 and is taken,
// while 90.5 stays a fraction and is not. Both the direct reader test and the whole-program test
// below walk this table, so a new row must hold for the two of them.
const Spelling SPELLINGS[] = {
    {"90", 90},
    {"90.0", 90},
    {"9e1", 90},
    {"1e2", 100},
    {"90.5", std::nullopt},
    {"1e400", std::nullopt, true}, // not a finite number: the file is not JSON we read
    {"-0.0", 0},
    {"9.3e18", std::nullopt}, // beyond 64 bits
    {"1.5e1", 15},
    {"150e-1", 15},
    {"12.50E+1", 125},
    {"1e-400", std::nullopt}, // a fraction, however small
    {"0e999999999", 0},
    // Written as a float, a whole number is taken while every whole number has a double
    // of its own, below 2^53; from there on it could stand for a neighbour.
    {"9007199254740991.0", 9007199254740991},
    {"-9007199254740991e0", -9007199254740991},
    {"9007199254740992.0", std::nullopt},
    {"9007199254740993.0", std::nullopt},
    {"9223372036854775807.0", std::nullopt},
    {"-9223372036854775808.0", std::nullopt},
    {"9223372036854775808.0", std::nullopt},
    {"9223372036854775807", INT64_MAX},
    {"-9223372036854775808", INT64_MIN},
    {"90.00000000000000001", std::nullopt}, // a fraction a double cannot hold
    {"-9223372036854775809", std::nullopt},
    {"18446744073709551615", std::nullopt},
};

// Every integer member and a phase length take each spelling by the same rule.
TEST(NumberSpellings, EveryIntegerFieldAndPhaseLength) {
    for (const Spelling& c : SPELLINGS) {
        // Each entry pairs a JSON key with a pointer to the member it fills, so an integer member
        // added to that list is covered here without a change to this test.
        for (const auto& [key, field] : INTEGER_MEMBERS) {
            PersistedSettings s;
            const std::string doc = std::string("{\"") + key + "\": " + c.json + "}";
            EXPECT_EQ(apply_settings_json(doc, s), !c.document_refused) << doc;
            // The settings start fresh for each key, so "keeps what it had" means the default of
            // that same member.
            EXPECT_EQ(s.*field, c.value.value_or(PersistedSettings{}.*field)) << doc;
        }
        PersistedSettings s;
        // A list unlike the one in the document shows whether a bad length leaves the earlier
        // phases whole.
        s.pomodoro_phases = {{"Kept", 7}};
        // The spelling goes into the second phase, after a good one. A reader that stored phases
        // as it met them would leave "Work" behind when the second length is refused.
        const std::string doc =
            std::string(R"({"pomodoro_phases": [["Work", 1], ["Break", )") + c.json + "]]}";
        EXPECT_EQ(apply_settings_json(doc, s), !c.document_refused) << doc;
        // The list is taken whole or not at all: with 90.5 neither "Work" nor "Break" arrives and
        // "Kept" stays.
        if (c.value)
            EXPECT_EQ(s.pomodoro_phases,
                      (std::vector<PomodoroPhase>{{"Work", 1}, {"Break", *c.value}}))
                << doc;
        else
            EXPECT_EQ(s.pomodoro_phases, (std::vector<PomodoroPhase>{{"Kept", 7}})) << doc;
    }
}

class HandEditedTest : public ModeFixture {
  protected:
    // Closes this run and forgets its window, so that start() can run again.
    void end_run() {
        // The order matters: closing writes the settings file, which the callers read next, and
        // the app is destroyed before its window. Resetting the app does not delete the window, so
        // that is done here, and the pointer is cleared so nothing reaches the freed window.
        close_app();
        app.reset();
        delete window;
        window = nullptr;
    }
};

// Whole numbers in every spelling, through the whole program: the value in use, the bytes saved.
TEST_F(HandEditedTest, NumberSpellingsInUseAndSaved) {
    const std::string default_file = settings_to_json(PersistedSettings{});
    for (const Spelling& c : SPELLINGS) {
        // interval_rounds is a control value that differs from its default of 8. If it reads 3,
        // just the duration was refused; if it reads 8, the whole document was.
        write_config(std::string(R"({"interval_rounds": 3, "timer_duration_seconds": )") + c.json +
                     "}");
        start();
        // 300 is the default duration. Negative and huge values are expected unchanged too: the
        // file's number is not clamped on its way to the countdown.
        const std::int64_t want = c.value.value_or(300);
        EXPECT_EQ(a().settings().timer_duration_seconds, want) << c.json;
        EXPECT_EQ(a().countdown_timer().remaining_seconds(), want) << c.json;
        EXPECT_EQ(a().settings().interval_rounds, c.document_refused ? 8 : 3) << c.json;
        end_run();
        // A refused document leaves nothing in force, not even the valid interval_rounds, and the
        // close then writes the defaults in its place.
        if (c.document_refused) {
            EXPECT_EQ(read_config(), default_file) << c.json;
            continue;
        }
        PersistedSettings expected;
        expected.interval_rounds = 3;
        expected.timer_duration_seconds = want;
        EXPECT_EQ(read_config(), settings_to_json(expected)) << c.json;
        // The comparison above has settings_to_json on one side, so it would miss a change in how
        // that function writes numbers. This pins the text itself: 9e1 comes back as a plain 90,
        // indented by four spaces.
        EXPECT_NE(
            read_config().find("    \"timer_duration_seconds\": " + std::to_string(want) + ",\n"),
            std::string::npos)
            << c.json;
    }
}

// ---- Names outside ASCII ---------------------------------------------------------------

TEST(StatusText, NamesUpperCasedByUnicodeRules) {
    // Upper-casing may change the length: "ß" becomes two letters and the "ﬁ" ligature two as
    // well, so a conversion letter by letter would fail here. An emoji has no upper case and
    // passes through, and an empty name leaves its two surrounding spaces.
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"Pausé", "POMODORO: PAUSÉ (1/1)"}, {"Straße", "POMODORO: STRASSE (1/1)"},
        {"σοφία", "POMODORO: ΣΟΦΊΑ (1/1)"}, {"перерыв", "POMODORO: ПЕРЕРЫВ (1/1)"},
        {"ﬁn ı", "POMODORO: FIN I (1/1)"},  {"Work 😀", "POMODORO: WORK 😀 (1/1)"},
        {"", "POMODORO:  (1/1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pomodoro_status_text({{c.name, 60}}, 0), c.want) << c.name;
}

TEST(StatusText, ANameWiderThanAnyScreenKeepsBothEnds) {
    const std::size_t k = STATUS_NAME_END_CODE_POINTS;
    // Exactly twice the kept length: all of it.
    const std::string fits(2 * k, 'a');
    EXPECT_EQ(pomodoro_status_text({{fits, 1}}, 0),
              "POMODORO: " + std::string(2 * k, 'A') + " (1/1)");
    // Longer: the head and the tail, code points whole ("é" is two bytes).
    std::string name = "é";
    // This is 1 + 10k + 3 code points, well past the limit of 2k.
    name += std::string(10 * k, 'x') + "end";
    // Each end has k code points: É and k - 1 X in the head, k - 3 X and END in the tail. Counting
    // bytes would give É two places and leave the head one X short.
    const std::string want =
        "POMODORO: É" + std::string(k - 1, 'X') + "…" + std::string(k - 3, 'X') + "END (1/1)";
    EXPECT_EQ(pomodoro_status_text({{name, 1}}, 0), want);
}

TEST_F(HandEditedTest, NonAsciiNameShownUpperCasedAndSavedAsWritten) {
    PersistedSettings s;
    s.pomodoro_configured = true;
    s.pomodoro_phases = {{"Pausé", 60}, {"Straße", 60}};
    const std::string file = settings_to_json(s);
    // Makes sure the file really holds the escaped form, so the byte comparison at the end proves
    // that the escape survives a load and a save.
    ASSERT_NE(file.find("\"Paus\\u00e9\""), std::string::npos);
    write_config(file);
    start();
    show_mode(Mode::pomodoro);
    EXPECT_EQ(status(), "POMODORO: PAUSÉ (1/2)");
    press_display();
    // The clock is what phases are measured by, and advance() runs the timers. One second past the
    // 60-second phase is not noticed until a tick runs, hence the 30 ms after it.
    clock.advance(61);
    advance(30);
    EXPECT_EQ(status(), "POMODORO: STRASSE (2/2)");
    end_run();
    // Running the sequence into its second phase must leave no trace in the file.
    EXPECT_EQ(read_config(), file);
}

// ---- A name of ten megabytes ---------------------------------------------------------

// What a user sees and what the file keeps, through start, every mode, the panel, a
// running sequence's phase changes and close.
struct Outcome {
    // What must be equal for a short and a long name; the status texts are kept apart because they
    // rightly differ.
    std::vector<std::string> seen;
    std::vector<std::string> status;
    std::string saved;
};

constexpr int NAME_BYTES = 10 * 1024 * 1024;

// The lengths must match the seconds by which ProgramRun::outcome() moves the clock, or its "phase
// end" notes would fall elsewhere.
std::string file_with(const std::string& name) {
    PersistedSettings s;
    s.pomodoro_configured = true;
    s.pomodoro_phases = {{name, 1500}, {"Break", 300}};
    return settings_to_json(s);
}

// One run of the program on virtual time from a settings file, in a folder of its own.
class ProgramRun {
  public:
    // The settings file's name is relative, so the folder is changed first, and the file is
    // written and closed before the app is built and reads it.
    explicit ProgramRun(const std::string& file) {
        QDir::setCurrent(_dir.path());
        QFile f(CONFIG_FILE);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file.data(), static_cast<qint64>(file.size()));
        f.close();
        _v = std::make_unique<VirtualApp>();
    }
    // Runs before the members are destroyed, so the temporary folder is no longer the current one
    // when it is removed.
    ~ProgramRun() { QDir::setCurrent(_old); }

    // Good for one call per object: it closes the window and moves the recorded outcome out.
    Outcome outcome() {
        note("start");
        for (Mode m : ALL_MODES) {
            app().set_mode(m);
            advance(1000); // 33 ticks
            note(std::string(mode_name(m)));
        }
        app().set_mode(Mode::pomodoro);
        app().toggle_settings_panel();
        advance(500);
        auto* entry = _v->window->findChild<QLineEdit*>("pomo_custom_entry");
        _o.seen.push_back("custom entry " + (entry ? entry->text().toStdString() : "none"));
        note("panel");
        app().toggle_settings_panel();
        QTest::mouseClick(app().status_line().label(), Qt::LeftButton, {}, QPoint(2, 2));
        advance(1000);
        note("running");
        // Each jump is a phase's full length, and 60 ms gives two ticks to act on it.
        for (int phase_seconds : {1500, 300}) {
            _v->clock.advance(phase_seconds);
            advance(60);
            note("phase end");
        }
        _v->window->resize(300, 200);
        advance(100);
        note("narrow");
        // The file is read back after the close and its pending events, since closing is what
        // saves it.
        _v->window->close();
        VirtualScheduler::flush_qt_events();
        _o.seen.push_back(app().closed() ? "closed" : "still open");
        QFile f(CONFIG_FILE);
        if (f.open(QIODevice::ReadOnly))
            _o.saved = f.readAll().toStdString();
        return std::move(_o);
    }

  private:
    ClockApp& app() { return *_v->app; }
    void advance(double ms) { _v->scheduler.advance(ms); }

    void note(const std::string& what) {
        std::string digits;
        // Modes may show different numbers of digits, so hidden labels, which may hold old text,
        // are left out.
        for (QLabel* l : app().digit_row().labels())
            if (!l->isHidden())
                digits += l->text().toStdString();
        QWidget* w = _v->window;
        // The count of pending timers is part of the record, so a long name that left extra work
        // scheduled would differ from the short one.
        _o.seen.push_back(what + ": digits " + digits + ", window " + std::to_string(w->width()) +
                          "x" + std::to_string(w->height()) + ", shown " +
                          (w->isVisible() ? "yes" : "no") + ", timers " +
                          std::to_string(_v->scheduler.pending_count()) + ", panel " +
                          (app().settings_panel().is_open() ? "open" : "closed"));
        const QString status = app().status_line().text();
        _o.status.push_back(status.toStdString());
        // What keeps the label cheap: a bounded text, never wider than the window.
        EXPECT_LE(status.size(), 2 * qsizetype(STATUS_NAME_END_CODE_POINTS) + 32) << what;
        EXPECT_LE(app().status_line().label()->width(), w->width()) << what;
    }

    // Initialised before the constructor's body changes folder. The order of the members matters
    // as well: they are destroyed from the last to the first, so the app is gone before its folder
    // is.
    QString _old = QDir::currentPath();
    QTemporaryDir _dir;
    std::unique_ptr<VirtualApp> _v;
    Outcome _o;
};

class LongNameTest : public ModeFixture {};

TEST_F(LongNameTest, RunsAsAnOrdinaryNameDoesAndIsSavedByteForByte) {
    const std::string short_file = file_with("Work");
    // The temporary run ends with this statement, which puts the current folder back before the
    // second run starts.
    const Outcome ordinary = ProgramRun(short_file).outcome();
    const std::string long_file = file_with(std::string(NAME_BYTES, 'A'));
    const Outcome long_name = ProgramRun(long_file).outcome();

    EXPECT_EQ(long_name.seen, ordinary.seen);
    EXPECT_EQ(ordinary.saved, short_file);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 10 MB.
    EXPECT_TRUE(long_name.saved == long_file) << "the 10 MB file was not written back whole";
    // The status line shows the long name's two ends around an ellipsis.
    ASSERT_EQ(long_name.status.size(), ordinary.status.size());
    for (std::size_t i = 0; i < ordinary.status.size(); ++i) {
        // The texts differ just where the first phase's name is shown; in other modes and during
        // "Break" they must match exactly.
        if (ordinary.status[i] == "POMODORO: WORK (1/2)") {
            EXPECT_EQ(long_name.status[i],
                      "POMODORO: " + std::string(STATUS_NAME_END_CODE_POINTS, 'A') + "…" +
                          std::string(STATUS_NAME_END_CODE_POINTS, 'A') + " (1/2)");
        } else {
            EXPECT_EQ(long_name.status[i], ordinary.status[i]);
        }
    }
}

TEST_F(LongNameTest, TheLabelDrawsTheNameElidedToItsWidth) {
    write_config(file_with(std::string(NAME_BYTES, 'A')));
    start();
    show_mode(Mode::pomodoro);
    auto* label = static_cast<StatusLabel*>(a().status_line().label());
    for (int width : {850, 400, 1920}) {
        window->resize(width, 500);
        advance(30);
        // repaint() paints at once instead of queueing, so the text read next belongs to the new
        // width.
        label->repaint();
        const QString shown = label->shown_text();
        EXPECT_TRUE(shown.startsWith("POMODORO: AAA")) << width;
        EXPECT_TRUE(shown.endsWith("AAA (1/2)")) << width;
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << width;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width()) << width;
    }
    // Markup in a name is text.
    std::vector<PomodoroPhase> phases = a().settings().pomodoro_phases;
    // The tags come back upper-cased like any other letters, which shows they were treated as part
    // of the name.
    phases[0].first = "<b>Bold</b>";
    a().set_pomodoro_sequence(phases);
    a().update_status_line();
    label->repaint();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->shown_text(), "POMODORO: <B>BOLD</B> (1/2)");
}

// Long strings, whatever surrounds them, read as nlohmann json reads them.
TEST(LongStrings, ReadAsTheJsonLibraryReadsThem) {
    const std::string a(300, 'a');
    const std::string e = "\xc3\xa9" + std::string(300, 'e'); // UTF-8 "é" first
    const struct {
        std::string doc;
        std::optional<std::string> ampm; // nothing: refused
    } cases[] = {
        {R"({"alarm_ampm": ")" + a + R"("})", a},
        {R"({"alarm_ampm": ")" + e + R"("})", e},
        {R"({"alarm_ampm": ")" + a + R"(\u0041"})", a + "A"}, // an escape
        {R"({"alarm_ampm": ")" + a + R"(\"x"})", a + "\"x"},  // an escaped quote
        {R"({")" + a + R"(": 1, "alarm_ampm": "PM"})", "PM"}, // a long key
        {R"({"x": [")" + a + R"(", {"y": ")" + e + R"("}], "alarm_ampm": ")" + a + R"("})", a},
        {R"({"alarm_ampm": ")" + a + R"(", "alarm_ampm": 3})", "AM"},         // the last counts
        {R"({"alarm_ampm": ")" + a + "\t" + R"("})", std::nullopt},           // a raw tab
        {R"({"alarm_ampm": ")" + a + "\xff" + R"("})", std::nullopt},         // not UTF-8
        {R"({"alarm_ampm": ")" + a + "\xed\xa0\x80" + R"("})", std::nullopt}, // a surrogate
        {R"({"alarm_ampm": ")" + a + R"(" "x": 1})", std::nullopt},           // no comma
        {R"({"alarm_ampm": ")" + a, std::nullopt},                            // unterminated
        {R"({"alarm_ampm": ")" + a + R"(\)", std::nullopt},
        {R"([")" + a + R"("])", std::nullopt},
    };
    for (const auto& c : cases) {
        PersistedSettings s;
        const bool taken = apply_settings_json(c.doc, s);
        // With exceptions turned off, the library returns a discarded value for bad JSON instead
        // of throwing.
        const auto tree = nlohmann::ordered_json::parse(c.doc, nullptr, false);
        // The array case parses as JSON yet is refused, because settings must be an object at the
        // top.
        EXPECT_EQ(taken, !tree.is_discarded() && tree.is_object()) << c.doc.substr(0, 40);
        // The table's own verdict is checked too, so the reader and the library cannot pass by
        // agreeing on a wrong answer. For the repeated key, the final 3 is no string, so the
        // default "AM" stands and not the earlier long text.
        EXPECT_EQ(taken, c.ampm.has_value()) << c.doc.substr(0, 40);
        if (c.ampm)
            EXPECT_EQ(s.alarm_ampm, *c.ampm) << c.doc.substr(0, 40);
    }
}

// Every byte that needs care, at each place near the start of a long string.
TEST(LongStrings, EachByteAtEachPlaceAsTheLibraryHasIt) {
    // Some of these are legal inside a string (0x7f, é, the emoji, an escaped quote). The others
    // break it: raw control bytes, invalid UTF-8, a bare quote that ends the string early, and a
    // lone backslash, which forms the unknown escape \a with the letter after it.
    const std::string inserts[] = {
        "\x01", "\x1f", "\x7f", "\xff",        "\xc3\xa9", "\xf0\x9f\x98\x80",
        "\"",   "\\",   "\\\"", "\xed\xa0\x80"};
    for (const std::string& ins : inserts) {
        for (std::size_t at = 0; at < 17; ++at) {
            std::string text(300, 'a');
            text.insert(at, ins);
            const std::string doc = R"({"alarm_ampm": ")" + text + R"("})";
            PersistedSettings s;
            const bool taken = apply_settings_json(doc, s);
            const auto tree = nlohmann::ordered_json::parse(doc, nullptr, false);
            ASSERT_EQ(taken, !tree.is_discarded()) << at << " " << ins;
            if (!taken)
                continue;
            EXPECT_EQ(s.alarm_ampm, tree["alarm_ampm"].get<std::string>()) << at << " " << ins;
            // Written back as the library writes it.
            nlohmann::ordered_json one = s.alarm_ampm;
            const std::string saved = settings_to_json(s);
            EXPECT_NE(saved.find("\"alarm_ampm\": " + one.dump(-1, ' ', true) + ",\n"),
                      std::string::npos)
                << at << " " << ins;
        }
    }
}

// ---- Many phases ---------------------------------------------------------------------

std::vector<PomodoroPhase> many_phases(std::size_t n) {
    std::vector<PomodoroPhase> phases;
    // Lengths cycle through 1 to 7 seconds: phase 0 is Work for 1, phase 6 Work for 7, phase 7
    // Break for 1. The run test below relies on 7 being the longest.
    for (std::size_t i = 0; i < n; ++i)
        phases.emplace_back(i % 2 ? "Break" : "Work", static_cast<std::int64_t>(i % 7) + 1);
    return phases;
}

TEST(PomodoroBar, ALongSequenceIsReadOnceAndDrawsABoundedRowOfDots) {
    PomodoroBarShape shape;
    std::vector<double> plain;
    for (std::size_t n : {MAX_POMODORO_DOTS + 2, std::size_t{100'000}}) {
        const auto phases = many_phases(n);
        // The same shape and vector serve both lengths, so anything left over from the shorter
        // sequence would show in the longer one. The new version number marks the list as changed.
        shape.update(phases, new_sequence_version());
        pomodoro_milestones(phases, plain);
        EXPECT_EQ(shape.milestones(), plain) << n;
        EXPECT_LE(plain.size(), MAX_POMODORO_DOTS + 1) << n;
        // Dots at least 1/MAX_POMODORO_DOTS apart are what bounds their number on a bar of length
        // 1. The 1e-12 allows for rounding in the subtraction.
        for (std::size_t i = 1; i < plain.size(); ++i)
            ASSERT_GE(plain[i] - plain[i - 1], 1.0 / MAX_POMODORO_DOTS - 1e-12) << n << " " << i;
        // First, second, middle and last phase, then an index past the end, where the shape must
        // still agree with the plain function. The doubles are compared exactly, without a
        // tolerance.
        for (std::int64_t index : {std::int64_t{0}, std::int64_t{1}, std::int64_t(n / 2),
                                   std::int64_t(n) - 1, std::int64_t(n) + 5})
            EXPECT_EQ(shape.ratio(phases, index, 30), pomodoro_progress_ratio(phases, index, 30))
                << n << " " << index;
    }
}

TEST_F(HandEditedTest, AHundredThousandPhasesRunAndCloseAsTwoDo) {
    PersistedSettings s;
    s.pomodoro_configured = true;
    s.pomodoro_phases = many_phases(100'000);
    const std::string file = settings_to_json(s);
    write_config(file);
    start();
    show_mode(Mode::pomodoro);
    EXPECT_EQ(status(), "POMODORO: WORK (1/100000)");
    press_display();
    for (int i = 0; i < 20; ++i) {
        clock.advance(7); // past any phase's end: one phase ends per tick
        advance(30);
    }
    // Time left over is not carried into the next phase: the first lasts 1 second and 7 go by, yet
    // the index moves by one. Twenty ticks therefore give 20.
    EXPECT_EQ(a().pomodoro_run().phase_index(), 20);
    const auto& items = a().progress_bar().items();
    EXPECT_LE(items.size(), MAX_POMODORO_DOTS + 3);
    // The lower bound keeps the test from passing on a bar that draws no dots at all.
    EXPECT_GT(items.size(), 2u);
    end_run();
    EXPECT_TRUE(read_config() == file);
}

} // namespace
