// The application fixture with the steps the mode tests share: UTC local time, the
// panel, presses and keys as a user makes them, and what the tone generator played.
#pragma once

#include "harness/app_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

class ModeFixture : public AppFixture {
  protected:
    ModeFixture() {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    template <typename T> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // The mode shown, rendered by one tick.
    void show_mode(Mode m) {
        a().set_mode(m);
        advance(30);
    }

    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        VirtualScheduler::flush_qt_events();
    }

    // Keys go where a keyboard sends them: to the widget holding the focus.
    void key(Qt::Key k) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : static_cast<QWidget*>(window), k);
        VirtualScheduler::flush_qt_events();
    }

    // Replaces what an entry holds, as a user selecting all and typing would.
    void set_entry(const char* name, const QString& text) {
        auto* e = find<QLineEdit>(name);
        ASSERT_NE(e, nullptr) << name;
        e->setText(text);
    }

    // Ticks one at a time for up to ms, keeping each text the digits change to.
    std::vector<std::string> texts_over(double ms) {
        std::vector<std::string> seen;
        for (double t = 0; t < ms; t += 30) {
            advance(30);
            std::string now = digits();
            if (seen.empty() || seen.back() != now)
                seen.push_back(std::move(now));
        }
        return seen;
    }

    // (hz, ms) of every tone played so far.
    std::vector<std::pair<int, int>> tones_played() const {
        std::vector<std::pair<int, int>> out;
        if (fake_tones)
            for (const RecordedTone& t : fake_tones->recorded())
                out.emplace_back(t.hz, t.ms);
        return out;
    }

    // How many tones of this frequency played.
    int count_hz(int hz) const {
        int n = 0;
        for (const auto& t : tones_played())
            n += t.first == hz;
        return n;
    }
};
