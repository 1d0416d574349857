// The settings panel: opening and closing, rebuilding, the general settings.
#include "harness/app_fixture.h"
#include "settings_panel/numeric_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

// Runs the settings panel inside a whole app and checks that its widgets, the settings in memory
// and the settings file agree. After a first test of the digit rule, PanelTest starts the app
// before each test and PanelFromFileTest lets a test write the settings file first. Changing the
// mode or the clock format while the panel is open replaces its contents, so widgets are looked up
// again after such a step. The old ones are deleted only when the event loop runs, which advance()
// brings about.
TEST(DigitsOnlyRule, EveryScriptsDecimalDigitsAndNothingElse) {
    struct Case {
        const char* utf8;
        bool accepted;
    } cases[] = {
        {"", true},
        {"120", true},
        {"\xD9\xA1\xD9\xA2\xD9\xA0", true}, // Arabic-Indic 120
        {"\xE0\xA5\xA7\xE0\xA5\xA8", true}, // Devanagari 12
        {"\xEF\xBC\x91\xEF\xBC\x92", true}, // fullwidth 12
        {"\xF0\x9D\x9F\x8F", true},         // mathematical bold 1, beyond the BMP
        {"12a", false},
        {"-1", false},
        {"1.5", false},
        {" 1", false},
        {"1 ", false},
        {"\xC2\xB2", false},     // superscript two: a number, not a digit
        {"\xC2\xBD", false},     // one half
        {"\xE2\x85\xAB", false}, // roman numeral twelve
        {"\xF0\x9D\x9F", false}, // a broken sequence
    };
    // An empty text passes. The bold 1 lies beyond the BMP and takes two UTF-16 units in a
    // QString, so the rule has to judge whole code points; the cut sequence turns into a
    // replacement character, which is no digit.
    for (const auto& c : cases)
        EXPECT_EQ(validate_numeric(QString::fromUtf8(c.utf8)), c.accepted) << c.utf8;
}

class PanelTest : public AppFixture {
  protected:
    void SetUp() override {
        start();
        advance(50);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, k, mods);
    }
    // Looks through the whole window. Null means that no such widget exists, which tests use to
    // show that something is gone; names must therefore be unique in the current build.
    template <typename T> T* find(const char* name) {
        auto all = window->findChildren<T*>(name);
        EXPECT_LE(all.size(), 1) << name; // never a second, dead copy
        return all.isEmpty() ? nullptr : all.front();
    }
    // Leaves an open panel alone, since toggling would close it. A test can therefore call it
    // after any mode change.
    void open() {
        if (!a().settings_panel().is_open())
            a().toggle_settings_panel();
        advance(20);
        ASSERT_TRUE(a().settings_panel().is_open());
    }
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        // A check box answers on its box and caption: press near its left end.
        const QPoint at =
            qobject_cast<QCheckBox*>(w) ? QPoint(8, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        advance(20);
    }
    // isAncestorOf does not count the frame itself, hence the separate comparison. Null counts as
    // outside.
    bool inside_panel(const QWidget* w) const {
        return w && (w == a_const().settings_panel().frame() ||
                     a_const().settings_panel().frame()->isAncestorOf(w));
    }
    const ClockApp& a_const() const { return *app; }
};

