#include "AddProjectFixture.h"

#include "Core/Projects/NewProjectsFolder.h"
#include "Screens/Projects/CloneRepositoryView.h"
#include "Screens/Projects/FailureLine.h"
#include "Screens/Projects/NewProjectLocationSection.h"
#include "Screens/Projects/PageActionButton.h"
#include "Screens/Projects/SectionFooter.h"
#include "Support/GitHostFixture.h"
#include "Views/Controls/ProminentButton.h"

#include "GitCommandLine.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "InMemoryKeychainBackend.h"
#include "Keychain/KeychainManager.h"
#include "Projects/ProjectModel.h"
#include "Settings/UserDefaults.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace vosk::testing {
namespace {

class CloneRepositoryViewTest : public WithGitHost<AddProjectFixture> {
protected:
    CloneRepositoryView* makePage()
    {
        auto* page = new CloneRepositoryView(projects.get(), picker);
        show(page);
        return page;
    }
};

} // namespace

class CloneRepositoryViewTexts : public AddProjectFixture {};

TEST_F(CloneRepositoryViewTexts, TheFooterNamesTheProjectOrSaysWhatAddressItWants)
{
    const QString folder = environment.temp.makeFolder(QStringLiteral("Code"));
    environment.temp.makeFolder(QStringLiteral("Code/Tool"));
    struct Case {
        QString input;
        bool hasAccount;
        QString footer;
    };
    const Case cases[] = {
        {"", false, "Public repositories need no sign-in. For private GitHub repositories, sign in with GitHub first."},
        {"", true, "Private GitHub repositories use your GitHub sign-in."},
        {"git@github.com:owner/repo.git", false, "Paste an HTTPS URL. Public repositories need no sign-in."},
        {"ssh://git@example.com/owner/repo", true, "Paste an HTTPS URL. Public repositories need no sign-in."},
        {"https://github.com/owner/lathe.git", false, "Clones into a project named \u201Clathe\u201D with its full history."},
        {"owner/lathe", false, "Clones into a project named \u201Clathe\u201D with its full history."},
        {"https://example.com/owner/tool", false, "Clones into a project named \u201Ctool 2\u201D with its full history."},
        {"https://ada:secret@example.com/owner/tool.git", false,
            "That does not look like a repository URL. Paste an HTTPS URL such as https://github.com/owner/repo."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.input.toStdString());
        EXPECT_EQ(CloneRepositoryView::footerText(test.input, folder, test.hasAccount), test.footer);
    }
}

TEST_F(CloneRepositoryViewTexts, TheEmptyFieldsFooterFollowsASignInMadeElsewhere)
{
    const auto keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    const auto previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
    duzudevi::GitHubAuth::signOut();
    auto* page = new CloneRepositoryView(projects.get(), picker);
    show(page);
    const QString signedOut
        = QStringLiteral("Public repositories need no sign-in. For private GitHub repositories, sign in with GitHub first.");
    EXPECT_EQ(page->footer()->text(), signedOut);

    duzudevi::GitHubAuth::rememberSignIn(
        QStringLiteral("gho_token"), {.id = 7, .login = QStringLiteral("octo"), .name = std::nullopt});
    EXPECT_TRUE(waitUntil([&] {
        return page->footer()->text() == QStringLiteral("Private GitHub repositories use your GitHub sign-in.");
    }));
    duzudevi::GitHubAuth::signOut();
    EXPECT_TRUE(waitUntil([&] { return page->footer()->text() == signedOut; }));
    delete page;
    duzudevi::KeychainManager::shared().setBackend(previousKeychain);
}

