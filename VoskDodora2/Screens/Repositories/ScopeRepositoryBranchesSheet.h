#pragma once

#include "Core/Repositories/RepositoryGit.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QStackedWidget;

namespace vosk {

class BranchesSheet;
class ContentUnavailableView;
class ProjectBranchState;

// The sheet the repository picker opens for one repository. It owns a new
// branch state for it, made with the sheet, loads it once the sheet shows
// and then shows the branches sheet on it, or a notice when the folder
// cannot be read; closing it and choosing the repository again is the
// retry. The branches are disabled as a whole while the agent works on the
// repository. Modal in its window.
class ScopeRepositoryBranchesSheet final : public QDialog {
    Q_OBJECT

public:
    enum class Content { loading, unavailable, branches };

    struct Repository {
        QString url;
        QString name;
        // The project's folders, where a remote on this computer may be reached.
        QStringList projectFolders;
    };

    // What the sheet shows while loading, and when the branches cannot be read.
    static QString loadingText(const QString& name);
    static QString unavailableTitle();
    static QString unavailableDescription(const QString& name);

    // Opens the sheet over the window; it deletes itself once closed.
    static ScopeRepositoryBranchesSheet* present(Repository repository, bool isLocked, QWidget* window);

    ScopeRepositoryBranchesSheet(Repository repository, bool isLocked, std::shared_ptr<RepositoryGit> git,
                                 QWidget* window);

    const QString& repositoryURL() const { return m_repository.url; }
    bool isLocked() const { return m_isLocked; }
    void setLocked(bool isLocked);
    bool isLoading() const { return m_isLoading; }
    Content content() const;
    ProjectBranchState* state() const { return m_state; }
    QLabel* loadingLabel() const { return m_loadingLabel; }
    ContentUnavailableView* unavailableView() const { return m_unavailable; }
    // Made once the repository's branches were read.
    BranchesSheet* branchesSheet() const { return m_branches; }

signals:
    void loadFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> loadTask(QPointer<ScopeRepositoryBranchesSheet> sheet, QString url);
    void startLoading();
    void setLoading(bool isLoading);
    void showContent();
    void makeBranchesSheet();

    Repository m_repository;
    bool m_isLocked;
    bool m_isLoading = true;
    bool m_hasShown = false;
    ProjectBranchState* m_state;
    QStackedWidget* m_pages;
    QLabel* m_loadingLabel;
    ContentUnavailableView* m_unavailable;
    QPointer<BranchesSheet> m_branches;
};

} // namespace vosk
