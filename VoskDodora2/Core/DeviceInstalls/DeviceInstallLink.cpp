/*
 * Turns a tool call into a queued device build and its result into text for the model. A call
 * passes through argument checks, the sign-in check and the layout lookup; then a snapshot is
 * taken and the job waits its turn on the project's build machine. The outcome ends in one of two
 * places: success offers the link in the chat and repeats it in the text, while failure assembles
 * the message, error lines and log tail. Analytics events are sent along the way, with the project
 * attached when it can be found.
 */
#include "Core/DeviceInstalls/DeviceInstallLink.h"

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Approvals/InstallLinkStore.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/Build/BuildLayout.h"
#include "Core/BuildMachines/ProjectBuildMachines.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/DeviceInstalls/DeviceInstallBuild.h"
#include "Core/DeviceInstalls/DeviceInstallProject.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Foundation/UserFacingError.h"
#include "Projects/ProjectsManager.h"

#include <QUrl>
#include <QUuid>

namespace vosk::DeviceInstallLink {

namespace {

using duzudevi::Json;

constexpr int logTailLines = 80;
constexpr qsizetype errorTextLimit = 16000;
// Used when the completed record has no expiry date: 1800 seconds, so the offered link lapses half
// an hour from now.
constexpr double fallbackLinkSeconds = 1800;

Json stringProperty(const char* description)
{
    return {{"type", "string"}, {"description", description}};
}

QString description()
{
    return QStringLiteral(
               "Build and sign an iOS app for the user's registered iPhone, upload the IPA, and return its install link. "
               "Call only when the user asks to install on a real device or create an install link, not after every "
               "simulator build. Syncs the current project and its used folders, reads the selected configuration's app "
               "and extension entitlements, and uses the Tarnwick account's Apple signing setup. Requires Tarnwick "
               "sign-in; Apple setup and device registration happen on ")
        + VoskAPI::accountWebsiteHost()
        + QStringLiteral(", never in chat. It returns a link only after the upload is confirmed. Setup failures explain "
                         "the action the user must take; do not retry until they have. This is development installation, "
                         "not App Store publishing or unrestricted public distribution.");
}

// With the project's context while the chat's project is still in the app's list.
void capture(AnalyticsEvent event, const std::optional<QString>& projectID, const QVariantMap& properties = {})
{
    // The manager, the project id and the project itself may each be missing. The event is then
    // still sent, without project context.
    duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    const std::shared_ptr<duzudevi::ProjectModel> project =
        projectID && manager ? manager->project(*projectID) : nullptr;
    if (project)
        ProductAnalyticsManager::captureProject(event, *project, properties);
    else
        ProductAnalyticsManager::capture(event, properties);
}

QString failureMessage(const BuildJobOutcome& outcome)
{
    QString message = outcome.failureMessage.value_or(QStringLiteral("The signed device build failed."));
    QString errors = BuildJobOutcome::errorLines(outcome.lines).join(u'\n');
    if (!errors.isEmpty()) {
        // Keeps the end of the errors, not the start: of 20000 characters the last 16000 remain,
        // with an ellipsis in front. The log tail below has its own limit, counted in lines.
        if (errors.size() > errorTextLimit)
            errors = QStringLiteral("…") + errors.right(errorTextLimit);
        message += QStringLiteral("\n\nErrors:\n") + errors;
    }
    if (!outcome.lines.isEmpty())
        message += QStringLiteral("\n\nBuild log:\n") + BuildJobOutcome::logTail(outcome.lines, logTailLines);
    return message;
}

// Puts the link into the chat's store. It needs an outcome whose installURL is set, which run
// checks before calling succeeded. If the URL is malformed or the call no longer has a chat
// context, nothing is offered, but the link still appears in the tool's text.
void offerLink(const BuildJobOutcome& outcome, const QString& invocationID, const QString& appName)
{
    const QUrl url(*outcome.installURL, QUrl::StrictMode);
    const std::optional<ToolCallContext> context = ToolCallThreads::context(invocationID);
    if (!url.isValid() || !context)
        return;
    InstallLinkStore::shared().offer(
        {QUuid::createUuid(), context->chatThreadID, url, appName,
         outcome.installExpiresAt.value_or(duzudevi::Date::now().addingSeconds(fallbackLinkSeconds))});
}

PackToolOutcome succeeded(const BuildJobOutcome& outcome, const QString& invocationID, const QString& target,
                          const std::optional<QString>& projectID)
{
    capture(AnalyticsEvent::deviceBuildSucceeded, projectID);
    offerLink(outcome, invocationID, target);
    return PackToolOutcome::plain(
        true, QStringLiteral("Built, signed and uploaded ") + target + QStringLiteral(". Install on your registered iPhone: ")
                  + *outcome.installURL
                  + QStringLiteral("\nThis is a development-signed build, not an App Store release; Apple's device and "
                                   "provisioning limits still apply."));
}

PackToolOutcome failed(const BuildJobOutcome& outcome, const std::optional<QString>& projectID,
                       const duzudevi::CancellationToken& cancellation)
{
    // A cancelled run sends no failure event, so user cancels do not count as failed builds. The
    // text is returned either way.
    if (!cancellation.isCancelled()) {
        QVariantMap properties;
        if (outcome.failedResolvingProject) {
            properties[QStringLiteral("stage")] = QStringLiteral("resolve_project");
        } else {
            properties[QStringLiteral("stage")] = QStringLiteral("build_device_install");
            properties[QStringLiteral("has_install_url")] = outcome.installURL.has_value();
        }
        capture(AnalyticsEvent::deviceBuildFailed, projectID, properties);
    }
    return PackToolOutcome::failure(failureMessage(outcome));
}

} // namespace

// The repository argument depends on the keys. With just "." it is left out; with "." and "ios" it
// is offered but optional; with "ios" alone it is required, because there is no project of its own
// to fall back on.
Json definition(const QStringList& repositories)
{
    Json properties = {
        {"project", stringProperty("The .xcodeproj, relative to the chat's project root, inside the selected repository. "
                                   "Omit when the repository has one. The signing service does not accept .xcworkspace "
                                   "builds yet.")},
        {"target", stringProperty("The application target when the project has several. Not a test or extension target.")},
        {"scheme", stringProperty("The app's scheme, when it differs from the application target's name.")},
        {"configuration", {{"type", "string"}, {"enum", Json::array({"Debug", "Release"})}, {"description", "Debug unless given."}}},
        {"xcode_version", stringProperty("The Xcode version to use on the build Mac, as for xcode_build.")},
    };
    const bool offersOwn = repositories.contains(QStringLiteral("."));
    Json required = Json::array();
    if (repositories != QStringList{QStringLiteral(".")}) {
        const QString text = QStringLiteral("The iOS app to install.")
            + (offersOwn ? QStringLiteral(" Left out, the project's own.") : QString());
        properties["repository"] = {{"type", "string"}, {"enum", duzudevi::encodeJson(repositories)}, {"description", text}};
        if (!offersOwn)
            required.push_back("repository");
    }
    return {{"name", toolName},
            {"description", description()},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation)
{
    // Arguments are checked before the account, so a call with bad arguments returns its error
    // without prompting for sign-in. Neither of these early exits sends an analytics event.
    DeviceInstallProject project;
    try {
        project = DeviceInstallProject::make(call.parameters, scope);
    } catch (const std::exception& error) {
        co_return PackToolOutcome::failure(duzudevi::UserFacingError::descriptionOf(error));
    }
    const std::optional<QString> accountID = VoskAuth::currentAccountID();
    if (!accountID) {
        VoskAuth::requestSignIn();
        co_return PackToolOutcome::failure(QStringLiteral(
            "Sign in to your Tarnwick account in Accounts to create an iPhone install link. No device build was started."));
    }
    // A call without a known context still runs; its events just carry no project.
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    const std::optional<QString> projectID = context ? context->projectID : std::nullopt;
    // From here on the run counts as started, so the failing exits below send a failure event too,
    // except after a cancel.
    capture(AnalyticsEvent::deviceBuildStarted, projectID);

    const std::optional<BuildLayout> layout = BuildLayout::make(scope);
    if (!layout) {
        capture(AnalyticsEvent::deviceBuildFailed, projectID,
                {{QStringLiteral("stage"), QStringLiteral("project_location_unavailable")}});
        co_return PackToolOutcome::failure(duzudevi::AgentScope::projectRequiredMessage);
    }
    // Taken before the job is queued, so the build uses the project as it was at the time of the
    // call, even if other jobs on the machine run first.
    const ProjectSnapshot snapshot = co_await ProjectBuildMachines::snapshotOf(*layout);
    const std::shared_ptr<ProjectBuildMachine> machine = ProjectBuildMachines::machine(*layout);
    // The job may run much later, so it owns copies of its inputs. The lambda is not a coroutine
    // itself: it hands the values to run, whose by-value parameters live on in that coroutine's
    // frame.
    ProjectBuildMachine::Job job = [project, snapshot, account = *accountID](std::shared_ptr<ProjectBuildMachine> on,
                                                                            duzudevi::CancellationToken token) {
        return DeviceInstallBuild::run(std::move(on), project, snapshot, account, std::move(token));
    };
    const BuildJobOutcome outcome = co_await machine->enqueue(std::move(job), cancellation);
    // Success alone is not enough, since the text and the offer both dereference the link. A
    // success without a link is treated as a failure and gets the default failure message.
    if (outcome.success && outcome.installURL)
        co_return succeeded(outcome, call.invocationID, project.target, projectID);
    co_return failed(outcome, projectID, cancellation);
}

} // namespace vosk::DeviceInstallLink
