/*
 * Tests what is remembered about windows and how they are told apart: the stored state of each
 * scene, the list of windows to reopen, which window is in front, and which chat a window is
 * given. Several of the objects used are shared by the whole process, so the tests use scoped
 * settings, give windows a limited life and remove scenes by hand to keep one test's data out of
 * the next. The stored state is one map from scene id to that window's entry, and many checks read
 * it directly.
 */
#include "Core/Windows/AppWindows.h"
#include "AppShell/FrontObserver.h"
#include "AppShell/OpenWindows.h"
#include "Core/Windows/WindowChats.h"
#include "AppShell/WindowScenes.h"
#include "Storage/ChatModel.h"
#include "ScopedUserDefaults.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "TemporaryFolder.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace vosk {
namespace {

const QString stateKey = QStringLiteral("windows.state");

// Reads the raw stored map, past AppWindows, so the tests see exactly what was written; nothing
// stored reads as an empty map.
QVariantMap storedState(const testsupport::ScopedUserDefaults& defaults)
{
    return defaults->map(stateKey).value_or(QVariantMap());
}

class WindowStateTest : public ::testing::Test {
protected:
    testsupport::ScopedUserDefaults m_defaults;
};

// Saving a value that is already there must not even renew the usedAt stamp, so the whole stored
// map is compared before and after.
TEST_F(WindowStateTest, SameValueTwiceWritesNothingTheSecondTime)
{
    AppWindows::saveState(QStringLiteral("integrations"), QStringLiteral("tab"), QStringLiteral("A"));
    const QVariantMap first = storedState(m_defaults);
    const QString usedAt = first.value("A").toMap().value("usedAt").toString();
    // The stamp is kept as text and has a fraction, which is why it is read as a string first and
    // turned into a number below.
    EXPECT_TRUE(usedAt.contains(QLatin1Char('.'))) << usedAt.toStdString();
    EXPECT_GT(usedAt.toDouble(), 1.7e9);
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("tab"), QStringLiteral("A")), QStringLiteral("integrations"));

    AppWindows::saveState(QStringLiteral("integrations"), QStringLiteral("tab"), QStringLiteral("A"));
    // Clearing a key that was never set is no change either.
    AppWindows::saveState(std::nullopt, QStringLiteral("threadsColumn"), QStringLiteral("A"));
    EXPECT_EQ(storedState(m_defaults), first);

    // Clearing a key that is set removes the value, but the window's entry stays with its stamp.
    AppWindows::saveState(std::nullopt, QStringLiteral("tab"), QStringLiteral("A"));
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("tab"), QStringLiteral("A")), std::nullopt);
    EXPECT_TRUE(storedState(m_defaults).value("A").toMap().contains("usedAt"));
}

// The store holds 40 windows at most. Entries without a readable stamp count as older than those
// with one, so they are the first to go.
TEST_F(WindowStateTest, FortyFirstWindowPushesOutTheOldestAndUnstampedGoFirst)
{
    QVariantMap store;
    // Stamps run from 1000.5 for W0 to 1039.5 for W39, so W0 is the oldest of the stamped ones.
    for (int index = 0; index < 40; ++index)
        store.insert(QStringLiteral("W%1").arg(index),
                     QVariantMap{{"usedAt", QString::number(1000.5 + index, 'f', 1)}, {"tab", "threads"}});
    // W7 loses its stamp and W8 gets one that is no number; both replace the entries from the
    // loop, so the count stays 40.
    store.insert(QStringLiteral("W7"), QVariantMap{{"tab", "threads"}});
    store.insert(QStringLiteral("W8"), QVariantMap{{"usedAt", "soon"}});
    m_defaults->setValue(stateKey, store);

    AppWindows::saveState(QStringLiteral("chat-1"), QStringLiteral("openChat"), QStringLiteral("New"));
    const QVariantMap afterFirst = storedState(m_defaults);
    EXPECT_EQ(afterFirst.size(), 40);
    EXPECT_TRUE(afterFirst.contains("New"));
    // One of the two has to go for the new entry, but the test leaves open which.
    EXPECT_FALSE(afterFirst.contains("W7") && afterFirst.contains("W8"));

    AppWindows::saveState(QStringLiteral("chat-2"), QStringLiteral("openChat"), QStringLiteral("Newer"));
    const QVariantMap afterSecond = storedState(m_defaults);
    EXPECT_EQ(afterSecond.size(), 40);
    EXPECT_FALSE(afterSecond.contains("W7"));
    EXPECT_FALSE(afterSecond.contains("W8"));
    EXPECT_TRUE(afterSecond.contains("W0")) << "stamped entries outlive unstamped ones";

    // With both unstamped entries gone, the oldest stamp is next: W0 goes and W1 stays.
    AppWindows::saveState(QStringLiteral("chat-3"), QStringLiteral("openChat"), QStringLiteral("Newest"));
    EXPECT_FALSE(storedState(m_defaults).contains("W0"));
    EXPECT_TRUE(storedState(m_defaults).contains("W1"));
}

