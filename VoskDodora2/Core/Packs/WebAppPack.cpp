/*
 * Sorts the tagged repositories by what each can use, then builds the tools, prompt sections and
 * shared tool requests from those lists. The only tool this pack runs itself is the website icon;
 * haptics, the run check and API keys are merely requested.
 */
#include "Core/Packs/WebAppPack.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Probes/RepositoryProbe.h"
#include "Core/Prompts/HostedPrompts.h"
#include "Core/WebsiteIcon/WebsiteIcon.h"
#include "Core/WebsiteIcon/WebsiteIconLookup.h"

namespace vosk {

const QSet<QString>& WebAppPack::toolNames() const
{
    // Static because callers get a reference, which must outlive the call.
    static const QSet<QString> names{WebsiteIcon::toolName};
    return names;
}

std::optional<QString> WebAppPack::iconURL(const RepositoryProbe& repository) const
{
    return WebsiteIcon::iconURL(repository.url);
}

PackOutput WebAppPack::output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe&) const
{
    QStringList all;
    QStringList withEntryPage;
    QStringList runnable;
    // One repository can land in several lists. A web app without an entry page is runnable but
    // gets no icon tool, while a repository of another type with an entry page gets the icon but
    // no run check.
    for (const RepositoryProbe& repository : repositories) {
        all.append(repository.key);
        if (repository.hasEntryPage)
            withEntryPage.append(repository.key);
        if (repository.type == RepoType::webApp || repository.type == RepoType::game)
            runnable.append(repository.key);
    }
    PackOutput output;
    // The icon is drawn by the Tarnwick account's image service: a build
    // without the backend could never sign in to it.
    if (!withEntryPage.isEmpty() && VoskAPI::isConfigured())
        output.tools.push_back(WebsiteIcon::definition(withEntryPage));
    output.promptSections = {HostedPrompts::currentText(PromptBlock::websiteMac),
                             HostedPrompts::currentText(PromptBlock::websiteApiKeysMac)};
    // The requests are made even when their list is empty, as runnable is without a web app or
    // game.
    output.sharedTools = {{SharedTool::haptics, all, true}, {SharedTool::runCheck, runnable, true},
                          {SharedTool::apiKeys, all, true}};
    return output;
}

QCoro::Task<PackToolOutcome> WebAppPack::run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                             duzudevi::CancellationToken cancellation) const
{
    // The name is checked here because everything past this point goes to the icon tool.
    if (!toolNames().contains(call.name))
        co_return PackToolOutcome::unknownTool(call.name);
    co_return co_await WebsiteIcon::run(std::move(call), std::move(scope), std::move(cancellation));
}

std::optional<QString> WebAppPack::statusLine(const duzudevi::AgentTool& call, bool finished) const
{
    if (call.name != WebsiteIcon::toolName)
        return std::nullopt;
    return finished ? QStringLiteral("Made the website's icon") : QStringLiteral("Drawing the website's icon...");
}

} // namespace vosk
