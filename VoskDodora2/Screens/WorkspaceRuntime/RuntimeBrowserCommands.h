#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vosk {

class ProjectWorkspaceView;

// While the chat's page is the runtime presented (no simulator in front),
// the window's menu bar reaches that page's commands (back, forward,
// reload). The offer follows the page's state while the workspace shows
// and is taken back when the page stops being presented, when the
// workspace hides or goes, unless another page's offer replaced it. Main
// thread.
class RuntimeBrowserCommands final : public QObject {
    Q_OBJECT

public:
    static void attach(ProjectWorkspaceView& workspace);

    explicit RuntimeBrowserCommands(ProjectWorkspaceView& workspace);
    ~RuntimeBrowserCommands() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void withdraw();

    ProjectWorkspaceView& m_workspace;
    // The window whose menu bar holds the offer, and the page offered.
    QPointer<QWidget> m_publishedTo;
    const void* m_offeredPage = nullptr;
};

} // namespace vosk
