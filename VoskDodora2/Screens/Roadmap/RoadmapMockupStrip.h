#pragma once

#include "Core/Roadmap/RoadmapMockup.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace vosk {

class RoadmapMockupViewer;

// A milestone's drawn mockups side by side, each a captioned thumbnail that
// opens the mockup in the viewer; the row scrolls sideways when it does not
// fit. A mockup without a picture takes no place.
class RoadmapMockupStrip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int thumbnailHeight = 220;
    static constexpr double thumbnailCornerRadius = 18;
    static constexpr int spacing = 14;
    static constexpr int verticalPadding = 4;

    RoadmapMockupStrip(QString projectLocation, std::vector<RoadmapMockup> mockups, QWidget* parent = nullptr);

    // One button per drawn mockup, in order.
    const QList<QWidget*>& items() const { return m_items; }
    RoadmapMockupViewer* viewer() const;

private:
    QWidget* makeItem(const RoadmapMockup& mockup, QWidget* parent);

    QString m_projectLocation;
    QList<QWidget*> m_items;
    QPointer<RoadmapMockupViewer> m_viewer;
};

} // namespace vosk
