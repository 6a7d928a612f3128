/*
 * Handles set_repo_type from schema to answer. The definition offers the types and the reachable
 * repositories; run parses the type, resolves the repository, checks that an iOS app has an Xcode
 * container, saves the tag and only then words the success message from what the folder holds. The
 * progress line is built from the raw call alone, so it works without resolving anything. Nothing
 * here is kept between calls.
 */
#include "Core/Packs/SetRepoType.h"

#include "Core/Build/XcodeContainer.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Probes/GameEngine.h"
#include "Core/Probes/RepositoryProbe.h"
#include "Core/PublishFiles/PublishFile.h"
#include "Core/Repositories/RepositoryProperty.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include <QFileInfo>

namespace vosk::SetRepoType {

namespace {

using duzudevi::Json;

// Shown when a call's type is refused. It repeats the enum in typeProperty by hand, so a new type
// has to be added in both places, and in the switches below.
const QString acceptedTypes = QStringLiteral("ios_app, web_app, game");

// The address pattern of a published site: its name under the site-hosting domain.
QString publishedSitePattern()
{
    return QStringLiteral("https://<name>.") + QStringLiteral(TARNWICK_SITE_DOMAIN);
}

QString description()
{
    return QStringLiteral(
               "Tag a repository with its repo type, so the user can run it with the app's Run and you get the tools "
               "and instructions for that kind of repository from your next round: an iOS app ")
        + QStringLiteral("builds with Xcode")
        + QStringLiteral(
              " and runs on a simulator; a game or web app is published to its preview link and shown in the chat's "
              "browser. Tag an iOS app only when it is an Xcode project and the user wants to build or run it. Tag a "
              "web app or game as soon as you start making one for the user (a website, landing page or web app, "
              "plain or with a framework such as Vite, React or Next.js; a game), before writing its files: the web "
              "app's instructions, including how each kind is published, come with the tag. Also tag a website you "
              "clone or are given, even one with a build step (a package.json build script, as a Vite site has) or "
              "one another host such as Vercel deploys: Tarnwick runs its build when it publishes. The user's "
              "preview, deployment or published site means Tarnwick's (")
        + publishedSitePattern() + QStringLiteral("), which needs the tag.");
}

Json typeProperty()
{
    return {{"type", "string"},
            {"enum", {"ios_app", "web_app", "game"}},
            {"description",
             "The repo type: ios_app for an Xcode app project; game for a game, whatever its engine (one made from "
             "the app's Game template gets the engine's instructions, skills and tools; any other gets the general "
             "tools); web_app for a web project: a plain one, zero-build with index.html at its top level, or a "
             "server app (Next.js, say) with a Dockerfile at its top level; either runs from its preview link in the "
             "app's web view."}};
}

// The parameters may not follow the schema, so their shape is tested first: contains guards the
// lookup, and a missing or non-string type gives none instead of an exception.
std::optional<RepoType> requestedType(const Json& parameters)
{
    if (!parameters.is_object() || !parameters.contains("type") || !parameters["type"].is_string())
        return std::nullopt;
    return duzudevi::enumFromString<RepoType>(QString::fromStdString(parameters["type"].get<std::string>()));
}

// A folder of that name does not count, so a directory called index.html is not taken for a page.
bool isFileAt(const QString& folder, const QString& name)
{
    const QFileInfo item(duzudevi::Paths::appending(folder, name));
    return item.exists() && !item.isDir();
}

// Words what the user and agent can do with a repository tagged as a game. The cases go from most
// to least specific: a complete template, an empty folder, then anything else, where only a
// top-level index.html decides whether Run is promised.
QString gameSentence(const QString& folder)
{
    const std::optional<GameEngine> engine = gameEngineFromManifest(folder);
    // An engine named by the manifest is not enough: with even one template file missing, the
    // folder falls through and is described as not being the Game template.
    if (engine && RepositoryProbe::missingTemplateFiles(folder, engine).isEmpty()) {
        // Every engine other than three is called Phaser 4 here, so a further GameEngine value
        // needs its own name.
        const QString library = *engine == GameEngine::three ? QStringLiteral("Three.js") : QStringLiteral("Phaser 4");
        return " It is the Game template with " + library
            + ": its instructions, skills and tools are offered from your next round, and the user can run it with Run.";
    }
    if (RepositoryProbe::isEmptyFolder(folder))
        return QStringLiteral(
            " It has no files yet: create_game is offered from your next round to set it up with Phaser or Three.js.");
    const QString run = isFileAt(folder, QStringLiteral("index.html"))
        ? QStringLiteral(" The user can run it with Run, from its index.html.")
        : QStringLiteral(" It has no index.html at its top level, so Run cannot show it.");
    return QStringLiteral(" It is not the app's Game template, so you get the general tools and instructions for it, "
                          "nothing engine-specific.")
        + run;
}

// Only words the result; the tag is already saved when this is called. The folder is read so that
// the message can say what Run still needs.
QString successMessage(RepoType type, const QString& name, const QString& folder)
{
    switch (type) {
    case RepoType::iOSApp:
        return "Tagged " + name
            + " as an iOS app. xcode_build and xcode_run_command are offered from your next round, and the user can "
              "run it with Run.";
    case RepoType::webApp:
        // A web app may be tagged before it has any files, so a missing entry changes the message
        // and not the outcome. An iOS app differs: run refuses it without its Xcode project.
        if (PublishFile::hasSiteEntry(folder))
            return "Tagged " + name
                + " as a web app. Its tools and instructions are offered from your next round, and the user can run "
                  "it with Run.";
        return "Tagged " + name
            + " as a web app. Its instructions come from your next round: read them before writing its files. Run "
              "needs an index.html at its top level for a plain web app, or a Dockerfile there for a server app such "
              "as Next.js; it has neither yet.";
    case RepoType::game:
        return "Tagged " + name + " as a game." + gameSentence(folder);
    }
    // Reached only by a value outside the three cases, each of which returns.
    return {};
}

// Names the type for the progress line, which is also made for calls that run will refuse. A call
// without a usable type therefore reads "Tagging the repository as repo type...".
QString kindOf(const Json& parameters)
{
    const std::optional<RepoType> type = requestedType(parameters);
    if (!type)
        return QStringLiteral("repo type");
    switch (*type) {
    case RepoType::iOSApp:
        return QStringLiteral("ios app");
    case RepoType::webApp:
        return QStringLiteral("web app");
    case RepoType::game:
        return QStringLiteral("game");
    }
    return {};
}

} // namespace

Json definition(const QStringList& repositoryKeys)
{
    Json properties = {{"type", typeProperty()}};
    // The type is required in every definition; the repository is added through
    // addRepositoryProperty, which is given both objects to extend.
    Json required = Json::array({"type"});
    // Without repositories there is nothing to tag, and no choice to offer.
    if (!repositoryKeys.isEmpty())
        addRepositoryProperty(properties, required, repositoryKeys,
            QStringLiteral("The repository to tag, by its folder's path from the project root (../<name> for another "
                           "project's folder). A plain folder itself cannot be tagged."));
    return {{"name", "set_repo_type"},
            {"description", description()},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

Answer run(const Json& parameters, const duzudevi::AgentScope& scope)
{
    // The type is checked before the repository is resolved, so a call wrong in both is told about
    // the type first.
    const std::optional<RepoType> type = requestedType(parameters);
    if (!type)
        return {false, "type must be one of: " + acceptedTypes + "."};
    try {
        const ScopedRepository repository = ScopedRepository::resolve(parameters, scope, QStringLiteral("tagged"));
        const QString name = duzudevi::Paths::lastComponent(repository.url);
        // Tested before the save, so a refused iOS tag leaves the stored type as it was. The
        // search and the save both use the owner and its key, while the messages use the
        // repository's own folder.
        if (*type == RepoType::iOSApp && !XcodeContainer::find(repository.ownerKey, repository.owner))
            return {false, "There is no .xcworkspace or .xcodeproj in " + name
                               + " (at its top level or one folder down), so it cannot be built as an iOS app. "
                                 "Create the Xcode project first."};
        // This inner try covers the save alone, so a storage error is reported as such. A
        // ToolFailure thrown outside it, as when the repository cannot be resolved, reaches the
        // outer catch and becomes the answer in its own words.
        try {
            RunConfigurationStore::setRepoType(*type, repository.ownerKey, repository.owner);
        } catch (const std::exception& error) {
            return {false, "Could not save the tag: " + duzudevi::UserFacingError::descriptionOf(error)};
        }
        return {true, successMessage(*type, name, repository.url)};
    } catch (const ToolFailure& refusal) {
        return {false, refusal.message()};
    }
}

// For type web_app and repository "site" this gives "Tagging site as web app..." and then "Tagged
// site as web app". The repository is shown as the call wrote it.
QString statusLine(const duzudevi::AgentTool& call, bool finished)
{
    const QString repository = call.parameters.is_object() && call.parameters.contains("repository")
            && call.parameters["repository"].is_string()
        ? QString::fromStdString(call.parameters["repository"].get<std::string>())
        : QStringLiteral("the repository");
    const QString kind = kindOf(call.parameters);
    return finished ? "Tagged " + repository + " as " + kind : "Tagging " + repository + " as " + kind + "...";
}

} // namespace vosk::SetRepoType
