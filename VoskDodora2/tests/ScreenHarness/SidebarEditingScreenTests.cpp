/*
 * Drives the sidebar of the launched app with mouse and keys, and checks what each change does to
 * the shown list, to the files on disk and to the recorded analytics events. launchOptions writes
 * two projects and six chats first and keeps their folders and ids in written(), where the tests
 * find them again by starting title. Each test changes items of its own, so one does not use up
 * what another needs. One order matters if tests share a session: the single deletion expects the
 * folder of "Seed list" to be there, and the bulk removal deletes that chat.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/HeldModelAnswer.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarEditing.h"

#include "AppShell/SceneWindow.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/HomeGreeting/HomeGreetingView.h"
#include "Screens/Sidebar/RenameChatDialog.h"
#include "Screens/Sidebar/SelectionToolbar.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Screens/Sidebar/SidebarToolbar.h"

#include "Storage/ChatModel.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

namespace vosk::screens {
namespace {

// A person's chats and projects, changed from the sidebar: two projects
// with files and a chat each, and four chats outside any project.
class SidebarEditingScreenTest : public ScreenTest<SidebarEditingScreenTest> {
public:
    // Where the prepared history lies on disk, filled once by launchOptions and only read by the
    // tests. The folders let a test check a project's files after its header has left the list.
    struct Written {
        QString orchardFolder;
        QString quarryFolder;
        // Keyed by the title a chat had at the start. A rename does not touch the key, so "Pear
        // harvest" still finds the chat once it is called "Pear harvest plan".
        QHash<QString, QString> chatIDs;
    };

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            // The person reads English: the questions join names as English does.
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            Written& history = written();
            // The projects come before the chats, because a chat stores the id its project got at
            // registration.
            const SidebarHistory::Project orchard
                = SidebarHistory::addProject(session, QStringLiteral("Orchard"), {QStringLiteral("README.md")});
            const SidebarHistory::Project quarry
                = SidebarHistory::addProject(session, QStringLiteral("Quarry"), {QStringLiteral("stones.txt")});
            history.orchardFolder = orchard.folder;
            history.quarryFolder = quarry.folder;
            const std::pair<QString, std::optional<QString>> chats[]
                = {{QStringLiteral("Pear harvest"), std::nullopt}, {QStringLiteral("Old notes"), std::nullopt},
                    {QStringLiteral("Fence repairs"), std::nullopt}, {QStringLiteral("Seed list"), std::nullopt},
                    {QStringLiteral("Grafting plan"), orchard.id}, {QStringLiteral("Stone count"), quarry.id}};
            // Raised by 5 before each use, so the chats are 10, 15, 20, 25, 30 and 35 minutes old
            // in the order of the array. No two share a time, and "Pear harvest" is the most
            // recent.
            double minutesAgo = 5;
            for (const auto& [title, projectID] : chats)
                history.chatIDs[title] = SidebarHistory::addChat(session, title, projectID, minutesAgo += 5);
            // Connects the shared answer queue to the session's model server.
            // scriptHeldAgentAnswer later pushes into this same queue, so a test can script an
            // answer while the app runs.
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    // The title has to be one of those launchOptions wrote; any other gives an empty id instead of
    // a failure.
    static QString chatID(const QString& title) { return written().chatIDs.value(title); }
    static bool chatFolderExists(const QString& title)
    {
        return QFileInfo::exists(SidebarHistory::chatFolder(app(), chatID(title)));
    }

    // Polls until the list shows the chat. On a timeout it records a failure and returns null,
    // which does not end the test, so callers assert the result before they use the row.
    static ChatListRow* waitForChatRow(const QString& title)
    {
        ChatListRow* row = nullptr;
        if (!waitUntil([&] { return (row = findChatRow(title)) != nullptr; }))
            ADD_FAILURE() << "the chat " << title.toStdString() << " is not listed";
        return row;
    }

    // The analytics events of the name sent for the chat.
    static QList<testing::RecordingAnalyticsClient::Event> eventsFor(const QString& name, const QString& chatID)
    {
        QList<testing::RecordingAnalyticsClient::Event> found = app().analytics().events(name);
        // Filters a local list, so the recorded events stay complete for later checks. Matching
        // the chat's id keeps events of other chats in the same session out of the count.
        found.removeIf([&](const auto& event) { return event.properties.value(QStringLiteral("chat_id")) != chatID; });
        return found;
    }

    // Test bodies are subclasses of the fixture and cannot reach the private agentAnswers(), so
    // this passes them the one thing they need. The returned handle tells when the model was asked
    // and lets the answer finish.
    static std::shared_ptr<HeldModelAnswer> scriptHeldAgentAnswer()
    {
        return agentAnswers().pushHeld();
    }

    static Written& written()
    {
        // Built on first use and kept until the process ends, so what the preparation step stores
        // is still there for each test, although every test gets a fixture object of its own.
        static Written history;
        return history;
    }

private:
    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

// Everything typed in the field replaced with the text, as with the keyboard.
void retype(QLineEdit* field, const QString& text)
{
    // The field may already hold text, such as the current title in the rename dialog; without
    // selecting and erasing it first, the typed text would be added to it. With an empty text the
    // field is simply left empty.
    press(field, Qt::Key_A, Qt::ControlModifier);
    press(field, Qt::Key_Backspace);
    type(field, text);
}

} // namespace

// Goes through both ways to save, the button and Return, with blank titles first and then with a
// title padded by spaces. The dialog stays open through the refused attempts, so the valid title
// goes into the same field.
TEST_F(SidebarEditingScreenTest, RenamingRefusesABlankTitleAndStoresTheNewTitleTrimmed)
{
    ChatListRow* row = waitForChatRow(QStringLiteral("Pear harvest"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(chooseFromContextMenu(row, QStringLiteral("Rename")));
    auto* dialog = waitFor<RenameChatDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("Pear harvest"));

    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        retype(dialog->titleField(), blank);
        EXPECT_FALSE(dialog->saveButton()->isEnabled()) << "Save takes \"" << blank.toStdString() << "\"";
        press(dialog->titleField(), Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << "Return saved \"" << blank.toStdString() << "\"";
    }
    // Read once without waiting: the title on disk must still be the old one after both blank
    // attempts.
    EXPECT_EQ(SidebarHistory::storedChat(app(), chatID(QStringLiteral("Pear harvest")))
                  .value(QStringLiteral("title"))
                  .toString(),
        QStringLiteral("Pear harvest"));

    retype(dialog->titleField(), QStringLiteral("  Pear harvest plan  "));
    ASSERT_TRUE(dialog->saveButton()->isEnabled());
    click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !find<RenameChatDialog>(); })) << "Save left the dialog open";
    ChatListRow* renamed = waitForChatRow(QStringLiteral("Pear harvest plan"));
    ASSERT_TRUE(renamed);
    // The same id under the new title shows that the chat was renamed and not replaced by another.
    EXPECT_EQ(renamed->content().chatID, chatID(QStringLiteral("Pear harvest")));
    EXPECT_TRUE(waitUntil([&] { return showsText(renamed, QStringLiteral("Pear harvest plan")); }))
        << "the row does not show the new title";
    // The row can change before the file is written, so the disk is polled. A record that cannot
    // be read gives an empty title, which just keeps the wait going.
    EXPECT_TRUE(waitUntil([&] {
        return SidebarHistory::storedChat(app(), chatID(QStringLiteral("Pear harvest")))
                   .value(QStringLiteral("title"))
                   .toString()
            == QStringLiteral("Pear harvest plan");
    })) << "the trimmed title is not on disk";
    // One event for the whole test, so the refused blank titles must not have sent any.
    EXPECT_EQ(eventsFor(QStringLiteral("chat_renamed"), chatID(QStringLiteral("Pear harvest"))).size(), 1);
}

// Asks twice on the same chat: Cancel has to leave row and folder alone, and only then does Delete
// take both.
TEST_F(SidebarEditingScreenTest, DeletingAChatAsksFirstThenTakesItsRowAndItsFolder)
{
    ChatListRow* row = waitForChatRow(QStringLiteral("Old notes"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(chooseFromContextMenu(row, QStringLiteral("Delete")));
    QMessageBox* question = waitForQuestion(QStringLiteral("Delete Chat?"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->informativeText(), QStringLiteral("\u201cOld notes\u201d and its transcript will be deleted."));
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Cancel")));
    // The question has to be gone before the list is checked and the next one is opened, or the
    // second wait could find the first box again.
    ASSERT_TRUE(waitUntil([] { return findAll<QMessageBox>().isEmpty(); }));
    EXPECT_TRUE(findChatRow(QStringLiteral("Old notes"))) << "Cancel deleted the chat";
    EXPECT_TRUE(chatFolderExists(QStringLiteral("Old notes")));

    // Looked up anew, so the test does not rely on the list keeping the same row widget while the
    // question was open.
    row = waitForChatRow(QStringLiteral("Old notes"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(chooseFromContextMenu(row, QStringLiteral("Delete")));
    question = waitForQuestion(QStringLiteral("Delete Chat?"));
    ASSERT_TRUE(question);
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Delete")));
    EXPECT_TRUE(waitUntil([] { return !findChatRow(QStringLiteral("Old notes")); })) << "the row stays";
    EXPECT_TRUE(waitUntil([] { return !chatFolderExists(QStringLiteral("Old notes")); }))
        << "the chat's folder stays on disk";
    EXPECT_TRUE(chatFolderExists(QStringLiteral("Seed list"))) << "another chat went with it";
    const auto deleted = eventsFor(QStringLiteral("chat_deleted"), chatID(QStringLiteral("Old notes")));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].properties.value(QStringLiteral("entry_point")), QStringLiteral("context_menu"));
}

// Removal only takes the project off the list. Its folder stays among the user's projects, where
// reading the list again could pick it up, so the test forces such a reading and expects the
// project to stay away.
TEST_F(SidebarEditingScreenTest, RemovingAProjectKeepsItsFilesAndChatsAndItStaysOffTheListWhenTheListIsReadAgain)
{
    ThreadGroupHeader* header = projectHeader(QStringLiteral("Quarry"));
    ASSERT_TRUE(header);
    ASSERT_TRUE(waitForChatRow(QStringLiteral("Stone count")));
    ASSERT_TRUE(chooseFromContextMenu(header->titleButton(), QStringLiteral("Remove")));
    QMessageBox* question = waitForQuestion(QStringLiteral("Remove Project?"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->informativeText(),
        QStringLiteral(
            "\"Quarry\" leaves the list. Its folder stays where it is with all its files, and its chats come "
            "back when you open the folder again."));
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Remove")));

    EXPECT_TRUE(waitUntil([] {
        return !findProjectHeader(QStringLiteral("Quarry")) && !findChatRow(QStringLiteral("Stone count"));
    })) << "the project's group stays";
    EXPECT_TRUE(QFileInfo::exists(QDir(written().quarryFolder).filePath(QStringLiteral("stones.txt"))))
        << "the project's files went";
    EXPECT_TRUE(chatFolderExists(QStringLiteral("Stone count"))) << "the project's chat went";
    const auto removed = app().analytics().events(QStringLiteral("project_deleted"));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].properties.value(QStringLiteral("entry_point")), QStringLiteral("context_menu"));
    // "Stone count" is the one chat written for this project.
    EXPECT_EQ(removed[0].properties.value(QStringLiteral("chat_count")).toInt(), 1);

    // A folder made meanwhile shows that the list was read again.
    app().makeProjectFolder(QStringLiteral("Spinney"));
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(lookAwayAndBack(window)) << "the app did not go inactive and back";
    // This wait has to come before the check for "Quarry". Before the new reading the removed
    // project is missing anyway, so its absence would prove nothing.
    EXPECT_TRUE(projectHeader(QStringLiteral("Spinney"))) << "the list was not read again";
    EXPECT_FALSE(findProjectHeader(QStringLiteral("Quarry"))) << "the removed project came back";
    EXPECT_TRUE(QFileInfo::exists(written().quarryFolder));
}

// Ticks one project and two chats, then starts a chat inside the ticked project to see removal
// refused and offered again. Chats that merely belong to the project must survive, while chats
// ticked themselves are deleted.
TEST_F(SidebarEditingScreenTest, BulkRemovalWaitsForARunningChatThatReachesATickedProjectThenTakesEverythingTicked)
{
    ChatScreen* screen = startNewChat(QStringLiteral("Orchard"));
    ASSERT_TRUE(screen);
    // Kept now because this chat is not in written(); the id later finds its row and its folder.
    const QString newChatID = screen->viewModel().chat()->id();

    auto* toolbar = waitFor<SidebarToolbar>();
    ASSERT_TRUE(toolbar);
    auto* content = waitFor<SidebarContent>();
    ASSERT_TRUE(content);
    // Where the greeting stands in the sidebar's content.
    const auto greetingTop = [content] { return content->greetingView()->mapTo(content, QPoint(0, 0)); };
    // Measured before selection mode starts, to be compared once the toolbar has changed.
    const QPoint greeting = greetingTop();
    ASSERT_TRUE(activate(toolbar));
    click(toolbar->moreButton());
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("Select")));
    QAbstractButton* done = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (done = findButton(QStringLiteral("Done"))) != nullptr; }))
        << "no selection mode";
    EXPECT_EQ(greetingTop(), greeting) << "the sidebar's content jumped with the toolbar";
    auto* remove = qobject_cast<QToolButton*>(findButton(QStringLiteral("Delete")));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(waitUntil([&] { return isUncovered(done) && isUncovered(remove); }))
        << "Done or Delete is out of a person's reach";
    EXPECT_FALSE(remove->isEnabled()) << "nothing ticked, nothing to remove";

    ThreadGroupHeader* orchard = projectHeader(QStringLiteral("Orchard"));
    ASSERT_TRUE(orchard);
    click(orchard->titleButton());
    for (const QString& title : {QStringLiteral("Fence repairs"), QStringLiteral("Seed list")}) {
        ChatListRow* row = waitForChatRow(title);
        ASSERT_TRUE(row);
        click(row);
    }
    // Header and rows are found again on each poll, so a list that rebuilds its widgets after a
    // click leaves no stale pointer here.
    ASSERT_TRUE(waitUntil([&] {
        ThreadGroupHeader* header = findProjectHeader(QStringLiteral("Orchard"));
        ChatListRow* fence = findChatRow(QStringLiteral("Fence repairs"));
        ChatListRow* seeds = findChatRow(QStringLiteral("Seed list"));
        return header && header->content().isSelected && fence && fence->content().isSelected == true && seeds
            && seeds->content().isSelected == true;
    })) << "the clicks did not tick the project and both chats";
    ASSERT_TRUE(waitUntil([&] { return remove->isEnabled(); }));

    // A chat of the ticked project runs: its answer is held open.
    const std::shared_ptr<HeldModelAnswer> answer = scriptHeldAgentAnswer();
    type(screen->inputBar()->textView(), QStringLiteral("Which trees need grafting?"));
    press(screen->inputBar()->textView(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return answer->isHeld(); })) << "the chat never asked the model";
    EXPECT_TRUE(waitUntil([&] { return !remove->isEnabled(); }))
        << "removal is offered while a chat works in the project";
    EXPECT_TRUE(findButton(QStringLiteral("Done"))) << "the selection mode ended";
    // The chat that runs cannot be ticked either.
    QLabel* title = content->selectionToolbar()->titleLabel();
    // One project and two chats make 3. The running chat belongs to the project but adds nothing
    // to the count.
    EXPECT_EQ(title->text(), QStringLiteral("3 Selected"));
    ChatListRow* running = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Both conditions are needed: the id picks the chat, and isRunning waits until its row
        // shows the running state.
        running = findChatRowWhere([&](const ChatRowContent& row) { return row.chatID == newChatID && row.isRunning; });
        return running != nullptr;
    })) << "the running chat is not listed as running";
    click(running);
    EXPECT_EQ(title->text(), QStringLiteral("3 Selected")) << "a click ticked the running chat";
    // Compared with a present false, so a row that has no tick state at all would fail too.
    EXPECT_EQ(running->content().isSelected, std::optional(false));

    // Ends the held round with a final answer, after which the chat no longer blocks the removal.
    answer->finish(testsupport::FakeModelServer::textAnswerEvents(
        app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("The two old pears."))));
    ASSERT_TRUE(waitUntil([&] { return remove->isEnabled(); })) << "removal stays refused after the chat ended";
    click(remove);
    QMessageBox* question = waitForQuestion(QStringLiteral("Remove 1 Project and Delete 2 Chats?"));
    ASSERT_TRUE(question);
    // The two chat names are joined with "and" because launchOptions set an English locale;
    // another default locale could word the list differently.
    EXPECT_EQ(question->informativeText(),
        QStringLiteral(
            "\u201cOrchard\u201d leaves the list. Its folder stays where it is with all its files, and its chats come "
            "back when the folder is opened again. \u201cFence repairs\u201d and \u201cSeed list\u201d and their "
            "transcripts will be deleted."));
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Delete")));

    EXPECT_TRUE(waitUntil([] {
        return !findProjectHeader(QStringLiteral("Orchard")) && !findChatRow(QStringLiteral("Fence repairs"))
            && !findChatRow(QStringLiteral("Seed list"));
    })) << "a ticked item stays listed";
    EXPECT_TRUE(waitUntil([] {
        return !chatFolderExists(QStringLiteral("Fence repairs")) && !chatFolderExists(QStringLiteral("Seed list"));
    })) << "a ticked chat's folder stays on disk";
    EXPECT_TRUE(QFileInfo::exists(QDir(written().orchardFolder).filePath(QStringLiteral("README.md"))))
        << "the project's files went";
    // "Grafting plan" and the new chat were in the project but never ticked, so both folders have
    // to remain.
    EXPECT_TRUE(chatFolderExists(QStringLiteral("Grafting plan"))) << "a chat of the removed project was deleted";
    EXPECT_TRUE(QFileInfo::exists(SidebarHistory::chatFolder(app(), newChatID))) << "the chat that ran was deleted";
    EXPECT_TRUE(waitUntil([] { return !findButton(QStringLiteral("Done")); }))
        << "the selection mode stays after the removal";

    const auto projects = app().analytics().events(QStringLiteral("project_deleted"));
    ASSERT_FALSE(projects.isEmpty());
    // The last event is read, as the session may already hold one from an earlier removal through
    // the context menu.
    EXPECT_EQ(projects.back().properties.value(QStringLiteral("entry_point")), QStringLiteral("select"));
    EXPECT_EQ(projects.back().properties.value(QStringLiteral("chat_count")).toInt(), 2)
        << "the chat it had and the one that ran";
    for (const QString& title : {QStringLiteral("Fence repairs"), QStringLiteral("Seed list")}) {
        const auto deleted = eventsFor(QStringLiteral("chat_deleted"), chatID(title));
        ASSERT_EQ(deleted.size(), 1) << title.toStdString();
        EXPECT_EQ(deleted[0].properties.value(QStringLiteral("entry_point")), QStringLiteral("select"));
    }
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

} // namespace vosk::screens