// Runs one panel through all six modes. Each row closes it at the end, so the next one checks a
// fresh opening and not a rebuild of an open panel.
TEST_F(PanelTest, CaptionAndSectionFollowTheMode) {
    struct Case {
        Mode mode;
        const char* caption;
        const char* no_settings; // null: a section of its own
    } cases[] = {
        {Mode::clock, " Mode Settings: CLOCK ", "No specific settings for Clock."},
        {Mode::stopwatch, " Mode Settings: STOPWATCH ", "No specific settings for Stopwatch."},
        {Mode::timer, " Mode Settings: TIMER ", nullptr},
        {Mode::alarm, " Mode Settings: ALARM ", nullptr},
        {Mode::pomodoro, " Mode Settings: POMODORO ", nullptr},
        {Mode::interval, " Mode Settings: INTERVAL ", nullptr},
    };
    for (const auto& c : cases) {
        a().set_mode(c.mode);
        open();
        auto* group = find<QGroupBox>("mode_settings_group");
        ASSERT_NE(group, nullptr) << c.mode;
        EXPECT_EQ(group->title(), c.caption);
        auto* label = find<QLabel>("no_settings_label");
        if (c.no_settings) {
            ASSERT_NE(label, nullptr) << c.mode;
            EXPECT_EQ(label->text(), c.no_settings);
            EXPECT_TRUE(group->isAncestorOf(label));
        } else {
            EXPECT_EQ(label, nullptr) << c.mode;
        }
        // The section's entries are this build's, inside the titled frame, and the other
        // sections' are gone.
        const Mode m = c.mode;
        // The pointer is asked only from the section that fits the mode, because the others'
        // accessors return null, as the checks below require. Clock and stopwatch have no section
        // and give null here.
        const QWidget* own =
            m == Mode::timer
                ? static_cast<QWidget*>(a().settings_panel().timer_section()->hours_entry())
            : m == Mode::alarm
                ? static_cast<QWidget*>(a().settings_panel().alarm_section()->hour_entry())
            : m == Mode::pomodoro
                ? static_cast<QWidget*>(a().settings_panel().pomodoro_section()->custom_entry())
            : m == Mode::interval
                ? static_cast<QWidget*>(a().settings_panel().interval_section()->work_entry())
                : nullptr;
        if (own)
            EXPECT_TRUE(group->isAncestorOf(own)) << c.mode;
        // Both sides are booleans: the accessor is null exactly when its mode is not the current
        // one, which rejects a missing section as well as one left over.
        EXPECT_EQ(a().settings_panel().timer_section() == nullptr, m != Mode::timer) << c.mode;
        EXPECT_EQ(a().settings_panel().alarm_section() == nullptr, m != Mode::alarm) << c.mode;
        EXPECT_EQ(a().settings_panel().pomodoro_section() == nullptr, m != Mode::pomodoro)
            << c.mode;
        EXPECT_EQ(a().settings_panel().interval_section() == nullptr, m != Mode::interval)
            << c.mode;
        a().toggle_settings_panel();
        advance(20);
        EXPECT_FALSE(a().settings_panel().is_open());
        EXPECT_TRUE(a().settings_panel().frame()->isHidden());
    }
}

// The height is the window's less 20 px, held between 60 and 540, and the panel is centred both
// ways, so x = (w - 410) / 2 and y = (h - height) / 2. At 1000x700 that is x = 295, height 540 and
// y = 80; at 850x30 the height of 60 gives y = -15.
TEST_F(PanelTest, CentredAndFittedToTheWindowsHeight) {
    struct Case {
        int w, h;
        QRect panel;
    } cases[] = {
        {850, 500, {220, 10, 410, 480}}, // 20 px less than the window
        {850, 559, {220, 10, 410, 539}},  {850, 560, {220, 10, 410, 540}}, // tall enough
        {1000, 700, {295, 80, 410, 540}}, {1600, 1000, {595, 230, 410, 540}},
        {400, 300, {-5, 10, 410, 280}}, // the width stays, cut at the sides
        {850, 60, {220, 0, 410, 60}},   // never lower than its title needs
        {850, 30, {220, -15, 410, 60}},
    };
    open();
    for (const auto& c : cases) {
        // Resized while open, and opened afresh at that size: the same place.
        window->resize(c.w, c.h);
        advance(20);
        EXPECT_EQ(a().settings_panel().frame()->geometry(), c.panel) << c.w << "x" << c.h;
        a().toggle_settings_panel();
        open();
        EXPECT_EQ(a().settings_panel().frame()->geometry(), c.panel) << c.w << "x" << c.h;
        const QPoint centre(c.w / 2, c.h / 2);
        // The right rectangle is not enough: the widget found at the window's centre must belong
        // to the panel, so nothing may lie over it.
        EXPECT_TRUE(inside_panel(window->childAt(centre))) << c.w << "x" << c.h;
    }
}

TEST_F(PanelTest, TextsOfTheGeneralPart) {
    open();
    EXPECT_EQ(find<QLabel>("panel_title")->text(), "SETTINGS & CONTROLS");
    EXPECT_EQ(find<QGroupBox>("general_settings_group")->title(), " General App Settings ");
    EXPECT_EQ(find<QLabel>("shortcut_hint")->text(),
              QString::fromUtf8("[Esc/Click outside] Settings | [Space/Click] Start/Pause | "
                                "[\xE2\x86\x90/\xE2\x86\x92] Switch Mode"));
    EXPECT_EQ(find<QLabel>("credit_label")->text(), "Kelo Timing by Sorvane");
    EXPECT_EQ(find<QPushButton>("fullscreen_btn")->text(), "Fullscreen (F)");
    EXPECT_EQ(a().settings_panel().general_section().clock_24_hour_box()->text(),
              "24-Hour Clock Format");
    EXPECT_EQ(a().settings_panel().general_section().hide_settings_button_box()->text(),
              QString::fromUtf8("Hide \xE2\x9A\x99 Button"));
    EXPECT_EQ(a().settings_panel().general_section().spacing_slider()->minimum(), 0);
    EXPECT_EQ(a().settings_panel().general_section().spacing_slider()->maximum(), 20);
    EXPECT_EQ(a().settings_panel().general_section().size_slider()->minimum(), 20);
    EXPECT_EQ(a().settings_panel().general_section().size_slider()->maximum(), 150);
    // The hint and the credit sit at the bottom of the panel.
    const QWidget* credit = find<QLabel>("credit_label");
    // The label's lower edge in panel coordinates. In a panel 480 px high it must lie at 468 or
    // further down.
    const int credit_bottom =
        credit->mapTo(a().settings_panel().frame(), QPoint(0, credit->height())).y();
    EXPECT_GE(credit_bottom, a().settings_panel().frame()->height() - 12);
}

