#pragma once

#include "Core/Roadmap/RoadmapItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace vosk {

class ProjectRoadmapModel;
class RoadmapItemEditorView;
class RoadmapStepChicklet;

// A project's roadmap as a scrolling column of milestone cards, in roadmap
// order, with a button that adds a milestone. It follows the model as it
// publishes; edits go through the milestone editor.
class ProjectRoadmapView final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Starts or resumes the milestone in the chat.
        std::function<void(const RoadmapItem& item)> onStart;
        // Whether a milestone can be started now.
        std::function<bool()> canStart;
    };

    ProjectRoadmapView(ProjectRoadmapModel& model, Actions actions, QWidget* parent = nullptr);

    const QList<RoadmapStepChicklet*>& cards() const { return m_cards; }
    RoadmapStepChicklet* card(const QString& itemID) const;
    QPushButton* addButton() const { return m_add; }
    // The editor this view opened, while it shows.
    RoadmapItemEditorView* editor() const;
    // Brings the milestone's card into view.
    void reveal(const QString& itemID);

private:
    void rebuild();
    void openEditor(const std::optional<QString>& itemID);

    ProjectRoadmapModel& m_model;
    Actions m_actions;
    QVBoxLayout* m_column;
    QList<RoadmapStepChicklet*> m_cards;
    QPushButton* m_add;
    QPointer<RoadmapItemEditorView> m_editor;
};

} // namespace vosk
