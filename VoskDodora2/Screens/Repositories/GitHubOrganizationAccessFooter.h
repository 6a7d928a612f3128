#pragma once

#include "Views/Markdown/SystemLinkOpener.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace vosk {

// Under a list of GitHub owners: why an organization may be missing, and a
// link to GitHub's page of the app's access, where an owner approves it.
// The link shows only where this build knows that page.
class GitHubOrganizationAccessFooter final : public QWidget {
    Q_OBJECT

public:
    explicit GitHubOrganizationAccessFooter(SystemLinkOpener opener = SystemLinkOpener(), QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QPushButton* requestAccessButton() const { return m_requestAccess; }

private:
    SystemLinkOpener m_opener;
    QLabel* m_text;
    QPushButton* m_requestAccess;
};

} // namespace vosk
