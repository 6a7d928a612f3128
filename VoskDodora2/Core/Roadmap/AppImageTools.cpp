/*
 * Defines and runs two drawing tools, one for an app icon and one for a roadmap mockup. run()
 * picks the coroutine by the call's name; each checks its arguments and target first, then waits
 * for ImageService, then stores the picture and returns an outcome with the picture attached.
 * Refusals travel as exceptions out of the small helper functions and become failure outcomes in
 * the coroutines. The mockup path also writes to the roadmap before drawing and reports its
 * progress as analytics events.
 */
#include "Core/Roadmap/AppImageTools.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Application/AppNotifications.h"
#include "Core/ChatLookup/ToolCallThreads.h"
#include "Core/Packs/CapabilityPack.h"
#include "Core/Packs/ToolFailure.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Repositories/RepositoryProperty.h"
#include "Core/Roadmap/AppIconInstall.h"
#include "Core/Roadmap/ImageService.h"
#include "Core/Roadmap/ImageTools.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Core/Roadmap/RoadmapSwitch.h"
#include "Tools/ToolAttachment.h"

#include <QUuid>

namespace vosk::AppImageTools {
namespace {

using duzudevi::Json;

// These texts go into the tool schemas as descriptions, so changing their wording changes what a
// caller is told to do.
const char* const appIconDescription
    = "Generate the iOS app's icon and install it into the app's asset catalog (AppIcon.appiconset), at 1024 px, for "
      "every size. Call it when the user asks for an app icon or a new one, never more than once in a turn unless its "
      "result says you may. Do not create, edit or reference icon files yourself afterwards. If it fails, do not make a "
      "substitute icon. Needs the Tarnwick account signed in.";
const char* const appIconPromptDescription
    = "Two or three sentences on WHAT THE APP IS, so the icon can stand for it: its subject, one central object or "
      "symbol, the mood and a colour direction. Describe the SUBJECT ONLY: no sizes, corners, borders, text or the "
      "words 'icon' or 'logo'.";
// The rule that a new title needs a brief is enforced in preparedMockup(); the two have to stay in
// step.
const char* const mockupDescription
    = "Draw one screen mockup of a roadmap ticket: a portrait phone screen, saved with the ticket so the user sees it "
      "on the roadmap and it is attached when the ticket is started. Name the ticket by its id and the mockup by its "
      "title; a title the ticket has no mockup of adds one, which needs a brief. Give a brief for an existing mockup "
      "only to change it. Draw only screens a ticket introduces, at most two per ticket.";

// Empty when no context is known for the invocation; the analytics events are then sent without a
// thread.
std::optional<QString> chatThreadOf(const duzudevi::AgentTool& call)
{
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    return context ? std::optional(context->chatThreadID) : std::nullopt;
}

PackToolOutcome drawingFailed(const std::exception& error, const QString& toolName)
{
    // The reason is kept under "reason" in the outcome's analytics, apart from the text for the
    // caller. generateMockup() reads that key back for its failure event, so it must be set here
    // for any error.
    const QString reason = ImageTools::failureReason(error);
    PackToolOutcome outcome = PackToolOutcome::failure(ImageTools::iconFailureText(error, toolName));
    outcome.analytics = {{"reason", reason.toStdString()}};
    return outcome;
}

// The iOS app repository the call names, which must have an app folder beside its Xcode project.
RepositoryProbe appRepositoryOf(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope)
{
    const std::optional<QString> key = CapabilityPack::stringArgument(call.parameters, "repository");
    if (!key)
        throw ToolFailure(QStringLiteral("repository is required: the iOS app's repository."));
    for (const RepositoryProbe& repository : ProjectProbe::make(scope).repositories) {
        // A matching key of another repository type is passed over too, so it ends in the same
        // refusal as an unknown key. Only an iOS app without an app folder gets the more specific
        // message.
        if (repository.key != *key || repository.type != RepoType::iOSApp)
            continue;
        if (!repository.appFolder)
            throw ToolFailure(*key + QStringLiteral(" has no Xcode project with an app folder to hold the icon."));
        return repository;
    }
    throw ToolFailure(*key + QStringLiteral(" is not an iOS app repository of this chat."));
}

// Called before anything is drawn, so an app without an icon set is refused without spending a
// drawing on it.
QString iconSetOf(const QString& appFolder)
{
    const std::optional<QString> set = AppIconInstall::findAppIconSet(appFolder);
    if (!set)
        throw ToolFailure(QStringLiteral("The app has no AppIcon.appiconset in an asset catalog, so no icon was made. "
                                         "Tell the user."));
    return *set;
}

QCoro::Task<PackToolOutcome> generateAppIcon(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                             duzudevi::CancellationToken cancellation)
{
    // Declared outside the try because the drawing and the result text below still need them.
    RepositoryProbe repository;
    QString iconSet;
    QString subject;
    try {
        repository = appRepositoryOf(call, scope);
        iconSet = iconSetOf(*repository.appFolder);
        // A missing prompt becomes an empty string, so one check refuses both a missing and an
        // empty one.
        subject = CapabilityPack::stringArgument(call.parameters, "prompt").value_or(QString());
        if (subject.isEmpty())
            throw ToolFailure(QStringLiteral("prompt is required: two or three sentences on what the app is."));
    } catch (const ToolFailure& refusal) {
        co_return refusal.outcome();
    }
    QByteArray icon;
    std::optional<PackToolOutcome> failure;
    try {
        icon = co_await ImageService::appIcon(subject, std::move(cancellation));
    } catch (const std::exception& error) {
        failure = drawingFailed(error, appIconName);
    }
    if (failure)
        co_return *failure;
    if (!AppIconInstall::installAppIcon(iconSet, icon))
        co_return PackToolOutcome::failure(QStringLiteral(
            "The icon was generated but could not be written into the asset catalog. Do not create one yourself; tell "
            "the user."));
    // Sent after the files are in place, so listeners are not told of an icon whose installation
    // failed.
    AppNotifications::shared().postProjectIconStoreDidChange(repository.url);
    PackToolOutcome outcome = PackToolOutcome::plain(
        true, QStringLiteral("The app's icon was generated and installed as ") + AppIconInstall::imageName
                  + QStringLiteral(" in ") + scope.displayPath(iconSet)
                  + QStringLiteral(" for every size. Do not create, edit or reference icon files yourself."));
    outcome.affectedFilePath = scope.displayPath(iconSet + u'/' + AppIconInstall::imageName);
    outcome.attachments = {duzudevi::ToolAttachment::image(icon)};
    co_return outcome;
}

// The roadmap of the scope's project, when it may be changed.
RoadmapStore roadmapOf(const duzudevi::AgentScope& scope)
{
    // The project root is checked first because both the switch and the store are looked up by it.
    if (!scope.root())
        throw ToolFailure(QStringLiteral("This chat has no project, so it has no roadmap."));
    if (RoadmapSwitch::isOff(*scope.root()))
        throw ToolFailure(QStringLiteral("The roadmap is switched off for this project. Do not change it."));
    return RoadmapStore(*scope.root());
}

// The brief stays optional because its absence has a meaning of its own: draw an existing mockup
// again from its stored brief. The other two fields must not be empty once mockupRequestOf() has
// returned.
struct MockupRequest {
    QString itemID;
    QString title;
    std::optional<QString> brief;
};

MockupRequest mockupRequestOf(const Json& parameters)
{
    // Missing ids and titles turn into empty strings, so the check below covers absent and empty
    // values alike.
    MockupRequest request{CapabilityPack::stringArgument(parameters, "item_id").value_or(QString()),
                          CapabilityPack::stringArgument(parameters, "title").value_or(QString()),
                          CapabilityPack::stringArgument(parameters, "brief")};
    if (request.itemID.isEmpty() || request.title.isEmpty())
        throw ToolFailure(QStringLiteral("item_id and title are required: the ticket's id and the mockup's title."));
    return request;
}

// The ticket's mockup of the title, added or given its new brief first.
RoadmapMockup preparedMockup(RoadmapStore& store, const MockupRequest& request)
{
    // Works on a copy of the ticket's mockups and writes the whole list back, since updateItem()
    // is handed the complete list and not a single entry. The change is saved before the drawing
    // starts: if drawing then fails, the ticket already holds the title and brief, and a second
    // call can name the title alone.
    const std::optional<RoadmapItem> item = store.read().item(request.itemID);
    if (!item)
        throw RoadmapStore::MutationError(RoadmapStore::MutationError::Kind::unknownItem,
                                          QStringLiteral("No roadmap item has the id ") + request.itemID + u'.');
    std::vector<RoadmapMockup> mockups = item->mockups;
    auto mockup = std::find_if(mockups.begin(), mockups.end(), [&request](const RoadmapMockup& candidate) {
        // Case is ignored, so "plant list" finds the stored "Plant list" rather than adding a
        // second one. The stored title and id are kept.
        return candidate.title.compare(request.title, Qt::CaseInsensitive) == 0;
    });
    if (mockup == mockups.end()) {
        if (!request.brief)
            throw ToolFailure(QStringLiteral("The ticket has no mockup titled ") + request.title
                              + QStringLiteral(": give a brief to add it."));
        mockups.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(), request.title, *request.brief,
                           std::nullopt});
        // push_back() may move the vector's elements and invalidate the iterator, so it is taken
        // again from the end.
        mockup = std::prev(mockups.end());
    } else if (!request.brief || *request.brief == mockup->brief) {
        // Nothing to change, so the store is not written. The picture is still drawn again, as the
        // caller goes on with the returned mockup.
        return *mockup;
    } else {
        mockup->brief = *request.brief;
    }
    const RoadmapMockup prepared = *mockup;
    store.updateItem(request.itemID, {.mockups = mockups});
    return prepared;
}

