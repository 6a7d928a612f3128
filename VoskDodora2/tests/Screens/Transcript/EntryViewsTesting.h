#pragma once

#include "Screens/Transcript/AttachmentThumbnailsView.h"
#include "Screens/Transcript/TranscriptEntryViews.h"

#include <QLabel>
#include <QWidget>

#include <vector>

namespace vosk::testing {

// A maker of the views an entry places that notes what it was asked for and
// answers with plain labels, so a test can see what each entry placed.
class RecordingEntryViews final : public TranscriptEntryViews {
public:
    struct Loading {
        AgentLoadingPlayback* playback;
        std::optional<double> workedDuration;
        int height;
        QWidget* view;
    };

    // The playbacks are only passed through, never used: any distinct
    // addresses stand for them.
    static AgentLoadingPlayback* playbackAt(const void* address)
    {
        return reinterpret_cast<AgentLoadingPlayback*>(const_cast<void*>(address));
    }

    QString storedDocumentDisplayName(const QString& storedName) const override { return "shown " + storedName; }
    QString abbreviatedFileName(const QString& name, int length) const override
    {
        return name.left(length);
    }
    QWidget* documentChip(const QString& displayName, double rotation, QWidget* parent) override
    {
        chips.push_back({displayName, rotation});
        return label(displayName, parent);
    }
    QWidget* attachmentThumbnails(const QList<QImage>& images, QWidget* parent) override
    {
        thumbnails.push_back(images);
        if (drawsThumbnails)
            return new AttachmentThumbnailsView(images, false, {}, parent);
        auto* view = label(QStringLiteral("thumbnails"), parent);
        view->setFixedSize(120, 80);
        return view;
    }
    AgentLoadingPlayback* makeSettledPlayback(QObject*) override
    {
        ++settledPlaybacksMade;
        return playbackAt(&settledToken);
    }
    QWidget* loadingView(AgentLoadingPlayback* playback, std::optional<double> workedDuration, int height, QWidget* parent) override
    {
        QWidget* view = label(QStringLiteral("bottle"), parent);
        loadings.push_back({playback, workedDuration, height, view});
        if (whileMakingLoadingView)
            std::exchange(whileMakingLoadingView, {})();
        return view;
    }
    QWidget* adRow(const QString& chatID, duzudevi::Date replyDate, QWidget* parent) override
    {
        adRows.push_back({chatID, replyDate});
        return label(QStringLiteral("ad"), parent);
    }
    QWidget* agentRunRow(const duzudevi::AgentRunReference& reference, QWidget* parent) override
    {
        return label("run " + reference.title, parent);
    }
    QWidget* handoffRow(const duzudevi::ChatHandoffReference& reference, QWidget* parent) override
    {
        return label("handoff " + reference.chatID, parent);
    }
    QWidget* toolViewRow(const duzudevi::ToolViewReference& reference, const QString& chatID, QWidget* parent) override
    {
        return label("tool " + reference.viewID + " of " + chatID, parent);
    }
    QWidget* roadmapStartCard(const RoadmapTranscript::Start& start, ProjectRoadmapModel*, const QList<QImage>& mockups,
                              std::function<void()> onOpen, QWidget* parent) override
    {
        startMockups.push_back(mockups);
        startOpen = std::move(onOpen);
        return label("start " + start.itemID, parent);
    }
    QWidget* roadmapChangeCard(const RoadmapChangeSummary& summary, std::function<void()> onOpen, QWidget* parent) override
    {
        changeOpen = std::move(onOpen);
        return label("change " + QString::number(summary.added), parent);
    }

    static QLabel* label(const QString& text, QWidget* parent)
    {
        auto* view = new QLabel(parent);
        view->setTextFormat(Qt::PlainText);
        view->setText(text);
        return view;
    }

    // Thumbnails are the app's own, which draw their images, instead of a label.
    bool drawsThumbnails = false;
    int settledToken = 0;
    int settledPlaybacksMade = 0;
    std::vector<std::pair<QString, double>> chips;
    std::vector<QList<QImage>> thumbnails;
    std::vector<Loading> loadings;
    std::vector<std::pair<QString, duzudevi::Date>> adRows;
    std::vector<QList<QImage>> startMockups;
    std::function<void()> startOpen;
    std::function<void()> changeOpen;
    // Runs once, the next time a loading view is made: where a test makes the
    // screen come back while it builds a row.
    std::function<void()> whileMakingLoadingView;
};

} // namespace vosk::testing
