#pragma once

#include <QObject>

#include <memory>

namespace vosk {

class BrowserSiteLiveObserver;
class ProjectWorkspaceView;

// Keeps the workspace's state told whether the site of the repository the
// chat's page comes from is live. Follows the page's repository as the
// page's address, the reached repositories and the runs change, watching
// that repository's publish model. A child of the workspace. Main thread.
class BrowserSiteLiveWatch final : public QObject {
    Q_OBJECT

public:
    // The workspace's one watch, made on the first call.
    static BrowserSiteLiveWatch& attach(ProjectWorkspaceView& workspace);

    ~BrowserSiteLiveWatch() override;

private:
    explicit BrowserSiteLiveWatch(ProjectWorkspaceView& workspace);

    void follow();

    ProjectWorkspaceView& m_workspace;
    std::unique_ptr<BrowserSiteLiveObserver> m_observer;
};

} // namespace vosk
