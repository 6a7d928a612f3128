/*
 * Builds the concrete widgets for a transcript's entries behind the TranscriptEntryViews
 * interface, so the code that lays out entries need not know their classes. Names are passed on to
 * AttachmentNames, and each widget method makes a new object for the parent it is given, except
 * the ad row, which is always null. The only state is the integrations pointer, borrowed and never
 * deleted here, which tool view rows use.
 */
#include "Screens/ChatView/AppEntryViews.h"

#include "Screens/Roadmap/RoadmapChangeCardView.h"
#include "Screens/Roadmap/RoadmapStartEntry.h"
#include "Screens/Roadmap/RoadmapZoomSource.h"
#include "Screens/ToolViews/ToolViewRow.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/SubAgents/AgentRunRow.h"
#include "Screens/Transcript/AttachmentNames.h"
#include "Screens/Transcript/AttachmentThumbnailsView.h"
#include "Screens/Transcript/ChatHandoffRow.h"
#include "Screens/Transcript/DocumentChipView.h"

namespace vosk {

QString AppEntryViews::storedDocumentDisplayName(const QString& storedName) const
{
    return AttachmentNames::storedDocumentDisplayName(storedName);
}

QString AppEntryViews::abbreviatedFileName(const QString& name, int maximumBaseLength) const
{
    return AttachmentNames::abbreviatedFileName(name, maximumBaseLength);
}

QWidget* AppEntryViews::documentChip(const QString& displayName, double rotationDegrees, QWidget* parent)
{
    return new DocumentChipView(displayName, false, {}, rotationDegrees, parent);
}

QWidget* AppEntryViews::attachmentThumbnails(const QList<QImage>& images, QWidget* parent)
{
    return new AttachmentThumbnailsView(images, false, {}, parent);
}

AgentLoadingPlayback* AppEntryViews::makeSettledPlayback(QObject* owner)
{
    // A playback that never ran stands settled.
    return new AgentLoadingPlayback(owner);
}

QWidget* AppEntryViews::loadingView(AgentLoadingPlayback* playback, std::optional<double> workedDuration, int height,
                                    QWidget* parent)
{
    return new AgentLoadingView(playback, workedDuration, height, parent);
}

// Null for any chat and date, so a caller has to check the result before placing it in a layout.
QWidget* AppEntryViews::adRow(const QString&, duzudevi::Date, QWidget*)
{
    return nullptr;
}

QWidget* AppEntryViews::agentRunRow(const duzudevi::AgentRunReference& reference, QWidget* parent)
{
    return new AgentRunRow(reference, parent);
}

QWidget* AppEntryViews::handoffRow(const duzudevi::ChatHandoffReference& reference, QWidget* parent)
{
    return new ChatHandoffRow(reference, parent);
}

QWidget* AppEntryViews::toolViewRow(const duzudevi::ToolViewReference& reference, const QString& chatID, QWidget* parent)
{
    // The environment is put together anew for each row from m_integrations, which may be null.
    return new ToolViewRow(reference, chatID, ToolViewRow::Environment::application(m_integrations), parent);
}

// The entry is where the roadmap opened for its milestone zooms out of.
QWidget* AppEntryViews::roadmapStartCard(const RoadmapTranscript::Start& start, ProjectRoadmapModel* roadmap,
                                         const QList<QImage>& mockups, std::function<void()> onOpen, QWidget* parent)
{
    auto* entry = new RoadmapStartEntry(start, roadmap, mockups, std::move(onOpen), parent);
    // The mark is derived from the start's item id, so the zoom can find this entry again by
    // computing the same source id from that item. Without it the card would still open the
    // roadmap through onOpen, but would not be registered as a zoom source.
    RoadmapZoomSource::mark(entry, RoadmapZoomSource::itemSourceID(start.itemID));
    return entry;
}

QWidget* AppEntryViews::roadmapChangeCard(const RoadmapChangeSummary& summary, std::function<void()> onOpen,
                                          QWidget* parent)
{
    // Unlike the start card, this one is not marked as a zoom source; it only carries the open
    // callback.
    return new RoadmapChangeCardView(summary, std::move(onOpen), parent);
}

} // namespace vosk
