#pragma once

#include <QString>

class QWidget;

namespace vosk {

// The places the roadmap sheet zooms out of: a view is marked with the id
// of the source it is, and the opener finds the shown view of that id in
// its window.
class RoadmapZoomSource {
public:
    // The id of the place a milestone was opened from.
    static QString itemSourceID(const QString& itemID);
    // The id of the workspace's roadmap, where the roadmap opens from otherwise.
    static QString workspaceSourceID();

    static void mark(QWidget* view, const QString& sourceID);
    // The shown view of the window marked with the id; none when none shows.
    static QWidget* find(QWidget* window, const QString& sourceID);
};

} // namespace vosk
