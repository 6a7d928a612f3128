#pragma once

#include "Screens/Transcript/TranscriptEntryViews.h"

namespace vosk {

class IntegrationServices;

// The application's own views for what a transcript entry places: chips and
// thumbnails, the loading bottle, the run, hand-off and tool view rows, and
// the roadmap cards. This build has no ad network, so no answer shows an ad
// row.
class AppEntryViews final : public TranscriptEntryViews {
public:
    // Tool view rows read their pages through the integrations; none: every
    // view reads as removed.
    explicit AppEntryViews(IntegrationServices* integrations = nullptr)
        : m_integrations(integrations)
    {
    }

    QString storedDocumentDisplayName(const QString& storedName) const override;
    QString abbreviatedFileName(const QString& name, int maximumBaseLength) const override;
    QWidget* documentChip(const QString& displayName, double rotationDegrees, QWidget* parent) override;
    QWidget* attachmentThumbnails(const QList<QImage>& images, QWidget* parent) override;
    AgentLoadingPlayback* makeSettledPlayback(QObject* owner) override;
    QWidget* loadingView(AgentLoadingPlayback* playback, std::optional<double> workedDuration, int height,
                         QWidget* parent) override;
    QWidget* adRow(const QString& chatID, duzudevi::Date replyDate, QWidget* parent) override;
    QWidget* agentRunRow(const duzudevi::AgentRunReference& reference, QWidget* parent) override;
    QWidget* handoffRow(const duzudevi::ChatHandoffReference& reference, QWidget* parent) override;
    QWidget* toolViewRow(const duzudevi::ToolViewReference& reference, const QString& chatID, QWidget* parent) override;
    QWidget* roadmapStartCard(const RoadmapTranscript::Start& start, ProjectRoadmapModel* roadmap, const QList<QImage>& mockups,
                              std::function<void()> onOpen, QWidget* parent) override;
    QWidget* roadmapChangeCard(const RoadmapChangeSummary& summary, std::function<void()> onOpen, QWidget* parent) override;

private:
    IntegrationServices* m_integrations;
};

} // namespace vosk