TEST_F(CloneRepositoryViewTest, AClonePromisesAFreeNameKeepsTheWholeHistoryAndRemembersTheFolder)
{
    const QString code = environment.temp.makeFolder(QStringLiteral("Code"));
    environment.temp.makeFolder(QStringLiteral("Code/TOOL"));
    CloneRepositoryView* page = makePage();
    QTest::keyClicks(page->addressField(), toolAddress());
    EXPECT_FALSE(page->cloneButton()->button()->isEnabled()) << "no folder chosen yet";
    QTest::mouseClick(page->locationSection()->chooseButton(), Qt::LeftButton);
    picker->answer({code});
    EXPECT_EQ(page->footer()->text(), QStringLiteral("Clones into a project named \u201Ctool 2\u201D with its full history."))
        << "the footer follows the folder at once";
    ASSERT_TRUE(page->cloneButton()->button()->isEnabled());

    QSignalSpy made(page, &AddProjectPage::projectMade);
    QTest::mouseClick(page->cloneButton()->button(), Qt::LeftButton);
    EXPECT_TRUE(page->isBusy());
    EXPECT_EQ(page->cloneButton()->button()->accessibleName(), QStringLiteral("Cloning"));
    EXPECT_FALSE(page->addressField()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));

    ASSERT_EQ(made.count(), 1) << page->failureLine()->message().toStdString();
    const QString clone = code + QStringLiteral("/tool 2");
    EXPECT_EQ(made.at(0).at(0).value<std::shared_ptr<duzudevi::ProjectModel>>()->path(), clone);
    EXPECT_EQ(testsupport::gitOutput({"-C", clone, "log", "--format=%s", "main"}).trimmed().split(u'\n').size(), 1);
    EXPECT_EQ(testsupport::gitOutput({"-C", clone, "show", "HEAD:README.md"}), QStringLiteral("served over https\n"));
    EXPECT_EQ(duzudevi::UserDefaults::shared()->string(NewProjectsFolder::pathKey), code)
        << "the next project starts in the same folder";
    const auto created = events(QStringLiteral("project_created"));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].properties.value("method").toString(), QStringLiteral("clone"));
    EXPECT_EQ(created[0].properties.value("requested_by").toString(), QStringLiteral("user"));
    EXPECT_EQ(events(QStringLiteral("repository_clone_succeeded")).size(), 1);
}

TEST_F(CloneRepositoryViewTest, AFailedCloneShowsTheIntakesSentenceAndKeepsTheAddressForAnotherTry)
{
    const QString code = rememberedFolder(QStringLiteral("Code"));
    server->answerWithStatus(QStringLiteral("/private.git"), 401);
    CloneRepositoryView* page = makePage();
    const QString address = server->url(QStringLiteral("/private.git")).toString();
    page->addressField()->setText(address);
    QTest::keyClick(page->addressField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));

    // The fake host is not GitHub, whose sign-in is the only one there is.
    EXPECT_EQ(page->failureLine()->message(),
        address + QStringLiteral(" asked for credentials. Only GitHub, over HTTPS, can be signed in to."));
    EXPECT_TRUE(page->failureLine()->isVisible());
    EXPECT_EQ(page->addressField()->text(), address);
    EXPECT_TRUE(page->addressField()->isEnabled());
    EXPECT_TRUE(page->cloneButton()->button()->isEnabled());
    EXPECT_EQ(QDir(code).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "nothing is left behind";
    EXPECT_EQ(events(QStringLiteral("repository_clone_failed")).size(), 1);

    page->addressField()->setText(toolAddress());
    EXPECT_FALSE(page->failureLine()->isHidden()) << "editing the address keeps the failure up";
    page->clone();
    EXPECT_TRUE(page->failureLine()->isHidden()) << "a new clone clears it";
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
}

TEST_F(CloneRepositoryViewTest, AFolderOfTheAppsOwnDataIsRefusedWithTheIntakesSentence)
{
    const QString appFolder = environment.temp.filePath(QStringLiteral("app"));
    NewProjectsFolder::rememberNewProjectsFolder(appFolder);
    CloneRepositoryView* page = makePage();
    ASSERT_EQ(page->locationSection()->location(), appFolder);
    page->addressField()->setText(toolAddress());
    page->clone();
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_TRUE(page->failureLine()->message().contains(QStringLiteral("can't be a project: it holds your other "
                                                                       "folders or the app's own data")))
        << page->failureLine()->message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(appFolder + QStringLiteral("/tool")));
    EXPECT_TRUE(events(QStringLiteral("repository_clone_started")).isEmpty()) << "refused before any git work";
}

TEST_F(CloneRepositoryViewTest, PasteIsOfferedOnlyForAnEmptyFieldWhileTheClipboardHoldsText)
{
    QGuiApplication::clipboard()->setText(toolAddress());
    CloneRepositoryView* page = makePage();
    EXPECT_FALSE(page->pasteButton()->isHidden());
    QTest::mouseClick(page->pasteButton(), Qt::LeftButton);
    EXPECT_EQ(page->addressField()->text(), toolAddress());
    EXPECT_TRUE(page->pasteButton()->isHidden());
    page->addressField()->clear();
    EXPECT_FALSE(page->pasteButton()->isHidden());
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(page->pasteButton()->isHidden());
}

} // namespace vosk::testing
