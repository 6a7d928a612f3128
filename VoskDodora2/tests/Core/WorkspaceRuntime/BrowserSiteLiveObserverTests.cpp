// Whether a repository's site is live, told from its real publish model as
// the signed-in account, and with it the stored link, changes.

#include "Core/WorkspaceRuntime/BrowserSiteLiveObserver.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishProjectStore.h"

#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vosk::browser_site_live_observer_tests {
namespace {

// The "Site" repository of the project "Shop": live for accounts "8" and
// "11", not for "7" and "9". Signed in as "7".
class BrowserSiteLiveObserverTest : public testing::VoskBackendFixture {
protected:
    // Members are built before this body runs, so the site already exists when links are stored
    // for it. The links and the sign-in as "7" come before the model is made, so the model starts
    // out under an account without a link.
    BrowserSiteLiveObserverTest()
    {
        PublishProjectStore::setLink(QStringLiteral("https://shop.example.app/"), site, QStringLiteral("8"));
        PublishProjectStore::setLink(QStringLiteral("https://shop-two.example.app/"), site, QStringLiteral("11"));
        signInAs(QStringLiteral("7"));
        model = std::make_unique<PublishModel>(site);
    }

    // Signs in first and posts the change afterwards, so a listener that reacts to the
    // notification finds the new account in place.
    void signInAs(const QString& accountID)
    {
        signIn(1800, QStringLiteral(R"({"id":"%1"})").arg(accountID));
        AppNotifications::shared().postVoskAuthDidChange();
    }

    // Declaration order matters here: shop and site are initialised from environment, and model
    // refers to site. Destruction runs backwards, so the model goes before the repository and the
    // folders it was built on.
    tests::ScopedProjectsEnvironment environment;
    QString shop = environment.projectFolder(QStringLiteral("Shop"));
    ScopedRepository site{QStringLiteral("Site"), environment.temp.makeFolder(QStringLiteral("projects/Shop/Site")),
                          shop, QStringLiteral("Site")};
    std::unique_ptr<PublishModel> model;
    // The answers in the order they came; comparing the whole list also catches a repeated or
    // missing one.
    std::vector<bool> told;
};

// Walks through accounts "7", "8", "11" and "9", which is no link, a link, another link and no
// link again. Four states give three answers, because the step from "8" to "11" leaves the site
// live.
TEST_F(BrowserSiteLiveObserverTest, TellsAtOnceAndThenEachChangeOfWhetherTheSiteIsLive)
{
    ASSERT_EQ(model->link(), std::nullopt);
    BrowserSiteLiveObserver observer(*model, [this](bool isLive) { told.push_back(isLive); });
    EXPECT_EQ(observer.model(), model.get());
    EXPECT_EQ(told, std::vector<bool>{false}) << "told once when it starts watching";

    signInAs(QStringLiteral("8"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->link().has_value(); }));
    EXPECT_EQ(told, (std::vector<bool>{false, true}));

    signInAs(QStringLiteral("11"));
    // Waits for the exact link, since one from account "8" is already present and a has_value
    // check would pass before the switch had happened.
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->link() == QStringLiteral("https://shop-two.example.app/"); }));
    EXPECT_EQ(told, (std::vector<bool>{false, true})) << "another link of a live site tells nothing new";

    signInAs(QStringLiteral("9"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->link().has_value(); }));
    EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
}

TEST_F(BrowserSiteLiveObserverTest, AnObserverOfALiveSiteTellsLiveFirst)
{
    // The link has to arrive before the observer is made; otherwise the first answer could be
    // false, followed by a change.
    signInAs(QStringLiteral("8"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->link().has_value(); }));
    BrowserSiteLiveObserver observer(*model, [this](bool isLive) { told.push_back(isLive); });
    EXPECT_EQ(told, std::vector<bool>{true});
}

} // namespace
} // namespace vosk::browser_site_live_observer_tests
