// The digit row's pixels: every shown state is drawn as stock labels draw it.
//
// The reference is a row of plain QLabels, one per character, with the digits' font,
// colour and background, laid out at their natural sizes with the row's spacing, and
// rendered at the window position of the program's row. The program's row must have
// the same geometry and the same pixels, each within one level per channel (a blend
// rounded otherwise than Qt's is not visible), at fixed instants of the pause
// pulse and the ringing pulse, at rest, after the font and text change, and on scaled
// devices.
#include "display/digit_glyph.h"
#include "display/pulse_colours.h"
#include "harness/app_fixture.h"
#include "sound/ring_state.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr QRgb ROW_BG = 0xff121110;

class DigitPixels : public AppFixture {
  protected:
    // The reference row for what the program shows now, each label in its current colour.
    struct Reference {
        QWidget row;
        std::vector<QLabel*> labels;
    };
    std::unique_ptr<Reference> reference() {
        auto ref = std::make_unique<Reference>();
        const int h = static_cast<int>(a().settings().h_spacing);
        auto* layout = new QHBoxLayout(&ref->row);
        layout->setContentsMargins(h, 0, h, 0);
        layout->setSpacing(2 * h);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        QFont font("Times New Roman", static_cast<int>(a().digit_row().font_size()));
        font.setBold(true);
        const std::string& text = *a().digit_row().text();
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto* label = new QLabel(QString(QChar(text[i])), &ref->row);
            label->setFont(font);
            label->setAlignment(Qt::AlignCenter);
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText,
                         QColor::fromRgb(a().digit_row().labels()[i]->colour()));
            pal.setColor(QPalette::Window, QColor::fromRgb(ROW_BG));
            label->setPalette(pal);
            label->setAutoFillBackground(true);
            layout->addWidget(label);
            ref->labels.push_back(label);
        }
        layout->activate();
        return ref;
    }

    // Compares the program's row with the reference; an empty result means identical.
    std::string compare_row(const char* where) {
        VirtualScheduler::flush_qt_events();
        const auto ref = reference();
        std::ostringstream out;
        out << where << ": ";
        QWidget* row = a().digit_row().container();
        if (ref->row.size() != row->size()) {
            out << "row " << row->width() << "x" << row->height() << ", reference "
                << ref->row.width() << "x" << ref->row.height();
            return out.str();
        }
        for (std::size_t i = 0; i < ref->labels.size(); ++i) {
            if (a().digit_row().labels()[i]->geometry() != ref->labels[i]->geometry()) {
                const QRect g = a().digit_row().labels()[i]->geometry(),
                            r = ref->labels[i]->geometry();
                out << "label " << i << " at " << g.x() << "," << g.y() << " " << g.width() << "x"
                    << g.height() << ", reference " << r.x() << "," << r.y() << " " << r.width()
                    << "x" << r.height();
                return out.str();
            }
        }
        // Both drawn at the row's place in the window, so positions within the
        // window's pixels are compared as well.
        const QPoint at = row->mapTo(window, QPoint(0, 0));
        QImage want(window->size(), QImage::Format_RGB32);
        want.fill(ROW_BG);
        ref->row.render(&want, at, QRegion(), QWidget::DrawChildren);
        // What the window shows after its partial repaints, and a repaint of it all.
        const struct {
            const char* name;
            QImage image;
        } shown[] = {
            {"on screen", window->screen()->grabWindow(window->winId()).toImage()},
            {"repainted", window->grab().toImage()},
        };
        for (const auto& [name, image] : shown) {
            const QImage img = image.convertToFormat(QImage::Format_RGB32);
            if (img.size() != want.size()) {
                out << name << " is " << img.width() << "x" << img.height();
                return out.str();
            }
            int differing = 0;
            QPoint first;
            for (int y = at.y(); y < at.y() + row->height(); ++y)
                for (int x = at.x(); x < at.x() + row->width(); ++x)
                    if (!within_one_level(img.pixel(x, y), want.pixel(x, y)) && differing++ == 0)
                        first = QPoint(x, y);
            if (differing != 0) {
                out << name << ": " << differing << " pixels differ, first at " << first.x() << ","
                    << first.y() << ": " << std::hex << img.pixel(first) << " instead of "
                    << want.pixel(first);
                return out.str();
            }
        }
        return {};
    }

    int blended_paints() {
        int n = 0;
        for (const DigitLabel* l : a().digit_row().labels())
            n += l->blended_paints();
        return n;
    }

    // The digits carry ink of the given colour somewhere: the comparison saw glyphs.
    bool has_ink(QRgb colour) {
        const QImage img = a().digit_row().container()->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                    return true;
        return false;
    }
};

