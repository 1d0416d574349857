// The digit row: one reused label per character over its container, the labels' size and
// spacing, and the digits' colours (the pause pulse and the ringing pulse).
#pragma once

#include "display/digit_label.h"
#include "seams/scheduler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class EventRouter;
class QEvent;
class QHBoxLayout;
class QWidget;
class TimeSource;

// What a render of the row depends on besides its text, handed in with every render.
struct DigitRowLook {
    std::int64_t spacing = 0; // pixels each side of every character
    bool paused = false;      // the pause pulse runs while this holds
    bool ringing = false;     // the ringing pulse, unless the pause pulse runs
};

class DigitRow {
  public:
    // Called when a render lays the row out again, after the text is taken and before
    // the labels are coloured: the owner sizes the row for its window (resize_font).
    using Relayout = std::function<void()>;
    // A left press on the row or one of its labels; true consumes it.
    using Press = std::function<bool(QEvent*)>;

    DigitRow(QWidget* parent, std::int64_t font_size, Scheduler& scheduler, TimeSource& time,
             EventRouter& router, Relayout relayout, Press press);
    DigitRow(const DigitRow&) = delete;
    DigitRow& operator=(const DigitRow&) = delete;

    // Shows text, repainting only what changed; labels are made for characters never
    // shown before and kept. force_layout lays the row out even when nothing changed.
    // Answers whether the text differs from the one shown before.
    bool show(const std::string& text, const DigitRowLook& look, bool force_layout = false);

    // The size the next layout gives the labels, in points.
    void set_font_size(std::int64_t points) { _font_size = points; }
    // The labels take this size now, when it is a new one.
    void resize_font(std::int64_t points);

    // The row as one accessible text; the labels stay out of the tree.
    void install_accessible();
    // Labels made since the last call get a name of their own ("digit"), so setting
    // their text raises no name change and the characters are never read one by one.
    void quiet_new_labels();

    // Paints the pause pulse's frame for this instant; the pulse's 16 ms timer calls it.
    void paint_pulse_frame();
    // Cancels the pulse's pending frame (at close).
    void stop_pulse();

    // Read-only: what the row shows now.
    QWidget* container() const { return _container; }
    const std::vector<DigitLabel*>& labels() const { return _labels; }
    const std::optional<std::string>& text() const { return _text; }
    std::int64_t font_size() const { return _font_size; }
    bool pulse_active() const { return _pulse_active; }
    // The monotonic instant the pause pulse started at.
    double pulse_started_at() const { return _pulse_start_time; }
    // The pulse's pending frame; NO_TIMER when none is.
    TimerId pulse_frame() const { return _pulse_frame_id; }

  private:
    QRgb _colour_decisions(const DigitRowLook& look);
    void _start_pulse();
    void _pulse_step();
    void _reset_colours();

    Scheduler& _scheduler;
    TimeSource& _time;
    EventRouter& _router;
    Relayout _relayout;
    Press _press;

    QWidget* _container = nullptr;
    QHBoxLayout* _layout = nullptr;
    std::vector<DigitLabel*> _labels;
    // The character each label shows, so a render compares without asking Qt.
    std::vector<char> _label_chars;
    std::size_t _quiet_labels = 0;

    std::optional<std::string> _text;
    std::int64_t _font_size;
    std::optional<std::int64_t> _last_rendered_font;

    double _pulse_start_time = 0.0;
    bool _pulse_active = false;
    TimerId _pulse_frame_id = NO_TIMER;
};
