/*
 * Gives the roadmap's zoom sources their ids and leaves marking and finding views to ZoomSource.
 */
#include "Screens/Roadmap/RoadmapZoomSource.h"

#include "Views/Animation/ZoomSource.h"

namespace vosk {

// The prefix is fixed, so marking and finding must both take the id from here.
QString RoadmapZoomSource::itemSourceID(const QString& itemID)
{
    return QStringLiteral("roadmap-item-card-") + itemID;
}

QString RoadmapZoomSource::workspaceSourceID()
{
    return QStringLiteral("workspace-roadmap-surface");
}

void RoadmapZoomSource::mark(QWidget* view, const QString& sourceID)
{
    ZoomSource::mark(view, sourceID);
}

QWidget* RoadmapZoomSource::find(QWidget* window, const QString& sourceID)
{
    return ZoomSource::find(window, sourceID);
}

} // namespace vosk
