/*
 * Keeps the id as a dynamic property on the view itself, so there is no registry to update when a
 * view is destroyed.
 */
#include "Views/Animation/ZoomSource.h"

#include <QVariant>
#include <QWidget>

namespace vosk::ZoomSource {
namespace {

constexpr char sourceProperty[] = "zoomSource";

} // namespace

void mark(QWidget* view, const QString& sourceID)
{
    view->setProperty(sourceProperty, sourceID);
}

QWidget* find(QWidget* window, const QString& sourceID)
{
    if (!window)
        return nullptr;
    // Several views may carry the same id; the first one found with something visible is taken.
    for (QWidget* view : window->findChildren<QWidget*>()) {
        if (view->property(sourceProperty).toString() == sourceID && !view->visibleRegion().isEmpty())
            return view;
    }
    return nullptr;
}

} // namespace vosk::ZoomSource
