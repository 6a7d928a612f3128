#pragma once

#include "Core/Repositories/GitHubRepositoryBrowser.h"

#include <QObject>

namespace vosk {

// The one repository browser that the GitHub pages of a flow share: the
// owners page, each owner's list and the detail read it, and signing out
// replaces it with a new, empty one that every page then follows. The
// flow's host (the add-project sheet) owns it. GUI thread only.
class SharedGitHubBrowser final : public QObject {
    Q_OBJECT

public:
    explicit SharedGitHubBrowser(QObject* parent = nullptr);

    GitHubRepositoryBrowser* browser() const { return m_browser; }
    // Puts a new browser without repositories in place of the current one,
    // which is deleted later (a load of it still running is cancelled).
    void replace();

signals:
    // After replace(), with the new browser.
    void browserReplaced(vosk::GitHubRepositoryBrowser* browser);

private:
    GitHubRepositoryBrowser* m_browser;
};

} // namespace vosk
