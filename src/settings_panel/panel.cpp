// The settings panel: opening, closing and building it, and its general settings.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "settings_panel/panel_geometry.h"
#include "settings_panel/panel_style.h"
#include "settings_panel/paragraph_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

namespace {
QFont times(int pt, bool bold = false) {
    QFont f("Times New Roman", pt);
    f.setBold(bold);
    return f;
}

QGroupBox* titled_frame(QWidget* parent, const QString& caption, const char* caption_colour,
                        const char* object_name) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(object_name);
    group->setAccessibleName(caption.trimmed()); // the padding is for the eye
    group->setFont(times(9, true));
    group->setStyleSheet(
        QString("QGroupBox#%1 { background-color: %2; border: 1px solid #3A3634; "
                "margin-top: 8px; padding-top: 4px; }"
                "QGroupBox#%1::title { subcontrol-origin: margin; subcontrol-position: top left; "
                "left: 8px; padding: 0px; color: %3; background-color: %2; }")
            .arg(object_name, PANEL_BG, caption_colour));
    return group;
}

QVBoxLayout* stack(QWidget* w, int left, int top, int right, int bottom) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(left, top, right, bottom);
    l->setSpacing(0);
    return l;
}

// A horizontal slider with its value shown above it, 15 px in from each side. The
// value is set before anything is connected, so building the panel changes nothing.
QSlider* value_slider(QWidget* parent, QVBoxLayout* layout, const char* name,
                      const QString& caption, int lo, int hi, std::int64_t start) {
    auto* value = panel_label(parent, QString(), 9, "white");
    value->setObjectName(QString(name) + "_value");
    value->setAlignment(Qt::AlignCenter);
    QSlider* slider =
        panel_slider(parent, lo, hi, static_cast<int>(std::clamp<std::int64_t>(start, lo, hi)));
    slider->setObjectName(name);
    slider->setAccessibleName(caption);
    value->setText(QString::number(slider->value()));
    QObject::connect(slider, &QSlider::valueChanged, value,
                     [value](int v) { value->setText(QString::number(v)); });
    auto* row = new QVBoxLayout();
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(0);
    row->addWidget(value);
    row->addWidget(slider);
    layout->addLayout(row);
    return slider;
}

// Keeps the open panel's height fitted to the window as it is resized.
class PanelHeightFollower final : public QObject {
  public:
    PanelHeightFollower(MinimalistClockApp& app, QWidget* window) : QObject(window), _app(app) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize && _app.panel_visible)
            place_panel(_app);
        return false;
    }
    static void place_panel(MinimalistClockApp& app) {
        const int cut = panel_side_cut(app.root->width());
        if (QLayout* l = app.panel_frame->layout())
            l->setContentsMargins(1 + cut, 1, 1 + cut, 1); // inside the 1 px border
        app.root->place(app.panel_frame, 0.5, 0.5, Anchor::center, PANEL_WIDTH,
                        panel_height_for(app.root->height()));
    }

  private:
    MinimalistClockApp& _app;
};

// The part of the panel under its title: it scrolls when the window is too low for it.
QScrollArea* scrolling_body(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName("panel_scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not a stop of its own on the way through the controls.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(
        QString("QScrollArea#panel_scroll { background-color: %1; border: 0px; }"
                "QScrollArea#panel_scroll > QWidget > QWidget#panel_scrolled "
                "{ background-color: %1; }"
                "QScrollBar:vertical { background: %1; width: 8px; margin: 0px; }"
                "QScrollBar::handle:vertical { background: #555049; min-height: 24px; }"
                "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical "
                "{ height: 0px; }"
                "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
                "{ background: #2A2827; }")
            .arg(PANEL_BG));
    scroll->viewport()->setAutoFillBackground(false);
    // Qt's scroll-bar menu (Scroll Here, Top, Bottom) would open a modal menu of its own
    // over the panel on a right click; the bar is dragged or the wheel turned instead.
    scroll->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    // A control reached by the keyboard comes into view, wherever the focus came from.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
        if (now && scroll->widget() && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now, 4, 4);
    });
    return scroll;
}
} // namespace

void MinimalistClockApp::toggle_settings_panel() {
    if (panel_visible) {
        root->unplace(panel_frame);
        panel_visible = false;
        // No entry or slider of the panel keeps the keys.
        root->setFocus(Qt::OtherFocusReason);
        return;
    }
    build_settings_panel();
    PanelHeightFollower::place_panel(*this);
    panel_visible = true;
    // A screen reader follows the focus only: the panel itself takes it, where every
    // key acts as before (an entry would take the S).
    panel_frame->setFocus(Qt::OtherFocusReason);
}

