#pragma once

#include "Core/Roadmap/RoadmapItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace vosk {

class ProjectRoadmapModel;
class RoadmapCardColumn;
class RoadmapItemEditorView;
class RoadmapStepChicklet;

// A project's roadmap as a scrolling column of milestone cards, in roadmap
// order, with a button that adds a milestone. Only the milestones near the
// view have their cards made. It follows the model as it publishes; edits
// go through the milestone editor.
class ProjectRoadmapView final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Starts or resumes the milestone in the chat.
        std::function<void(const RoadmapItem& item)> onStart;
        // Whether a milestone can be started now.
        std::function<bool()> canStart;
        // Whether another chat builds the milestone now: its card offers no start.
        std::function<bool(const QString& itemID)> isBeingBuilt = {};
    };

    ProjectRoadmapView(ProjectRoadmapModel& model, Actions actions, QWidget* parent = nullptr);

    // The cards made so far, in roadmap order: those near the view.
    QList<RoadmapStepChicklet*> cards() const;
    // None while the milestone is far from the view.
    RoadmapStepChicklet* card(const QString& itemID) const;
    QPushButton* addButton() const { return m_add; }
    // The editor this view opened, while it shows.
    RoadmapItemEditorView* editor() const;
    // Makes the milestone's card and brings it into view.
    void reveal(const QString& itemID);

private:
    void rebuild();
    RoadmapStepChicklet* makeCard(const RoadmapItem& item, QWidget* parent);
    void openEditor(const std::optional<QString>& itemID);

    ProjectRoadmapModel& m_model;
    Actions m_actions;
    RoadmapCardColumn* m_column;
    QPushButton* m_add;
    QPointer<RoadmapItemEditorView> m_editor;
};

} // namespace vosk
