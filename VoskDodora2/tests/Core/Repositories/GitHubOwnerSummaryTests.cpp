#include "Core/Repositories/GitHubOwnerSummary.h"

#include <QLocale>

#include <gtest/gtest.h>

using vosk::GitHubOwnerSummary;
using vosk::GitHubRepository;

namespace {

GitHubRepository ownedBy(const QString& login, const QString& type)
{
    GitHubRepository repository;
    repository.owner = {login, std::nullopt, type};
    return repository;
}

// Makes the C locale the default for one test, as in a session started
// without a language.
class InTheCLocale {
public:
    InTheCLocale() { QLocale::setDefault(QLocale::c()); }
    ~InTheCLocale() { QLocale::setDefault(m_previous); }
    InTheCLocale(const InTheCLocale&) = delete;
    InTheCLocale& operator=(const InTheCLocale&) = delete;

private:
    QLocale m_previous;
};

QStringList loginsOf(const std::vector<GitHubOwnerSummary>& owners)
{
    QStringList logins;
    for (const GitHubOwnerSummary& owner : owners)
        logins << owner.login;
    return logins;
}

} // namespace

TEST(GitHubOwnerSummary, LoginsSortIgnoringCaseAlsoInTheCLocale)
{
    const InTheCLocale noLanguage;
    const std::vector<GitHubRepository> repositories{
        ownedBy("charlie", "Organization"), ownedBy("Delta", "Organization"), ownedBy("beta", "Organization"),
        ownedBy("Alpha", "Organization"),   ownedBy("zoe", "User"),           ownedBy("Yann", "User"),
    };

    const std::vector<GitHubOwnerSummary> owners = GitHubOwnerSummary::ownersOf(repositories, std::nullopt);

    EXPECT_EQ(loginsOf(owners), (QStringList{"Alpha", "beta", "charlie", "Delta", "Yann", "zoe"}));
}
