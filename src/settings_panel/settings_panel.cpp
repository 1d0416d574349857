// The settings panel: its frame, opening and closing it, its place in the window and
// the callbacks it reports through.
#include "settings_panel/settings_panel.h"

#include "settings_panel/panel_geometry.h"
#include "window/main_window.h"

#include <QEvent>
#include <QLayout>
#include <QVBoxLayout>

namespace {
// Keeps the open panel's height fitted to the window as it is resized (a Qt event
// filter on the window, which sees the resize before the layouts do).
class ResizeFollower final : public QObject {
  public:
    ResizeFollower(QWidget* window, std::function<void()> resized)
        : QObject(window), _resized(std::move(resized)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            _resized();
        return false;
    }

  private:
    std::function<void()> _resized;
};
} // namespace

SettingsPanel::SettingsPanel(MainWindow* window, QWidget* opener, EventRouter& router,
                             const PersistedSettings& settings, const Mode& mode)
    : _window(window), _opener(opener), _router(router), _settings(settings), _mode(mode) {
    _frame = new QFrame(window);
    _frame->setObjectName("panel_frame");
    _frame->setStyleSheet("QFrame#panel_frame { background-color: #1A1817; "
                          "border: 1px solid #3A3634; }");
    _frame->setFocusPolicy(Qt::TabFocus); // a screen reader's way into the panel
    _frame->hide();
    auto* frame_layout = new QVBoxLayout(_frame);
    frame_layout->setContentsMargins(1, 1, 1, 1); // inside the 1 px border
    frame_layout->setSpacing(0);
    new ResizeFollower(window, [this] {
        if (_open)
            _place();
    });
    rebuild();
    _bind_keys();
}

void SettingsPanel::toggle() {
    if (_open)
        close();
    else
        open();
}

void SettingsPanel::open() {
    if (_open)
        return;
    rebuild();
    _place();
    _open = true;
    // A screen reader follows the focus only: the panel itself takes it, where every
    // key acts as before (an entry would take the S).
    _frame->setFocus(Qt::OtherFocusReason);
}

void SettingsPanel::close() {
    if (!_open)
        return;
    _window->unplace(_frame);
    _open = false;
    // No entry or slider of the panel keeps the keys.
    _window->setFocus(Qt::OtherFocusReason);
}

void SettingsPanel::raise() {
    _frame->raise();
}

void SettingsPanel::_place() {
    const int cut = panel_side_cut(_window->width());
    if (QLayout* l = _frame->layout())
        l->setContentsMargins(1 + cut, 1, 1 + cut, 1); // inside the 1 px border
    _window->place(_frame, 0.5, 0.5, Anchor::center, PANEL_WIDTH,
                   panel_height_for(_window->height()));
}

SectionActions SettingsPanel::_section_actions(Mode section) {
    return {[this, section] { report(_applied, section); },
            [this, section](bool on) { report(_progress_toggled, section, on); }};
}

GeneralSection::Actions SettingsPanel::_general_actions() {
    return {
        [this](int v) { report(_spacing_changed, v); }, [this](int v) { report(_size_changed, v); },
        [this](bool on) { report(_clock_24_toggled, on); },
        [this](bool on) { report(_hide_toggled, on); }, [this] { report(_fullscreen_pressed); }};
}

void SettingsPanel::on_apply(std::function<void(Mode)> applied) {
    _applied = std::move(applied);
}
void SettingsPanel::on_progress_toggled(std::function<void(Mode, bool)> toggled) {
    _progress_toggled = std::move(toggled);
}
void SettingsPanel::on_pomodoro_template(PomodoroSection::TemplatePicked picked) {
    _template_picked = std::move(picked);
}
void SettingsPanel::on_am_pm_changed(std::function<void(const QString&)> changed) {
    _am_pm_changed = std::move(changed);
}
void SettingsPanel::on_spacing_changed(std::function<void(int)> changed) {
    _spacing_changed = std::move(changed);
}
void SettingsPanel::on_size_changed(std::function<void(int)> changed) {
    _size_changed = std::move(changed);
}
void SettingsPanel::on_24_hour_toggled(std::function<void(bool)> toggled) {
    _clock_24_toggled = std::move(toggled);
}
void SettingsPanel::on_hide_settings_button_toggled(std::function<void(bool)> toggled) {
    _hide_toggled = std::move(toggled);
}
void SettingsPanel::on_fullscreen_pressed(std::function<void()> pressed) {
    _fullscreen_pressed = std::move(pressed);
}
