/*
 * Wraps a start bubble in a widget and keeps its icon in step with the roadmap model. The title is
 * fixed at construction, while the icon is looked up again by milestone id on every glyph change.
 */
#include "Screens/Roadmap/RoadmapStartEntry.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Screens/Roadmap/RoadmapItemStartBubble.h"

#include <QVBoxLayout>

namespace vosk {

// The bubble's arguments read m_start, not the moved-from parameter, so m_start must stay declared
// before m_bubble.
RoadmapStartEntry::RoadmapStartEntry(RoadmapTranscript::Start start, ProjectRoadmapModel* roadmap,
                                     QList<QImage> mockupImages, std::function<void()> onOpen, QWidget* parent)
    : QWidget(parent)
    , m_start(std::move(start))
    , m_roadmap(roadmap)
    , m_bubble(new RoadmapItemStartBubble(m_start.title, glyph(roadmap, m_start.itemID), std::move(mockupImages),
                                          std::move(onOpen), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bubble);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the enclosing layout that this entry's height depends on the width it gets.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    if (roadmap) {
        // An icon drawn after the start shows once the model has it; a
        // milestone gone from the roadmap shows none.
        connect(roadmap, &ProjectRoadmapModel::glyphsChanged, this,
                [this] { m_bubble->setGlyph(glyph(m_roadmap, m_start.itemID)); });
    }
}

std::optional<QImage> RoadmapStartEntry::glyph(const ProjectRoadmapModel* roadmap, const QString& itemID)
{
    if (!roadmap)
        return std::nullopt;
    const auto found = roadmap->glyphs().constFind(itemID);
    // An id without an icon gives no value, rather than an empty image.
    if (found == roadmap->glyphs().constEnd())
        return std::nullopt;
    return *found;
}

} // namespace vosk
