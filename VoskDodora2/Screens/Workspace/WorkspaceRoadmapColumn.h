#pragma once

#include <QWidget>

#include <functional>

namespace vosk {

class NavigationStack;
class VoskToolbarIconButton;

// The project's roadmap in the side column: the roadmap canvas filling a
// navigation stack titled "Roadmap", closed by "Close roadmap" at the bar's
// leading end through the host's close action. Main thread.
class WorkspaceRoadmapColumn final : public QWidget {
    Q_OBJECT

public:
    // The column takes the canvas over.
    WorkspaceRoadmapColumn(QWidget* roadmapView, std::function<void()> close, QWidget* parent = nullptr);

    NavigationStack* stack() const { return m_stack; }
    QWidget* roadmapView() const { return m_roadmapView; }
    VoskToolbarIconButton* closeButton() const { return m_close; }

private:
    QWidget* m_roadmapView;
    VoskToolbarIconButton* m_close;
    NavigationStack* m_stack;
};

} // namespace vosk
