// The settings panel at any window size: what shows, what scrolls, the focus marks, the
// check boxes' tick and texts with '&'.
#include "harness/mode_fixture.h"
#include "settings_panel/panel_style.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Measures and grabs images of the open panel at several window sizes to check that its controls
// can be seen, reached and recognised. PanelReachTest does the geometry: open_at sets size and
// mode, controls() lists the keyboard's stops, in_window puts a widget in window coordinates, and
// comparing that with the scroll viewport tells whether it is in view. Wheel and key events then
// move the view, and the images are compared pixel by pixel or searched for one colour. Loops over
// modes reuse one running app, since open_at starts it on the first call only.
const Mode MODES[] = {Mode::clock, Mode::stopwatch, Mode::timer,
                      Mode::alarm, Mode::pomodoro,  Mode::interval};

class PanelReachTest : public ModeFixture {
  protected:
    void open_at(int w, int h, Mode m) {
        if (!app)
            start();
        window->resize(w, h);
        show_mode(m);
        open_panel();
        advance(20);
    }
    QScrollArea* scroll() const { return find<QScrollArea>("panel_scroll"); }
    // Where w sits in the window, clipped by nothing.
    QRect in_window(const QWidget* w) const {
        return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }
    QRect viewport_in_window() const { return in_window(scroll()->viewport()); }
    // What the keyboard can reach inside the panel, in the order of the focus chain; the
    // panel's own stop, where a screen reader is told of it, scrolls nothing.
    std::vector<QWidget*> controls() const {
        // Walks the ring of focus widgets once round, from the window back to itself. isVisibleTo
        // asks whether a widget is hidden, not whether it is scrolled away, so controls out of
        // view are listed as well.
        std::vector<QWidget*> out;
        for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
            if (w != a_panel() && a_panel()->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
                w->isVisibleTo(a_panel()))
                out.push_back(w);
        return out;
    }
    QWidget* a_panel() const { return app->settings_panel().frame(); }
    // Notches of the wheel where the pointer is, delivered as Qt delivers the platform's:
    // to the widget under it, then up its parents while ignored.
    void wheel_at(QPoint at_window, int notches) {
        QWidget* target = window->childAt(at_window);
        ASSERT_NE(target, nullptr);
        const QPointF local = target->mapFrom(window, at_window);
        // Qt counts 120 units for one notch, positive away from the user: +20 notches scroll
        // towards the top, -1 a step down.
        QWheelEvent e(local, window->mapToGlobal(at_window), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent would mark it synthetic, and Qt passes a synthetic wheel to no parent.
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(target, &e);
        VirtualScheduler::flush_qt_events();
    }
    // Counts exact matches without the alpha byte; blended edge pixels are not counted.
    static int count_colour(const QImage& img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }
};

TEST_F(PanelReachTest, AtTheStartingSizeEverythingShowsWithoutScrolling) {
    for (Mode m : MODES) {
        open_at(850, 500, m);
        // A scroll bar whose maximum is 0 has nothing to scroll, so the whole content fits.
        EXPECT_EQ(scroll()->verticalScrollBar()->maximum(), 0) << m;
        const QRect win = window->rect();
        for (const char* name : {"panel_title", "mode_settings_group", "general_settings_group",
                                 "shortcut_hint", "credit_label"}) {
            const auto* w = window->findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(win.contains(in_window(w))) << m << " " << name;
            // A label is as wide as its text needs.
            if (const auto* l = qobject_cast<const QLabel*>(w))
                EXPECT_GE(l->width(), l->sizeHint().width()) << m << " " << name;
        }
    }
}

TEST_F(PanelReachTest, InASmallWindowTheKeyboardBringsEveryControlIntoView) {
    for (Mode m : MODES) {
        open_at(400, 300, m);
        const QRect title = in_window(find<QLabel>("panel_title"));
        // Guards the test's own setting: if all of it fitted, reaching a control would prove
        // nothing about scrolling.
        ASSERT_GT(scroll()->verticalScrollBar()->maximum(), 0) << m;
        const std::vector<QWidget*> all = controls();
        // Clock and stopwatch have no settings of their own, which leaves the general part's two
        // sliders, two boxes and the fullscreen button: five.
        ASSERT_GE(all.size(), 5u) << m;
        window->setFocus();
        std::set<QWidget*> reached;
        // 80 presses bound the loop, so a control that Tab never reaches ends in the size
        // comparison below and not in an endless run.
        for (int i = 0; i < 80 && reached.size() < all.size(); ++i) {
            key(Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            if (!f || f == a_panel() || !a_panel()->isAncestorOf(f))
                continue;
            reached.insert(f);
            EXPECT_TRUE(viewport_in_window().contains(in_window(f)))
                << m << " " << f->metaObject()->className() << " " << f->objectName().toStdString();
            EXPECT_EQ(in_window(find<QLabel>("panel_title")), title); // the title stays put
        }
        EXPECT_EQ(reached.size(), all.size()) << m;
        // Narrower than the panel, the window cuts its border only: the scroll bar and
        // the sections lie inside its width.
        for (const QWidget* w :
             {static_cast<QWidget*>(scroll()->verticalScrollBar()),
              find<QWidget>("mode_settings_group"), find<QWidget>("general_settings_group")}) {
            // QRect::right() is the last column inside, hence the strict comparison. At 400 px the
            // 410 px panel spans columns -5 to 404, so 5 px are cut on either side and the
            // contents must keep within 0 to 399.
            const QRect r = in_window(w);
            EXPECT_TRUE(r.left() >= 0 && r.right() < window->width()) << m;
        }
        a().toggle_settings_panel();
    }
}

TEST_F(PanelReachTest, InASmallWindowTheWheelScrollsToEveryControlAndNeverSwitchesModes) {
    for (Mode m : MODES) {
        open_at(400, 300, m);
        QScrollBar* bar = scroll()->verticalScrollBar();
        // Over the lower part of the panel, where the mode bar lies beneath it.
        const QPoint over_bar(200, 280);
        const int spacing = a().settings().h_spacing;
        for (QWidget* c : controls()) {
            wheel_at(over_bar, +20); // back to the top
            EXPECT_EQ(bar->value(), 0) << m;
            int notches = 0;
            // At most 40 notches: a control that never fits into the viewport leaves the loop and
            // fails the check after it.
            while (!viewport_in_window().contains(in_window(c)) && notches < 40) {
                wheel_at(QPoint(200, 150), -1);
                ++notches;
            }
            EXPECT_TRUE(viewport_in_window().contains(in_window(c)))
                << m << " " << c->objectName().toStdString();
        }
        // The wheel turning on at the end of the range must be swallowed by the panel; passed to
        // the mode bar beneath, it could switch the mode.
        wheel_at(over_bar, -40); // past the end
        EXPECT_EQ(bar->value(), bar->maximum()) << m;
        EXPECT_EQ(a().mode(), m);
        EXPECT_EQ(a().settings().h_spacing, spacing); // a slider under the pointer was passed by
        EXPECT_TRUE(a().settings_panel().is_open());
        a().toggle_settings_panel();
    }
}

TEST_F(PanelReachTest, FirstAndLastControlsScrolledIntoViewAreUsable) {
    open_at(400, 300, Mode::timer);
    // The last: the hide box, reached by the wheel and clicked.
    wheel_at(QPoint(200, 150), -40);
    QCheckBox* hide = a().settings_panel().general_section().hide_settings_button_box();
    ASSERT_TRUE(viewport_in_window().contains(in_window(hide)));
    QTest::mouseClick(hide, Qt::LeftButton, {}, QPoint(6, hide->height() / 2));
    VirtualScheduler::flush_qt_events();
    EXPECT_TRUE(a().settings().hide_btn_state);
    EXPECT_TRUE(a().settings_panel().is_open());
    // The first: the hours entry, back in view by the keyboard and typed into.
    QLineEdit* hours = a().settings_panel().timer_section()->hours_entry();
    window->setFocus();
    for (int i = 0; i < 20 && QApplication::focusWidget() != hours; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), hours);
    EXPECT_TRUE(viewport_in_window().contains(in_window(hours)));
    hours->selectAll();
    QTest::keyClicks(hours, "2");
    key(Qt::Key_Return);
    // Only the hours were typed. The 5 minutes are what the entry already held, so the total is
    // 7200 + 300 = 7500 seconds.
    EXPECT_EQ(a().settings().timer_duration_seconds, 2 * 3600 + 5 * 60);
}

TEST_F(PanelReachTest, ReturnOnAFocusedButtonOrBoxActsAsAClick) {
    open_at(850, 500, Mode::interval);
    a().settings_panel().general_section().hide_settings_button_box()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_TRUE(a().settings().hide_btn_state);
    // The same box toggles back with the keypad's Enter. A box leaves the panel open, whereas the
    // section's button below applies its entries and closes it.
    QTest::keyClick(a().settings_panel().general_section().hide_settings_button_box(),
                    Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(a().settings().hide_btn_state);
    EXPECT_TRUE(a().settings_panel().is_open());
    a().settings_panel().interval_section()->work_entry()->setText("7");
    find<QPushButton>("set_reset_interval_btn")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(a().settings().interval_work_seconds, 7);
    EXPECT_FALSE(a().settings_panel().is_open());
}

TEST_F(PanelReachTest, PressesOnTheScrollBarAndTheViewportAreInsideThePanel) {
    open_at(400, 300, Mode::interval);
    QScrollBar* bar = scroll()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // A press outside the panel closes it, so each of these parts has to be recognised as
    // belonging to the panel, the scroll bar and the scrolled content included.
    click(bar);
    EXPECT_TRUE(a().settings_panel().is_open());
    click(scroll()->viewport());
    EXPECT_TRUE(a().settings_panel().is_open());
    click(find<QWidget>("panel_scrolled"));
    EXPECT_TRUE(a().settings_panel().is_open());
}

TEST_F(PanelReachTest, TickedAndUntickedBoxesAreOneSizeAndTheTickShows) {
    open_at(850, 500, Mode::timer);
    for (QCheckBox* box : {a().settings_panel().timer_section()->progress_box(),
                           a().settings_panel().general_section().clock_24_hour_box(),
                           a().settings_panel().general_section().hide_settings_button_box()}) {
        ASSERT_NE(box, nullptr);
        box->blockSignals(true); // the look only, not the setting
        box->setChecked(false);
        const QSize hint = box->sizeHint();
        const QRect where = box->geometry();
        const QImage off = box->grab().toImage();
        box->setChecked(true);
        VirtualScheduler::flush_qt_events();
        const QImage on = box->grab().toImage();
        box->blockSignals(false);
        EXPECT_EQ(box->sizeHint(), hint);
        EXPECT_EQ(box->geometry(), where);
        ASSERT_EQ(on.size(), off.size());
        // The box is in the left part; the caption to its right does not change at all.
        const int caption_from = box->height() + 2;
        int box_changed = 0, caption_changed = 0;
        // Sorts each differing pixel by column. The box is taken as about as wide as the widget is
        // high: at a height of 20 px, columns 0 to 21 are the box and 22 onwards the caption.
        for (int y = 0; y < on.height(); ++y)
            for (int x = 0; x < on.width(); ++x)
                if (on.pixel(x, y) != off.pixel(x, y))
                    ++(x < caption_from ? box_changed : caption_changed);
        EXPECT_GT(box_changed, 12) << box->objectName().toStdString();
        EXPECT_EQ(caption_changed, 0) << box->objectName().toStdString();
        // The tick is white, so more than four pure white pixels must lie in the box's part.
        EXPECT_GT(count_colour(on.copy(0, 0, caption_from, on.height()), qRgb(255, 255, 255)), 4);
    }
}

TEST_F(PanelReachTest, EveryControlShowsAFocusMarkOnlyWhileFocused) {
    const QRgb mark = QColor(PANEL_FOCUS).rgb();
    for (Mode m : {Mode::timer, Mode::alarm, Mode::pomodoro, Mode::interval}) {
        open_at(1600, 1000, m);
        for (QWidget* c : controls()) {
            const std::string what = std::string(mode_name(m)) + " " +
                                     c->metaObject()->className() + " " +
                                     c->objectName().toStdString();
            // Focus goes to the window first, so the count of 0 is taken without a mark on this
            // control even when it was focused before.
            window->setFocus();
            VirtualScheduler::flush_qt_events();
            const QRect where = c->geometry();
            EXPECT_EQ(count_colour(c->grab().toImage(), mark), 0) << what;
            c->setFocus(Qt::TabFocusReason);
            VirtualScheduler::flush_qt_events();
            ASSERT_EQ(QApplication::focusWidget(), c) << what;
            EXPECT_GE(count_colour(c->grab().toImage(), mark), 10) << what;
            // The mark must be drawn within the control's own space; a border that took room would
            // shift its neighbours.
            EXPECT_EQ(c->geometry(), where) << what;
        }
        a().toggle_settings_panel();
    }
}

TEST_F(PanelReachTest, TextsWithAnAmpersandShowAsWrittenAndGrabNoShortcut) {
    // Modes missing from this map are left out of the drawing comparison below and get only the
    // general checks.
    const std::map<Mode, std::string> with_ampersand = {
        {Mode::timer, "Set & Reset Timer"},
        {Mode::alarm, "Save & Enable Alarm"},
        {Mode::interval, "Set & Reset Interval"},
    };
    for (Mode m : MODES) {
        open_at(850, 500, m);
        EXPECT_EQ(find<QLabel>("panel_title")->text(), "SETTINGS & CONTROLS");
        for (QAbstractButton* b : a_panel()->findChildren<QAbstractButton*>()) {
            // What a screen reader reads is what the button shows.
            const QString shown = QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
            // A single '&' in a Qt button text is not drawn and makes an Alt shortcut of the
            // character after it. An empty shortcut shows that no text does so.
            EXPECT_TRUE(b->shortcut().isEmpty()) << shown.toStdString();
            EXPECT_GE(b->width(), QFontMetrics(b->font()).horizontalAdvance(shown))
                << shown.toStdString();
        }
        for (const QGroupBox* g : a_panel()->findChildren<QGroupBox*>())
            EXPECT_FALSE(g->title().contains('&'));
        const auto it = with_ampersand.find(m);
        if (it == with_ampersand.end())
            continue;
        // Looked up by the accessible name, because text() may hold the escaped form with '&&'.
        auto buttons = a_panel()->findChildren<QPushButton*>();
        auto b = std::find_if(buttons.begin(), buttons.end(), [&](QPushButton* p) {
            return QAccessible::queryAccessibleInterface(p)->text(QAccessible::Name) ==
                   QString::fromStdString(it->second);
        });
        ASSERT_NE(b, buttons.end()) << m;
        // Drawn exactly as a button whose text has the '&' escaped.
        QPushButton reference(QString::fromStdString(it->second).replace("&", "&&"));
        // Font, style sheet and size are copied, so that the comparison turns on how the text is
        // drawn.
        reference.setFont((*b)->font());
        reference.setStyleSheet((*b)->styleSheet());
        reference.setAttribute(Qt::WA_DontShowOnScreen);
        reference.resize((*b)->size());
        // Both images go to one format without alpha, since QImages of different formats do not
        // compare equal.
        const QImage want = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage got = (*b)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(want, got) << m;
        // Alt with the key after the '&' applies nothing.
        for (Qt::Key k : {Qt::Key_Space, Qt::Key_R, Qt::Key_E})
            QTest::keyClick(window, k, Qt::AltModifier);
        VirtualScheduler::flush_qt_events();
        // Applying a section would close the panel and write the settings file, so an open panel
        // and no file together show that nothing ran.
        EXPECT_TRUE(a().settings_panel().is_open()) << m;
        EXPECT_FALSE(config_exists()) << m;
    }
}

} // namespace
