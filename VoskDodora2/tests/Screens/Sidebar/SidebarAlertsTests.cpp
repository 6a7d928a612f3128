/*
 * Tests the questions that open and close as the sidebar state changes. A test puts an id or a
 * flag into the state, fetches the open box or dialog from the alerts object and clicks one of its
 * buttons. The outcome is then read from the state, from the stores and folders on disk, and from
 * the recorded events. Once a question is answered its box is no longer handed out, so a repeated
 * question needs a fresh fetch.
 */
#include "Screens/Sidebar/SidebarAlerts.h"

#include "Core/RunningChats/RunningChats.h"
#include "Screens/Sidebar/RenameChatDialog.h"
#include "Screens/Sidebar/ThreadSelection.h"
#include "SidebarStoresFixture.h"
#include "Support/PinnedFont.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace vosk::testing {
namespace {

class SidebarAlertsTest : public SidebarStoresFixture {
protected:
    SidebarAlertsTest() { window.resize(800, 600); }

    // Compares labels without "&", which Qt uses to mark a shortcut key, so callers pass the plain
    // word. The mark is removed from a copy and the button keeps its label. Returns null when no
    // button matches.
    static QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
    {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(u'&') == text)
                return button;
        }
        return nullptr;
    }
    // Sorted so that the checks do not depend on the order in which the box lists its buttons;
    // expected lists must therefore be alphabetical.
    static QStringList buttonTexts(QMessageBox* box)
    {
        QStringList texts;
        for (QAbstractButton* button : box->buttons())
            texts.append(button->text().remove(u'&'));
        texts.sort();
        return texts;
    }
    // Looks the label up by the object name QMessageBox gives it internally, as there is no public
    // accessor. The result is null if no such label exists.
    static QLabel* informativeLabel(QMessageBox* box)
    {
        return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    }
    // The box must not be null, since it is searched before any check. A missing button ends only
    // this helper: ASSERT_NE returns from here and the calling test goes on.
    static void press(QMessageBox* box, const QString& text)
    {
        QAbstractButton* button = buttonNamed(box, text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        button->click();
    }

    // The alerts object takes the address of window, so window has to be declared before it.
    PinnedFont font;
    QWidget window;
    SidebarAlerts alerts{&window, state, *manager};
};

TEST_F(SidebarAlertsTest, RemoveProjectAsksThenKeepsTheFolderAndItsChats)
{
    const auto shop = addProject("Shop");
    const QString chat = addChat(shop->id(), "Shop chat", 100);
    // A second chat without content, there to show that the removal event leaves it out: the
    // project has two chats but chat_count is 1.
    sessions.chats().createThread(shop->id(), "Blank");

    // The id goes in before the flag, so the project is already known when the flag raises the
    // question.
    state.setProjectToDelete(shop->id());
    state.setShowingDeleteConfirmation(true);
    QMessageBox* box = alerts.removeProjectBox();
    ASSERT_NE(box, nullptr);
    // The box is a window of its own, so it can be visible although its parent was never shown.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "Remove Project?");
    EXPECT_EQ(box->informativeText(),
        "\"Shop\" leaves the list. Its folder stays where it is with all its files, "
        "and its chats come back when you open the folder again.");
    EXPECT_EQ(buttonTexts(box), (QStringList{"Cancel", "Remove"}));

    press(box, "Cancel");
    EXPECT_EQ(alerts.removeProjectBox(), nullptr) << "answered once, not asked again";
    EXPECT_FALSE(state.showingDeleteConfirmation());
    EXPECT_EQ(state.projectToDelete(), std::nullopt);
    EXPECT_NE(manager->project(shop->id()), nullptr);

    // Cancel cleared both the id and the flag, so both are set again to ask a second time.
    state.setProjectToDelete(shop->id());
    state.setShowingDeleteConfirmation(true);
    press(alerts.removeProjectBox(), "Remove");
    EXPECT_EQ(manager->project(shop->id()), nullptr);
    // Removing a project only takes it off the list: its own files and the folder of its chat stay
    // on disk.
    EXPECT_TRUE(exists(shop->path() + "/index.html"));
    EXPECT_TRUE(exists(chatFolder(chat)));
    EXPECT_FALSE(state.showingDeleteConfirmation());
    EXPECT_EQ(state.projectToDelete(), std::nullopt);
    const auto removed = events("project_deleted");
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].properties.value("entry_point"), "context_menu");
    EXPECT_EQ(removed[0].properties.value("chat_count").toInt(), 1) << "only chats with content count";
}

