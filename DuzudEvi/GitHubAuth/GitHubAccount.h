#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace duzudevi {

// The person's GitHub account as the sign-in stored it. Its JSON form is
// {"id": number, "login": string, "name": string}, "name" left out when
// there is none.
struct GitHubAccount {
    qint64 id = 0;
    QString login;
    // The profile name; none when GitHub has none.
    std::optional<QString> name;

    // The commit author: the profile name as stored when it is more than
    // spaces and tabs, otherwise the login.
    QString authorName() const;
    // "<id>+<login>@users.noreply.github.com", the address GitHub keeps for
    // commits that should not show the person's own.
    QString noreplyEmail() const;

    QByteArray toJson() const;
    // Nothing when the text is not such an object; other keys are ignored,
    // and a missing or null "name" reads as none.
    static std::optional<GitHubAccount> fromJson(const QByteArray& json);

    bool operator==(const GitHubAccount&) const = default;
};

} // namespace duzudevi
