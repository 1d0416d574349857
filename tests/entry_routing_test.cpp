// Keys typed into the mode sections' entries: what the entry keeps and what the
// application-wide bindings still do.
#include "harness/mode_fixture.h"

#include <QLineEdit>

namespace {

// Types key events into the settings panel's entries and checks both effects of a key: the text
// the entry keeps, and what happens to the panel, the window or the mode. Each test begins with
// focus_entry(), whose result is null when the entry is not found and so is asserted before use.
// Keys then go to whichever widget has the focus.
class EntryRoutingTest : public ModeFixture {
  protected:
    // The panel open in this mode, the named entry clicked into with its cursor at pos.
    QLineEdit* focus_entry(Mode m, const char* name, int pos) {
        start();
        show_mode(m);
        open_panel();
        QLineEdit* e = find<QLineEdit>(name);
        if (!e)
            return nullptr;
        // The click may place the cursor itself, so the position is set after it.
        click(e);
        e->setCursorPosition(pos);
        return e;
    }

    // One typed character, sent where the keyboard sends it.
    void type(char c) {
        // Looked up for each key, as an earlier key may have moved the focus; with no focus the
        // window gets it.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : static_cast<QWidget*>(window), c);
        VirtualScheduler::flush_qt_events();
    }
};

TEST_F(EntryRoutingTest, SInTheTimersHoursEntryChangesNothingAndThePanelStays) {
    QLineEdit* hours = focus_entry(Mode::timer, "t_hr_entry", 1);
    ASSERT_NE(hours, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), hours);
    type('s');
    type('S');
    EXPECT_EQ(hours->text(), "0");
    EXPECT_TRUE(a().settings_panel().is_open());
    EXPECT_EQ(QApplication::focusWidget(), hours);
}

TEST_F(EntryRoutingTest, SInTheCustomSequenceIsInsertedAndThePanelStays) {
    QLineEdit* custom = focus_entry(Mode::pomodoro, "pomo_custom_entry", 2);
    ASSERT_NE(custom, nullptr);
    type('S');
    EXPECT_EQ(custom->text(), "25S, 5, 25, 5");
    EXPECT_TRUE(a().settings_panel().is_open());
}

// One key press has two effects: the space goes in at position 2, after "25", and the panel
// closes.
TEST_F(EntryRoutingTest, SpaceInTheCustomSequenceIsInsertedThenThePanelCloses) {
    QLineEdit* custom = focus_entry(Mode::pomodoro, "pomo_custom_entry", 2);
    ASSERT_NE(custom, nullptr);
    type(' ');
    EXPECT_EQ(custom->text(), "25 , 5, 25, 5");
    EXPECT_FALSE(a().settings_panel().is_open());
    EXPECT_FALSE(a().pomodoro_run().running()); // the key closed the panel and did nothing else
}

TEST_F(EntryRoutingTest, FInTheCustomSequenceIsInsertedAndTheWindowGoesFullScreen) {
    QLineEdit* custom = focus_entry(Mode::pomodoro, "pomo_custom_entry", 0);
    ASSERT_NE(custom, nullptr);
    type('f');
    EXPECT_EQ(custom->text(), "f25, 5, 25, 5");
    EXPECT_TRUE(a().window_frame().is_fullscreen());
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(a().settings_panel().is_open());
}

// The position needs a character on each side: the test goes to pos - 1, then to pos + 1.
struct ArrowCase {
    Mode mode;
    const char* entry;
    int pos;
    const char* text; // what the entry holds first; null keeps its prefill
};
// GoogleTest finds this by name and prints the entry in failure messages instead of the struct's
// raw bytes.
void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << c.entry;
}

class EntryArrows : public EntryRoutingTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(EntryArrows, ArrowsMoveTheCursorAndLeaveTheModeAlone) {
    const ArrowCase c = GetParam();
    QLineEdit* e = focus_entry(c.mode, c.entry, c.pos);
    ASSERT_NE(e, nullptr);
    if (c.text) {
        e->setText(c.text);
        // setText() leaves the cursor at the end, so it is put back.
        e->setCursorPosition(c.pos);
    }
    const QString before = e->text();
    key(Qt::Key_Left);
    EXPECT_EQ(e->cursorPosition(), c.pos - 1);
    EXPECT_EQ(a().mode(), c.mode);
    // Two presses, to pass the starting point: from 1 the cursor went to 0 and now ends at 2.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(e->cursorPosition(), c.pos + 1);
    EXPECT_EQ(a().mode(), c.mode);
    EXPECT_EQ(e->text(), before);
    EXPECT_TRUE(a().settings_panel().is_open());
}

// The entry names become the test names, so each may appear only once.
INSTANTIATE_TEST_SUITE_P(Entries, EntryArrows,
                         ::testing::Values(ArrowCase{Mode::timer, "t_min_entry", 1, "45"},
                                           ArrowCase{Mode::alarm, "a_hr_entry", 1, nullptr},
                                           ArrowCase{Mode::pomodoro, "pomo_custom_entry", 4,
                                                     nullptr},
                                           ArrowCase{Mode::interval, "iv_work_entry", 1, nullptr}),
                         [](const auto& info) { return std::string(info.param.entry); });

} // namespace
