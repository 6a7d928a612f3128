#pragma once

#include "Core/Projects/AddProjectRoute.h"
#include "Screens/Projects/ProjectFilePicker.h"
#include "Screens/Repositories/GitHubCloneDestination.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class QPushButton;

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
}

namespace vosk {

class AddProjectPage;
class GitHubAvatarLoader;
class GitHubRepositoryDetailView;
class NavigationStack;
class SharedGitHubBrowser;
class VoskToolbarIconButton;
class WebSignInSheet;
struct GitHubRepository;

// The sheet through which the person adds a project: a navigation stack of
// add-project pages over the list of ways to add one, or opened straight at
// one page. It closes as soon as a page has made its project. While a page
// works, the sheet cannot be closed and its page cannot be left. Made anew
// for each showing. GUI thread only.
class AddProjectSheet final : public QDialog {
    Q_OBJECT

public:
    AddProjectSheet(std::optional<AddProjectRoute> start, QPointer<duzudevi::ProjectsManager> projects,
        std::shared_ptr<ProjectFilePicker> picker, QWidget* window);

    NavigationStack* stack() const { return m_stack; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    // The list's row of that title; null at a start page or for another title.
    QPushButton* listRow(const QString& title) const;
    // A page of the stack is making its project.
    bool isBusy() const;

    void reject() override;

signals:
    // A page made the project, just before the sheet closes.
    void projectMade(std::shared_ptr<duzudevi::ProjectModel> project);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeList();
    QWidget* makePage(const AddProjectRoute& route);
    // The page of a GitHub route (the owners, one owner's repositories, one
    // repository), over the sheet's one repository browser.
    QWidget* makeGitHubPage(const AddProjectRoute& route);
    void follow(AddProjectPage* page);
    // The folder row a repository's detail clones to, and the sheet
    // following its clone as it follows a page's.
    GitHubCloneDestination cloneDestination(GitHubRepositoryDetailView& page);
    void updateBusy();
    void followPath();
    void pickItemsToCopy(ProjectFilePicker::Selection selection);
    static QCoro::Task<> copyThenClose(
        QPointer<AddProjectSheet> self, QStringList items, QPointer<duzudevi::ProjectsManager> projects);

    QPointer<duzudevi::ProjectsManager> m_projects;
    std::shared_ptr<ProjectFilePicker> m_picker;
    bool m_opensAtList;
    bool m_hasAppeared = false;
    bool m_pathWasEmpty = true;
    bool m_isCopying = false;
    QList<QPushButton*> m_rows;
    // The GitHub pages of this showing read one list of repositories.
    SharedGitHubBrowser* m_gitHub;
    GitHubAvatarLoader* m_avatars;
    WebSignInSheet* m_signIn;
    VoskToolbarIconButton* m_close;
    NavigationStack* m_stack;
};

} // namespace vosk
