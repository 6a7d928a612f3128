/*
 * Taps file links in a real ChatFileLinkNavigation and checks where they end: an alert, the host's
 * column, a page pushed on the stack, or a sheet over the window. The fixture writes real files
 * under a temporary folder and hands the view services and host callbacks that record into
 * columnOffers, showFilesCalls and sheetShownAtShowFiles. A test builds the view with show(),
 * opens a link with tap(), which returns once isOpening() is false, and then reads the view and
 * the records. reset() has to come before a second show() in one test. The last test uses no
 * window and looks at the id strings alone.
 */
#include "Screens/ChatFileLinks/ChatFileLinkNavigation.h"

#include "Core/RunningChats/RunningChats.h"
#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"

#include "Screens/ChatFileLinks/ChatFileSheet.h"
#include "Screens/ChatFileLinks/OpenInFilesButton.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Storage/ChatModel.h"
#include "Views/Markdown/OpenChatFileAction.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/ProjectFiles/ProjectFileLinkDestination.h"
#include "Projects/ProjectModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "TemporaryFolder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::chat_file_link_navigation_tests {
namespace {

using testing::PinnedFont;
// Only guards against a hang.
constexpr int patience = 60000;

QUrl linkTo(const QString& path)
{
    // The whole path is encoded, slashes too, so "src/main.cpp" becomes "src%2Fmain.cpp" and an
    // "&" or "=" in a name could not start another query item. The encoded bytes are plain ASCII,
    // which makes fromLatin1 lossless.
    return QUrl(QStringLiteral("tarnwick://file?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
}

// A chat of the project "garden" with a used folder and a scratchpad, all
// real folders, beside a folder that shares the project's name as a prefix
// and one outside; its transcript is the root of a stack in a window.
class ChatFileLinkNavigationTests : public ::testing::Test {
protected:
    ChatFileLinkNavigationTests()
    {
        auto states = std::make_shared<duzudevi::ChatStateStore>(temp.filePath("chats"));
        // The shared store has to be replaced before createThread() runs, so that the chat lands
        // in the temporary folder. Its id then names the scratchpad folder written further down.
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        chatID = duzudevi::ChatStore::shared().createThread(QStringLiteral("garden"), QStringLiteral("Roses"))->id();
        temp.writeFile("garden/src/main.cpp", "int main() {}");
        temp.writeFile("garden/README.md", "# Garden");
        temp.writeFile("shared/notes.md", "notes");
        temp.writeFile("garden-extra/plan.txt", "sibling");
        temp.writeFile("outside/secret.txt", "secret");
        temp.writeFile("chats/" + chatID + "/scratchpad/.draft.txt", "hidden draft");
        temp.writeFile("chats/" + chatID + "/scratchpad/report.md", "report");
        // By its path this link lies inside "garden", but it leads to a file outside, so a check
        // on the path text alone would let it through.
        QFile::link(temp.filePath("outside/secret.txt"), temp.filePath("garden/escape.txt"));
        project = std::make_shared<duzudevi::ProjectModel>(QStringLiteral("garden"), temp.filePath("garden"));
        window.resize(900, 700);
    }
    ~ChatFileLinkNavigationTests() override
    {
        // The view goes first, because services() gave it a raw pointer to the shared store that
        // the next line takes down.
        reset();
        duzudevi::ChatStore::resetSharedForTesting();
    }

    // Takes the view away for another show().
    void reset()
    {
        // Both pointers may be null, as on a reset() before the first show(), and deleting null
        // does nothing. The old layout has to go because a widget that already has a layout does
        // not take a new one. The counters showFilesCalls and scopeCalls are not cleared here and
        // run on through a reset().
        delete stack.data();
        delete window.layout();
        columnOffers.clear();
    }

    static bool aDialogIsShown()
    {
        // Dialogs with a parent are windows too, so this list holds sheets and alerts as well as
        // the test's own window.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget) && widget->isVisible())
                return true;
        }
        return false;
    }

    ChatFileLinkNavigation::Services services()
    {
        const QString chats = temp.filePath("chats");
        ChatFileLinkNavigation::Services services;
        services.chats = &duzudevi::ChatStore::shared();
        services.places.chatFolder = [chats](const QString& id) -> std::optional<QString> { return chats + u'/' + id; };
        // Because of the short-circuit, scopeCalls counts only while outsideReachedOnce is set.
        // The first call then sees 0 and adds the outside folder; the second sees 1 and leaves it
        // out. In the other tests the counter stays 0 and the scope is the same on each call.
        services.places.scope = [this, chats](const QString& id) {
            QStringList used{temp.filePath("shared")};
            // The chat's reach taken back between the resolution and the check.
            if (outsideReachedOnce && scopeCalls++ == 0)
                used.append(temp.filePath("outside"));
            return duzudevi::AgentScope(temp.filePath("garden"), used, chats + u'/' + id + QStringLiteral("/scratchpad"),
                                        false);
        };
        // Both project lookups read hasProject when they are called, not when the services are
        // built, so a test can take the project away by setting the flag.
        services.chatProject = [this](const QString&) { return hasProject ? project : nullptr; };
        services.project = [this](const QString& id) { return id == "garden" && hasProject ? project : nullptr; };
        services.artifacts = ArtifactsView::Services{{services.chats, services.places}, &sessions};
        return services;
    }

    // Builds the view with the host's column (none: no column) and shows it.
    void show(std::optional<bool> columnAnswer, std::optional<ChatFileTarget> filesRequest = std::nullopt)
    {
        ChatFileLinkNavigation::Host host;
        // Three hosts come out of this: true takes the offered file, false is offered it and
        // declines, and nullopt leaves openInColumn unset. The offer is recorded before the answer
        // is given, so a declined file is in columnOffers too.
        if (columnAnswer) {
            host.openInColumn = [this, answer = *columnAnswer](const ChatFileDestination& destination) {
                columnOffers.push_back(destination);
                return answer;
            };
        }
        host.showFiles = [this] {
            // Files comes to the front with no sheet left over the window.
            sheetShownAtShowFiles.push_back(aDialogIsShown());
            ++showFilesCalls;
        };
        // A plain label stands in for the transcript, since the view needs just some content
        // widget to wrap. The filesRequest passed here is a starting value, which differs from a
        // later setFilesRequest().
        navigation = new ChatFileLinkNavigation(chatID, new QLabel(QStringLiteral("transcript")), services(), host,
                                                filesRequest);
        stack = new NavigationStack(navigation, &window);
        (new QVBoxLayout(&window))->addWidget(stack);
        window.show();
        // The ASSERT macros return from the function they stand in, which is why show() and tap()
        // must return void. A failure here ends the helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Opens the link through the action placed for the transcript and
    // waits for the open to end.
    void tap(const QUrl& link)
    {
        // The action is looked up from the content widget rather than called on the view directly,
        // so each tap also checks that the view has placed an action there for this chat.
        const std::optional<OpenChatFileAction> action = OpenChatFileAction::around(navigation->content());
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(action->id, chatID);
        action->open(link);
        // open() returns before its result is in. Reading the alert, sheet or stack without this
        // wait could find the state from before the tap.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !navigation->isOpening(); }, patience));
    }

    // Builds the value a test expects, with both paths relative to the temporary folder. The path
    // therefore repeats its root: target("garden", "garden/src", true) is the folder src below the
    // root garden.
    ChatFileTarget target(const QString& root, const QString& path, bool isDirectory = false) const
    {
        return {temp.filePath(root), temp.filePath(path), isDirectory};
    }

    // Members are built in this order and destroyed in reverse, so the font, the environment and
    // the folder are in place before the window exists and outlast it.
    PinnedFont font;
    // Projects keep their state in the library's folders.
    tests::ScopedProjectsEnvironment environment;
    testsupport::TemporaryFolder temp;
    QString chatID;
    std::shared_ptr<duzudevi::ProjectModel> project;
    // The services carry a pointer to this object, so it has to outlive the view.
    RunningChats sessions;
    bool hasProject = true;
    bool outsideReachedOnce = false;
    int scopeCalls = 0;
    QWidget window;
    // These pointers turn null when the widget is deleted from elsewhere, which lets reset() run
    // after a test has already deleted the view itself.
    QPointer<ChatFileLinkNavigation> navigation;
    QPointer<NavigationStack> stack;
    std::vector<ChatFileDestination> columnOffers;
    // One entry for each showFiles call, telling whether a dialog was visible at that moment. A
    // check after the tap could not tell whether the sheet closed before or after the call.
    std::vector<bool> sheetShownAtShowFiles;
    int showFilesCalls = 0;
};

TEST_F(ChatFileLinkNavigationTests, EveryFailureEndsInTheAlertWithItsSentenceAndNothingElse)
{
    // The column would take any file offered, so the empty columnOffers below shows that a refused
    // link is never offered at all.
    show(true);
    // The order matters, because the log checks at the end pick entries 0, 3 and 4 by position.
    // The first three links lead outside the scope by "..", by a sibling whose name merely begins
    // with "garden", and by a symbolic link. The last two carry an empty path and two paths.
    const struct {
        QUrl link;
        const char* message;
    } cases[] = {
        {linkTo("../outside/secret.txt"), "This file is outside the folders this chat can access."},
        {linkTo("../garden-extra/plan.txt"), "This file is outside the folders this chat can access."},
        {linkTo("escape.txt"), "This file is outside the folders this chat can access."},
        {linkTo("gone.txt"), "This file or folder is no longer available. It may have been moved or deleted."},
        {QUrl("tarnwick://file?path="), "This file link is not valid. Ask the agent for a new link."},
        {QUrl("tarnwick://file?path=a&path=b"), "This file link is not valid. Ask the agent for a new link."},
    };
    for (const auto& each : cases) {
        tap(each.link);
        ASSERT_EQ(navigation->errorMessage(), QString::fromUtf8(each.message)) << each.link.toString().toStdString();
        QMessageBox* alert = navigation->alert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->windowTitle(), "Could Not Open File");
        EXPECT_EQ(alert->informativeText(), QString::fromUtf8(each.message));
        // OK is the sole button and has the reject role, so dismissing the alert cannot be taken
        // for accepting anything.
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons().first()->text(), "OK");
        EXPECT_EQ(alert->buttonRole(alert->buttons().first()), QMessageBox::RejectRole);
        EXPECT_EQ(navigation->sheet(), nullptr);
        EXPECT_EQ(stack->depth(), 0);
        EXPECT_TRUE(columnOffers.empty());
        EXPECT_EQ(showFilesCalls, 0);

        QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
        EXPECT_FALSE(navigation->errorMessage().has_value());
        EXPECT_FALSE(alert->isVisible());
        // The click hides the alert, but an object given to deleteLater() lives until its deferred
        // delete event is handled. Sending those events here makes the null check below
        // independent of the event loop's timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(navigation->alert(), nullptr);
    }
    const QList<testsupport::CapturedEvent> refusals = environment.logger->eventsWithAction("open_chat_file");
    // One event for each of the six taps: a refusal that was logged twice or not at all would
    // change the count and shift the positions read below.
    ASSERT_EQ(refusals.size(), 6);
    EXPECT_EQ(refusals[0].field("error"), "file_link_outside_scope");
    EXPECT_EQ(refusals[3].field("error"), "file_link_missing");
    EXPECT_EQ(refusals[4].field("error"), "file_link_malformed");
    for (const testsupport::CapturedEvent& refusal : refusals) {
        EXPECT_EQ(refusal.field("chat_id"), chatID);
        EXPECT_FALSE(refusal.fields.contains("path")) << "the agent's text stays out of the log";
    }
}

TEST_F(ChatFileLinkNavigationTests, AFileTheResolverAcceptedIsRefusedWhenTheChatNoLongerReachesIt)
{
    outsideReachedOnce = true;
    show(true);
    tap(linkTo("../outside/secret.txt"));
    // The first call is the resolution, which still reaches the outside folder and accepts the
    // file. The second is the check before opening, which no longer does. A count of 1 would mean
    // the file was judged on the old scope alone.
    EXPECT_EQ(scopeCalls, 2);
    EXPECT_EQ(navigation->errorMessage(), "This file is outside the folders this chat can access.");
    EXPECT_TRUE(columnOffers.empty());
    EXPECT_EQ(navigation->sheet(), nullptr);
}

TEST_F(ChatFileLinkNavigationTests, TheAlertShowsItsMessageAsPlainText)
{
    show(std::nullopt);
    tap(linkTo("gone.txt"));
    ASSERT_NE(navigation->alert(), nullptr);
    // QMessageBox creates this label itself, so it can be reached just by the object name Qt gives
    // it. With Qt's automatic text format, markup in a message would be rendered instead of shown.
    auto* label = navigation->alert()->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(ChatFileLinkNavigationTests, AFolderComesUpInFilesPushedNeverInAColumnOrASheet)
{
    // A column that takes everything is there on purpose: the empty columnOffers shows that a
    // folder is not even offered to it.
    show(true);
    tap(linkTo("src"));
    EXPECT_EQ(showFilesCalls, 1);
    EXPECT_TRUE(columnOffers.empty());
    EXPECT_EQ(navigation->sheet(), nullptr);
    ASSERT_EQ(stack->depth(), 1);
    auto* page = qobject_cast<ProjectFileLinkDestination*>(stack->topPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->target(), target("garden", "garden/src", true));
    EXPECT_EQ(page->chatID(), chatID);
    EXPECT_EQ(navigation->openedFile(), target("garden", "garden/src", true));

    // A second folder takes the first one's place; going back clears it.
    tap(linkTo("../shared"));
    ASSERT_EQ(stack->depth(), 1);
    // The link names the used folder itself, so root and path are the same here. The depth of 1
    // above shows that the first page was replaced and not covered by a second one.
    EXPECT_EQ(navigation->openedFile(), target("shared", "shared", true));
    stack->pop();
    EXPECT_FALSE(navigation->openedFile().has_value());
}

TEST_F(ChatFileLinkNavigationTests, AFileGoesToTheColumnThatTakesItAndToASheetOtherwise)
{
    // The three hosts of show() in turn. Each round needs a new view, because the column's answer
    // is fixed when the view is built.
    for (const std::optional<bool> answer : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        reset();
        show(answer);
        tap(linkTo("src/main.cpp"));
        const ChatFileTarget file = target("garden", "garden/src/main.cpp");
        if (answer) {
            ASSERT_EQ(columnOffers, (std::vector<ChatFileDestination>{file}));
        }
        // Comparing the optional with true is false for nullopt as well, so the else branch covers
        // both a column that declines and no column at all.
        if (answer == true) {
            EXPECT_EQ(navigation->sheet(), nullptr);
            EXPECT_FALSE(navigation->openedSheet().has_value());
        } else {
            auto* sheet = qobject_cast<ChatFileSheet*>(navigation->sheet());
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
            EXPECT_EQ(sheet->target(), file);
            EXPECT_EQ(sheet->detailView()->fileURL(), file.url);
            EXPECT_TRUE(sheet->detailView()->isSheetRoot());
            EXPECT_EQ(navigation->openedSheet()->id(), "file:" + file.url);
            sheet->close();
        }
        EXPECT_EQ(stack->depth(), 0);
        EXPECT_EQ(showFilesCalls, 0);
        EXPECT_FALSE(navigation->errorMessage().has_value());
    }
}

TEST_F(ChatFileLinkNavigationTests, OnlyTheLastOfTwoQuickTapsOpens)
{
    show(std::nullopt);
    const std::optional<OpenChatFileAction> action = OpenChatFileAction::around(navigation->content());
    ASSERT_TRUE(action);
    // Nothing runs the event loop between the two calls, so the second open starts while the first
    // is still pending. The broken link goes first: if its result were kept, an alert would appear
    // beside the sheet.
    action->open(linkTo("gone.txt"));
    action->open(linkTo("src/main.cpp"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigation->isOpening(); }, patience));
    // Room for the first open's result to arrive, were it not dropped.
    QTest::qWait(50);
    EXPECT_FALSE(navigation->errorMessage().has_value());
    EXPECT_EQ(navigation->alert(), nullptr);
    ASSERT_NE(navigation->sheet(), nullptr);
    EXPECT_EQ(qobject_cast<ChatFileSheet*>(navigation->sheet())->target(), target("garden", "garden/src/main.cpp"));

    // The first round's sheet is closed so that the null check below speaks for the second round.
    // The order is now reversed, and the good file is the one that must be dropped.
    navigation->sheet()->close();
    action->open(linkTo("src/main.cpp"));
    action->open(linkTo("gone.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigation->isOpening(); }, patience));
    QTest::qWait(50);
    EXPECT_EQ(navigation->sheet(), nullptr);
    EXPECT_TRUE(navigation->errorMessage().has_value());
}

TEST_F(ChatFileLinkNavigationTests, AnOpenCutShortByTheViewGoingAwayShowsNothing)
{
    show(std::nullopt);
    const std::optional<OpenChatFileAction> action = OpenChatFileAction::around(navigation->content());
    ASSERT_TRUE(action);
    action->open(linkTo("gone.txt"));
    window.hide();
    // No events are processed between hide() and this check, so hiding the window has to end the
    // open at once. The wait below then gives a late result time to show itself.
    EXPECT_FALSE(navigation->isOpening());
    QTest::qWait(100);
    EXPECT_EQ(navigation->alert(), nullptr);

    window.show();
    action->open(linkTo("src/main.cpp"));
    // The action outlives the view it came from, and the open is still pending when the view is
    // deleted. With navigation now null, the check has to look for a dialog among the
    // application's windows.
    delete navigation.data();
    QTest::qWait(100);
    EXPECT_FALSE(aDialogIsShown());
}

TEST_F(ChatFileLinkNavigationTests, OpenInFilesClosesTheSheetFirstAndThenPushesTheFile)
{
    show(false);
    tap(linkTo("README.md"));
    auto* sheet = qobject_cast<ChatFileSheet*>(navigation->sheet());
    ASSERT_NE(sheet, nullptr);
    OpenInFilesButton* button = sheet->openInFilesButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(sheet->stack()->bar()->isAncestorOf(button));

    QTest::mouseClick(button, Qt::LeftButton);
    // Exactly one call, made when no dialog was visible any more. A vector holding true would mean
    // that Files came forward under an open sheet.
    EXPECT_EQ(sheetShownAtShowFiles, std::vector<bool>{false});
    EXPECT_EQ(navigation->sheet(), nullptr);
    ASSERT_EQ(stack->depth(), 1);
    EXPECT_EQ(navigation->openedFile(), target("garden", "garden/README.md"));

    // Closed any other way, the sheet leaves nothing behind it.
    tap(linkTo("src/main.cpp"));
    sheet = qobject_cast<ChatFileSheet*>(navigation->sheet());
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->detailView()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(navigation->sheet(), nullptr);
    EXPECT_EQ(showFilesCalls, 1);
    // The depth of 1 is the README page pushed earlier. Had closing the sheet pushed main.cpp, the
    // count above would be 2.
    EXPECT_EQ(stack->depth(), 1);
}

TEST_F(ChatFileLinkNavigationTests, OpenInFilesIsOfferedOnlyForAKnownProjectsFoldersAndNotWhileEditing)
{
    const struct {
        bool hasProject;
        const char* path;
        bool offered;
    } cases[] = {
        {true, "README.md", true},
        {true, "../shared/notes.md", true},
        {false, "README.md", false},
        // A hidden scratchpad file is no artifact: it opens as a file of the scratchpad.
        {true, "/scratchpad/.draft.txt", false},
    };
    for (const auto& each : cases) {
        reset();
        hasProject = each.hasProject;
        show(std::nullopt);
        tap(linkTo(QString::fromUtf8(each.path)));
        auto* sheet = qobject_cast<ChatFileSheet*>(navigation->sheet());
        ASSERT_NE(sheet, nullptr) << each.path;
        EXPECT_EQ(sheet->openInFilesButton() != nullptr, each.offered) << each.path;
        if (each.offered) {
            // The signal is emitted by hand, so no real edit is needed. The button is fetched
            // again after each change because it is gone while editing, and an earlier pointer may
            // no longer be valid.
            emit sheet->detailView()->editingChanged(true);
            EXPECT_EQ(sheet->openInFilesButton(), nullptr);
            emit sheet->detailView()->editingChanged(false);
            ASSERT_NE(sheet->openInFilesButton(), nullptr);
            EXPECT_TRUE(sheet->openInFilesButton()->isVisible());
        }
        sheet->close();
    }
}

TEST_F(ChatFileLinkNavigationTests, AFilesRequestIsTakenWhenItChangesAndResetAtOnce)
{
    const ChatFileTarget readme = target("garden", "garden/README.md");
    show(std::nullopt, readme);
    std::vector<std::optional<ChatFileTarget>> reported;
    // Connected after the view is built, so reported holds just what the setFilesRequest() calls
    // below cause.
    QObject::connect(navigation, &ChatFileLinkNavigation::filesRequestChanged,
                     [&](const std::optional<ChatFileTarget>& request) { reported.push_back(request); });
    EXPECT_EQ(stack->depth(), 0);
    EXPECT_EQ(showFilesCalls, 0);

    navigation->setFilesRequest(readme);
    EXPECT_EQ(showFilesCalls, 0) << "the value it started with is no change";

    const ChatFileTarget source = target("garden", "garden/src", true);
    navigation->setFilesRequest(source);
    EXPECT_EQ(showFilesCalls, 1);
    EXPECT_FALSE(navigation->filesRequest().has_value());
    // A single report of nullopt: the view tells its owner that the request was taken, and does
    // not echo the value it was given.
    EXPECT_EQ(reported, (std::vector<std::optional<ChatFileTarget>>{std::nullopt}));
    EXPECT_EQ(navigation->openedFile(), source);

    stack->pop();
    // The same folder counts as a change again because the request was reset to nullopt after the
    // first time. Without that reset, asking twice for one file would do nothing the second time.
    navigation->setFilesRequest(source);
    EXPECT_EQ(showFilesCalls, 2);
    EXPECT_EQ(navigation->openedFile(), source);
    // The request is already empty here, and an empty one has nothing to open.
    navigation->setFilesRequest(std::nullopt);
    EXPECT_EQ(showFilesCalls, 2);
}

TEST_F(ChatFileLinkNavigationTests, AnArtifactGoesToTheColumnThatTakesIt)
{
    show(true);
    tap(linkTo("/scratchpad/report.md"));
    ASSERT_EQ(columnOffers.size(), 1u);
    // A destination holds either a file target or an artifact link. The same link scheme yields
    // the second kind for a visible scratchpad file, whose id is the chat's id, a slash and the
    // path within the scratchpad.
    const auto* link = std::get_if<ArtifactFileLink>(&columnOffers.front());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->item.id(), chatID + "/report.md");
    EXPECT_EQ(link->projectID, "garden");
    EXPECT_EQ(navigation->sheet(), nullptr);
}

TEST_F(ChatFileLinkNavigationTests, AnArtifactOpensInItsProjectsSettingsWithTheArtifactsOneStepBack)
{
    show(false);
    tap(linkTo("/scratchpad/report.md"));
    auto* sheet = qobject_cast<ProjectSettingsSheet*>(navigation->sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->project(), project);
    EXPECT_FALSE(sheet->canAskAgent());
    const std::vector<ProjectSettingsDestination> path = sheet->path();
    // The path has the artifacts list first and the artifact on top, so going back from the
    // artifact lands on the list.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_TRUE(path[0].isArtifacts());
    ASSERT_NE(path[1].artifactItem(), nullptr);
    EXPECT_EQ(path[1].artifactItem()->id(), chatID + "/report.md");
    EXPECT_EQ(navigation->openedSheet()->id(), "artifact:" + chatID + "/report.md");

    // Closed, it opens nothing in Files.
    sheet->close();
    EXPECT_EQ(navigation->sheet(), nullptr);
    EXPECT_EQ(showFilesCalls, 0);
    EXPECT_EQ(stack->depth(), 0);
}

TEST_F(ChatFileLinkNavigationTests, AnArtifactWithoutAKnownProjectOpensInTheSheetOfEveryChatsArtifacts)
{
    // Set before show(), so both project lookups return null from the start and there are no
    // project settings to open the artifact in.
    hasProject = false;
    show(std::nullopt);
    tap(linkTo("/scratchpad/report.md"));
    auto* sheet = qobject_cast<ArtifactsSheet*>(navigation->sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(sheet->artifactsView()->openedItem().has_value());
    EXPECT_EQ(sheet->artifactsView()->openedItem()->id(), chatID + "/report.md");
}

TEST(ChatFileLinkNavigationOpenedSheet, IdentityNamesTheFileOrTheArtifact)
{
    const ChatFileLinkNavigation::OpenedSheet file{ChatFileTarget{"/p", "/p/a.txt", false}};
    // The id is built from the file's own path and leaves out its root "/p". The prefixes "file:"
    // and "artifact:" keep the two kinds apart even where their paths are equal.
    EXPECT_EQ(file.id(), "file:/p/a.txt");
    ArtifactItem item;
    item.chatID = QStringLiteral("chat-1");
    item.path = QStringLiteral("out/report.md");
    const ChatFileLinkNavigation::OpenedSheet artifact{ArtifactFileLink{item, QStringLiteral("garden")}};
    EXPECT_EQ(artifact.id(), "artifact:chat-1/out/report.md");
}

} // namespace
} // namespace vosk::chat_file_link_navigation_tests
