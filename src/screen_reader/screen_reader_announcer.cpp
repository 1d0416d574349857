// The screen reader's announcer: the gathering of messages and the notification that says them.
#include "screen_reader/screen_reader_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <algorithm>

namespace {
// Collects messages as parts and says them together through one tiny widget. The announce methods
// all go through queue, which adds a part and starts a timer if none runs; when it fires, flush
// joins the texts, names the widget with them and shows it. A part waiting for the row's text
// holds back the whole batch until row_rendered releases it or the wait runs out. place_in has to
// come first, since queue drops what it gets without a widget.
const char* const ANNOUNCER_NAME = "announcer";

QAccessibleInterface* announcer_factory(const QString&, QObject* object) {
    // Qt offers the factory other objects too; a null return leaves them to the other factories.
    if (object && object->isWidgetType() && object->objectName() == QLatin1String(ANNOUNCER_NAME))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}
} // namespace

ScreenReaderAnnouncer::ScreenReaderAnnouncer(Scheduler& scheduler) : _scheduler(scheduler) {}

ScreenReaderAnnouncer::~ScreenReaderAnnouncer() {
    // The timer's callback holds this, so a pending one must not outlive the object.
    if (_flush_id != NO_TIMER)
        _scheduler.cancel(_flush_id);
}

void ScreenReaderAnnouncer::place_in(QWidget* window) {
    static const bool installed = (QAccessible::installFactory(announcer_factory), true);
    (void)installed;
    _widget = new QWidget(window);
    // The factory knows the widget by this name, so it is set before Qt makes an interface for it.
    _widget->setObjectName(ANNOUNCER_NAME);
    _widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    _widget->setGeometry(0, 0, 1, 1);
    _widget->lower();
    _widget->hide();
}

void ScreenReaderAnnouncer::announce(const QString& message) {
    queue(message, false, false);
}

void ScreenReaderAnnouncer::announce_with_row(const QString& message) {
    queue(message, true, false);
}

void ScreenReaderAnnouncer::announce_of_mode(const QString& message, bool with_row) {
    queue(message, with_row, true);
}

void ScreenReaderAnnouncer::forget_mode_parts() {
    std::erase_if(_parts, [](const Part& p) { return p.of_mode; });
}

void ScreenReaderAnnouncer::forget(const QString& message) {
    std::erase_if(_parts, [&](const Part& p) { return p.text == message; });
}

void ScreenReaderAnnouncer::row_rendered(const QString& row_text) {
    for (Part& p : _parts)
        if (p.with_row) {
            // With an empty row text the part stops waiting and is said as it is.
            if (!row_text.isEmpty())
                p.text += QStringLiteral(", ") + row_text;
            p.with_row = false;
        }
}

bool ScreenReaderAnnouncer::awaits_row() const {
    for (const Part& p : _parts)
        if (p.with_row)
            return true;
    return false;
}

QStringList ScreenReaderAnnouncer::queued() const {
    QStringList texts;
    for (const Part& p : _parts)
        texts.append(p.text);
    return texts;
}

void ScreenReaderAnnouncer::queue(const QString& message, bool with_row, bool of_mode) {
    if (message.isEmpty() || !_widget)
        return;
    _parts.push_back({message, with_row, of_mode});
    // Messages of one moment go out as one: Orca drops a notification that a newer one
    // of the same object overtakes, and each one cuts the last one off.
    if (_flush_id == NO_TIMER)
        flush_later();
}

void ScreenReaderAnnouncer::flush_later() {
    _flush_id = _scheduler.after(GATHER_MS, [this] {
        // Cleared before flush, which may start another timer: clearing afterwards would lose that
        // timer's id, and the destructor could not cancel it.
        _flush_id = NO_TIMER;
        flush();
    });
}

void ScreenReaderAnnouncer::flush() {
    if (_parts.empty() || !_widget)
        return;
    const bool waiting =
        std::any_of(_parts.begin(), _parts.end(), [](const Part& p) { return p.with_row; });
    // Counting from zero, the ninth flush gives 9 * 150 = 1350 and waits again; the tenth gives
    // 1500, which is not below ROW_WAIT_MS, so the parts go out without the row's text.
    if (waiting && ++_flush_waits * GATHER_MS < ROW_WAIT_MS) {
        flush_later();
        return;
    }
    _flush_waits = 0;
    QStringList texts;
    for (const Part& p : _parts)
        if (!texts.contains(p.text)) // a status told twice in one moment is said once
            texts.append(p.text);
    _parts.clear();
    // The widget is still visible from the message before, and show() on a visible widget raises
    // nothing; hiding it first makes each message a new appearance.
    _widget->hide();
    _widget->setAccessibleName(texts.join(QStringLiteral(". ")));
    _widget->show(); // raises the object-shown event that Orca reads out
}
