/*
 * Collects pending attachments and sends the person's prompts. sendPrompt turns down what cannot
 * be sent, adds the roadmap to the model's text, saves the attachments into the chat and builds a
 * resumable request. It then waits for the provider before handing everything to processTurn. The
 * visible entry, the cleared draft and the permission question come later, in promptAccepted,
 * which runs only once the turn has been granted.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ChatAttachments/ChatAttachmentCopies.h"
#include "Core/ChatAttachments/AttachmentPreparation.h"
#include "Core/ChatSession/ChatTitleGenerator.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Notifications/NotificationPermission.h"
#include "Core/Rating/ReviewPromptTriggers.h"
#include "Text/CharacterLimit.h"

#include <QCoreApplication>

namespace vosk {

namespace {

const QString attachedFilesPrompt = QStringLiteral("Use the attached files as context.");
const QString attachedFilesEntry = QStringLiteral("[Attached files]");
const QString attachFailedText = QStringLiteral("Could not attach those files. Please try again.");

// The permission question is asked once per run of the app, on its first accepted prompt.
bool notificationPermissionAsked = false;

// Exchange sets the flag and returns its old value in one step, so a later prompt, from whichever
// chat, returns here without asking again.
void askNotificationPermissionOnce()
{
    if (std::exchange(notificationPermissionAsked, true))
        return;
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("requestNotificationPermission"),
                         [] { return requestNotificationPermission(); });
}

// Images are skipped; the paths collected are those of the document copies that promptAccepted
// removes.
QStringList documentPathsOf(const std::vector<ChatAttachment>& attachments)
{
    QStringList paths;
    for (const ChatAttachment& attachment : attachments)
        if (const auto* document = std::get_if<ChatAttachment::Document>(&attachment.value))
            paths.append(document->path);
    return paths;
}

void logSendRejected(const QString& reason)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("sendPrompt rejected: ") + reason,
                                   {{QStringLiteral("action"), QStringLiteral("sendPrompt")}});
}

} // namespace

void ChatViewModel::forgetNotificationPermissionAskForTesting()
{
    notificationPermissionAsked = false;
}

// Attachments alone are enough to send, while a draft of nothing but spaces counts as empty.
bool ChatViewModel::canSend() const
{
    const bool hasContent = !m_draft.text().trimmed().isEmpty() || !m_pendingAttachments.empty();
    return hasContent && !m_isProcessing && !m_isCompacting && !m_chat->resumableChatRequest();
}

void ChatViewModel::addImages(const std::vector<QImage>& images)
{
    std::vector<ChatAttachment> attachments;
    for (const QImage& image : images)
        attachments.push_back(ChatAttachment::image(image));
    addAttachments(std::move(attachments));
}

void ChatViewModel::addDocuments(const std::vector<ChatAttachment::Document>& documents)
{
    std::vector<ChatAttachment> attachments;
    for (const auto& document : documents)
        attachments.push_back({document});
    addAttachments(std::move(attachments));
}

// Fills the places that are left in order and drops the rest: with two places left and five files,
// the first two are kept. The size check in the guard also keeps the unsigned subtraction below
// from wrapping around.
void ChatViewModel::addAttachments(std::vector<ChatAttachment> attachments)
{
    if (attachments.empty() || m_isProcessing || m_pendingAttachments.size() >= mostPendingAttachments)
        return;
    const std::size_t room = mostPendingAttachments - m_pendingAttachments.size();
    if (attachments.size() > room)
        attachments.resize(room);
    auto pending = m_pendingAttachments;
    pending.insert(pending.end(), std::make_move_iterator(attachments.begin()),
                   std::make_move_iterator(attachments.end()));
    setPendingAttachments(std::move(pending));
}

// Sends the given text, or the draft when none is given. The completion hears false when the
// prompt is turned down, the provider is not ready or the turn is refused, and true only from
// promptAccepted.
void ChatViewModel::sendPrompt(std::optional<QString> text, std::vector<ChatAttachment> attachments,
                               PromptOrigin origin, PromptCompletion completion)
{
    const auto finish = [completion](bool started) {
        if (completion)
            completion(started);
    };
    // An empty string passed in still counts as given text, so the pending attachments join only a
    // prompt taken from the draft.
    const bool fromDraft = !text;
    const QString trimmed = text.value_or(m_draft.text()).trimmed();
    if (fromDraft)
        attachments.insert(attachments.begin(), m_pendingAttachments.begin(), m_pendingAttachments.end());
    if (trimmed.isEmpty() && attachments.empty())
        return finish(false);
    // Both rejections come before any counting, tracking or attachment work, so a rejected prompt
    // leaves nothing behind but a log line.
    if (m_isProcessing) {
        logSendRejected(QStringLiteral("a turn is already processing"));
        return finish(false);
    }
    if (m_chat->resumableChatRequest()) {
        logSendRejected(QStringLiteral("a resumable request is pending"));
        return finish(false);
    }

    setWorkingRoadmapItemID(std::nullopt);
    // When only files are sent, the model gets a fixed sentence, while the roadmap is given the
    // person's own words, which are then empty.
    const QString prompt = roadmapContext(trimmed.isEmpty() ? attachedFilesPrompt : trimmed, trimmed);
    const qint64 ordinal = ProductAnalyticsManager::incrementPromptCount();
    const QVariantMap properties = submissionProperties(trimmed, attachments.size(), origin, ordinal);
    trackEvent(AnalyticsEvent::chatSubmitted, properties);
    trackEvent(AnalyticsEvent::promptSubmitted, properties);
    m_chat->completeOpenFormCards();
    forgetDeclines();

    AttachmentPreparation::Prepared prepared = AttachmentPreparation::prepareAttachments(*m_chat, attachments);
    // Only a prompt without text needs at least one prepared file; one with text goes on without
    // any.
    if (trimmed.isEmpty() && prepared.fileNames.isEmpty()) {
        setTurnError(duzudevi::VidivError::serviceError(attachFailedText));
        return finish(false);
    }
    // The history is fixed here, before promptAccepted appends the new entry, and the same copy is
    // later passed to processTurn.
    auto request = duzudevi::ResumableChatRequest::beginning(m_chat->conversationHistory(), prompt,
                                                              trimmed.isEmpty() ? attachedFilesEntry : trimmed, prepared.fileNames);

    // Waiting for the provider can outlast this object, so the callbacks hold a guarded pointer
    // and test it when they run.
    const QPointer<ChatViewModel> self(this);
    const SentPrompt sent{trimmed, prepared.fileNames, fromDraft, ordinal, completion, documentPathsOf(attachments)};
    TurnCallback start = [self, prompt, modelAttachments = std::move(prepared.messageAttachments),
                          request = std::move(request), sent, finish] {
        if (!self)
            return;
        const TurnCallback accept = [self, sent] {
            if (self)
                self->promptAccepted(sent);
        };
        self->processTurn(prompt, modelAttachments, request.conversationHistory, request, true, accept,
                          [finish] { finish(false); });
    };
    startWhenProviderReady(std::move(start), [finish] { finish(false); });
}

// Called before the prompt is appended, so a fresh chat reports zero entries.
QVariantMap ChatViewModel::submissionProperties(const QString& text, std::size_t attachmentCount, PromptOrigin origin,
                                                qint64 ordinal) const
{
    const qsizetype entries = m_chat->entryCount();
    return {{QStringLiteral("prompt_length"), duzudevi::characterCount(text)},
            {QStringLiteral("conversation_entry_count"), entries},
            {QStringLiteral("attachment_count"), qsizetype(attachmentCount)},
            {QStringLiteral("source"), sourceValue(origin)},
            {QStringLiteral("prompt_ordinal"), ordinal},
            {QStringLiteral("is_first_prompt"), ordinal == 1},
            {QStringLiteral("is_first_prompt_in_project"), entries == 0},
            {QStringLiteral("provider"), duzudevi::enumToString(ChatModelPicks::shared().pick(m_threadID).provider)}};
}

// Typed prompts, steers and roadmap requests all call this, so a decline holds only until the
// person next asks for something in the chat.
void ChatViewModel::forgetDeclines()
{
    AccessRequestStore::shared().forgetDeclinedTargets(m_threadID);
    IntegrationOfferStore::shared().forgetDeclinedKeys(m_threadID);
}

// With the OpenAI provider the start runs at once, inside this call; with others it is left to
// awaitHostedEndpoint, which takes the two callbacks in the opposite order, not-ready first.
void ChatViewModel::startWhenProviderReady(TurnCallback start, TurnCallback onNotReady)
{
    if (ChatModelPicks::shared().pick(m_threadID).provider == duzudevi::AIProvider::openAI)
        start();
    else
        awaitHostedEndpoint(std::move(onNotReady), std::move(start));
}

void ChatViewModel::promptAccepted(const SentPrompt& prompt)
{
    // Read before the append, which would make the history non-empty and keep the title from being
    // generated.
    const bool firstEntry = !m_chat->hasConversationHistory();
    m_chat->append(duzudevi::ConversationEntry::userPrompt(prompt.text, duzudevi::Date::now(), prompt.fileNames));
    if (firstEntry)
        ChatTitleGenerator::generateTitle(*m_chat, prompt.text);
    // The draft is cleared only now, so a prompt that was refused is still there to send again. A
    // prompt passed in as text leaves the draft alone.
    if (prompt.fromDraft) {
        m_draft.setText(QString());
        setPendingAttachments({});
    }
    // The chat saved its own copies before the turn began.
    for (const QString& path : prompt.documentPaths)
        ChatAttachmentCopies::removeCopy(path);
    askNotificationPermissionOnce();
    ReviewPromptTriggers::shared().promptSent(prompt.ordinal, m_threadID);
    if (prompt.completion)
        prompt.completion(true);
}

} // namespace vosk
