// The event router's stages and their order.
#include "harness/app_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class RouterTest : public AppFixture {};

TEST_F(RouterTest, EachPhysicalPressReachesEveryStageOnce) {
    start();
    int widget_presses = 0, window_presses = 0;
    auto* target = new QLabel("x", window);
    target->setGeometry(0, 0, 20, 20);
    target->show();
    target->raise();
    router.on_widget(target, QEvent::MouseButtonPress, [&](QObject*, QEvent*) {
        ++widget_presses;
        return false;
    });
    router.on_window(QEvent::MouseButtonPress, [&](QObject* origin, QEvent*) {
        if (origin == target)
            ++window_presses;
        return false;
    });
    // Two presses in quick succession: the second arrives as a double-click.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(widget_presses, 2);
    EXPECT_EQ(window_presses, 2);
}

TEST_F(RouterTest, ConsumedAtTheWidgetStageGoesNoFurther) {
    start();
    int window_presses = 0;
    router.on_widget(a().sub_label, QEvent::MouseButtonPress,
                     [&](QObject*, QEvent*) { return true; });
    router.on_window(QEvent::MouseButtonPress, [&](QObject*, QEvent*) {
        ++window_presses;
        return false;
    });
    QTest::mouseClick(a().sub_label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window_presses, 0);
}

TEST_F(RouterTest, KeyBindingsRunAfterTheEntryHasTheCharacter) {
    start();
    auto* entry = new QLineEdit(window);
    entry->show();
    entry->setFocus();
    VirtualScheduler::flush_qt_events();
    QString seen;
    router.on_key([&](QObject*, QEvent*) {
        seen = entry->text();
        return false;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, {}, -1);
    EXPECT_EQ(seen, " ");
}

} // namespace
