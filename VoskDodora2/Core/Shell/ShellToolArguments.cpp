#include "Core/Shell/ShellToolArguments.h"

#include "Core/Shell/ShellArguments.h"

#include <algorithm>

namespace vosk::ShellSessions {

namespace {

constexpr qint64 defaultTimeout = 120;
constexpr qint64 longestTimeout = 600;

} // namespace

const duzudevi::Json* argument(const duzudevi::Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return nullptr;
    const auto found = parameters.find(key);
    return found == parameters.end() ? nullptr : &*found;
}

std::optional<QString> trimmedStringArgument(const duzudevi::Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> trimmedStringArgument(const duzudevi::Json& parameters, const char* key)
{
    return trimmedStringArgument(argument(parameters, key));
}

std::optional<int> timeoutArgument(const duzudevi::Json* value)
{
    if (!value || value->is_null())
        return static_cast<int>(defaultTimeout);
    if (!value->is_number() && !value->is_string())
        return std::nullopt;
    const std::optional<qint64> seconds = intArgument(value);
    if (!seconds)
        return std::nullopt;
    return static_cast<int>(std::clamp<qint64>(*seconds, 1, longestTimeout));
}

} // namespace vosk::ShellSessions
