#include "Screens/Roadmap/RoadmapZoomSource.h"

#include <QVariant>
#include <QWidget>

namespace vosk {
namespace {

constexpr char sourceProperty[] = "roadmapZoomSource";

} // namespace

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
    view->setProperty(sourceProperty, sourceID);
}

QWidget* RoadmapZoomSource::find(QWidget* window, const QString& sourceID)
{
    if (!window)
        return nullptr;
    for (QWidget* view : window->findChildren<QWidget*>()) {
        if (view->property(sourceProperty).toString() == sourceID && !view->visibleRegion().isEmpty())
            return view;
    }
    return nullptr;
}

} // namespace vosk
