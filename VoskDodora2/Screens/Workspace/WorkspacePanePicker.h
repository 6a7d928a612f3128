#pragma once

#include "Core/Workspace/WorkspaceState.h"

#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QToolButton;

namespace vosk {

// The segmented "Show" picker of a project's workspace: Chat, Files and,
// in a regular width, Artifacts, each an image with its spoken name; the
// whole picker is named for the project. Drawn from plain values; a
// choice goes to the host, which sets the pane. Main thread.
class WorkspacePanePicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int regularWidth = 180;
    static constexpr int compactWidth = 120;
    // The spring the host moves the panes with when the choice changes.
    static constexpr double paneSpringResponse = 0.5;
    static constexpr double paneSpringDamping = 0.85;

    struct Segment {
        WorkspacePane pane;
        QString symbol;
        QString label;
    };
    // The segments shown, in order.
    static std::vector<Segment> segments(bool isRegularWidth);

    WorkspacePanePicker(const QString& projectName, bool isRegularWidth, WorkspacePane pane,
                        std::function<void(WorkspacePane pane)> onSelect, QWidget* parent = nullptr);

    // The host's pane changed.
    void setPane(WorkspacePane pane);
    WorkspacePane pane() const { return m_pane; }
    // None when the segment is not shown.
    QToolButton* segmentButton(WorkspacePane pane) const;
    const QString& title() const { return m_title; }

private:
    const QString m_title = QStringLiteral("Show");
    WorkspacePane m_pane;
    std::function<void(WorkspacePane)> m_onSelect;
    QButtonGroup* m_group;
    std::vector<std::pair<WorkspacePane, QToolButton*>> m_buttons;
};

} // namespace vosk
