/*
 * Reads one untrimmed text parameter from a tool call's JSON, testing object, then key, then type
 * before indexing it.
 */
#include "Core/XcodeProjects/Tools/XcodeToolArguments.h"

namespace vosk::XcodeProjectTools {

std::optional<QString> rawText(const duzudevi::Json& parameters, const char* key)
{
    if (!parameters.is_object() || !parameters.contains(key) || !parameters[key].is_string())
        return std::nullopt;
    return QString::fromStdString(parameters[key].get<std::string>());
}

} // namespace vosk::XcodeProjectTools
