#pragma once

#include <QPointer>
#include <QWidget>

namespace vosk {

class ProjectWorkspaceView;

// The chat's simulator drawn over the chat column down to its composer while
// the screen is not side by side: there the simulator has no side column,
// and the chat under it takes no input while the runtime covers it; the
// composer stays reachable, as its Camera and Annotate act on the simulator.
// The runtime's toolbar stays on the workspace's own bar. The content is
// made when the cover shows and goes when it hides. Main thread.
class SimulatorCover final : public QWidget {
    Q_OBJECT

public:
    static void attach(ProjectWorkspaceView& workspace);

    explicit SimulatorCover(ProjectWorkspaceView& workspace);

    QWidget* content() const { return m_content; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();
    void watchComposer(QWidget* bar);
    // The column's input bar, when it has one.
    QWidget* composer() const;

    ProjectWorkspaceView& m_workspace;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_watchedComposer;
};

} // namespace vosk
