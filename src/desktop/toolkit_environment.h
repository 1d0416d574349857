// Environment variables the program changes for Qt only, before it starts.
#pragma once

#include <QByteArray>
#include <optional>

// Sets or clears a variable for Qt to read while it starts, keeping the user's
// value; restore() puts every one back once Qt has read them, so the program's
// children see the user's own environment.
class ToolkitEnvironment {
  public:
    static void set(const char* name, const QByteArray& value);
    static void unset(const char* name);
    // The user's value of a variable changed here, or the current one.
    static std::optional<QByteArray> users_value(const char* name);
    static void restore();
};