TEST_F(DigitPixels, PausePulseFramesAtFixedInstants) {
    start();
    a().set_mode(Mode::stopwatch);
    run_between_presses(65.375); // shows 65.37: the stopwatch truncates
    advance(30);
    ASSERT_TRUE(a().digit_row().pulse_active());
    ASSERT_EQ(*a().digit_row().text(), "00:01:05.37");
    // Frames come every 16 ms from the pause's render: these instants land on frames
    // at mid-brightness, on the way up, at white, on the way down and at the darkest.
    // Both shapes of a frame's repaint: the one rectangle, then the band of glyphs.
    const int frames[] = {0, 9, 39, 61, 117, 140, 165, 179, 196, 240};
    const bool was = RowDamage::banded();
    int done = 0;
    for (int frame : frames) {
        RowDamage::set_banded(frame > 140);
        advance(16.0 * (frame - done));
        done = frame;
        const QRgb want = pause_pulse_colour(frame * 0.016);
        ASSERT_EQ(a().digit_row().labels()[0]->colour(), want) << frame;
        ASSERT_TRUE(has_ink(want)) << frame;
        const std::string diff = compare_row("pause frame");
        EXPECT_EQ(diff, "") << "frame " << frame;
    }
    RowDamage::set_banded(was);
    // The frames were painted from the stored coverage, not by drawing the text again.
    EXPECT_GT(blended_paints(), 0);
}

