#pragma once

#include "Core/Roadmap/RoadmapTranscript.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

class ProjectRoadmapModel;
class RoadmapItemStartBubble;

// The transcript's entry for a prompt that started a roadmap milestone: the
// start bubble with the title recorded at the start, and the milestone's
// icon as the project's roadmap model draws it now, followed as it changes.
class RoadmapStartEntry final : public QWidget {
    Q_OBJECT

public:
    // `roadmap` may be null (no project): then no icon shows.
    RoadmapStartEntry(RoadmapTranscript::Start start, ProjectRoadmapModel* roadmap, QList<QImage> mockupImages,
                      std::function<void()> onOpen, QWidget* parent = nullptr);

    // The model's drawn icon of the milestone, or none.
    static std::optional<QImage> glyph(const ProjectRoadmapModel* roadmap, const QString& itemID);

    const RoadmapTranscript::Start& start() const { return m_start; }
    RoadmapItemStartBubble* bubble() const { return m_bubble; }

private:
    RoadmapTranscript::Start m_start;
    QPointer<ProjectRoadmapModel> m_roadmap;
    RoadmapItemStartBubble* m_bubble;
};

} // namespace vosk
