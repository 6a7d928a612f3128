/*
 * Puts the icon and mockup tools behind one set of names, one run and one progress line, passing a
 * call on to AppIconTool or MockupTool by its name. The names come from those two tools, so the
 * set, the dispatch and the progress text compare against the same constants.
 */
#include "Core/AppImages/AppImageTools.h"

#include "Core/AppImages/AppIconTool.h"
#include "Core/Roadmap/MockupTool.h"

namespace vosk::AppImageTools {

const QSet<QString>& toolNames()
{
    static const QSet<QString> names{AppIconTool::name, MockupTool::name};
    return names;
}

std::vector<duzudevi::Json> generateAppIconTool(const QStringList& repositories)
{
    return AppIconTool::definitions(repositories);
}

duzudevi::Json generateMockupTool()
{
    return MockupTool::definition();
}

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation)
{
    if (call.name == AppIconTool::name)
        co_return co_await AppIconTool::run(std::move(call), std::move(scope), std::move(cancellation));
    if (call.name == MockupTool::name)
        co_return co_await MockupTool::run(std::move(call), std::move(scope), std::move(cancellation));
    // A name outside toolNames is answered with an unknown-tool outcome here, whereas progressText
    // gives none for it.
    co_return PackToolOutcome::unknownTool(call.name);
}

std::optional<QString> progressText(const duzudevi::AgentTool& call, bool finished)
{
    if (call.name == AppIconTool::name)
        return finished ? QStringLiteral("Made the app icon") : QStringLiteral("Drawing the app icon...");
    if (call.name == MockupTool::name)
        return finished ? QStringLiteral("Made the mockup") : QStringLiteral("Drawing the mockup...");
    return std::nullopt;
}

} // namespace vosk::AppImageTools
