#pragma once

#include "Core/Repositories/GitHubRepository.h"

#include "Views/Markdown/SystemLinkOpener.h"

#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;

namespace vosk {

// One GitHub repository as GitHub's list described it, before it is
// cloned: its name, privacy, description and marks, its counts, a button
// to its page on GitHub, a table of details and its topics. The page makes
// no request of its own. "Clone" asks the host to clone this repository
// (the host shows the clone screen, which chooses the folder and runs the
// intake). The repository's page opens in the browser only when it is an
// https page on GitHub's web host; otherwise the button only copies the
// address. GUI thread only.
class GitHubRepositoryDetailView final : public QWidget {
    Q_OBJECT

public:
    explicit GitHubRepositoryDetailView(GitHubRepository repository, SystemLinkOpener opener = {},
                                        QWidget* parent = nullptr);

    const GitHubRepository& repository() const { return m_repository; }

    // Opens the repository's page when it may open; else copies its address.
    void openPage();
    // The address as text on the clipboard.
    void copyLink();

    QLabel* nameLabel() const { return m_name; }
    QLabel* lockLabel() const { return m_lock; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* marksLabel() const { return m_marks; }
    QToolButton* pageButton() const { return m_pageButton; }
    QPushButton* cloneButton() const { return m_clone; }
    // The page button's context menu holds it.
    QAction* copyLinkAction() const { return m_copyLink; }
    QList<QLabel*> countLabels() const { return m_counts; }
    QLabel* topicsLabel() const { return m_topics; }
    // The Website row's link; null without one.
    QToolButton* websiteButton() const { return m_website; }
    // The details table's title and value labels, row by row, Website aside.
    QList<QPair<QLabel*, QLabel*>> detailLabels() const { return m_details; }

signals:
    void cloneRequested(const vosk::GitHubRepository& repository);

private:
    QWidget* makeCard();
    QWidget* makeCounts();
    QWidget* makeDetails();
    QWidget* makeTopics();
    QToolButton* makeWebsiteButton(const QString& text, const QUrl& link, QWidget* parent);

    GitHubRepository m_repository;
    SystemLinkOpener m_opener;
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