QCoro::Task<PackToolOutcome> generateMockup(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                            duzudevi::CancellationToken cancellation)
{
    // Looked up once before the first wait and used for all events of this run, so they carry the
    // same thread.
    const std::optional<QString> chatThreadID = chatThreadOf(call);
    // Optional so that it can be made inside the try and still be there after the drawing to take
    // the picture.
    std::optional<RoadmapStore> store;
    MockupRequest request;
    RoadmapMockup mockup;
    try {
        // The order matters: preparedMockup() may write to the roadmap, so it comes after the
        // project, the switch and the arguments have been checked. A refusal from any of the three
        // ends the call before an event is sent.
        store = roadmapOf(scope);
        request = mockupRequestOf(call.parameters);
        mockup = preparedMockup(*store, request);
    } catch (const duzudevi::UserFacingError& refusal) {
        co_return PackToolOutcome::failure(refusal.message());
    }
    // Sent once the request is accepted. A failed drawing follows it with mockupFailed, a stored
    // picture with mockupGenerated.
    ChatAnalytics::captureLater(AnalyticsEvent::mockupRequested, {}, chatThreadID);
    QByteArray screen;
    std::optional<PackToolOutcome> failure;
    try {
        screen = co_await ImageService::mockupScreen(mockup.title, mockup.brief, std::move(cancellation));
    } catch (const std::exception& error) {
        failure = drawingFailed(error, mockupName);
    }
    if (failure) {
        // Relies on drawingFailed() having filled in "reason" as a string; get<std::string>()
        // would throw on a value of another type.
        const QVariantMap failed{
            {QStringLiteral("reason"), QString::fromStdString(failure->analytics["reason"].get<std::string>())}};
        ChatAnalytics::captureLater(AnalyticsEvent::mockupFailed, failed, chatThreadID);
        co_return *failure;
    }
    try {
        // The picture is filed under the mockup's id, not its title, so the differing case of a
        // requested title plays no part.
        store->storeMockupPicture(request.itemID, mockup.id, screen);
    } catch (const duzudevi::UserFacingError& error) {
        co_return PackToolOutcome::failure(error.message());
    }
    // Comes after storing, so the event counts pictures that were saved and not merely drawn.
    ChatAnalytics::captureLater(AnalyticsEvent::mockupGenerated, {}, chatThreadID);
    // Names the mockup by its stored title, which can differ in case from the one requested.
    PackToolOutcome outcome = PackToolOutcome::plain(
        true, QStringLiteral("Drew the mockup \"") + mockup.title + QStringLiteral("\" of the ticket ") + request.itemID
                  + QStringLiteral(". It is saved with the ticket; do not save a copy yourself."));
    outcome.attachments = {duzudevi::ToolAttachment::image(screen)};
    co_return outcome;
}

} // namespace

