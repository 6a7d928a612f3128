/*
 * Runs the footer through two configurations, one with a client id and one without, and checks its
 * text, its button and the link a click opens. The footer gets an opener that records links in a
 * list, so the test starts no web browser. The credentials are shared by the whole process, so the
 * test swaps in empty ones and puts the earlier ones back at the end.
 */
#include "Screens/Repositories/GitHubOrganizationAccessFooter.h"

#include "Git/GitManagerIdentity.h"
#include "GitHubAuth/GitHubCredentials.h"
#include "ScopedGitHubAuthConfiguration.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace vosk {
namespace {

TEST(GitHubOrganizationAccessFooterTest, SaysWhyAnOrganizationIsMissingAndLinksToTheAppsAccessPageWhereKnown)
{
    const auto previousCredentials = duzudevi::GitManager::gitHubCredentials();
    duzudevi::GitManager::useGitHubCredentials(std::make_shared<duzudevi::GitHubCredentials>());
    const struct {
        const char* build;
        std::optional<QString> clientID;
        std::optional<QUrl> opened;
    } cases[] = {
        {"with a client id", QStringLiteral("Iv1.abc"),
         QUrl(QStringLiteral("https://github.com/settings/connections/applications/Iv1.abc"))},
        {"without one", std::nullopt, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.build);
        duzudevi::GitHubAuthConfiguration configuration;
        configuration.clientID = test.clientID;
        const testsupport::ScopedGitHubAuthConfiguration configured(configuration);
        QList<QUrl> opened;
        GitHubOrganizationAccessFooter footer(SystemLinkOpener([&opened](const QUrl& link) { opened.append(link); }));

        EXPECT_EQ(footer.textLabel()->text(), QStringLiteral("Missing an organization? If it restricts third-party "
                                                             "apps, its repositories appear once an owner approves "
                                                             "Tarnwick."));
        EXPECT_EQ(footer.requestAccessButton()->text(), QStringLiteral("Request Access on GitHub"));
        // The footer is not shown here, so isVisible() would be false in both cases. isVisibleTo()
        // tells whether the button itself is hidden.
        EXPECT_EQ(footer.requestAccessButton()->isVisibleTo(&footer), test.opened.has_value());
        // click() works on a hidden button too, so the case without a client id also checks that
        // nothing is opened.
        footer.requestAccessButton()->click();
        EXPECT_EQ(opened, test.opened ? QList<QUrl>{*test.opened} : QList<QUrl>{});
    }
    duzudevi::GitManager::useGitHubCredentials(previousCredentials);
}

} // namespace
} // namespace vosk
