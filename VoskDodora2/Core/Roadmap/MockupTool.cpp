/*
 * Runs the tool call that draws a ticket's mockup, in three stages: plan, draw, save. The plan is
 * worked out from the call's arguments and the stored ticket without writing anything, the drawing
 * is awaited, and only a finished picture leads to a change in the roadmap store. User-facing
 * errors while planning or saving, and any standard exception while drawing, become a failed
 * outcome the model can read. Analytics events mark the request and how the drawing went.
 */
#include "Core/Roadmap/MockupTool.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Roadmap/ImageService.h"
#include "Core/Roadmap/ImageTools.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Core/Roadmap/RoadmapTools.h"
#include "Tools/ToolAttachment.h"

#include <QUuid>

#include <algorithm>

namespace vosk::MockupTool {
namespace {

using duzudevi::Json;

const char* const mockupDescription
    = "Draw one screen mockup of a roadmap ticket: a portrait phone screen, saved with the ticket so the user sees it "
      "on the roadmap and it is attached when the ticket is started. Name the ticket by its id and the mockup by its "
      "title; a title the ticket has no mockup of adds one, which needs a brief. Give a brief for an existing mockup "
      "only to change it. Draw only screens a ticket introduces, at most two per ticket.";

struct MockupRequest {
    QString itemID;
    QString title;
    std::optional<QString> brief;
};

// A missing id or title becomes an empty string and is refused below. The brief stays optional
// because only planOf can tell whether the ticket needs one.
MockupRequest mockupRequestOf(const Json& parameters)
{
    MockupRequest request{ToolArguments::text(parameters, "item_id").value_or(QString()),
                          ToolArguments::text(parameters, "title").value_or(QString()),
                          ToolArguments::text(parameters, "brief")};
    if (request.itemID.isEmpty() || request.title.isEmpty())
        throw ToolFailure(QStringLiteral("item_id and title are required: the ticket's id and the mockup's title."));
    return request;
}

// The ticket's mockups once the drawn one is added or given its new brief.
struct MockupPlan {
    std::vector<RoadmapMockup> mockups;
    RoadmapMockup drawn;
    // True when the stored list has to be written: for a new mockup or a brief that differs, not
    // for a plain redraw.
    bool changesMockups = false;
};

// Works on a copy of the ticket's mockups and stores nothing. With "Plant list" on the ticket, the
// title "plant list" and no brief redraws it from its stored brief; a different brief replaces the
// stored one; the title "Settings" adds a mockup, and without a brief it is refused.
MockupPlan planOf(const RoadmapStore& store, const MockupRequest& request)
{
    const std::optional<RoadmapItem> item = store.read().item(request.itemID);
    if (!item)
        throw RoadmapStore::MutationError::unknownItem(request.itemID);
    MockupPlan plan{item->mockups, {}, false};
    // Titles match without regard to case, so a change in capitals does not add a second mockup.
    // The stored spelling is kept.
    const auto mockup = std::find_if(plan.mockups.begin(), plan.mockups.end(), [&request](const RoadmapMockup& candidate) {
        return candidate.title.compare(request.title, Qt::CaseInsensitive) == 0;
    });
    if (mockup == plan.mockups.end()) {
        if (!request.brief)
            throw ToolFailure(QStringLiteral("The ticket has no mockup titled ") + request.title
                              + QStringLiteral(": give a brief to add it."));
        // The id is made here, before drawing, so that the list entry and the picture saved later
        // share it.
        plan.drawn = {QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(), request.title, *request.brief,
                      std::nullopt};
        plan.mockups.push_back(plan.drawn);
        plan.changesMockups = true;
        return plan;
    }
    plan.changesMockups = request.brief && *request.brief != mockup->brief;
    // The iterator points into the plan's own list, so this changes the entry to be stored. The
    // copy into drawn comes after it and so carries the new brief to the prompt.
    if (plan.changesMockups)
        mockup->brief = *request.brief;
    plan.drawn = *mockup;
    return plan;
}

// Stores the plan's mockups, then the picture of the drawn one.
void saveDrawnMockup(RoadmapStore& store, const QString& itemID, const MockupPlan& plan, const QByteArray& picture)
{
    // The list goes first, so the ticket already names a new mockup's id when the picture is
    // stored under it.
    if (plan.changesMockups)
        store.updateItem(itemID, {.mockups = plan.mockups});
    store.storeMockupPicture(itemID, plan.drawn.id, picture);
}

} // namespace

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation)
{
    const std::optional<QString> chatThreadID = ToolCallThreads::chatThreadID(call.invocationID);
    // Declared outside the try block because the store, request and plan are needed again after
    // the drawing.
    std::optional<RoadmapStore> roadmap;
    MockupRequest request;
    MockupPlan plan;
    try {
        roadmap = RoadmapStore(RoadmapTools::changeableProjectFolder(scope));
        request = mockupRequestOf(call.parameters);
        plan = planOf(*roadmap, request);
    } catch (const duzudevi::UserFacingError& refusal) {
        co_return PackToolOutcome::failure(refusal.message());
    }
    // Sent only once the arguments and the ticket have been accepted; a call refused above leaves
    // no event.
    ChatAnalytics::captureLater(AnalyticsEvent::mockupRequested, {}, chatThreadID);
    QByteArray screen;
    std::optional<PackToolOutcome> failure;
    try {
        // Nothing has been stored yet, so a failed or cancelled drawing leaves the ticket as it
        // was, without a new entry or brief.
        screen = co_await ImageService::mockupScreen(plan.drawn.title, plan.drawn.brief, std::move(cancellation));
    } catch (const std::exception& error) {
        failure = ImageTools::failureOutcome(error, name);
    }
    if (failure) {
        // failureOutcome fills in "reason" with a string for every error, which is why it can be
        // read here without a check.
        const QVariantMap failed{
            {QStringLiteral("reason"), QString::fromStdString(failure->analytics["reason"].get<std::string>())}};
        ChatAnalytics::captureLater(AnalyticsEvent::mockupFailed, failed, chatThreadID);
        co_return *failure;
    }
    try {
        saveDrawnMockup(*roadmap, request.itemID, plan, screen);
    } catch (const duzudevi::UserFacingError& error) {
        co_return PackToolOutcome::failure(error.message());
    }
    ChatAnalytics::captureLater(AnalyticsEvent::mockupGenerated, {}, chatThreadID);
    // The text tells the model the picture is already stored, since the attachment alone could
    // lead it to save the file again.
    PackToolOutcome outcome = PackToolOutcome::plain(
        true, QStringLiteral("Drew the mockup \"") + plan.drawn.title + QStringLiteral("\" of the ticket ") + request.itemID
                  + QStringLiteral(". It is saved with the ticket; do not save a copy yourself."));
    outcome.attachments = {duzudevi::ToolAttachment::image(screen)};
    co_return outcome;
}

// The brief is left out of the required list because redrawing an existing mockup needs none.
// planOf enforces it for a new title.
Json definition()
{
    const Json properties = {
        {"item_id", {{"type", "string"}, {"description", "The ticket's id from the roadmap listing."}}},
        {"title", {{"type", "string"}, {"description", "The mockup's title, like \"Plant list\"."}}},
        {"brief", {{"type", "string"}, {"description", "What the screen shows, top to bottom, in two or three sentences."}}}};
    return {{"name", name},
            {"description", mockupDescription},
            {"input_schema",
             {{"type", "object"}, {"properties", properties}, {"required", Json::array({"item_id", "title"})}}}};
}

} // namespace vosk::MockupTool
