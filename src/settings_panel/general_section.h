// The settings panel's general section: the digits' spacing and size, the clock's
// form, the full-screen button and hiding the settings button.
#pragma once

#include <QCheckBox>
#include <QPointer>
#include <QSlider>
#include <cstdint>
#include <functional>

class QGroupBox;
class QVBoxLayout;

class GeneralSection {
  public:
    struct Shown {
        std::int64_t spacing = 0;
        std::int64_t font_size = 0;
        bool is_24hr = false;
        bool hide_settings_button = false;
    };
    // What the user changed; each slider reports every value it takes.
    struct Actions {
        std::function<void(int)> spacing_changed;
        std::function<void(int)> size_changed;
        std::function<void(bool)> clock_24_hour_toggled;
        std::function<void(bool)> hide_settings_button_toggled;
        std::function<void()> fullscreen_pressed;
    };
    // The sliders show the values limited to their ranges; nothing is reported while
    // the section is built.
    GeneralSection(QGroupBox* frame, QVBoxLayout* layout, const Shown& shown, Actions actions);

    // Read-only: the widgets of this build; null once they are gone.
    QSlider* spacing_slider() const { return _spacing; }
    QSlider* size_slider() const { return _size; }
    QCheckBox* clock_24_hour_box() const { return _clock_24_hour; }
    QCheckBox* hide_settings_button_box() const { return _hide_settings_button; }

  private:
    QPointer<QSlider> _spacing, _size;
    QPointer<QCheckBox> _clock_24_hour, _hide_settings_button;
};
