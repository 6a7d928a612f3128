#include "Core/XcodeProjects/XcodeProjectTools.h"

namespace vosk::XcodeProjectTools {

const QSet<QString>& toolNames()
{
    static const QSet<QString> names{QStringLiteral("xcode_project"), QStringLiteral("xcode_swift_packages"),
                                     QStringLiteral("xcode_entitlements"), QStringLiteral("xcode_app_extensions")};
    return names;
}

std::vector<duzudevi::Json> toolDefinitions(const QStringList&)
{
    return {};
}

Result execute(const duzudevi::AgentTool& call, const duzudevi::AgentScope&)
{
    return {false, "Unknown tool " + call.name + "."};
}

std::optional<QString> progressLine(const duzudevi::AgentTool&, bool)
{
    return std::nullopt;
}

std::optional<QString> appIconImage(const QString&, const QString&)
{
    return std::nullopt;
}

} // namespace vosk::XcodeProjectTools