// One value of the wrong type, the number 42 in B, makes the whole store unreadable, so the sound
// entry A is lost as well.
TEST_F(WindowStateTest, WrongShapeReadsEmptyAndTheNextSaveKeepsOnlyItsEntry)
{
    m_defaults->setValue(stateKey, QVariantMap{{"A", QVariantMap{{"tab", "threads"}}}, {"B", QVariantMap{{"openChat", 42}}}});
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("tab"), QStringLiteral("A")), std::nullopt);

    // The save starts from that empty reading and writes it back with its own entry, so C alone is
    // left.
    AppWindows::saveState(QStringLiteral("hidden"), QStringLiteral("threadsColumn"), QStringLiteral("C"));
    EXPECT_EQ(storedState(m_defaults).keys(), QStringList{"C"});
}

// Plays a closing and a reopening within one process: the inner block's windows are destroyed at
// its end, and the saved list then has to bring the same id and state back.
TEST_F(WindowStateTest, ReopenedWindowKeepsItsSceneIDAndFindsItsState)
{
    QString sceneID;
    {
        QMainWindow window;
        sceneID = WindowScenes::shared().attach(&window);
        EXPECT_FALSE(QUuid::fromString(sceneID).isNull());
        AppWindows::saveState(QStringLiteral("chat-9"), QStringLiteral("openChat"), sceneID);
        WindowChats::shared().setOpenChat(sceneID, QStringLiteral("chat-9"));
        // A window without an open chat must still be in the saved list, with no chat beside its
        // id.
        QMainWindow withoutChat;
        const QString otherID = WindowScenes::shared().attach(&withoutChat);
        OpenWindows::saveCurrent();
        ASSERT_EQ(OpenWindows::load(), (QList<OpenWindows::Window>{{sceneID, ChatWindow{QStringLiteral("chat-9")}},
                                                                   {otherID, std::nullopt}}));
        // Replaces the list of two by the first window alone, so exactly one is there to reopen.
        OpenWindows::save({{sceneID, ChatWindow{QStringLiteral("chat-9")}}});
    }
    EXPECT_FALSE(WindowScenes::shared().isSceneConnected(sceneID));

    const QList<OpenWindows::Window> reopened = OpenWindows::load();
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.first().chatWindow, ChatWindow{QStringLiteral("chat-9")});
    QMainWindow window;
    // The id asked for is free again since its window was destroyed, so attach() hands it out and
    // the stored state is found under it.
    EXPECT_EQ(WindowScenes::shared().attach(&window, reopened.first().sceneID), sceneID);
    EXPECT_TRUE(WindowScenes::shared().isSceneConnected(sceneID));
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("openChat"), sceneID), QStringLiteral("chat-9"));

    // This time the id is in use by a living window, so attach() must give the second window
    // another.
    QMainWindow second;
    EXPECT_NE(WindowScenes::shared().attach(&second, sceneID), sceneID) << "a scene id belongs to one window";
}

TEST(WindowScenes, FrontWindowIsTheActiveOneElseTheFirstShown)
{
    // Held by pointers so that the second window can be destroyed in the middle of the test.
    auto first = std::make_unique<QMainWindow>();
    auto second = std::make_unique<QMainWindow>();
    const QString firstID = WindowScenes::shared().attach(first.get());
    const QString secondID = WindowScenes::shared().attach(second.get());
    WindowChats::shared().setOpenChat(secondID, QStringLiteral("chat-2"));

    second->show();
    EXPECT_EQ(WindowScenes::shared().frontSceneID(), secondID) << "the only one shown";
    first->show();
    QApplication::setActiveWindow(first.get());
    EXPECT_EQ(WindowScenes::shared().frontSceneID(), firstID);
    // Activation decides, not the order of showing: the front id follows each change of the active
    // window.
    QApplication::setActiveWindow(second.get());
    EXPECT_EQ(WindowScenes::shared().frontSceneID(), secondID);

    // Destroying the window must be enough; nothing here removes its scene or its open chat by
    // hand.
    second.reset();
    EXPECT_FALSE(WindowChats::shared().openChats().contains(secondID)) << "a closed window leaves the open chats";
    EXPECT_FALSE(WindowScenes::shared().isSceneConnected(secondID));
}

