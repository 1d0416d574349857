// What a screen reader is told: messages of one moment gathered and said as one by a
// notification that appears.
#pragma once

#include "seams/scheduler.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

// Orca reads out a notification that appears, wherever the focus is, and drops one that
// a newer one of the same object overtakes. So what is told within GATHER_MS goes out as
// one message, its parts joined by ". " and each text said once: the announcer, an empty
// pixel of the window named "announcer" with the role notification, is named by it and
// shown anew. A part may wait for the row's next text (added after ", "), up to
// ROW_WAIT_MS; a part said of a mode is dropped when another mode is announced.
class ScreenReaderAnnouncer {
  public:
    static constexpr int GATHER_MS = 150;
    // The clock renders once a second: a part waits that long for the row's text.
    static constexpr int ROW_WAIT_MS = 1500;

    explicit ScreenReaderAnnouncer(Scheduler& scheduler);
    ~ScreenReaderAnnouncer();
    ScreenReaderAnnouncer(const ScreenReaderAnnouncer&) = delete;
    ScreenReaderAnnouncer& operator=(const ScreenReaderAnnouncer&) = delete;

    // Makes the announcer, hidden, under window's other children. Nothing is told before.
    void place_in(QWidget* window);

    // Said with whatever else comes within GATHER_MS. An empty message says nothing.
    void announce(const QString& message);
    // Said once the row has shown its next text, with that text.
    void announce_with_row(const QString& message);
    // Said of the mode just switched to, so dropped by forget_mode_parts.
    void announce_of_mode(const QString& message, bool with_row);
    // What a mode passed by would have said is old news.
    void forget_mode_parts();
    // A part that something said instead makes needless.
    void forget(const QString& message);
    // The row shows row_text now: the parts waiting for it take it.
    void row_rendered(const QString& row_text);
    // A part waits for the row's next text: only then is the row's text worth handing.
    bool awaits_row() const;

    // The parts waiting to be said, in order, as they stand now.
    QStringList queued() const;
    // A flush is due.
    bool gathering() const { return _flush_id != NO_TIMER; }

  private:
    struct Part {
        QString text;
        bool with_row; // the row's next text is added to it
        bool of_mode;  // said of the mode just switched to
    };
    void queue(const QString& message, bool with_row, bool of_mode);
    void flush_later();
    void flush();

    Scheduler& _scheduler;
    QPointer<QWidget> _widget;
    std::vector<Part> _parts;
    TimerId _flush_id = NO_TIMER;
    int _flush_waits = 0; // gathering times spent waiting for the row
};
