// The session bus the program speaks on: Qt's own, or one that answered late.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

// Qt's session bus, or, once a bus that was silent at start has answered, the
// connection made to it then.
QDBusConnection session_bus();
// Runs call on the user-interface thread when a bus that was silent at start answers
// (unless context is gone by then); never where the bus answered at start or is absent.
void when_session_bus_answers(QObject* context, std::function<void()> call);
