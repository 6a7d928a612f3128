#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"
#include "ScreenHarness/WelcomeDriving.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "Core/Application/AppNotifications.h"
#include "Screens/Sidebar/ProjectRowsNavigationView.h"
#include "Screens/Welcome/WelcomeView.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "InMemoryKeychainBackend.h"

#include <QApplication>
#include <QFont>
#include <QPushButton>

// The sidebar as the window shows it once it has left the welcome screen for
// it, with chats already there: every row where the list puts it, drawn
// there and nowhere else, and opening its chat.
namespace vosk::screens {
namespace {

using namespace std::chrono_literals;

// A person whose saved OpenAI key the keyring keeps locked until they press
// Unlock, with chats outside projects and in one project. The window starts
// on the welcome screen.
class SidebarAfterWelcomeScreenTest : public ScreenTest<SidebarAfterWelcomeScreenTest> {
public:
    static inline const QString orchard = QStringLiteral("project-orchard");
    static inline const QString newestLooseChat = QStringLiteral("chat-loose-tart");

    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .prepare = [](ScreenSession& session) {
                    duzudevi::AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
                    ASSERT_TRUE(duzudevi::AIProviderSettings::saveAPIKey(ScreenSession::apiKey, duzudevi::AIProvider::openAI));
                    writeStoredProject(session, QStringLiteral("Orchard"), orchard, 2h);
                    writeStoredChats(session, {
                                                  {newestLooseChat, QStringLiteral("Pear tart recipe"), 5min},
                                                  {QStringLiteral("chat-loose-compost"), QStringLiteral("Compost ratios"), 1h},
                                                  {QStringLiteral("chat-orchard-prune"), QStringLiteral("Prune the pears"), 3h, orchard},
                                                  {QStringLiteral("chat-orchard-graft"), QStringLiteral("Graft apples"), 4h, orchard},
                                              });
                    session.keychain().lock();
                    session.keychain().setUnlockAccepted(true);
                    // A desktop's small font: the list's rows are laid out
                    // closer under the greeting before the window has placed
                    // the sidebar, where the first of them lies in the fade.
                    QFont desktopFont(QStringLiteral("DejaVu Sans"));
                    desktopFont.setPointSizeF(9);
                    QApplication::setFont(desktopFont);
                }};
    }

    // The two chats outside projects, Orchard's header and its two chats.
    static constexpr size_t entryCount = 5;

    static const QStringList& chatIDs()
    {
        static const QStringList ids{newestLooseChat, QStringLiteral("chat-loose-compost"),
                                     QStringLiteral("chat-orchard-prune"), QStringLiteral("chat-orchard-graft")};
        return ids;
    }

protected:
    // Every entry of the list at rest at its top stands where the list puts
    // it: its widget shown in its own slot, with its words drawn there, and
    // no picture of a row drawn anywhere else (over the greeting above the
    // first row among them).
    static void expectEveryRowInItsPlace(ProjectListView* home)
    {
        ThreadListView* list = home->sidebar()->findChild<ThreadListView*>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] {
            return list->isVisible() && list->entries().size() == entryCount && !list->isSlidingRows()
                && !list->isScrollingToTop();
        })) << "the list shows " << list->entries().size() << " entries";
        ASSERT_TRUE(list->isScrolledToTop());
        const Screenshot shot = Screenshot::of(list);
        const int viewportHeight = list->viewport()->height();
        int rowsInView = 0;
        for (int index = 0; index < int(list->entries().size()); ++index) {
            const QRect slot = list->rowRectInViewport(index);
            if (slot.top() < 0 || slot.bottom() >= viewportHeight)
                continue;
            ++rowsInView;
            QWidget* row = list->rowWidget(list->entries()[size_t(index)].id());
            SCOPED_TRACE(row ? listRowText(row).toStdString() : std::string("entry ") + std::to_string(index));
            ASSERT_TRUE(row) << "the list keeps no widget for a row in view";
            EXPECT_TRUE(row->isVisible()) << "the row's slot is empty";
            EXPECT_EQ(row->geometry(), slot) << "the row stands at " << row->y() << " where its slot is at " << slot.y();
            EXPECT_GE(textPixelsOver(shot, list->viewport(), slot), 30) << "nothing of the row is drawn in its slot";
        }
        EXPECT_EQ(rowsInView, int(list->entries().size())) << "the few rows of the list do not all show at its top";
        EXPECT_EQ(list->blurredRowCount(), 0) << "a picture of a row is drawn while no row lies under the greeting";
    }

    // A click on each chat's row opens the chat beside the list.
    static void expectEveryChatOpensFromItsRow()
    {
        for (const QString& chatID : chatIDs()) {
            SCOPED_TRACE(chatID.toStdString());
            ChatListRow* row = chatRow(chatID);
            ASSERT_TRUE(row) << "the list shows no row of the chat";
            click(row);
            EXPECT_TRUE(waitUntil([&] { return chatBesideTheList() == chatID; }))
                << "the click opened " << chatBesideTheList().toStdString();
        }
    }
};

} // namespace

// Both ways past the welcome screen: Unlock of the locked keyring, and the
// key removed and saved again.
TEST_F(SidebarAfterWelcomeScreenTest, EachWayPastTheWelcomeScreenShowsEveryRowInItsPlaceAndEachOpensItsChat)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    {
        SCOPED_TRACE("after Unlock");
        WelcomeView* welcome = revealedWelcome(home);
        ASSERT_TRUE(welcome);
        click(welcome->keyringUnlockButton());
        ASSERT_TRUE(leftForTheSidebar(home)) << "the key reads now, and the window stays on the welcome screen";
        expectEveryRowInItsPlace(home);
        expectEveryChatOpensFromItsRow();
    }
    {
        SCOPED_TRACE("after the key was removed and saved again");
        ASSERT_TRUE(duzudevi::AIProviderSettings::deleteAPIKey(duzudevi::AIProvider::openAI));
        AppNotifications::shared().postOpenAIKeyDidChange();
        ASSERT_TRUE(cameBackToTheWelcomeScreen(home));
        ASSERT_TRUE(revealedWelcome(home));
        ASSERT_TRUE(duzudevi::AIProviderSettings::saveAPIKey(ScreenSession::apiKey, duzudevi::AIProvider::openAI));
        AppNotifications::shared().postOpenAIKeyDidChange();
        ASSERT_TRUE(leftForTheSidebar(home));
        expectEveryRowInItsPlace(home);
        expectEveryChatOpensFromItsRow();
    }
}

} // namespace vosk::screens