TEST_F(PanelTest, EveryBuildStartsFromNothing) {
    a().set_mode(Mode::timer);
    open();
    // A QPointer turns null when its object is deleted, which tells a widget that is only detached
    // from one that is gone.
    QPointer<QGroupBox> old_group = find<QGroupBox>("mode_settings_group");
    QPointer<QSlider> old_slider = a().settings_panel().general_section().spacing_slider();
    QPointer<QLineEdit> old_entry = a().settings_panel().timer_section()->hours_entry();
    old_entry->setText("7"); // typed, not applied
    a().set_mode(Mode::stopwatch);
    // Gone from the tree at once, deleted once the event loop has its turn.
    EXPECT_EQ(find<QGroupBox>("mode_settings_group")->title(), " Mode Settings: STOPWATCH ");
    // A rebuild can be started by a control inside the panel, as the 24-hour box does. Deleting
    // the old build at once would destroy that control in the middle of its own click, so it has
    // to live until the event loop runs.
    ASSERT_TRUE(old_group);
    EXPECT_FALSE(old_group->isVisible());
    EXPECT_FALSE(a().settings_panel().frame()->isAncestorOf(old_group));
    EXPECT_TRUE(a().settings_panel().timer_section() == nullptr);
    advance(20);
    EXPECT_TRUE(old_group.isNull());
    EXPECT_TRUE(old_slider.isNull());
    EXPECT_TRUE(old_entry.isNull());
    // Back in timer mode the section is filled from the settings, where the typed 7 never arrived
    // because nothing applied it.
    a().set_mode(Mode::timer);
    EXPECT_NE(a().settings_panel().timer_section()->hours_entry()->text(),
              "7"); // the typed hour is lost
    EXPECT_EQ(window->findChildren<QSlider*>("spacing_slider").size(), 1);
}

TEST_F(PanelTest, SlidersShowTheirValuesAndBuildingWritesNothing) {
    // Each build sets the sliders to the stored values. If that counted as a change by the user,
    // it would be saved and a settings file would appear.
    ASSERT_FALSE(config_exists());
    open();
    EXPECT_EQ(a().settings_panel().general_section().spacing_slider()->value(), 8);
    EXPECT_EQ(find<QLabel>("spacing_slider_value")->text(), "8");
    EXPECT_EQ(a().settings_panel().general_section().size_slider()->value(), 72);
    EXPECT_EQ(find<QLabel>("size_slider_value")->text(), "72");
    for (Mode m : {Mode::timer, Mode::alarm, Mode::pomodoro, Mode::interval, Mode::clock})
        a().set_mode(m);
    advance(50);
    EXPECT_FALSE(config_exists()); // no build passed a value to the sliders
}

// Starts from a settings file of the test's own.
class PanelFromFileTest : public PanelTest {
  protected:
    // Keeps PanelTest from starting the app, because the settings file has to exist before the app
    // reads it; start_with does both in that order.
    void SetUp() override {}
    void start_with(const std::string& config) {
        write_config(config);
        start();
        advance(50);
    }
};

TEST_F(PanelFromFileTest, OutOfRangeSettingsShowAtTheEndsAndStayStored) {
    start_with(R"({"h_spacing": 50, "user_font_size": 5})");
    open();
    EXPECT_EQ(a().settings_panel().general_section().spacing_slider()->value(), 20);
    EXPECT_EQ(find<QLabel>("spacing_slider_value")->text(), "20");
    EXPECT_EQ(a().settings_panel().general_section().size_slider()->value(), 20);
    EXPECT_EQ(find<QLabel>("size_slider_value")->text(), "20");
    // The sliders stop at 20 for both, but the clamped values must not flow back: merely opening
    // the panel may not change what the user stored.
    EXPECT_EQ(a().settings().h_spacing, 50);
    EXPECT_EQ(a().settings().user_font_size, 5);
}