TEST_F(SidebarAlertsTest, DeleteChatRemovesItsFolderButNeverTheProjectsFilesNorARunningChat)
{
    const auto shop = addProject("Shop");
    // The title holds markup with an image source, which a rich text label would try to render.
    const QString chat = addChat(shop->id(), "<b>x</b><img src=file:///etc/hostname>", 100);
    const QString running = addChat(std::nullopt, "Busy", 200);

    state.setChatToDelete(chat);
    QMessageBox* box = alerts.deleteChatBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Delete Chat?");
    const QString message = "\u201C<b>x</b><img src=file:///etc/hostname>\u201D and its transcript will be deleted. "
                            "The project's files are not affected.";
    EXPECT_EQ(box->informativeText(), message);
    // informativeText() returns the same string whichever way it is drawn, so the format has to be
    // read from the label itself.
    ASSERT_NE(informativeLabel(box), nullptr);
    EXPECT_EQ(informativeLabel(box)->textFormat(), Qt::PlainText) << "a title that looks like HTML shows literally";
    EXPECT_EQ(buttonTexts(box), (QStringList{"Cancel", "Delete"}));

    press(box, "Delete");
    EXPECT_EQ(state.chatToDelete(), std::nullopt);
    EXPECT_FALSE(exists(chatFolder(chat)));
    EXPECT_FALSE(sessions.chats().thread(chat).has_value());
    EXPECT_TRUE(exists(shop->path() + "/index.html"));
    const auto deleted = events("chat_deleted");
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].properties.value("chat_id"), chat);
    EXPECT_EQ(deleted[0].properties.value("entry_point"), "context_menu");
    EXPECT_EQ(deleted[0].properties.value("project_id"), shop->id());

    // The question still opens for a running chat; the refusal comes only when Delete is pressed.
    // The folder stays and the event count remains 1, from the deletion above.
    RunningChats::shared().setRunning(running, true);
    state.setChatToDelete(running);
    press(alerts.deleteChatBox(), "Delete");
    EXPECT_EQ(state.chatToDelete(), std::nullopt) << "the alert closes";
    EXPECT_TRUE(exists(chatFolder(running)));
    EXPECT_EQ(events("chat_deleted").size(), 1);
}

