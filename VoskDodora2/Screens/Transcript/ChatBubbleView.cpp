/*
 * Turns one conversation entry into the widget that shows it. build() throws the old content away
 * and picks a builder by the entry's kind; answers get a stage that stacks the loading view, the
 * text, an optional roadmap card and an optional ad. Later changes come in through the setters,
 * which update the existing widgets where they can, so a streamed answer or a loading state does
 * not cost a full rebuild. The raw pointers to inner widgets are valid only until the next
 * build().
 */
#include "Screens/Transcript/ChatBubbleView.h"

#include "Storage/ChatModel.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/CompactionRow.h"
#include "Screens/Transcript/TranscriptEntryViews.h"
#include "Screens/Transcript/UserPromptBubble.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vosk {
namespace {

using duzudevi::ConversationEntry;

// A widget in a holder that pads it on one side.
QWidget* padded(QWidget* widget, const QMargins& margins, QWidget* parent)
{
    // The holder becomes the widget's parent and owns it. placeLoadingView() relies on that when
    // it deletes the old loading view through its parent.
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    widget->setParent(holder);
    layout->addWidget(widget);
    return holder;
}

} // namespace

ChatBubbleView::ChatBubbleView(Inputs inputs, TranscriptEntryViews& views, QWidget* parent)
    : StackedHintWidget(parent)
    , m_inputs(std::move(inputs))
    , m_views(views)
{
    // Its parts stack from the top and it draws nothing of its own: growing,
    // it keeps its pixels (a streamed answer draws only what it adds).
    setAttribute(Qt::WA_StaticContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must exist before build(), which for an answer with a worked time passes it to the loading
    // view.
    m_settledPlayback = m_views.makeSettledPlayback(this);
    build();
}

bool ChatBubbleView::isDocumentName(const QString& storedName)
{
    // Only the last suffix counts, in any case: "Plan.PDF" is a document, "notes.txt.png" a
    // picture.
    const QString extension = QFileInfo(storedName).suffix().toLower();
    return extension == QLatin1String("pdf") || extension == QLatin1String("txt");
}

ChatBubbleView::PromptAttachments ChatBubbleView::promptAttachments(
    const QStringList& storedNames, const std::function<std::optional<QImage>(const QString&)>& loadImage,
    const std::function<QString(const QString&)>& documentName, const QList<ChatAttachment>& pending)
{
    PromptAttachments attachments;
    // Stored attachments come before pending ones in both lists. A stored picture that cannot be
    // loaded is left out without a placeholder, so the list may be shorter than the names.
    for (const QString& name : storedNames) {
        if (isDocumentName(name)) {
            attachments.documentNames.append(documentName(name));
        } else if (const std::optional<QImage> image = loadImage(name); image && !image->isNull()) {
            attachments.images.append(*image);
        }
    }
    for (const ChatAttachment& attachment : pending) {
        if (const auto* image = std::get_if<ChatAttachment::Image>(&attachment.value))
            attachments.images.append(image->image);
    }
    for (const ChatAttachment& attachment : pending) {
        if (const auto* document = std::get_if<ChatAttachment::Document>(&attachment.value))
            attachments.documentNames.append(document->displayName);
    }
    return attachments;
}

void ChatBubbleView::build()
{
    // The prompt bubble, the stage and the views on it are children of the content and die with
    // it. Their pointers are cleared at once, since the setters test them to see what is there.
    delete m_content;
    m_content = nullptr;
    m_promptBubble = nullptr;
    m_responseView = nullptr;
    m_stage = nullptr;
    m_loadingView = nullptr;
    m_loadingBranch = LoadingBranch::none;
    m_shownPlayback = nullptr;

    const ConversationEntry& entry = m_inputs.entry;
    if (const auto* prompt = entry.as<ConversationEntry::UserPrompt>()) {
        m_content = buildPrompt(*prompt);
    } else if (const auto* response = entry.as<ConversationEntry::AgentResponse>()) {
        m_content = buildStage(*response);
    } else if (const auto* compaction = entry.as<ConversationEntry::Compaction>()) {
        m_content = new CompactionRow(compaction->summary, this);
    } else if (const auto* run = entry.as<ConversationEntry::AgentRun>()) {
        m_content = m_views.agentRunRow(run->reference, this);
    } else if (const auto* handoff = entry.as<ConversationEntry::ChatHandoff>()) {
        m_content = m_views.handoffRow(handoff->reference, this);
    } else if (const auto* toolView = entry.as<ConversationEntry::ToolView>()) {
        m_content = m_views.toolViewRow(toolView->reference, m_inputs.chat ? m_inputs.chat->id() : QString(), this);
    }
    // Question cards are the chat view's; unknown entries show nothing.

    if (m_content) {
        layout()->addWidget(m_content);
        // A bubble not shown yet shows its content with itself, once it has
        // its width: shown now, the content would lay its text out at the
        // width a new widget starts with.
        if (isVisible())
            m_content->show();
    }
    // An entry that draws nothing takes no room, nor the spacing around it.
    const bool empty = m_content == nullptr;
    // Visibility is touched only when the bubble turns empty or stops being so; any other rebuild
    // leaves alone what the parent has set.
    if (empty != m_hiddenAsEmpty) {
        m_hiddenAsEmpty = empty;
        setVisible(!empty);
    }
    updateGeometry();
}

QWidget* ChatBubbleView::buildPrompt(const ConversationEntry::UserPrompt& prompt)
{
    // Held weakly: without a chat each stored picture comes back as nothing and is skipped.
    QPointer<duzudevi::ChatModel> chat = m_inputs.chat;
    const PromptAttachments attachments = promptAttachments(
        prompt.attachmentFilenames,
        [chat](const QString& name) { return chat ? chat->image(name, false) : std::nullopt; },
        [this](const QString& name) { return m_views.storedDocumentDisplayName(name); }, m_inputs.pendingAttachments);

    // A prompt that starts a roadmap item shows a card in place of the bubble. m_promptBubble then
    // stays null, and the frame callback and the document names are not used.
    if (m_inputs.roadmapStart) {
        const RoadmapTranscript::Start start = *m_inputs.roadmapStart;
        std::function<void()> onOpen;
        if (m_inputs.onOpenRoadmap) {
            // The callback and the item id are copied, so the card's handler does not reach back
            // into this bubble's inputs.
            onOpen = [open = m_inputs.onOpenRoadmap, itemID = start.itemID] { open(itemID); };
        }
        return m_views.roadmapStartCard(start, m_inputs.roadmap, attachments.images, std::move(onOpen), this);
    }

    auto forward = m_inputs.onUserPromptBubbleFrameChange;
    UserPromptBubble::FrameCallback onFrame;
    if (forward) {
        // The text is copied because prompt refers into m_inputs.entry, which setEntry() may
        // replace while the bubble still reports frames.
        onFrame = [forward, text = prompt.content](const QRectF& frame) { forward(frame, text); };
    }
    m_promptBubble = new UserPromptBubble(prompt.content, attachments.images, attachments.documentNames,
                                          m_inputs.isPromptBubbleHidden, std::move(onFrame), m_views, this);
    return m_promptBubble;
}

QWidget* ChatBubbleView::buildStage(const ConversationEntry::AgentResponse& response)
{
    m_stage = new StackedHintWidget(this);
    m_stage->setAttribute(Qt::WA_StaticContents);
    // Holds the stage at least this tall even when the answer is short; the stretch at the end
    // takes up the difference.
    m_stage->setMinimumHeight(m_inputs.responseStageMinimumHeight);
    auto* layout = new QVBoxLayout(m_stage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(stageSpacing);

    m_responseView = new AssistantResponseView(response.content, m_stage);
    layout->addWidget(m_responseView);
    if (m_inputs.roadmapChange) {
        std::function<void()> onOpen;
        if (m_inputs.onOpenRoadmap) {
            // No item id here, unlike the start card: the change card opens the roadmap without
            // naming an item.
            onOpen = [open = m_inputs.onOpenRoadmap] { open(std::nullopt); };
        }
        QWidget* card = m_views.roadmapChangeCard(*m_inputs.roadmapChange, std::move(onOpen), m_stage);
        layout->addWidget(padded(card, QMargins(0, roadmapChangeTopPadding, 0, 0), m_stage));
    }
    const QString chatID = m_inputs.chat ? m_inputs.chat->id() : QString();
    if (QWidget* ad = m_views.adRow(chatID, response.timestamp, m_stage))
        layout->addWidget(ad);
    // Content at the top when the stage is held taller than it.
    layout->addStretch(1);
    // Called last but placed first: the loading view is inserted at index 0, above the answer. It
    // has to be made anew because the stage is.
    placeLoadingView(true);
    return m_stage;
}

ChatBubbleView::LoadingBranch ChatBubbleView::loadingBranch() const
{
    // A live playback wins over a worked time when both are set; the time is still passed on to
    // the loading view.
    if (m_inputs.loadingPlayback)
        return LoadingBranch::live;
    if (m_inputs.workedDuration)
        return LoadingBranch::settled;
    return LoadingBranch::none;
}

void ChatBubbleView::placeLoadingView(bool anew)
{
    if (!m_stage)
        return;
    const LoadingBranch branch = loadingBranch();
    AgentLoadingPlayback* playback = branch == LoadingBranch::live ? m_inputs.loadingPlayback : m_settledPlayback;
    // Nothing to do while the branch and the playback stay the same. When work ends, say from a
    // live playback to none with a time of 42, both differ and the view is replaced.
    if (!anew && branch == m_loadingBranch && playback == m_shownPlayback)
        return;
    // The parent is the padding holder, so this removes both; deleting the view alone would leave
    // an empty holder in the stage.
    if (m_loadingView)
        delete m_loadingView->parentWidget();
    m_loadingView = nullptr;
    m_loadingBranch = branch;
    m_shownPlayback = nullptr;
    if (branch == LoadingBranch::none)
        return;
    m_shownPlayback = playback;
    m_loadingView = m_views.loadingView(playback, m_inputs.workedDuration, loadingHeight, m_stage);
    if (!m_loadingView)
        return;
    // The cast holds because buildStage() gives the stage a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(m_stage->layout());
    QWidget* holder = padded(m_loadingView, QMargins(loadingLeadingPadding, 0, 0, 0), m_stage);
    // Its size is fixed: without this the row would centre it.
    holder->layout()->setAlignment(m_loadingView, Qt::AlignLeft);
    layout->insertWidget(0, holder);
    // A child added to a parent already on screen stays hidden until it is shown.
    holder->show();
}

void ChatBubbleView::setPromptBubbleHidden(bool hidden)
{
    // Stored even without a bubble, so that the next build() starts from it.
    m_inputs.isPromptBubbleHidden = hidden;
    if (m_promptBubble)
        m_promptBubble->setPromptBubbleHidden(hidden);
}

void ChatBubbleView::setEntry(const ConversationEntry& entry)
{
    if (entry == m_inputs.entry)
        return;
    const auto* before = m_inputs.entry.as<ConversationEntry::AgentResponse>();
    const auto* after = entry.as<ConversationEntry::AgentResponse>();
    // Worked out before the entry is replaced, since before points into the old one. An equal
    // timestamp is required because the ad row was made for it; a new one calls for a new stage.
    const bool onlyText = before && after && m_responseView && before->timestamp == after->timestamp;
    m_inputs.entry = entry;
    if (onlyText) {
        // A streamed answer grows in place, without building its stage anew.
        m_responseView->setText(after->content);
        return;
    }
    build();
}

void ChatBubbleView::setLoading(AgentLoadingPlayback* playback, std::optional<double> workedDuration)
{
    // Compared before the new value is stored, or it would never differ.
    const bool durationChanged = workedDuration != m_inputs.workedDuration;
    m_inputs.loadingPlayback = playback;
    m_inputs.workedDuration = workedDuration;
    // The bottle is made with its worked time: a new time makes a new one.
    placeLoadingView(durationChanged);
}

} // namespace vosk