TEST_F(PanelTest, MovingASliderStoresAppliesAndSaves) {
    open();
    // Spacing starts at 8 in a range of 0 to 20, so the handle stands left of the middle and a
    // press 3 px from the right end lands beyond it. The size of the step is not assumed; the
    // later checks read the value back.
    QSlider* slider = a().settings_panel().general_section().spacing_slider();
    // A press on the groove right of the handle steps it up and gives it the focus.
    QTest::mouseClick(slider, Qt::LeftButton, {},
                      QPoint(slider->width() - 3, slider->height() / 2));
    advance(20);
    ASSERT_GT(slider->value(), 8);
    EXPECT_EQ(a().settings().h_spacing, slider->value());
    EXPECT_EQ(find<QLabel>("spacing_slider_value")->text(), QString::number(slider->value()));
    EXPECT_NE(read_config().find("\"h_spacing\": " + std::to_string(slider->value())),
              std::string::npos);
    ASSERT_EQ(QApplication::focusWidget(), slider);
    const int v = slider->value();
    key(Qt::Key_Left); // the slider moves; the mode does not
    EXPECT_EQ(slider->value(), v - 1);
    EXPECT_EQ(a().settings().h_spacing, v - 1);
    EXPECT_EQ(a().mode(), Mode::clock);
    EXPECT_TRUE(a().settings_panel().is_open());

    QSlider* size = a().settings_panel().general_section().size_slider();
    size->setFocus();
    key(Qt::Key_Left);
    EXPECT_EQ(a().settings().user_font_size, 71);
    EXPECT_NE(read_config().find("\"user_font_size\": 71"), std::string::npos);
}

TEST_F(PanelTest, TwentyFourHourBoxRebuildsAndSaves) {
    open();
    click(a().settings_panel().general_section().clock_24_hour_box());
    EXPECT_TRUE(a().settings().is_24hr);
    EXPECT_TRUE(a().settings_panel().is_open());
    // The box that was clicked went with the old build, so it is fetched again here and before the
    // second click.
    ASSERT_TRUE(a().settings_panel().general_section().clock_24_hour_box());
    EXPECT_TRUE(a().settings_panel()
                    .general_section()
                    .clock_24_hour_box()
                    ->isChecked()); // the new build's box
    EXPECT_NE(read_config().find("\"is_24hr\": true"), std::string::npos);
    // More than a second has to pass for the clock to draw its next time. The 8 counts the colons
    // too.
    advance(1100);
    EXPECT_EQ(digits().size(), 8u); // "13:00:01": the clock in 24-hour form
    click(a().settings_panel().general_section().clock_24_hour_box());
    EXPECT_FALSE(a().settings().is_24hr);
    EXPECT_NE(read_config().find("\"is_24hr\": false"), std::string::npos);
}

TEST_F(PanelTest, HideBoxTakesTheButtonAwayAndPutsItBack) {
    open();
    ASSERT_FALSE(a().settings_button().button()->isHidden());
    click(a().settings_panel().general_section().hide_settings_button_box());
    EXPECT_TRUE(a().settings().hide_btn_state);
    EXPECT_TRUE(a().settings_button().button()->isHidden());
    EXPECT_TRUE(a().settings_panel().is_open());
    EXPECT_NE(read_config().find("\"hide_btn_state\": true"), std::string::npos);
    click(a().settings_panel().general_section().hide_settings_button_box());
    EXPECT_FALSE(a().settings().hide_btn_state);
    EXPECT_FALSE(a().settings_button().button()->isHidden());
    // Coming back must restore the old place too: in the 850x500 window, 26 px from the right edge
    // and 40 px from the bottom.
    EXPECT_EQ(a().settings_button().button()->geometry(), QRect(784, 420, 40, 40));
    // The panel stays over the button.
    const QObjectList& kids = window->children();
    // Among a widget's children the later ones are drawn on top, so a button shown again must stay
    // earlier in the list than the panel.
    EXPECT_GT(kids.indexOf(a().settings_panel().frame()),
              kids.indexOf(a().settings_button().button()));
    EXPECT_NE(read_config().find("\"hide_btn_state\": false"), std::string::npos);
}

