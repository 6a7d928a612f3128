#pragma once

#include "Core/Repositories/GitHubRepository.h"
#include "Screens/Repositories/GitHubCloneDestination.h"

#include "Views/Markdown/SystemLinkOpener.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class ProminentButtonSpinner;

// One GitHub repository as GitHub's list described it, before it is
// cloned: its name, privacy, description and marks, its counts, a button
// to its page on GitHub, the folder the clone goes to, a table of details
// and its topics. The page makes no request of its own. "Clone" clones the
// repository into a new project in the chosen folder through the project
// intake; before that a note says when the project takes another name
// because the repository's is taken there, and a failed clone shows the
// intake's sentence in red and may be tried again. While a clone runs the
// page cannot be left. The repository's page opens in the browser only when
// it is an https page on GitHub's web host; otherwise the button only copies
// the address. GUI thread only.
class GitHubRepositoryDetailView final : public QWidget {
    Q_OBJECT

public:
    explicit GitHubRepositoryDetailView(GitHubRepository repository, SystemLinkOpener opener = {},
                                        QWidget* parent = nullptr);

    // The host's folder row goes under the card. Until it is given there is
    // no folder, and "Clone" stays disabled.
    void setCloneDestination(GitHubCloneDestination destination);

    const GitHubRepository& repository() const { return m_repository; }

    // Opens the repository's page when it may open; else copies its address.
    void openPage();
    // The address as text on the clipboard.
    void copyLink();
    // The clone action: nothing while a clone runs or no folder is chosen.
    void clone();
    bool isCloning() const { return m_isCloning; }
    // The host's row has another folder: the note and the button follow.
    void locationChanged();

    QLabel* nameLabel() const { return m_name; }
    QLabel* lockLabel() const { return m_lock; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* marksLabel() const { return m_marks; }
    QToolButton* pageButton() const { return m_pageButton; }
    QPushButton* cloneButton() const { return m_clone; }
    // The host's folder row; null without a destination.
    QWidget* locationRow() const { return m_destination.row; }
    QLabel* renamingNoteLabel() const { return m_note; }
    QLabel* failureLabel() const { return m_failure; }
    // The page button's context menu holds it.
    QAction* copyLinkAction() const { return m_copyLink; }
    QList<QLabel*> countLabels() const { return m_counts; }
    QLabel* topicsLabel() const { return m_topics; }
    // The Website row's link; null without one.
    QToolButton* websiteButton() const { return m_website; }
    // The details table's title and value labels, row by row, Website aside.
    QList<QPair<QLabel*, QLabel*>> detailLabels() const { return m_details; }

signals:
    // Once per successful clone, before the page stops cloning.
    void cloned(std::shared_ptr<duzudevi::ProjectModel> project);
    void cloningChanged(bool cloning);

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> runClone(QPointer<GitHubRepositoryDetailView> self, QString address, QString location,
                                  QPointer<duzudevi::ProjectsManager> projects);
    void finishClone(std::shared_ptr<duzudevi::ProjectModel> project, std::optional<QString> failure);
    void setCloning(bool cloning);
    std::optional<QString> location() const;
    void updateCloneControls();
    QWidget* makeCard();
    QWidget* makeCounts();
    QWidget* makeDetails();
    QWidget* makeTopics();
    QToolButton* makeWebsiteButton(const QString& text, const QUrl& link, QWidget* parent);

    GitHubRepository m_repository;
    SystemLinkOpener m_opener;
    GitHubCloneDestination m_destination;
    bool m_isCloning = false;
    QVBoxLayout* m_header = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_failure = nullptr;
    ProminentButtonSpinner* m_spinner = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_lock = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_marks = nullptr;
    QToolButton* m_pageButton = nullptr;
    QAction* m_copyLink = nullptr;
    QPushButton* m_clone = nullptr;
    QList<QLabel*> m_counts;
    QLabel* m_topics = nullptr;
    QList<QPair<QLabel*, QLabel*>> m_details;
    QToolButton* m_website = nullptr;
};

} // namespace vosk