// The observer is given a widget inside a window and has to count only that window's arrivals in
// front.
TEST(FrontObserver, CallsBackWhenTheViewsWindowComesToTheFront)
{
    QMainWindow one;
    QMainWindow two;
    auto* live = new QWidget(&one);
    one.show();
    two.show();
    two.activateWindow();
    // The window system reports activation through the event loop, so each step waits for it
    // before the count is read. The observer is made only after this wait, while the other window
    // is in front, so the count starts at zero.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&two));
    int fronts = 0;
    auto observer = std::make_unique<AppWindows::FrontObserver>(live, [&fronts] { ++fronts; });

    one.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&one));
    EXPECT_EQ(fronts, 1);
    two.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&two));
    EXPECT_EQ(fronts, 1) << "another window in front";

    observer.reset();
    // The other window goes in front first, so that the next activation is a real change, which an
    // observer still at work would count.
    two.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&two));
    one.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&one));
    EXPECT_EQ(fronts, 1) << "a dropped observer is quiet";
}

// Two windows over a real chat store in a temporary folder.
class ChatForWindowTest : public ::testing::Test {
protected:
    // The shared store is replaced by one whose files lie in the test's own folder. The lambda
    // holds the state store by shared pointer, which keeps it alive as long as the chat store may
    // ask for it.
    ChatForWindowTest()
    {
        auto states = std::make_shared<duzudevi::ChatStateStore>(m_folder.filePath(QStringLiteral("chats")));
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
    }
    // The scene ids are plain names in a process-wide register, so they are taken out here or the
    // next test would find them. The shared store is reset in the body because m_folder is
    // destroyed only after it.
    ~ChatForWindowTest() override
    {
        WindowChats::shared().removeScene(QStringLiteral("one"));
        WindowChats::shared().removeScene(QStringLiteral("two"));
        duzudevi::ChatStore::resetSharedForTesting();
    }

    static duzudevi::ChatStore& chats() { return duzudevi::ChatStore::shared(); }
    static QString newChat(const QString& title) { return chats().createThread(QStringLiteral("garden"), title)->id(); }

    testsupport::TemporaryFolder m_folder;
};

// A blank chat is reused only when no other window shows it; when each one is shown elsewhere, a
// new chat is made.
TEST_F(ChatForWindowTest, NeverTakesAnotherWindowsBlankChat)
{
    const QString shownInOne = newChat(QStringLiteral("Chat"));
    // Has a title of its own, so it is not blank and must be passed over in all the steps below.
    newChat(QStringLiteral("Roses"));
    const QString untouched = newChat(QStringLiteral("Chat"));

    // Alone, a window gets the project's first blank chat, even its own.
    WindowChats::shared().setOpenChat(QStringLiteral("two"), shownInOne);
    EXPECT_EQ(AppWindows::chatForWindow(QStringLiteral("garden"), QStringLiteral("two"))->id(), shownInOne);

    // Both windows now point at the first blank chat, and the asking window has to move on to the
    // next blank one.
    WindowChats::shared().setOpenChat(QStringLiteral("one"), shownInOne);
    EXPECT_EQ(AppWindows::chatForWindow(QStringLiteral("garden"), QStringLiteral("two"))->id(), untouched);

    WindowChats::shared().setOpenChat(QStringLiteral("one"), untouched);
    WindowChats::shared().setOpenChat(QStringLiteral("two"), shownInOne);
    // Without a scene id no window counts as the asker's own, so both blank chats are taken.
    const auto made = AppWindows::chatForWindow(QStringLiteral("garden"), std::nullopt);
    EXPECT_NE(made->id(), shownInOne);
    EXPECT_NE(made->id(), untouched);
    EXPECT_EQ(chats().thread(made->id())->title, QStringLiteral("Chat"));
    // The three chats made above and the new one: the earlier calls reused chats and added none.
    EXPECT_EQ(chats().threadsInProject(QStringLiteral("garden")).size(), 4u);
}

} // namespace
} // namespace vosk