TEST_F(SidebarAlertsTest, RenameRefusesABlankTitleAndSavesItTrimmed)
{
    const auto shop = addProject("Shop");
    const QString chat = addChat(shop->id(), "Old", 100);
    const auto beforeRename = sessions.chats().thread(chat)->updatedAt;

    // The text is set before the id, because setting the id opens the dialog and the dialog starts
    // with this text.
    state.setRenameText("Old");
    state.setChatToRename(chat);
    RenameChatDialog* dialog = alerts.renameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Rename Chat");
    EXPECT_EQ(dialog->titleField()->placeholderText(), "Title");
    EXPECT_EQ(dialog->text(), "Old");

    dialog->titleField()->clear();
    // Typing also writes through to the state, untrimmed: three spaces arrive there as three
    // spaces. Trimming happens only on save.
    QTest::keyClicks(dialog->titleField(), "   ");
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(state.renameText(), "   ");
    // Tabs count as blank just like spaces, and text set by code updates the Save button as typed
    // text does.
    dialog->titleField()->setText(" \t ");
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    QTest::keyClick(dialog->titleField(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "Return does not save a blank title";

    // Only the outer spaces go: the title is stored as "<i>New</i> title", with its markup kept as
    // plain characters.
    dialog->titleField()->setText("  <i>New</i> title  ");
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    dialog->saveButton()->click();
    EXPECT_EQ(state.chatToRename(), std::nullopt);
    EXPECT_EQ(sessions.chats().thread(chat)->title, "<i>New</i> title");
    const auto renamed = events("chat_renamed");
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(renamed[0].properties.value("chat_id"), chat);
    EXPECT_EQ(renamed[0].properties.value("project_id"), shop->id());

    // The same title with other spaces around saves and stamps, but tells nothing.
    state.setRenameText(" <i>New</i> title\n");
    state.setChatToRename(chat);
    alerts.renameDialog()->saveButton()->click();
    EXPECT_EQ(sessions.chats().thread(chat)->title, "<i>New</i> title");
    EXPECT_GT(sessions.chats().thread(chat)->updatedAt, beforeRename);
    EXPECT_EQ(events("chat_renamed").size(), 1);

    // Cancel must drop this text: the chat keeps its stored title even though the state already
    // holds "Other".
    state.setRenameText("Other");
    state.setChatToRename(chat);
    alerts.renameDialog()->cancelButton()->click();
    EXPECT_EQ(state.chatToRename(), std::nullopt);
    EXPECT_EQ(sessions.chats().thread(chat)->title, "<i>New</i> title");
}

TEST_F(SidebarAlertsTest, TheSelectionQuestionNamesWhatGoesAndDeleteRemovesIt)
{
    const auto shop = addProject("Shop");
    const QString shopChat = addChat(shop->id(), "Shop chat", 100);
    const QString loose = addChat(std::nullopt, "Loose", 200);
    // Both the project and a chat inside it are ticked, so two ticks lead to a question about one
    // project and no separate chat.
    ThreadSelection::setSelecting(state, true);
    ThreadSelection::toggleProject(state, shop->id());
    ThreadSelection::toggleChat(state, shopChat);

    state.setDeleteSelectionConfirmationPresented(true);
    QMessageBox* box = alerts.selectionBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Remove Project?") << "the chat goes with its project";
    EXPECT_EQ(box->informativeText(),
        "\u201CShop\u201D leaves the list. Its folder stays where it is with all its "
        "files, and its chats come back when the folder is opened again.");
    press(box, "Cancel");
    EXPECT_FALSE(state.isDeleteSelectionConfirmationPresented());
    EXPECT_TRUE(state.isSelecting());

    // Cancel kept the earlier ticks, so three ids are ticked now. The shop chat is covered by its
    // project, which leaves 1 project and 1 chat for the title.
    ThreadSelection::toggleChat(state, loose);
    state.setDeleteSelectionConfirmationPresented(true);
    EXPECT_EQ(alerts.selectionBox()->text(), "Remove 1 Project and Delete 1 Chat?");
    // A chat that starts running while the question is open stops the removal.
    RunningChats::shared().setRunning(shopChat, true);
    // The removal is all or nothing: the running chat belongs to the project, yet the loose chat,
    // which is not running, stays as well. The question closes but select mode stays on.
    press(alerts.selectionBox(), "Delete");
    EXPECT_NE(manager->project(shop->id()), nullptr);
    EXPECT_TRUE(exists(chatFolder(loose)));
    EXPECT_TRUE(state.isSelecting());
    EXPECT_FALSE(state.isDeleteSelectionConfirmationPresented());

    // Nothing is ticked again here: the refused attempt left the selection in place, so asking
    // once more is enough.
    RunningChats::shared().setRunning(shopChat, false);
    state.setDeleteSelectionConfirmationPresented(true);
    press(alerts.selectionBox(), "Delete");
    EXPECT_EQ(manager->project(shop->id()), nullptr);
    // The two chats end differently: the one that went with its project keeps its folder, while
    // the one deleted on its own loses it. Select mode ends only after this successful removal.
    EXPECT_TRUE(exists(chatFolder(shopChat)));
    EXPECT_FALSE(exists(chatFolder(loose)));
    EXPECT_FALSE(state.isSelecting());
}

TEST_F(SidebarAlertsTest, AQuestionWithdrawnByTheStateCloses)
{
    const QString chat = addChat(std::nullopt, "Notes", 100);
    state.setChatToDelete(chat);
    // Closing may delete the box, and a QPointer turns null then, where a plain pointer would
    // dangle. The check below accepts both a box already deleted and one that is merely hidden.
    QPointer<QMessageBox> box = alerts.deleteChatBox();
    ASSERT_NE(box, nullptr);
    state.setChatToDelete(std::nullopt);
    EXPECT_EQ(alerts.deleteChatBox(), nullptr);
    EXPECT_TRUE(box.isNull() || !box->isVisible());
    // Withdrawing the question does not count as an answer, so the chat is kept.
    EXPECT_TRUE(exists(chatFolder(chat)));

    // An id without a chat opens no box, and the alerts object clears it from the state by itself.
    state.setChatToDelete("no-such-chat");
    EXPECT_EQ(alerts.deleteChatBox(), nullptr) << "nothing to ask about";
    EXPECT_EQ(state.chatToDelete(), std::nullopt);
}

} // namespace
} // namespace vosk::testing
