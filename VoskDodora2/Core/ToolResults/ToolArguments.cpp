/*
 * Looks up one key in a call's JSON arguments and passes it on only as text that holds something.
 */
#include "Core/ToolResults/ToolArguments.h"

namespace vosk::ToolArguments {

std::optional<QString> text(const duzudevi::Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return std::nullopt;
    const auto found = parameters.find(key);
    if (found == parameters.end() || !found->is_string())
        return std::nullopt;
    const QString value = QString::fromStdString(found->get<std::string>()).trimmed();
    // Tested after trimming, so "  " counts as absent while " a b " gives "a b".
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace vosk::ToolArguments
