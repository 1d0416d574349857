// The compositor's idle inhibition on a real compositor (sway): held while the window is
// shown, moved to the new surface when the window is shown again, kept through full
// screen, and let go when released. Run by realdisplay/wayland_suite.py.
#include "desktop/idle_inhibit_wayland.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int WAIT_MS = 30000;

// What sway says of idle inhibition by this process's window: "enabled", "none", or ""
// while the process shows no window.
QString compositor_says() {
    QProcess swaymsg;
    swaymsg.start("swaymsg", {"-r", "-t", "get_tree"});
    if (!swaymsg.waitForFinished(WAIT_MS))
        return "(swaymsg did not answer)";
    const QJsonDocument tree = QJsonDocument::fromJson(swaymsg.readAllStandardOutput());
    QString found;
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        if (node.value("pid").toInteger() == QCoreApplication::applicationPid())
            found = node.value("idle_inhibitors").toObject().value("application").toString();
        for (const char* key : {"nodes", "floating_nodes"})
            for (const QJsonValue child : node.value(key).toArray())
                walk(child.toObject());
    };
    walk(tree.object());
    return found;
}

bool compositor_comes_to(const QString& want) {
    return QTest::qWaitFor([&] { return compositor_says() == want; }, WAIT_MS);
}

class IdleInhibit : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "wayland");
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        inhibit = std::make_unique<WaylandIdleInhibit>(window.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return inhibit->available(); }, WAIT_MS))
            << "sway offers the idle-inhibit protocol";
        EXPECT_FALSE(inhibit->holds()); // nothing is shown yet
    }
    void show_and_wait() {
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return inhibit->holds(); }, WAIT_MS));
        ASSERT_TRUE(compositor_comes_to("enabled")) << compositor_says().toStdString();
    }
    std::unique_ptr<QWidget> window;
    std::unique_ptr<WaylandIdleInhibit> inhibit;
};

TEST_F(IdleInhibit, TheShownWindowHoldsAndTheReleaseLetsGo) {
    show_and_wait();
    inhibit.reset();
    EXPECT_TRUE(compositor_comes_to("none")) << compositor_says().toStdString();
}

TEST_F(IdleInhibit, ShownAgainTheNewSurfaceHolds) {
    show_and_wait();
    for (int round = 0; round < 3; ++round) {
        window->hide();
        EXPECT_FALSE(inhibit->holds()) << round;
        ASSERT_TRUE(compositor_comes_to("")) << round;
        show_and_wait();
    }
}

TEST_F(IdleInhibit, FullScreenAndBackKeepIt) {
    show_and_wait();
    window->showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen(); }, WAIT_MS));
    QTest::qWait(200);
    EXPECT_TRUE(inhibit->holds());
    EXPECT_EQ(compositor_says(), "enabled");
    window->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen(); }, WAIT_MS));
    QTest::qWait(200);
    EXPECT_TRUE(inhibit->holds());
    EXPECT_EQ(compositor_says(), "enabled");
}

} // namespace
