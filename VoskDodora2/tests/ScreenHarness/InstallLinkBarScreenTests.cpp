#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ComposerBars.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/Approvals/InstallLinkStore.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/InstallLinkBar.h"
#include "Views/Controls/AccessibilityHidden.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>

namespace vosk::screens {
namespace {

// The install link of a chat in the project "Harbor", as the install-link
// tool offers it: a bar above the composer that opens the install page and closes.
class InstallLinkBarScreenTest : public ScreenTest<InstallLinkBarScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Harbor")); }};
    }

protected:
    static InstallLinkStore::Link linkFor(const QString& chatID, const QString& appName)
    {
        return {QUuid::createUuid(), chatID, QUrl(QStringLiteral("https://127.0.0.1:9/install/db-1")), appName,
                duzudevi::Date::now().addingSeconds(1800)};
    }
};

TEST_F(InstallLinkBarScreenTest, TheChatsLinkShowsAboveTheComposerOpensTheInstallPageAndCloses)
{
    ChatScreen* screen = startNewChat(QStringLiteral("Harbor"));
    ASSERT_TRUE(screen);
    const QString chatID = screen->viewModel().threadID();
    InstallLinkStore::shared().offer(linkFor(chatID, QStringLiteral("Lighthouse")));

    InstallLinkBar* bar = shownBar<InstallLinkBar>(screen);
    ASSERT_TRUE(bar);
    QLabel* text = nullptr;
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->text() == u"Lighthouse is ready to install")
            text = label;
    ASSERT_TRUE(text) << "the bar names the app";
    expectDrawn(bar, text);

    const qsizetype openedBefore = app().browser().openedURLs().size();
    const qsizetype capturedBefore = app().analytics().events("device_install_link_opened").size();
    auto* install = bar->findChild<QPushButton*>();
    ASSERT_TRUE(install);
    EXPECT_EQ(install->text(), "Install");
    click(install);
    click(install);
    ASSERT_TRUE(waitUntil([&] { return app().browser().openedURLs().size() == openedBefore + 2; }));
    EXPECT_EQ(app().browser().openedURLs().back(), QUrl("https://127.0.0.1:9/install/db-1"));
    EXPECT_TRUE(InstallLinkStore::shared().link(chatID)) << "Install leaves the link offered";
    EXPECT_TRUE(waitUntil([&] { return app().analytics().events("device_install_link_opened").size() == capturedBefore + 2; }));

    const QString longName(120, u'W');
    InstallLinkStore::shared().offer(linkFor(chatID, longName));
    ASSERT_TRUE(waitUntil([&] {
        bar = screen->findChild<InstallLinkBar*>();
        return bar && bar->isVisible() && bar->link().appName == longName;
    })) << "a new link replaces the bar";
    EXPECT_LE(bar->height(), 80) << "a long name stays on one line";

    auto* close = bar->findChild<QToolButton*>();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->accessibleName(), "Close");
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            EXPECT_TRUE(isHiddenFromAccessibility(label)) << "the symbol is a decoration";
    }
    click(close);
    EXPECT_TRUE(isGone<InstallLinkBar>(screen));
    EXPECT_FALSE(InstallLinkStore::shared().link(chatID));
}

} // namespace
} // namespace vosk::screens