const QSet<QString>& toolNames()
{
    // Has to hold the same names that run() and progressText() compare against; a new tool needs
    // an entry in all three.
    static const QSet<QString> names{appIconName, mockupName};
    return names;
}

std::vector<Json> generateAppIconTool(const QStringList& repositories)
{
    // Without a repository there is nothing to install into, so no tool is offered at all.
    if (repositories.isEmpty())
        return {};
    // Neither value is const because addRepositoryProperty() receives both to complete them; the
    // schema must therefore be put together after that call.
    Json properties = {{"prompt", {{"type", "string"}, {"description", appIconPromptDescription}}}};
    Json required = Json::array({"prompt"});
    addRepositoryProperty(properties, required, repositories, QStringLiteral("The iOS app's repository."));
    return {{{"name", appIconName},
             {"description", appIconDescription},
             {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}}};
}

Json generateMockupTool()
{
    const Json properties = {
        {"item_id", {{"type", "string"}, {"description", "The ticket's id from the roadmap listing."}}},
        {"title", {{"type", "string"}, {"description", "The mockup's title, like \"Plant list\"."}}},
        {"brief", {{"type", "string"}, {"description", "What the screen shows, top to bottom, in two or three sentences."}}}};
    // "brief" is left out of the required list because an existing mockup can be drawn without
    // one; preparedMockup() asks for it when the title is new.
    return {{"name", mockupName},
            {"description", mockupDescription},
            {"input_schema",
             {{"type", "object"}, {"properties", properties}, {"required", Json::array({"item_id", "title"})}}}};
}

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation)
{
    // The name is compared before the call is moved into the coroutine, which takes its arguments
    // by value so that they live on in its frame across the waits.
    if (call.name == appIconName)
        co_return co_await generateAppIcon(std::move(call), std::move(scope), std::move(cancellation));
    if (call.name == mockupName)
        co_return co_await generateMockup(std::move(call), std::move(scope), std::move(cancellation));
    co_return PackToolOutcome::unknownTool(call.name);
}

std::optional<QString> progressText(const duzudevi::AgentTool& call, bool finished)
{
    if (call.name == appIconName)
        return finished ? QStringLiteral("Made the app icon") : QStringLiteral("Drawing the app icon...");
    if (call.name == mockupName)
        return finished ? QStringLiteral("Made the mockup") : QStringLiteral("Drawing the mockup...");
    // Names other than these two have no text here, and the caller gets an empty optional instead
    // of a generic phrase.
    return std::nullopt;
}

} // namespace vosk::AppImageTools
