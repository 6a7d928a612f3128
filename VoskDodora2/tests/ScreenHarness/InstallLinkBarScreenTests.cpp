#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ComposerBars.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/Approvals/InstallLinkStore.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/InstallLinkBar.h"
#include "Screens/Transcript/AccessoryBarSlot.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/CrossFadeLabel.h"

#include "Support/ManualAnimationClock.h"

#include <QPointer>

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
        if (!label->pixmap().isNull()) {
            EXPECT_TRUE(isHiddenFromAccessibility(label)) << "the symbol is a decoration";
        }
    }
    click(close);
    EXPECT_TRUE(isGone<InstallLinkBar>(screen));
    EXPECT_FALSE(InstallLinkStore::shared().link(chatID));
}

TEST_F(InstallLinkBarScreenTest, ANewLinksTextFadesInAndTheClosedBarGoesOnItsSpringOrAtOnceWithLessMotion)
{
    using namespace std::chrono_literals;
    ChatScreen* screen = startNewChat(QStringLiteral("Harbor"));
    ASSERT_TRUE(screen);
    const QString chatID = screen->viewModel().threadID();
    InstallLinkStore::shared().offer(linkFor(chatID, QStringLiteral("Lighthouse")));
    QPointer<InstallLinkBar> bar = shownBar<InstallLinkBar>(screen);
    ASSERT_TRUE(bar);
    QPointer<AccessoryBarSlotBase> slot = qobject_cast<AccessoryBarSlotBase*>(bar->parentWidget());
    ASSERT_TRUE(slot);
    const double shownHeight = slot->slotHeight();

    // The animations move only with the test's steps from here on.
    testing::ManualAnimationClock clock;
    InstallLinkStore::shared().offer(linkFor(chatID, QStringLiteral("Beacon")));
    clock.advance(0ms);
    clock.advance(64ms);
    EXPECT_EQ(screen->findChild<InstallLinkBar*>(), bar.data()) << "the chat's bar takes its new link";
    EXPECT_EQ(bar->title()->text(), "Beacon is ready to install");
    EXPECT_GT(bar->title()->fadeProgress(), 0.0);
    EXPECT_LT(bar->title()->fadeProgress(), 1.0) << "the new text is fading in";
    clock.advance(1500ms);
    EXPECT_EQ(bar->title()->fadeProgress(), 1.0);

    click(bar->findChild<QToolButton*>());
    clock.advance(0ms);
    clock.advance(96ms);
    EXPECT_GT(slot->slotHeight(), 0.0);
    EXPECT_LT(slot->slotHeight(), shownHeight) << "part of the way out";
    EXPECT_GT(slot->barOpacity(), 0.0);
    EXPECT_LT(slot->barOpacity(), 1.0);
    // The slot lets the going bar's link go 600 ms of real time after the
    // link left, on a timer of its own; a slow run may be past that here.
    if (bar) {
        EXPECT_EQ(bar->title()->text(), "Beacon is ready to install") << "the going bar keeps its link";
    }
    clock.advance(1500ms);
    EXPECT_EQ(slot->slotHeight(), 0.0);
    EXPECT_EQ(slot->barOpacity(), 0.0);

    ReducedMotion::shared().setOn(true);
    const std::shared_ptr<void> motionBack(nullptr, [](void*) { ReducedMotion::shared().setOn(false); });
    InstallLinkStore::shared().offer(linkFor(chatID, QStringLiteral("Lantern")));
    ASSERT_TRUE(waitUntil([&] { return slot && slot->slotHeight() == shownHeight && slot->barOpacity() == 1.0; }))
        << "with less motion the bar comes at once, though the animations' clock stands still";
    bar = screen->findChild<InstallLinkBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->title()->text(), "Lantern is ready to install");
    click(bar->findChild<QToolButton*>());
    EXPECT_TRUE(waitUntil([&] { return slot->slotHeight() == 0.0 && slot->barOpacity() == 0.0; })) << "and goes at once";
    EXPECT_FALSE(InstallLinkStore::shared().link(chatID));
}

} // namespace
} // namespace vosk::screens
