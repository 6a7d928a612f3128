#pragma once

#include "Conversation/ConversationEntry.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Roadmap/RoadmapChangeSummary.h"
#include "Core/ChatAttachments/ChatAttachment.h"
#include "Screens/Transcript/StackedHintWidget.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace duzudevi {
class ChatModel;
}

namespace vosk {

class AgentLoadingPlayback;
class AssistantResponseView;
class ProjectRoadmapModel;
class TranscriptEntryViews;
class UserPromptBubble;

// One entry of a chat's history in the transcript, drawn for its kind: a
// prompt bubble (or the roadmap card of the item it started), an answer in
// its stage with the loading bottle, a roadmap change card and the ad row,
// a compaction note, or the row of a sub-agent run, hand-off or tool view.
// Question cards are the chat view's own: their entries draw nothing here.
class ChatBubbleView final : public StackedHintWidget {
    Q_OBJECT

public:
    struct Inputs {
        duzudevi::ConversationEntry entry;
        QPointer<duzudevi::ChatModel> chat;
        int entryIndex = 0;
        bool isPromptBubbleHidden = false;
        // The prompt bubble's frame in its window, with the prompt's text.
        std::function<void(const QRectF& frame, const QString& text)> onUserPromptBubbleFrameChange;
        std::optional<double> workedDuration;
        // The live turn's playback, not owned.
        AgentLoadingPlayback* loadingPlayback = nullptr;
        bool isStreamingResponse = false;
        int responseStageMinimumHeight = 0;
        QList<ChatAttachment> pendingAttachments;
        std::optional<RoadmapTranscript::Start> roadmapStart;
        std::optional<RoadmapChangeSummary> roadmapChange;
        ProjectRoadmapModel* roadmap = nullptr;
        // With an item's id, or none for the whole roadmap.
        std::function<void(const std::optional<QString>& itemID)> onOpenRoadmap;
    };

    struct PromptAttachments {
        QList<QImage> images;
        QStringList documentNames;
    };

    static constexpr int stageSpacing = 6;
    static constexpr int loadingHeight = 16;
    static constexpr int loadingLeadingPadding = 4;
    static constexpr int roadmapChangeTopPadding = 4;

    ChatBubbleView(Inputs inputs, TranscriptEntryViews& views, QWidget* parent = nullptr);

    // A stored name ending in ".pdf" or ".txt", in any case, is a document.
    static bool isDocumentName(const QString& storedName);
    // A prompt's images and document names: the stored ones in their order
    // (documents by the name shown for them, images that cannot be loaded
    // left out), then the pending ones of each kind in theirs.
    static PromptAttachments promptAttachments(const QStringList& storedNames,
                                               const std::function<std::optional<QImage>(const QString&)>& loadImage,
                                               const std::function<QString(const QString&)>& documentName,
                                               const QList<ChatAttachment>& pending);

    const Inputs& inputs() const { return m_inputs; }
    // The widget drawn for the entry; null for an entry that draws nothing.
    QWidget* content() const { return m_content; }
    UserPromptBubble* promptBubble() const { return m_promptBubble; }
    AssistantResponseView* responseView() const { return m_responseView; }
    // The answer's loading view; null when it has none.
    QWidget* loadingView() const { return m_loadingView; }
    // The playback kept for a finished answer's bottle; made once, never replaced.
    AgentLoadingPlayback* settledLoadingPlayback() const { return m_settledPlayback; }

    void setPromptBubbleHidden(bool hidden);
    // A new answer text is shown in place; any other change of the entry
    // draws it anew.
    void setEntry(const duzudevi::ConversationEntry& entry);
    // The live playback and worked time of an answer: the bottle follows,
    // and moving between the live and the settled one makes a new view.
    void setLoading(AgentLoadingPlayback* playback, std::optional<double> workedDuration);

private:
    enum class LoadingBranch { none, live, settled };

    void build();
    QWidget* buildPrompt(const duzudevi::ConversationEntry::UserPrompt& prompt);
    QWidget* buildStage(const duzudevi::ConversationEntry::AgentResponse& response);
    LoadingBranch loadingBranch() const;
    // Anew: even when the branch and playback stay.
    void placeLoadingView(bool anew = false);

    Inputs m_inputs;
    TranscriptEntryViews& m_views;
    AgentLoadingPlayback* m_settledPlayback = nullptr;
    QWidget* m_content = nullptr;
    UserPromptBubble* m_promptBubble = nullptr;
    AssistantResponseView* m_responseView = nullptr;
    QWidget* m_stage = nullptr;
    QWidget* m_loadingView = nullptr;
    LoadingBranch m_loadingBranch = LoadingBranch::none;
    AgentLoadingPlayback* m_shownPlayback = nullptr;
    bool m_hiddenAsEmpty = false;
};

} // namespace vosk
