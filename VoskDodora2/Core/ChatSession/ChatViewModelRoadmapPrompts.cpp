/*
 * Starts the agent turns that the person asks for from the roadmap rather than by typing: one that
 * implements a single ticket and one that asks for more tickets. Both check that the chat is free,
 * build the model's text from a request, a header and the listing, fix the history, and give
 * processTurn a callback that appends the visible prompt once the turn is granted. A ticket turn
 * also marks its ticket in progress beforehand and takes that back if the turn cannot start.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/ChatAttachments/AttachmentPreparation.h"
#include "Core/ChatSession/ChatTitleGenerator.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Roadmap/RoadmapPrompts.h"
#include "Core/Roadmap/RoadmapStore.h"

#include <QImage>

#include <algorithm>

namespace vosk {

namespace {

const QString ticketGoneText = QStringLiteral("That milestone is no longer on the roadmap.");
const QString moreIdeasDisplayPrompt = QStringLiteral("More ideas for the roadmap");
const QString moreIdeasRequest = QStringLiteral(
    "Every item on the roadmap is done. Add three to five more tickets with add_roadmap_items: each one feature that "
    "builds naturally on the project as it now is, sized for a single session, each with its glyph, and a mockup "
    "brief only on a ticket that introduces a new screen. Do not implement any of them, and do not change the "
    "existing tickets.\n\nReply in one or two sentences saying what the new tickets cover and that the first can be "
    "started from the roadmap at the bottom of the chat. Do not mention ticket ids or tool names.");

// The mockups attached to a ticket's turn.
struct MockupAttachments {
    std::vector<duzudevi::MessageAttachment> messageAttachments;
    QStringList fileNames;
    QStringList titles;
};

struct LoadedMockup {
    QString title;
    QImage picture;
};

// The pictures of the ticket's drawn mockups that load.
std::vector<LoadedMockup> loadMockups(const RoadmapItem& ticket, const RoadmapStore& store)
{
    std::vector<LoadedMockup> loaded;
    for (const RoadmapMockup& mockup : ticket.drawnMockups()) {
        const std::optional<QString> path = store.mockupPicturePath(mockup);
        // A mockup without a path and a file that cannot be read both end as a null picture, so
        // one check drops either together with its title.
        QImage picture = path ? QImage(*path) : QImage();
        if (!picture.isNull())
            loaded.push_back({mockup.title, std::move(picture)});
    }
    return loaded;
}

// The ticket itself is skipped by id, whatever its status. With A done, B in progress and C
// pending, B is not the last open item; once C is done, it is.
bool isLastOpenItem(const Roadmap& roadmap, const QString& id)
{
    return std::all_of(roadmap.items.begin(), roadmap.items.end(), [&id](const RoadmapItem& item) {
        return item.id == id || item.status == RoadmapItemStatus::done;
    });
}

// The pictures saved into the chat as the turn's attachments.
MockupAttachments attachMockups(duzudevi::ChatModel& chat, const RoadmapItem& ticket, const RoadmapStore& store)
{
    // Mockups that failed to load are already left out here, so the all-or-none check below counts
    // against the loaded ones: of three drawn mockups with one unreadable, two must be prepared.
    const std::vector<LoadedMockup> loaded = loadMockups(ticket, store);
    if (loaded.empty())
        return {};
    std::vector<ChatAttachment> pictures;
    for (const LoadedMockup& mockup : loaded)
        pictures.push_back(ChatAttachment::image(mockup.picture));
    AttachmentPreparation::Prepared prepared = AttachmentPreparation::prepareAttachments(chat, pictures);
    // Naming mockups the agent would not see misleads it, so all or none go.
    if (prepared.messageAttachments.size() != loaded.size())
        return {};
    MockupAttachments attached{std::move(prepared.messageAttachments), std::move(prepared.fileNames), {}};
    for (const LoadedMockup& mockup : loaded)
        attached.titles.append(mockup.title);
    return attached;
}

} // namespace

// A stored resumable request blocks a new start, because startRun would put the new turn's request
// in its place.
bool ChatViewModel::canStartRoadmapItem() const
{
    return !m_isProcessing && !m_isCompacting && !m_chat->resumableChatRequest() && projectFolder().has_value();
}

void ChatViewModel::logRoadmapRequestRejected(const QString& action, duzudevi::LogFields fields) const
{
    fields.insert(QStringLiteral("action"), action);
    fields.insert(QStringLiteral("isProcessing"), m_isProcessing);
    fields.insert(QStringLiteral("hasResumableRequest"), m_chat->resumableChatRequest().has_value());
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, action + QStringLiteral(" rejected"), fields);
}

// Does for a roadmap request the bookkeeping that sendPrompt does for a typed one. The length is
// zero because the person typed nothing, and the entry count is read before the turn adds its own
// entry.
void ChatViewModel::submitRoadmapRequest(const QString& source, QVariantMap properties)
{
    properties.insert(QStringLiteral("prompt_length"), 0);
    properties.insert(QStringLiteral("conversation_entry_count"), m_chat->entryCount());
    properties.insert(QStringLiteral("source"), source);
    properties.insert(QStringLiteral("provider"),
                      duzudevi::enumToString(ChatModelPicks::shared().pick(m_threadID).provider));
    trackEvent(AnalyticsEvent::chatSubmitted, std::move(properties));
    // The person asked for this turn, as when they write in the chat.
    m_chat->completeOpenFormCards();
    forgetDeclines();
}

void ChatViewModel::startRoadmapItem(const RoadmapItem& item)
{
    const std::optional<QString> folder = projectFolder();
    if (!folder || !canStartRoadmapItem()) {
        logRoadmapRequestRejected(QStringLiteral("startRoadmapItem"), {{QStringLiteral("item_id"), item.id}});
        return;
    }
    const std::optional<QString> projectID = m_chat->projectID();
    // A ticket that a chat is already working on ends the request silently, with nothing tracked
    // or changed. The check applies only to chats that belong to a project.
    if (projectID && ChatSessionStore::shared().chatWorkingOn(item.id, projectID))
        return;

    ProjectRoadmapModel* roadmapModel = &ProjectRoadmapModel::shared(*folder);
    const RoadmapStore store(*folder);
    // The item passed in may be out of date, so the ticket is looked up in the store and the
    // stored status decides what follows.
    const std::optional<RoadmapItem> found = store.read().item(item.id);
    if (!found) {
        setTurnError(duzudevi::VidivError::serviceError(ticketGoneText));
        return;
    }
    submitRoadmapRequest(QStringLiteral("roadmap_item_start"),
                         {{QStringLiteral("roadmap_item_id"), found->id},
                          {QStringLiteral("roadmap_item_status"), duzudevi::enumToString(found->status)}});

    // Remembered so that a failed start undoes only what this call changed: a ticket that was
    // already in progress stays in progress.
    const bool wasPending = found->status == RoadmapItemStatus::pending;
    if (wasPending)
        roadmapModel->setStatus(found->id, RoadmapItemStatus::inProgress);
    setFinishedRoadmapItem(std::nullopt);
    // Read again after the status change, so the prompt and the listing share the later state. If
    // the ticket has gone in between, the earlier copy is used.
    const Roadmap roadmap = store.read();
    const RoadmapItem ticket = roadmap.item(found->id).value_or(*found);
    setWorkingRoadmapItemID(ticket.id);

    const MockupAttachments mockups = attachMockups(*m_chat, ticket, store);
    const QString modelText = roadmapItemPrompt(ticket, isLastOpenItem(roadmap, ticket.id), mockups.titles)
        + roadmapHeader() + roadmapListing(roadmap);
    const QString displayPrompt = QStringLiteral("Implement roadmap item [") + ticket.id + QStringLiteral("]: ") + ticket.title;
    // Taken before recordRoadmapItemStart appends the visible prompt, so the history does not hold
    // this turn's own entry beside modelText.
    const std::vector<duzudevi::ConversationEntry> history = m_chat->conversationHistory();
    const auto request = duzudevi::ResumableChatRequest::beginning(history, modelText, displayPrompt, mockups.fileNames);

    TurnCallback onStart = [this, ticket, displayPrompt, fileNames = mockups.fileNames] {
        recordRoadmapItemStart(ticket, displayPrompt, fileNames);
    };
    TurnCallback onFailure = [this, id = ticket.id, wasPending, roadmapModel] {
        revertRoadmapItemStart(id, wasPending, *roadmapModel);
    };
    TurnCallback start = [this, modelText, attachments = mockups.messageAttachments, history, request, onStart, onFailure] {
        processTurn(modelText, attachments, history, request, true, onStart, onFailure);
    };
    // The same failure callback serves a provider that does not get ready and a turn that is
    // refused, so the ticket is released either way.
    startWhenProviderReady(start, onFailure);
}

// Runs from startRun once the turn is granted, so a refused turn leaves no entry, no transcript
// record and no title.
void ChatViewModel::recordRoadmapItemStart(const RoadmapItem& ticket, const QString& displayPrompt,
                                           const QStringList& fileNames)
{
    const bool wasEmpty = m_chat->entryCount() == 0;
    // One time is used for both the transcript record and the chat entry, so the two carry the
    // same timestamp.
    const duzudevi::Date now = duzudevi::Date::now();
    RoadmapTranscript::shared().recordStart(m_threadID, {now, ticket.id, ticket.title});
    m_chat->append(duzudevi::ConversationEntry::userPrompt(displayPrompt, now, fileNames));
    if (wasEmpty)
        ChatTitleGenerator::generateTitle(*m_chat, ticket.title);
}

// Undoes the start only where nothing else has moved on. The working id is cleared only if it
// still names this ticket, and the status returns to pending only from in progress, so a ticket
// marked done meanwhile stays done.
void ChatViewModel::revertRoadmapItemStart(const QString& itemID, bool wasPending, ProjectRoadmapModel& roadmapModel)
{
    if (m_workingRoadmapItemID == itemID)
        setWorkingRoadmapItemID(std::nullopt);
    const std::optional<RoadmapItem> current = roadmapModel.roadmap().item(itemID);
    if (wasPending && current && current->status == RoadmapItemStatus::inProgress)
        roadmapModel.setStatus(itemID, RoadmapItemStatus::pending);
}

void ChatViewModel::requestMoreRoadmapIdeas()
{
    const std::optional<QString> folder = projectFolder();
    if (!folder || !canStartRoadmapItem()) {
        logRoadmapRequestRejected(QStringLiteral("requestMoreRoadmapIdeas"), {});
        return;
    }
    const Roadmap roadmap = RoadmapStore(*folder).read();
    submitRoadmapRequest(QStringLiteral("roadmap_more_ideas"),
                         {{QStringLiteral("roadmap_item_count"), qsizetype(roadmap.items.size())}});
    // This turn works on no single ticket, so an id left from an earlier turn is cleared.
    setWorkingRoadmapItemID(std::nullopt);

    const QString modelText = moreIdeasRequest + roadmapHeader() + roadmapListing(roadmap);
    const std::vector<duzudevi::ConversationEntry> history = m_chat->conversationHistory();
    const auto request = duzudevi::ResumableChatRequest::beginning(history, modelText, moreIdeasDisplayPrompt);
    TurnCallback start = [this, modelText, history, request] {
        processTurn(modelText, {}, history, request, true, [this] { appendAppPrompt(moreIdeasDisplayPrompt); });
    };
    // No ticket status was changed, so there is nothing to take back if the provider does not get
    // ready.
    startWhenProviderReady(start, {});
}

void ChatViewModel::appendAppPrompt(const QString& text)
{
    m_chat->append(duzudevi::ConversationEntry::userPrompt(text, duzudevi::Date::now()));
}

} // namespace vosk