void MinimalistClockApp::build_settings_panel() {
    // 1. The previous build goes once the new one stands (step 6). The keyboard focus
    // returns to the control of the same name, so the user stays where they were.
    QWidget* old = _panel_content;
    QWidget* focus = QApplication::focusWidget();
    const QString focused_name =
        old && focus && old->isAncestorOf(focus) ? focus->objectName() : QString();
    timer_hours_entry = timer_minutes_entry = timer_seconds_entry = nullptr;
    timer_progress_box = nullptr;
    alarm_hour_entry = alarm_minute_entry = nullptr;
    alarm_am_pm_menu = nullptr;
    pomodoro_custom_entry = nullptr;
    pomodoro_progress_box = nullptr;
    interval_work_entry = interval_break_entry = interval_rounds_entry = nullptr;
    interval_progress_box = nullptr;
    spacing_slider = size_slider = nullptr;
    clock_24_hour_box = hide_settings_button_box = nullptr;

    QLayout* frame_layout = panel_frame->layout();
    if (!frame_layout) {
        frame_layout = stack(panel_frame, 1, 1, 1, 1); // inside the 1 px border
        new PanelHeightFollower(*this, root);
    }

    auto* content = new QWidget(panel_frame);
    content->setObjectName("panel_content");
    content->setAutoFillBackground(false);
    content->setStyleSheet(
        QString("QWidget#panel_content { background-color: %1; }").arg(PANEL_BG));
    _panel_content = content;
    QVBoxLayout* outer = stack(content, 0, 0, 0, 0);

    // 2. Title.
    auto* title = panel_label(content, "SETTINGS & CONTROLS", 13, "white", true);
    title->setObjectName("panel_title");
    title->setAlignment(Qt::AlignCenter);
    outer->addSpacing(6);
    outer->addWidget(title);
    outer->addSpacing(2);

    // 3. Below the title everything scrolls. The content frame takes the spare height,
    // so hint and credit sit at the bottom whenever all of it fits.
    QScrollArea* scroll = scrolling_body(content);
    outer->addWidget(scroll, 1);
    auto* scrolled = new QWidget(scroll);
    scrolled->setObjectName("panel_scrolled");
    QVBoxLayout* scrolled_layout = stack(scrolled, 0, 0, 0, 0);
    auto* body = new QWidget(scrolled);
    body->setObjectName("panel_body");
    QVBoxLayout* body_layout = stack(body, 10, 2, 10, 2);
    scrolled_layout->addWidget(body, 1);

    // 3.1 The current _mode's section.
    const QString mode_text = QString::fromUtf8(mode_name(_mode));
    auto* mode_group = titled_frame(body, " Mode Settings: " + mode_text.toUpper() + " ", "#FFB000",
                                    "mode_settings_group");
    QVBoxLayout* mode_layout = stack(mode_group, 6, 4, 6, 4);
    // Heard when the panel takes the focus: its title and the section it opens on.
    panel_frame->setAccessibleName("SETTINGS & CONTROLS, " + mode_group->accessibleName());
    body_layout->addSpacing(4);
    body_layout->addWidget(mode_group);
    body_layout->addSpacing(4);
    if (_mode == Mode::timer) {
        _build_timer_section(mode_group, mode_layout);
    } else if (_mode == Mode::alarm) {
        _build_alarm_section(mode_group, mode_layout);
    } else if (_mode == Mode::pomodoro) {
        _build_pomodoro_section(mode_group, mode_layout);
    } else if (_mode == Mode::interval) {
        _build_interval_section(mode_group, mode_layout);
    } else {
        const QString capitalised = mode_text.left(1).toUpper() + mode_text.mid(1);
        auto* none =
            panel_label(mode_group, "No specific settings for " + capitalised + ".", 9, "#888888");
        none->setObjectName("no_settings_label");
        mode_layout->addSpacing(6);
        mode_layout->addWidget(none);
        mode_layout->addSpacing(6);
    }

    // 3.2 General settings.
    auto* general =
        titled_frame(body, " General App Settings ", "#CCCCCC", "general_settings_group");
    QVBoxLayout* general_layout = stack(general, 6, 4, 6, 4);
    body_layout->addSpacing(4);
    body_layout->addWidget(general);
    body_layout->addSpacing(4);
    body_layout->addStretch(1);

    auto add_caption = [&](const QString& text) {
        general_layout->addSpacing(2);
        QLabel* caption = panel_label(general, text, 9);
        general_layout->addWidget(caption);
        return caption;
    };
    add_caption("Numeral H-Spacing");
    spacing_slider = value_slider(general, general_layout, "spacing_slider", "Numeral H-Spacing", 0,
                                  20, _settings.h_spacing);
    QObject::connect(spacing_slider, &QSlider::valueChanged, root,
                     [this](int v) { update_spacing(v); });
    add_caption("Digit Font Size");
    size_slider = value_slider(general, general_layout, "size_slider", "Digit Font Size", 20, 150,
                               _settings.user_font_size);
    QObject::connect(size_slider, &QSlider::valueChanged, root,
                     [this](int v) { update_font_size(v); });

    clock_24_hour_box = panel_check(general, "24-Hour Clock Format", 9, _settings.is_24hr);
    clock_24_hour_box->setObjectName("is_24_var");
    general_layout->addSpacing(2);
    general_layout->addWidget(clock_24_hour_box);
    general_layout->addSpacing(2);
    QObject::connect(clock_24_hour_box, &QCheckBox::toggled, root,
                     [this] { toggle_24hr_format(); });

    auto* row = new QWidget(general);
    row->setObjectName("general_last_row");
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 2, 0, 2);
    row_layout->setSpacing(8);
    auto* fullscreen_btn = panel_button(row, "Fullscreen (F)", 8, 11);
    fullscreen_btn->setObjectName("fullscreen_btn");
    add_hover_effect(fullscreen_btn);
    QObject::connect(fullscreen_btn, &QPushButton::clicked, root,
                     [this] { _toggle_fullscreen_and_tell(); });
    hide_settings_button_box = panel_check(row, QString::fromUtf8("Hide \xE2\x9A\x99 Button"), 8,
                                           _settings.hide_btn_state);
    hide_settings_button_box->setObjectName("hide_btn_var");
    QObject::connect(hide_settings_button_box, &QCheckBox::toggled, root,
                     [this] { toggle_floating_visibility(); });
    row_layout->addSpacing(4);
    row_layout->addWidget(fullscreen_btn);
    row_layout->addWidget(hide_settings_button_box);
    row_layout->addStretch(1);
    general_layout->addWidget(row);

    // 4-5. Shortcut hint and credit line.
    auto* hint = panel_label(scrolled,
                             QString::fromUtf8("[Esc/Click outside] Settings | [Space/Click] "
                                               "Start/Pause | [\xE2\x86\x90/\xE2\x86\x92] Switch "
                                               "Mode"),
                             7, "#888888");
    hint->setObjectName("shortcut_hint");
    hint->setAlignment(Qt::AlignCenter);
    read_as_paragraph(hint);
    scrolled_layout->addSpacing(2);
    scrolled_layout->addWidget(hint);
    scrolled_layout->addSpacing(2);
    auto* credit = panel_label(scrolled, "Kelo Timing by Sorvane", 9, "#CCCCCC", true);
    credit->setObjectName("credit_label");
    credit->setAlignment(Qt::AlignCenter);
    read_as_paragraph(credit);
    scrolled_layout->addSpacing(2);
    scrolled_layout->addWidget(credit);
    scrolled_layout->addSpacing(4);
    scroll->setWidget(scrolled);

    frame_layout->addWidget(content);
    if (!panel_frame->isHidden())
        content->show();
    if (!focused_name.isEmpty())
        if (auto* same = content->findChild<QWidget*>(focused_name))
            same->setFocus(Qt::OtherFocusReason);

    // 6. The previous build: hidden, out of the tree so no lookup finds it, deleted once
    // control is back in the event loop (one of its widgets may be the one whose handler
    // is running now). The focus moved first, so it never passes through another widget.
    if (old) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
}

void MinimalistClockApp::toggle_24hr_format() {
    if (!clock_24_hour_box)
        return;
    _settings.is_24hr = clock_24_hour_box->isChecked();
    build_settings_panel();
    save_config();
}

void MinimalistClockApp::toggle_floating_visibility() {
    if (!hide_settings_button_box)
        return;
    _settings.hide_btn_state = hide_settings_button_box->isChecked();
    if (_settings.hide_btn_state) {
        _settings_button.hide();
    } else {
        _settings_button.show();
        // Placing raises the button; the open panel stays on top of it.
        if (panel_visible)
            panel_frame->raise();
    }
    save_config();
}
