// The settings panel's general section.
#include "settings_panel/general_section.h"

#include "settings_panel/panel_style.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A horizontal slider with its value shown above it, 15 px in from each side. The
// value is set before anything is connected, so building the panel changes nothing.
QSlider* value_slider(QWidget* parent, QVBoxLayout* layout, const char* name,
                      const QString& caption, int lo, int hi, std::int64_t start) {
    auto* value = panel_label(parent, QString(), 9, "white");
    value->setObjectName(QString(name) + "_value");
    value->setAlignment(Qt::AlignCenter);
    // Clamped in 64 bits before the cast: with the range 0 to 20, a start of 4294967301 gives 20,
    // whereas casting first would typically leave 5. A start of 200 in the range 20 to 150 gives
    // 150.
    QSlider* slider =
        panel_slider(parent, lo, hi, static_cast<int>(std::clamp<std::int64_t>(start, lo, hi)));
    slider->setObjectName(name);
    // The caption is a separate label, so the slider needs the name itself for a screen reader.
    slider->setAccessibleName(caption);
    // Read back from the slider, so the label shows the clamped value and not the raw start. It is
    // set by hand because the connection below hears later changes only.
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
} // namespace

// The lambdas hold copies of the actions: a rebuild replaces this section while the
// signal of one of its own widgets is being handled.
GeneralSection::GeneralSection(QGroupBox* general, QVBoxLayout* layout, const Shown& shown,
                               Actions actions) {
    auto add_caption = [&](const QString& text) {
        layout->addSpacing(2);
        layout->addWidget(panel_label(general, text, 9));
    };
    add_caption("Numeral H-Spacing");
    _spacing =
        value_slider(general, layout, "spacing_slider", "Numeral H-Spacing", 0, 20, shown.spacing);
    // Qt calls slots in the order they were connected, so the label above the slider has the new
    // number before this action runs. The slider is also the context object, which ends the
    // connection when it is destroyed.
    QObject::connect(_spacing, &QSlider::valueChanged, _spacing,
                     [f = actions.spacing_changed](int v) { f(v); });
    add_caption("Digit Font Size");
    _size =
        value_slider(general, layout, "size_slider", "Digit Font Size", 20, 150, shown.font_size);
    QObject::connect(_size, &QSlider::valueChanged, _size,
                     [f = actions.size_changed](int v) { f(v); });

    // The box gets its starting state before toggled is connected, so opening the panel does not
    // report a change of clock format.
    _clock_24_hour = panel_check(general, "24-Hour Clock Format", 9, shown.is_24hr);
    _clock_24_hour->setObjectName("is_24_var");
    layout->addSpacing(2);
    layout->addWidget(_clock_24_hour);
    layout->addSpacing(2);
    // toggled comes for a change made by code as well as by the user, so setting this box from
    // elsewhere to another state runs the action too. Setting the state it already has does not.
    QObject::connect(_clock_24_hour, &QCheckBox::toggled, _clock_24_hour,
                     [f = actions.clock_24_hour_toggled](bool on) { f(on); });

    // A widget of its own and not a bare layout: it is the parent of the button and the box, and
    // it can carry an object name.
    auto* row = new QWidget(general);
    row->setObjectName("general_last_row");
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 2, 0, 2);
    row_layout->setSpacing(8);
    auto* fullscreen_btn = panel_button(row, "Fullscreen (F)", 8, 11);
    fullscreen_btn->setObjectName("fullscreen_btn");
    // clicked carries a checked flag; the lambda takes no argument, so Qt drops it and the action
    // is called without one.
    QObject::connect(fullscreen_btn, &QPushButton::clicked, fullscreen_btn,
                     [f = actions.fullscreen_pressed] { f(); });
    // The escapes spell one character as three UTF-8 bytes, and fromUtf8 says so outright. The
    // literal is split after them so that the text that follows stays apart from the escapes.
    _hide_settings_button = panel_check(row, QString::fromUtf8("Hide \xE2\x9A\x99 Button"), 8,
                                        shown.hide_settings_button);
    _hide_settings_button->setObjectName("hide_btn_var");
    QObject::connect(_hide_settings_button, &QCheckBox::toggled, _hide_settings_button,
                     [f = actions.hide_settings_button_toggled](bool on) { f(on); });
    row_layout->addSpacing(4);
    row_layout->addWidget(fullscreen_btn);
    row_layout->addWidget(_hide_settings_button);
    // The stretch takes the width left over, so the button and the box keep together at the start
    // of the row.
    row_layout->addStretch(1);
    layout->addWidget(row);
}
