#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vosk {

class CommitChangesSheet;
class ProjectBranchState;
class RepositoryGit;
class UncommittedChangesState;

// The project's uncommitted changes in the side column: the commit view,
// locked while a running chat reaches the project's folder and unlocked as
// soon as none does. Closing goes through the host; a commit refreshes the
// branches, then the changes, and the column stays. The states belong to
// the workspace and outlive the column. Main thread.
class WorkspaceChangesColumn final : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        std::shared_ptr<UncommittedChangesState> changes;
        QPointer<ProjectBranchState> branches;
        // None without a project: nothing can lock the column then.
        std::optional<QString> projectFolder;
        std::function<void()> close;
    };

    WorkspaceChangesColumn(Inputs inputs, std::shared_ptr<RepositoryGit> git, QWidget* parent = nullptr);
    explicit WorkspaceChangesColumn(Inputs inputs, QWidget* parent = nullptr);

    // A running chat reaches the folder.
    static bool isLocked(const std::optional<QString>& projectFolder);
    // What a commit refreshes, in this order, each awaited; what went
    // meanwhile is skipped.
    static QCoro::Task<> refreshAfterCommit(QPointer<ProjectBranchState> branches,
                                            QPointer<UncommittedChangesState> changes);

    CommitChangesSheet* commitView() const { return m_commit; }

private:
    void updateLock();

    std::optional<QString> m_projectFolder;
    CommitChangesSheet* m_commit;
};

} // namespace vosk