TEST_F(DigitPixels, RingingPulseAtFixedInstants) {
    // An alarm saved earlier for the next minute, rung while the alarm mode is shown.
    const LocalDateTime now = clock.local_now();
    const int minute = (now.minute + 1) % 60;
    const int hour = (now.hour + (now.minute + 1) / 60) % 24;
    write_config("{\"alarm_hour\": " + std::to_string(hour) + ", \"alarm_minute\": " +
                 std::to_string(minute) + ", \"alarm_active\": true, \"alarm_configured\": true}");
    start();
    a().set_mode(Mode::alarm);
    for (int ms = 0; ms < 61'000 && !a().is_alarm_ringing(); ms += 30)
        advance(30);
    ASSERT_TRUE(a().is_alarm_ringing());
    std::vector<QRgb> seen;
    for (int step = 0; step < 5; ++step) {
        advance(30 * 7 + 10); // an uneven stride across the 4/3 s swing
        seen.push_back(a().digit_row().labels()[0]->colour());
        EXPECT_EQ(compare_row("ringing"), "") << "step " << step;
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GE(std::unique(seen.begin(), seen.end()) - seen.begin(), 4) << "colours seen";
}

struct RestingCase {
    const char* what;
    int width, height;
    int spacing;
    bool is_24hr;
    Mode mode;
};

class RestingTexts : public DigitPixels, public ::testing::WithParamInterface<RestingCase> {};

// Each case in a program of its own, the format and spacing from its settings file.
TEST_P(RestingTexts, MatchStockLabelsInTheirFontAndSpacing) {
    const RestingCase& c = GetParam();
    write_config(std::string("{\"is_24hr\": ") + (c.is_24hr ? "true" : "false") +
                 ", \"h_spacing\": " + std::to_string(c.spacing) + "}");
    start();
    a().set_mode(c.mode);
    window->resize(c.width, c.height);
    VirtualScheduler::flush_qt_events();
    advance(1100); // the clock's next second
    ASSERT_TRUE(has_ink(DIGIT_WHITE)) << c.what;
    EXPECT_EQ(compare_row(c.what), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestingTexts,
    ::testing::Values(RestingCase{"12-hour clock", 850, 500, 2, false, Mode::clock},
                      RestingCase{"24-hour clock, wide spacing", 850, 500, 9, true, Mode::clock},
                      RestingCase{"alarm word, small window", 400, 260, 0, false, Mode::alarm},
                      RestingCase{"timer, large window", 1300, 800, 4, true, Mode::timer}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DigitPixels, ScaledDevicesGetTheTextDrawnAsStockLabelsDrawIt) {
    // A screen scaled by a whole or a fractional factor cannot take the stored
    // coverage: the labels draw their text themselves, and it matches the stock labels.
    start();
    a().set_mode(Mode::stopwatch);
    run_between_presses(65.375);
    advance(30 + 16 * 9);
    ASSERT_TRUE(a().digit_row().pulse_active());
    VirtualScheduler::flush_qt_events();
    const auto ref = reference();
    QWidget* row = a().digit_row().container();
    ASSERT_EQ(ref->row.size(), row->size());
    for (const qreal ratio : {1.25, 1.5, 2.0}) {
        auto render = [&](QWidget& w) {
            QImage img(w.size() * ratio, QImage::Format_RGB32);
            img.setDevicePixelRatio(ratio);
            img.fill(ROW_BG);
            w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            return img;
        };
        const QImage shown = render(*row), want = render(ref->row);
        ASSERT_EQ(shown.size(), want.size());
        int differing = 0, ink = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                differing += !within_one_level(shown.pixel(x, y), want.pixel(x, y));
                ink += (want.pixel(x, y) & 0xffffff) != (ROW_BG & 0xffffff);
            }
        EXPECT_EQ(differing, 0) << "ratio " << ratio;
        EXPECT_GT(ink, 0) << "ratio " << ratio;
    }
    EXPECT_TRUE(std::any_of(a().digit_row().labels().begin(), a().digit_row().labels().end(),
                            [](const DigitLabel* l) { return l->colour() != DIGIT_WHITE; }));
}

} // namespace

TEST(RowDamage, RecolouredAreasBecomeOneBandOfTheGlyphsAloneOrTheRectangleAroundThem) {
    struct Case {
        const char* what;
        std::vector<QRect> areas;
        std::vector<QRect> band;
    } cases[] = {
        {"nothing recoloured", {}, {}},
        {"empty areas of hidden labels", {QRect(), QRect(5, 5, 0, 9)}, {}},
        {"digits and a shorter colon, gaps kept",
         {QRect(10, 20, 30, 50), QRect(50, 35, 8, 20), QRect(70, 18, 30, 50)},
         {QRect(10, 18, 30, 52), QRect(50, 18, 8, 52), QRect(70, 18, 30, 52)}},
        {"out of order, overlapping and touching spans joined",
         {QRect(60, 0, 10, 10), QRect(0, 0, 10, 10), QRect(5, 2, 10, 4), QRect(15, 0, 5, 10)},
         {QRect(0, 0, 20, 10), QRect(60, 0, 10, 10)}},
    };
    const bool was = RowDamage::banded();
    for (const Case& c : cases) {
        RowDamage damage;
        for (const QRect& r : c.areas)
            damage.add(r);
        RowDamage::set_banded(true);
        const QRegion band = damage.region();
        EXPECT_EQ(std::vector<QRect>(band.begin(), band.end()), c.band) << c.what;
        // Unbanded: the one rectangle around the band.
        RowDamage::set_banded(false);
        const QRegion around = damage.region();
        EXPECT_EQ(around.rectCount(), c.band.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(around.boundingRect(), band.boundingRect()) << c.what;
    }
    RowDamage::set_banded(was);
}
