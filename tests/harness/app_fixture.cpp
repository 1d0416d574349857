// The application fixture.
#include "harness/app_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Runs a ClockApp on virtual time inside a temporary working directory. The constructor enters
// that directory and installs the event router, start() creates the window and then the app on it,
// and the destructor undoes this in turn. Helpers that act on the app or window need start()
// first, since both are null until then. Those that press or fill something find widgets by object
// name and flush Qt's queued events after a press, so the caller sees its effect.
AppFixture::AppFixture() {
    old_cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    RoutingApplication::set_router(&router);
}

// The app goes before the window it was built on. The router is a member, so it is uninstalled
// before it dies, and the directory is left before dir removes it.
AppFixture::~AppFixture() {
    app.reset();
    delete window;
    RoutingApplication::set_router(nullptr);
    VirtualScheduler::flush_qt_events();
    QDir::setCurrent(old_cwd);
}

void AppFixture::write_config(const std::string& text) {
    QFile f(QDir(dir.path()).filePath("kelo_config.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

void AppFixture::press_display() {
    QLabel* line = app->status_line().label();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 2, line->height() / 2));
    VirtualScheduler::flush_qt_events();
}

void AppFixture::run_between_presses(double seconds) {
    press_display();
    clock.advance(seconds);
    press_display();
}

void AppFixture::ring_alarm() {
    const LocalDateTime now = clock.local_now();
    const Mode shown = app->mode();
    const bool twelve_hour = !app->settings().is_24hr;
    // On the 12-hour clock 0 becomes 12 with AM and 13 becomes 1 with PM; on the 24-hour clock 13
    // stays 13 and no AM or PM is passed.
    const int hour = twelve_hour ? (now.hour % 12 == 0 ? 12 : now.hour % 12) : now.hour;
    save_alarm_in_panel(QString::number(hour), QString::number(now.minute),
                        twelve_hour ? (now.hour < 12 ? "AM" : "PM") : nullptr);
    app->set_mode(shown); // the save showed the alarm
    for (int ms = 0; ms < 30 && !app->is_alarm_ringing(); ++ms)
        advance(1);
    ASSERT_TRUE(app->is_alarm_ringing()) << "no ring within a tick";
}

void AppFixture::save_alarm_in_panel(const QString& hour, const QString& minute,
                                     const char* am_pm) {
    if (app->mode() != Mode::alarm)
        app->set_mode(Mode::alarm);
    open_panel();
    if (am_pm) {
        auto* menu = window->findChild<QComboBox*>("ampm_var");
        ASSERT_NE(menu, nullptr);
        menu->setCurrentText(am_pm);
    }
    enter_in_panel({{"a_hr_entry", hour}, {"a_min_entry", minute}}, "save_alarm_btn");
}

void AppFixture::enter_in_panel(std::initializer_list<std::pair<const char*, QString>> entries,
                                const char* button) {
    open_panel();
    for (const auto& [name, text] : entries) {
        auto* entry = window->findChild<QLineEdit*>(name);
        // A failed ASSERT returns from this function alone: the button stays unpressed and the
        // calling helper carries on with the failure recorded.
        ASSERT_NE(entry, nullptr) << name;
        entry->setText(text);
    }
    click_in_panel(button);
}

void AppFixture::click_in_panel(const char* name) {
    open_panel();
    auto* target = window->findChild<QAbstractButton*>(name);
    ASSERT_NE(target, nullptr) << name;
    // Clicked without moving the pointer, which would leave it hovering over the window.
    target->click();
    VirtualScheduler::flush_qt_events();
}

void AppFixture::open_panel() {
    // A toggle would close an open panel, so this check lets helpers call open_panel() repeatedly.
    if (!app->settings_panel().is_open())
        app->toggle_settings_panel();
    VirtualScheduler::flush_qt_events();
}

void AppFixture::set_24_hour(bool on) {
    const bool was_open = app->settings_panel().is_open();
    open_panel();
    auto* box = window->findChild<QCheckBox*>("is_24_var");
    ASSERT_NE(box, nullptr);
    // A click flips the box, so it is made only when the state differs; the panel is then left
    // open or closed as it was found.
    if (box->isChecked() != on)
        click_in_panel("is_24_var");
    if (!was_open)
        app->toggle_settings_panel();
    VirtualScheduler::flush_qt_events();
    ASSERT_EQ(app->settings().is_24hr, on);
}

// Returns an empty string for a missing file as for an empty one; config_exists() tells them
// apart.
std::string AppFixture::read_config() const {
    QFile f(QDir(dir.path()).filePath("kelo_config.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

bool AppFixture::config_exists() const {
    return QFile::exists(QDir(dir.path()).filePath("kelo_config.json"));
}

void AppFixture::start(bool flush) {
    window = new MainWindow;
    window->resize(850, 500);
    on_window_created();
    // The cast gives both branches the type CueThreads&. cues() makes the same choice, so its
    // player shares the app's threads.
    CueThreads& threads = virtual_cues ? static_cast<CueThreads&>(*virtual_cues) : cue_threads;
    Desktop& chosen = desktop_override ? *desktop_override : desktop;
    app = std::make_unique<ClockApp>(
        window, AppSeams{clock, scheduler, threads, tones, dialogs, chosen, router});
    if (flush)
        VirtualScheduler::flush_qt_events();
    // On a real X server a window manager maps the window in its own time, and tests
    // that read the window's pixels need it shown.
    if (flush && QGuiApplication::platformName() != QLatin1String("offscreen") &&
        window->isVisible())
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
}

void AppFixture::use_virtual_sound() {
    // Both pointers share one generator: the app plays through tones, and tests read the record
    // through fake_tones. Without this call tones stays null.
    fake_tones = std::make_shared<FakeToneGenerator>(clock);
    virtual_cues = std::make_unique<VirtualCueThreads>(scheduler, clock);
    tones = fake_tones;
}

CuePlayer AppFixture::cues() {
    CueThreads& threads = virtual_cues ? static_cast<CueThreads&>(*virtual_cues) : cue_threads;
    return CuePlayer(threads, tones, clock);
}

void AppFixture::close_app() {
    window->close();
    VirtualScheduler::flush_qt_events();
}

QWidget* AppFixture::display_frame() const {
    return window->findChild<QWidget*>(QStringLiteral("display_frame"));
}

std::string AppFixture::digits() const {
    std::string out;
    for (QLabel* l : app->digit_row().labels())
        if (!l->isHidden())
            out += l->text().toStdString();
    return out;
}

QString AppFixture::status() const {
    return app->status_line().text();
}
