// The digit row: one label per character, reused; automatic sizing; the two sliders.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "display/glyph_widths.h"
#include "display/sizing.h"
#include "settings_panel/event_router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <optional>

namespace {
// Serves both as the background each label blends its glyph over and as its palette's Window
// colour.
constexpr QRgb DIGIT_BG = 0xff121110;

// One shared QString per ASCII character: setting a digit's text allocates nothing.
const QString& char_string(char c) {
    static const std::array<QString, 128> table = [] {
        std::array<QString, 128> t;
        for (int i = 0; i < 128; ++i)
            t[static_cast<std::size_t>(i)] = QString(QChar(i));
        return t;
    }();
    static const QString replacement(QChar(0xFFFD));
    // The cast keeps a byte of 128 or more from becoming a negative index where char is signed.
    // Such a byte, say 0xE9, shows the replacement character, since each label stands for one byte
    // of the text.
    const auto u = static_cast<unsigned char>(c);
    return u < 128 ? table[u] : replacement;
}

// Clamped while still 64 bits wide, so a huge size becomes 2000 instead of wrapping in the
// narrowing to int; zero or less becomes 1.
int clamp_points(std::int64_t pt) {
    return static_cast<int>(std::clamp<std::int64_t>(pt, 1, 2000));
}

int clamp_spacing(std::int64_t px) {
    return static_cast<int>(std::clamp<std::int64_t>(px, 0, 2000));
}

QFont digit_font(std::int64_t pt) {
    QFont f("Times New Roman", clamp_points(pt));
    f.setBold(true);
    return f;
}
} // namespace

// The order matters: the text is stored before sizing, which reads it, and sizing settles
// current_font_size before labels are made or given fonts.
void MinimalistClockApp::display_time_string(const std::string& text, bool force_layout) {
    // 1. Change tests.
    const bool text_changed = !current_text || *current_text != text;
    const bool font_changed = !_last_rendered_font || current_font_size != *_last_rendered_font;
    // Surplus labels are hidden, not deleted, so 8 labels and a 5-character text also count as a
    // changed length.
    const bool length_changed = digit_labels.size() != text.size();
    const bool layout_changed = force_layout || text_changed || font_changed || length_changed;
    // 2.
    current_text = text;
    // 3. Sizing, as for a size change of the main window.
    if (layout_changed) {
        on_window_resize(root);
        // Recorded after the resize, which may have replaced current_font_size with a fitted one.
        _last_rendered_font = current_font_size;
    }
    // 4. Pulse on or off, and the colour for this render.
    const QRgb digit_fg = _colour_decisions();
    // 5. New labels for characters never shown before.
    while (digit_labels.size() < text.size()) {
        auto* label = new DigitLabel(digit_fg, DIGIT_BG, digits_container);
        label->setObjectName(QString("digit_label_%1").arg(digit_labels.size()));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(digit_font(current_font_size));
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(DIGIT_BG));
        label->setPalette(pal);
        // Stays hidden until the per-label pass has set its text; a new label implies a length
        // change, so that pass also shows it.
        label->hide();
        seams.router.on_widget(label, QEvent::MouseButtonPress, [this](QObject*, QEvent* e) {
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
                return false;
            return handle_display_click(e);
        });
        _digits_layout->addWidget(label);
        digit_labels.push_back(label);
        // A placeholder that differs from any printable character, so the per-label pass sets the
        // first text.
        _digit_label_chars.push_back('\0');
    }
    // 6. Per-label pass.
    if (layout_changed) {
        // Half the gap goes on each side of a character: with h = 3, neighbours stand 6 pixels
        // apart and the row's ends keep 3.
        const int h = clamp_spacing(h_spacing);
        if (_digits_layout->spacing() != 2 * h)
            _digits_layout->setSpacing(2 * h);
        if (_digits_layout->contentsMargins() != QMargins(h, 0, h, 0))
            _digits_layout->setContentsMargins(h, 0, h, 0);
    }
    // Built only for a new layout: even a default QFont costs an allocation per tick.
    std::optional<QFont> font;
    if (layout_changed)
        font = digit_font(current_font_size);
    RowDamage recoloured;
    for (std::size_t i = 0; i < digit_labels.size(); ++i) {
        DigitLabel* label = digit_labels[i];
        if (i < text.size()) {
            if (_digit_label_chars[i] != text[i]) {
                _digit_label_chars[i] = text[i];
                label->set_character(char_string(text[i]));
            }
            // During the pause pulse digit_fg is plain white, and setting it here would overwrite
            // the colour of the latest pulse frame.
            if (!_bounce_active)
                recoloured.add(label->set_colour(digit_fg));
            if (layout_changed) {
                // The resize has usually set this font already; the test spares the label another
                // change event and refit.
                if (label->font() != *font)
                    label->setFont(*font);
                if (label->isHidden())
                    label->show();
            }
        } else if (layout_changed && !label->isHidden()) {
            label->hide();
        }
    }
    // The ringing colour: one repaint of the row for all labels.
    recoloured.present(digits_container, false);
    _announce_row_text(text_changed);
}

// In fullscreen, or for a widget other than root, the font size stays as it is and only the mode
// bar is redrawn.
void MinimalistClockApp::on_window_resize(QObject* widget) {
    if (widget == root && !_window_frame.is_fullscreen()) {
        const std::string_view text =
            current_text ? std::string_view(*current_text) : std::string_view();
        const std::int64_t final_size =
            fit_digit_row(digit_font_size(root->width(), root->height(), text, user_font_size),
                          root->width(), text, h_spacing, digit_glyphs_width);
        if (final_size != current_font_size) {
            current_font_size = final_size;
            const QFont font = digit_font(final_size);
            for (QLabel* label : digit_labels)
                label->setFont(font);
        }
    }
    _mode_bar.redraw();
}

void MinimalistClockApp::update_spacing(int val) {
    h_spacing = val;
    // The layout is forced because no change test looks at h_spacing.
    if (current_text && !current_text->empty())
        display_time_string(*current_text, true);
    save_config();
}

void MinimalistClockApp::update_font_size(int val) {
    user_font_size = val;
    // Sizing starts from user_font_size and may replace this value, so a request for 120 can end
    // as 90 while user_font_size stays 120. In fullscreen no sizing runs, and this value is used
    // directly.
    current_font_size = val;
    if (current_text && !current_text->empty())
        display_time_string(*current_text, true);
    save_config();
}
