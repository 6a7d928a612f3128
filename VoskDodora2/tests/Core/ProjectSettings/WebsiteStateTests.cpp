/*
 * Checks the texts, symbol and flags that WebsiteState derives from a link, a preview, a publish
 * phase and the marks for going live and unpublishing. The first tests build states by hand and go
 * through tables of cases, so no project is needed. The last two use a temporary environment, one
 * for the Dockerfile note and one for reading a state back from PublishProjectStore by repository
 * and account.
 */
#include "Core/ProjectSettings/WebsiteState.h"

#include "Core/Publishing/PublishProjectStore.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Only isLive varies, so two calls with the same value compare equal, which the stored state test
// relies on.
PublishPreview preview(bool isLive)
{
    return {4, QStringLiteral("https://preview.example/4"), isLive, std::nullopt};
}

TEST(WebsiteStateTests, TheStatusAndPublishTitleFollowTheLinkAndPreview)
{
    struct Case {
        WebsiteState state;
        QString status;
        QString publishTitle;
        bool hasNewPreview;
    };
    const QString live = QStringLiteral("https://shop.example");
    // The title follows the link and the status follows the preview first. With a link and a
    // preview that is not live, the status is "Preview ready" although the site is up, while the
    // title is "Manage Publishing" because a link exists. A preview that is already live does not
    // count as new.
    const std::vector<Case> cases{
        {{}, "Not published", "Publish", false},
        {{std::nullopt, preview(false)}, "Preview ready", "Publish", true},
        {{live, std::nullopt}, "Live", "Manage Publishing", false},
        {{live, preview(true)}, "Live", "Manage Publishing", false},
        {{live, preview(false)}, "Preview ready", "Manage Publishing", true},
    };
    for (const Case& sample : cases) {
        EXPECT_EQ(sample.state.status(), sample.status);
        EXPECT_EQ(sample.state.publishTitle(), sample.publishTitle);
        EXPECT_EQ(sample.state.hasNewPreview(), sample.hasNewPreview);
    }
}

TEST(WebsiteStateTests, ARunningOrFailedPublishShowsInTheStatusAndBusyWorkInThePublishRow)
{
    PublishFailure canceled;
    canceled.code = QStringLiteral("canceled");
    PublishFailure signedOut;
    signedOut.code = QStringLiteral("signed_out");
    // The name is printed with a failed expectation, to tell which row of the table it came from.
    struct Case {
        const char* name;
        WebsiteState state;
        QString status;
        bool statusIsFailure;
        bool showsGoLive;
        QString publishTitle;
        QString publishSymbol;
    };
    const QString live = QStringLiteral("https://shop.example");
    // A running upload outranks the newer preview, so the status is "Publishing…" and going live
    // is not offered. A canceled run reads "Stopped" but still counts as a failure, and its
    // preview can go live; the signed_out code reads "Failed". Going live and unpublishing leave
    // the status alone and change only the publish row, to "View Progress" with the hourglass.
    const std::vector<Case> cases{
        {"a run with a newer preview", {live, preview(false), PublishPhase::uploading(1, 3)}, "Publishing…", false, false,
            "View Progress", "hourglass"},
        {"a canceled run", {live, preview(false), PublishPhase::failed(canceled)}, "Stopped", true, true,
            "Manage Publishing", "arrow.up.circle"},
        {"a run refused for want of an account", {std::nullopt, std::nullopt, PublishPhase::failed(signedOut)}, "Failed",
            true, false, "Publish", "arrow.up.circle"},
        {"going live", {std::nullopt, preview(false), PublishPhase::ready({4, "https://preview.example/4", {}}), true},
            "Preview ready", false, true, "View Progress", "hourglass"},
        {"unpublishing", {live, preview(true), std::nullopt, false, true}, "Live", false, false, "View Progress",
            "hourglass"},
    };
    for (const Case& sample : cases) {
        EXPECT_EQ(sample.state.status(), sample.status) << sample.name;
        EXPECT_EQ(sample.state.statusIsFailure(), sample.statusIsFailure) << sample.name;
        EXPECT_EQ(sample.state.showsGoLive(), sample.showsGoLive) << sample.name;
        EXPECT_EQ(sample.state.publishTitle(), sample.publishTitle) << sample.name;
        EXPECT_EQ(sample.state.publishSymbol(), sample.publishSymbol) << sample.name;
    }
}