TEST_F(PanelFromFileTest, HiddenButtonStaysHiddenAfterARestartAndSStillOpens) {
    start_with(R"({"hide_btn_state": true})");
    EXPECT_TRUE(a().settings_button().button()->isHidden());
    key(Qt::Key_S);
    EXPECT_TRUE(a().settings_panel().is_open());
    EXPECT_TRUE(a().settings_panel().general_section().hide_settings_button_box()->isChecked());
}

TEST_F(PanelTest, FullscreenButtonTogglesAndThePanelStays) {
    open();
    click(find<QPushButton>("fullscreen_btn"));
    EXPECT_TRUE(a().window_frame().is_fullscreen());
    EXPECT_TRUE(a().settings_panel().is_open());
    click(find<QPushButton>("fullscreen_btn"));
    EXPECT_FALSE(a().window_frame().is_fullscreen());
    EXPECT_TRUE(a().settings_panel().is_open());
}

// Qt's style sheet colours the panel's buttons from a real move of the pointer:
// "#2A2827" at rest, "#3D3A38" under the pointer, "#33302E" while pressed.
TEST_F(PanelTest, ButtonsLightUpUnderThePointerAndWhilePressed) {
    struct Case {
        Mode mode;
        const char* button;
    } cases[] = {
        {Mode::timer, "set_reset_timer_btn"},       {Mode::alarm, "save_alarm_btn"},
        {Mode::pomodoro, "pomo_template_25_5"},     {Mode::pomodoro, "pomo_apply_btn"},
        {Mode::interval, "set_reset_interval_btn"}, {Mode::clock, "fullscreen_btn"},
    };
    for (const Case& c : cases) {
        a().set_mode(c.mode);
        open();
        auto* b = find<QPushButton>(c.button);
        auto* title = find<QLabel>("panel_title");
        ASSERT_NE(b, nullptr) << c.button;
        ASSERT_NE(title, nullptr);
        // Inside the 1 px border, in the padding: the button's background alone.
        auto colour = [b] { return b->grab().toImage().pixelColor(3, 3).name().toStdString(); };
        auto away = [title] { QTest::mouseMove(title, title->rect().center()); };
        // The pointer's starting place is not known, so it is parked on the title first; over the
        // button it would show the lit colour.
        away();
        advance(20);
        EXPECT_FALSE(b->underMouse()) << c.button;
        // QColor::name() writes hex digits in lower case, so the colours are compared in that
        // form.
        EXPECT_EQ(colour(), "#2a2827") << c.button;
        QTest::mouseMove(b, b->rect().center());
        advance(20);
        EXPECT_TRUE(b->underMouse()) << c.button;
        EXPECT_EQ(colour(), "#3d3a38") << c.button;
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_EQ(colour(), "#33302e") << c.button;
        // Let go off its edge: no click, and the rest colour is back once the pointer
        // has gone.
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-4, -4));
        away();
        advance(20);
        // A release outside the button cancels the click. The open panel shows that no section was
        // applied, the normal window that fullscreen was not toggled.
        EXPECT_FALSE(b->isDown()) << c.button;
        EXPECT_EQ(colour(), "#2a2827") << c.button;
        EXPECT_TRUE(a().settings_panel().is_open()) << c.button;
        EXPECT_FALSE(a().window_frame().is_fullscreen()) << c.button;
        a().toggle_settings_panel();
        advance(20);
    }
}

// The button lies outside the panel, where a press closes it. If the same click then toggled as
// well, the panel would open again, so the second click must count once.
TEST_F(PanelTest, SettingsButtonOpensAndCloses) {
    click(a().settings_button().button());
    EXPECT_TRUE(a().settings_panel().is_open());
    EXPECT_FALSE(a().settings_panel().frame()->isHidden());
    click(a().settings_button().button());
    EXPECT_FALSE(a().settings_panel().is_open());
    EXPECT_TRUE(a().settings_panel().frame()->isHidden());
}

TEST_F(PanelTest, ClosingTakesTheFocusOutOfThePanel) {
    a().set_mode(Mode::timer);
    open();
    click(a().settings_panel().timer_section()->hours_entry());
    ASSERT_EQ(QApplication::focusWidget(), a().settings_panel().timer_section()->hours_entry());
    key(Qt::Key_S); // the entry holds the focus: S does nothing
    EXPECT_TRUE(a().settings_panel().is_open());
    key(Qt::Key_Escape);
    EXPECT_FALSE(a().settings_panel().is_open());
    // Focus left in the hidden entry would go on swallowing keys, as it did with S above; no focus
    // at all is allowed.
    EXPECT_FALSE(inside_panel(QApplication::focusWidget()));
    key(Qt::Key_S); // works again
    EXPECT_TRUE(a().settings_panel().is_open());
}

} // namespace
