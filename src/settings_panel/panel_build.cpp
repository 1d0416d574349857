// A build of the settings panel: title, the mode's section, the general section, the
// shortcut hint and the credit line, replacing the previous build.
#include "settings_panel/settings_panel.h"

#include "settings_panel/panel_style.h"
#include "settings_panel/paragraph_text.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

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

void SettingsPanel::rebuild() {
    // The previous build goes once the new one stands (below). The keyboard focus
    // returns to the control of the same name, so the user stays where they were.
    QWidget* old = _content;
    QWidget* focus = QApplication::focusWidget();
    const QString focused_name =
        old && focus && old->isAncestorOf(focus) ? focus->objectName() : QString();
    // The old sections' widgets hold copies of their actions, never the sections.
    _timer.reset();
    _alarm.reset();
    _pomodoro.reset();
    _interval.reset();
    _general.reset();

    auto* content = new QWidget(_frame);
    content->setObjectName("panel_content");
    content->setAutoFillBackground(false);
    content->setStyleSheet(
        QString("QWidget#panel_content { background-color: %1; }").arg(PANEL_BG));
    _content = content;
    QVBoxLayout* outer = stack(content, 0, 0, 0, 0);

    // Title.
    auto* title = panel_label(content, "SETTINGS & CONTROLS", 13, "white", true);
    title->setObjectName("panel_title");
    title->setAlignment(Qt::AlignCenter);
    outer->addSpacing(6);
    outer->addWidget(title);
    outer->addSpacing(2);

    // Below the title everything scrolls. The content frame takes the spare height,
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

    // The current mode's section.
    _build_mode_section(body, body_layout);

    // General settings.
    auto* general =
        titled_frame(body, " General App Settings ", "#CCCCCC", "general_settings_group");
    QVBoxLayout* general_layout = stack(general, 6, 4, 6, 4);
    body_layout->addSpacing(4);
    body_layout->addWidget(general);
    body_layout->addSpacing(4);
    body_layout->addStretch(1);
    _general = std::make_unique<GeneralSection>(
        general, general_layout,
        GeneralSection::Shown{_settings.h_spacing, _settings.user_font_size, _settings.is_24hr,
                              _settings.hide_btn_state},
        _general_actions());

    // Shortcut hint and credit line.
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

    _frame->layout()->addWidget(content);
    if (!_frame->isHidden())
        content->show();
    if (!focused_name.isEmpty())
        if (auto* same = content->findChild<QWidget*>(focused_name))
            same->setFocus(Qt::OtherFocusReason);

    // The previous build: hidden, out of the tree so no lookup finds it, deleted once
    // control is back in the event loop (one of its widgets may be the one whose handler
    // is running now). The focus moved first, so it never passes through another widget.
    if (old) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
}

void SettingsPanel::_build_mode_section(QWidget* body, QVBoxLayout* body_layout) {
    const Mode mode = _mode;
    const QString mode_text = QString::fromUtf8(mode_name(mode));
    auto* group = titled_frame(body, " Mode Settings: " + mode_text.toUpper() + " ", "#FFB000",
                               "mode_settings_group");
    QVBoxLayout* layout = stack(group, 6, 4, 6, 4);
    // Heard when the panel takes the focus: its title and the section it opens on.
    _frame->setAccessibleName("SETTINGS & CONTROLS, " + group->accessibleName());
    body_layout->addSpacing(4);
    body_layout->addWidget(group);
    body_layout->addSpacing(4);
    const PersistedSettings& s = _settings;
    if (mode == Mode::timer) {
        _timer =
            std::make_unique<TimerSection>(group, layout, _router, s.timer_duration_seconds,
                                           s.show_timer_progress, _section_actions(Mode::timer));
    } else if (mode == Mode::alarm) {
        _alarm = std::make_unique<AlarmSection>(
            group, layout, _router,
            AlarmSection::Shown{s.alarm_hour, s.alarm_minute, s.alarm_ampm, s.is_24hr},
            _section_actions(Mode::alarm),
            [this](const QString& text) { report(_am_pm_changed, text); });
    } else if (mode == Mode::pomodoro) {
        _pomodoro = std::make_unique<PomodoroSection>(
            group, layout, _router, s.show_pomo_progress, _section_actions(Mode::pomodoro),
            [this](const std::vector<PomodoroPhase>& phases) { report(_template_picked, phases); });
    } else if (mode == Mode::interval) {
        _interval = std::make_unique<IntervalSection>(
            group, layout, _router,
            IntervalSection::Shown{s.interval_work_seconds, s.interval_break_seconds,
                                   s.interval_rounds},
            s.show_interval_progress, _section_actions(Mode::interval));
    } else {
        const QString capitalised = mode_text.left(1).toUpper() + mode_text.mid(1);
        auto* none =
            panel_label(group, "No specific settings for " + capitalised + ".", 9, "#888888");
        none->setObjectName("no_settings_label");
        layout->addSpacing(6);
        layout->addWidget(none);
        layout->addSpacing(6);
    }
}