TEST(WebsiteStateTests, OnlyWebAddressesOpenAndHttpsIsLeftOutOfTheShownLink)
{
    EXPECT_EQ(WebsiteState::shownLink(QStringLiteral("https://shop.example/a?b=https://c")),
              QStringLiteral("shop.example/a?b=c"));
    EXPECT_EQ(WebsiteState::shownLink(QStringLiteral("http://shop.example")), QStringLiteral("http://shop.example"));

    // Only http and https open, whatever their letter case. A scheme with no host and a host with
    // no scheme are both turned down.
    const std::vector<std::pair<QString, bool>> cases{
        {"https://shop.example/path", true}, {"HTTP://shop.example", true},       {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},      {"smb://server/share", false},       {"tarnwick://chat/1", false},
        {"mailto:a@example.com", false},     {"https://", false},                 {"shop.example", false},
        {"", false},
    };
    for (const auto& [link, opens] : cases)
        EXPECT_EQ(WebsiteState::openableLink(link).has_value(), opens) << link.toStdString();
}

TEST(WebsiteStateTests, TheHeaderNamesTheRepositoryAndTheNoteMentionsATopLevelDockerfile)
{
    tests::ScopedProjectsEnvironment environment;
    const QString shop = environment.projectFolder(QStringLiteral("Shop"));
    const ScopedRepository top{QStringLiteral("."), shop, shop, QStringLiteral(".")};
    const ScopedRepository site{QStringLiteral("site"), shop + QStringLiteral("/site"), shop, QStringLiteral("site")};
    // Shop has its Dockerfile at the top, while site has one only in deploy. Only the first
    // counts, so the two repositories get different notes.
    environment.temp.writeFile(QStringLiteral("projects/Shop/Dockerfile"), "FROM scratch\n");
    environment.temp.writeFile(QStringLiteral("projects/Shop/site/deploy/Dockerfile"), "FROM scratch\n");

    // The flag decides whether the repository is named. For the top repository, whose key is ".",
    // the name shown is that of the project folder.
    EXPECT_EQ(WebsiteState::header(false, site), QStringLiteral("Website"));
    EXPECT_EQ(WebsiteState::header(true, top), QStringLiteral("Website: Shop"));
    EXPECT_EQ(WebsiteState::note(top),
              QStringLiteral("Built from its Dockerfile and run as a server. Publish puts it at a link anyone can open."));
    EXPECT_EQ(WebsiteState::note(site), QStringLiteral("Publish puts it at a link anyone can open."));
    // Without a repository the note falls back to the plain sentence.
    EXPECT_EQ(WebsiteState::note(std::nullopt), QStringLiteral("Publish puts it at a link anyone can open."));
}

TEST(WebsiteStateTests, TheStoredStateIsTheSignedInAccounts)
{
    tests::ScopedProjectsEnvironment environment;
    const QString shop = environment.projectFolder(QStringLiteral("Shop"));
    const ScopedRepository site{QStringLiteral("site"), shop + QStringLiteral("/site"), shop, QStringLiteral("site")};
    {
        // The store's lock is held for the whole update and released at the end of this inner
        // scope, before stored() reads.
        const std::scoped_lock held(PublishProjectStore::lock());
        PublishProjectStore::update(shop, [](PublishProjectStore::State& state) {
            // Links and previews are kept by repository key and then by account, so two accounts
            // can each have a link for the same site.
            state.links["site"]["account-1"] = QStringLiteral("https://shop.example");
            state.previews["site"]["account-1"] = preview(false);
            state.links["site"]["account-2"] = QStringLiteral("https://other.example");
        });
    }

    EXPECT_EQ(WebsiteState::stored(site, QStringLiteral("account-1")),
              (WebsiteState{QStringLiteral("https://shop.example"), preview(false)}));
    // An account with nothing stored, or no account at all, gets an empty state and not another
    // account's link.
    EXPECT_EQ(WebsiteState::stored(site, QStringLiteral("account-3")), WebsiteState{});
    EXPECT_EQ(WebsiteState::stored(site, std::nullopt), WebsiteState{});
}

} // namespace
} // namespace vosk::testing
