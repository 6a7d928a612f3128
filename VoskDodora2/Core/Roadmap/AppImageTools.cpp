#include "Core/Roadmap/AppImageTools.h"

namespace vosk::AppImageTools {

const QSet<QString>& toolNames()
{
    static const QSet<QString> names{QStringLiteral("generate_app_icon"), QStringLiteral("generate_mockup")};
    return names;
}

std::vector<duzudevi::Json> generateAppIconTool(const QStringList&)
{
    return {};
}

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

std::optional<QString> progressText(const duzudevi::AgentTool&, bool)
{
    return std::nullopt;
}

} // namespace vosk::AppImageTools
