// The application fixture.
#include "harness/app_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

AppFixture::AppFixture() {
    old_cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    RoutingApplication::set_router(&router);
}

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
    app->alarm_hour = now.hour;
    app->alarm_minute = now.minute;
    app->alarm_active = true;
    app->alarm_configured = true;
    for (int ms = 0; ms < 30 && !app->is_alarm_ringing(); ++ms)
        advance(1);
    ASSERT_TRUE(app->is_alarm_ringing()) << "no ring within a tick";
}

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
    CueThreads& threads = virtual_cues ? static_cast<CueThreads&>(*virtual_cues) : cue_threads;
    Desktop& chosen = desktop_override ? *desktop_override : desktop;
    app = std::make_unique<MinimalistClockApp>(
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
    fake_tones = std::make_shared<FakeToneGenerator>(clock);
    virtual_cues = std::make_unique<VirtualCueThreads>(scheduler, clock);
    tones = fake_tones;
}

void AppFixture::close_app() {
    window->close();
    VirtualScheduler::flush_qt_events();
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
