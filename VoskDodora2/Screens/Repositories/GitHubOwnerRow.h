#pragma once

#include "Core/Repositories/GitHubOwnerSummary.h"

#include <QAbstractButton>

class QLabel;

namespace vosk {

class GitHubAvatar;
class GitHubAvatarLoader;

// One owner on the GitHub owners page: its avatar (a rounded square for an
// organisation), its login, what kind of owner it is and how many of the
// repositories it owns. Clicking it opens the owner's repositories.
class GitHubOwnerRow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int avatarSide = 36;

    GitHubOwnerRow(GitHubOwnerSummary owner, GitHubAvatarLoader* loader, QWidget* parent = nullptr);

    // "Your account", "Organization" or "Shared with you".
    static QString kindText(GitHubOwnerSummary::Kind kind);

    const GitHubOwnerSummary& owner() const { return m_owner; }
    GitHubAvatar* avatar() const { return m_avatar; }
    QLabel* loginLabel() const { return m_login; }
    QLabel* kindLabel() const { return m_kind; }
    QLabel* countLabel() const { return m_count; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GitHubOwnerSummary m_owner;
    GitHubAvatar* m_avatar;
    QLabel* m_login;
    QLabel* m_kind;
    QLabel* m_count;
};

} // namespace vosk
