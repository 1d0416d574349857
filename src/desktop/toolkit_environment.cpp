// Keeping and restoring the user's values of variables changed for Qt.
#include "desktop/toolkit_environment.h"

#include <QtGlobal>
#include <map>
#include <string>

namespace {
// Each variable changed, with the user's value (none: it was not set). Used on the
// user-interface thread only, before and right after Qt starts.
std::map<std::string, std::optional<QByteArray>>& kept() {
    static std::map<std::string, std::optional<QByteArray>> values;
    return values;
}

void keep(const char* name) {
    if (kept().count(name) == 0)
        kept()[name] =
            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}
} // namespace

void ToolkitEnvironment::set(const char* name, const QByteArray& value) {
    keep(name);
    qputenv(name, value);
}

void ToolkitEnvironment::unset(const char* name) {
    keep(name);
    qunsetenv(name);
}

std::optional<QByteArray> ToolkitEnvironment::users_value(const char* name) {
    if (const auto it = kept().find(name); it != kept().end())
        return it->second;
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

void ToolkitEnvironment::restore() {
    // Qt's own readers of the environment take the same lock as qputenv.
    for (const auto& [name, value] : kept()) {
        if (value)
            qputenv(name.c_str(), *value);
        else
            qunsetenv(name.c_str());
    }
    kept().clear();
}
