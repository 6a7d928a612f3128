/*
 * Carries a generate_app_icon call from its arguments to an icon in the asset catalog. run first
 * settles the project, the icon set and the prompt, any of which can refuse the call with a
 * ToolFailure, and only then asks ImageService for the drawing. The bytes that come back are
 * decoded, installed through XcodeProjectManager and announced by a notification. IconProject
 * carries the folder and the name from the lookup to the install, so both work on the same
 * project.
 */
#include "Core/AppImages/AppIconTool.h"

#include "Core/Application/AppNotifications.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Repositories/RepositoryProperty.h"
#include "Core/Roadmap/ImageService.h"
#include "Core/Roadmap/ImageTools.h"
#include "Core/XcodeProjects/AppIcon.h"
#include "Foundation/Paths.h"
#include "Tools/ToolAttachment.h"

namespace vosk::AppIconTool {
namespace {

using duzudevi::Json;

const char* const appIconDescription
    = "Generate the iOS app's icon and install it into the app's asset catalog (AppIcon.appiconset), at 1024 px, for "
      "every size. Call it when the user asks for an app icon or a new one, never more than once in a turn unless its "
      "result says you may. Do not create, edit or reference icon files yourself afterwards. If it fails, do not make a "
      "substitute icon. Needs the Tarnwick account signed in.";
const char* const appIconPromptDescription
    = "Two or three sentences on WHAT THE APP IS, so the icon can stand for it: its subject, one central object or "
      "symbol, the mood and a colour direction. Describe the SUBJECT ONLY: no sizes, corners, borders, text or the "
      "words 'icon' or 'logo'.";

// The app's Xcode project as the icon's operations take it: the folder
// holding the .xcodeproj, written only beneath its repository, and the
// project's name, which is also its app folder's.
struct IconProject {
    // Starts on an empty path so that run can declare the project before its try block and fill it
    // inside.
    ProjectFolder folder{QString()};
    QString name;
};

// The project of the iOS app repository the call names.
IconProject iconProjectOf(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope)
{
    const std::optional<QString> key = ToolArguments::text(call.parameters, "repository");
    if (!key)
        throw ToolFailure(QStringLiteral("repository is required: the iOS app's repository."));
    for (const RepositoryProbe& repository : ProjectProbe::make(scope).repositories) {
        // Key and type must both match, so a repository of another type under the right key ends
        // at the last refusal below, like an unknown key.
        if (repository.key != *key || repository.type != RepoType::iOSApp)
            continue;
        if (!repository.xcodeProject)
            throw ToolFailure(*key + QStringLiteral(" has no Xcode project to hold the icon."));
        // For a bundle path ending in ios/Notes.xcodeproj, the folder ends in ios and the name is
        // Notes. chopped drops the ten characters of the suffix without comparing them, so the
        // path has to end in it.
        const QString bundle = *repository.xcodeProject;
        return {{duzudevi::Paths::parent(bundle), repository.url, repository.owner},
                duzudevi::Paths::lastComponent(bundle).chopped(QStringLiteral(".xcodeproj").size())};
    }
    throw ToolFailure(*key + QStringLiteral(" is not an iOS app repository of this chat."));
}

// Looked up before the drawing, which the account pays for.
QString iconSetOf(const IconProject& project)
{
    const std::optional<QString> set = XcodeProjectManager::findAppIconSet(project.folder, project.name);
    if (!set)
        throw ToolFailure(QStringLiteral("The app has no AppIcon.appiconset in an asset catalog, so no icon was made. "
                                         "Tell the user."));
    return *set;
}

} // namespace

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation)
{
    IconProject project;
    QString iconSet;
    QString subject;
    try {
        project = iconProjectOf(call, scope);
        iconSet = iconSetOf(project);
        // A missing prompt becomes an empty one, so both get the same refusal.
        subject = ToolArguments::text(call.parameters, "prompt").value_or(QString());
        if (subject.isEmpty())
            throw ToolFailure(QStringLiteral("prompt is required: two or three sentences on what the app is."));
    } catch (const ToolFailure& refusal) {
        // Only a ToolFailure is answered here; another exception from the lookups leaves run and
        // is worded by its caller.
        co_return refusal.outcome();
    }
    QByteArray icon;
    std::optional<PackToolOutcome> failure;
    try {
        icon = co_await ImageService::appIcon(subject, std::move(cancellation));
    } catch (const std::exception& error) {
        failure = ImageTools::failureOutcome(error, name);
    }
    if (failure)
        co_return *failure;
    // Bytes that do not decode go on as a null QImage, so they reach installAppIcon instead of
    // ending the run here.
    const QImage drawn = ImageService::decoded(icon).value_or(QImage());
    if (!XcodeProjectManager::installAppIcon(project.folder, project.name, drawn))
        co_return PackToolOutcome::failure(QStringLiteral(
            "The icon was generated but could not be written into the asset catalog. Do not create one yourself; tell "
            "the user."));
    // Posted only after the install succeeded, so whoever reacts to it finds the new icon in
    // place; a failed install has already returned.
    AppNotifications::shared().postProjectIconStoreDidChange(project.folder.boundary);
    PackToolOutcome outcome = PackToolOutcome::plain(
        true, QStringLiteral("The app's icon was generated and installed as ") + XcodeProjectManager::installedIconFileName
                  + QStringLiteral(" in ") + scope.displayPath(iconSet)
                  + QStringLiteral(" for every size. Do not create, edit or reference icon files yourself."));
    outcome.affectedFilePath = scope.displayPath(iconSet + u'/' + XcodeProjectManager::installedIconFileName);
    // The attachment holds the bytes as the service sent them, not the file written into the
    // catalog.
    outcome.attachments = {duzudevi::ToolAttachment::image(icon)};
    co_return outcome;
}

std::vector<Json> definitions(const QStringList& repositories)
{
    // Without a repository the call could not name a project, so the tool is not offered at all.
    if (repositories.isEmpty())
        return {};
    Json properties = {{"prompt", {{"type", "string"}, {"description", appIconPromptDescription}}}};
    Json required = Json::array({"prompt"});
    // Extends both the properties and the required list, so it has to run before they are copied
    // into the schema below.
    addRepositoryProperty(properties, required, repositories, QStringLiteral("The iOS app's repository."));
    return {{{"name", name},
             {"description", appIconDescription},
             {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}}};
}

} // namespace vosk::AppIconTool
