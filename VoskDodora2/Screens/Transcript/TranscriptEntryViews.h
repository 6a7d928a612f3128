#pragma once

#include "Conversation/AgentRunReference.h"
#include "Conversation/ChatHandoffReference.h"
#include "Conversation/ToolViewReference.h"
#include "Foundation/Date.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Roadmap/RoadmapChangeSummary.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace vosk {

class AgentLoadingPlayback;
class ProjectRoadmapModel;

// The views a transcript entry places but does not draw itself: attachment
// chips and thumbnails, the loading bottle, the ad, run, hand-off and tool
// rows and the roadmap cards. The chat screen hands its maker of them to
// each entry view. Every view is made as a child of `parent`.
class TranscriptEntryViews {
public:
    virtual ~TranscriptEntryViews() = default;

    // The name shown for a document the chat keeps among its attachments.
    virtual QString storedDocumentDisplayName(const QString& storedName) const = 0;
    // A file name shortened for a chip, its base to at most the length.
    virtual QString abbreviatedFileName(const QString& name, int maximumBaseLength) const = 0;
    // A document chip that cannot be edited or removed, tilted by the angle in degrees.
    virtual QWidget* documentChip(const QString& displayName, double rotationDegrees, QWidget* parent) = 0;
    // A row of image thumbnails that cannot be edited or removed.
    virtual QWidget* attachmentThumbnails(const QList<QImage>& images, QWidget* parent) = 0;

    // The playback an entry keeps for an answer whose turn has ended; owned by `owner`.
    virtual AgentLoadingPlayback* makeSettledPlayback(QObject* owner) = 0;
    virtual QWidget* loadingView(AgentLoadingPlayback* playback, std::optional<double> workedDuration, int height,
                                 QWidget* parent) = 0;

    // Null when there is no ad row to show: it then takes no room.
    virtual QWidget* adRow(const QString& chatID, duzudevi::Date replyDate, QWidget* parent) = 0;
    virtual QWidget* agentRunRow(const duzudevi::AgentRunReference& reference, QWidget* parent) = 0;
    virtual QWidget* handoffRow(const duzudevi::ChatHandoffReference& reference, QWidget* parent) = 0;
    virtual QWidget* toolViewRow(const duzudevi::ToolViewReference& reference, const QString& chatID, QWidget* parent) = 0;

    // `onOpen` is empty when the card opens nothing.
    virtual QWidget* roadmapStartCard(const RoadmapTranscript::Start& start, ProjectRoadmapModel* roadmap,
                                      const QList<QImage>& mockups, std::function<void()> onOpen, QWidget* parent) = 0;
    virtual QWidget* roadmapChangeCard(const RoadmapChangeSummary& summary, std::function<void()> onOpen,
                                       QWidget* parent) = 0;
};

} // namespace vosk
