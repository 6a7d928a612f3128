#include "Core/ProjectTools/RepositoryCloning.h"
#include "Core/ProjectTools/ProjectTools.h"

#include "Git/GitError.h"
#include "Core/Projects/ProjectClones.h"

#include "Core/ProjectTools/ProjectToolsFixture.h"

#include "Support/GitHostFixture.h"
#include "FakeSignInWaiting.h"
#include "GitCommandLine.h"

#include <QFile>
#include <QFileInfo>

namespace vosk::testing {
namespace {

using duzudevi::Json;
using Target = AccessRequestTarget;

PackToolOutcome clonedText(const QString& message)
{
    return PackToolOutcome::plain(true, message);
}

PackToolOutcome notClonedText(const QString& message)
{
    return PackToolOutcome::failure(message);
}

Target cloneQuestion(const QString& key, const QString& display, bool isGitHub, CloneDestination destination)
{
    return {Target::Repository{key, display, isGitHub, std::move(destination)}};
}

QString declinedText(const QString& what)
{
    return QStringLiteral("The user did not allow ") + what
        + QStringLiteral(". That stands until they write again: do not ask again before, and carry on without it or "
                         "tell them what it was for.");
}

// A first attempt that fails as the git layer fails a private GitHub
// repository while the app is not signed in.
QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> failingForWantOfSignIn()
{
    throw duzudevi::GitError::signInRequired();
    co_return std::shared_ptr<duzudevi::ProjectModel>();
}

class RepositoryCloningTests : public ProjectToolsFixture {
protected:
    std::shared_ptr<Call> clone(const QString& chatID, Json input, ProjectTools::CloneServices services = {})
    {
        services.handOffWait = handOffWait();
        return start(ProjectTools::cloneRepository(std::move(input), chatID, duzudevi::CancellationToken(),
                                                   std::move(services)));
    }
    // The call of one that asks nothing.
    PackToolOutcome refusal(const QString& chatID, Json input) { return outcomeOf(clone(chatID, std::move(input))); }
    // Allows the chat's clone question; the call's outcome.
    PackToolOutcome allowed(const QString& chatID, const std::shared_ptr<Call>& call)
    {
        EXPECT_TRUE(questionOf(chatID, call));
        requests->answer(chatID, true);
        return outcomeOf(call);
    }
    qsizetype questionsShown() { return analytics.client().events(QStringLiteral("access_request_shown")).size(); }
};

// Clones from the loopback git host over HTTPS; skipped where it cannot run.
class RepositoryCloningOverHttps : public WithGitHost<RepositoryCloningTests> {
protected:
    static QString filesOf(const QString& folder)
    {
        return QStringLiteral("\n\nIts files:\n") + ProjectTools::fileTreeText(folder) + ProjectTools::anchorText(folder);
    }
    static QByteArray readmeIn(const QString& folder)
    {
        QFile readme(folder + QStringLiteral("/README.md"));
        return readme.open(QIODevice::ReadOnly) ? readme.readAll() : QByteArray();
    }
};

TEST_F(RepositoryCloningTests, TheChecksRunInOrderAndNothingIsAsked)
{
    const QString file = environment.temp.writeFile(QStringLiteral("notes.txt"), "notes");
    const QString appData = environment.temp.filePath(QStringLiteral("app/ZRMeta"));
    const QString urlRequired = QStringLiteral("url is required: an HTTPS URL, or owner/repo for GitHub.");
    const QString ssh = QStringLiteral("SSH URLs need a key the app does not have yet. Use the HTTPS URL instead.");
    const QString invalid = QStringLiteral("That does not look like a repository URL. Paste an HTTPS URL such as "
                                           "https://github.com/owner/repo.");
    const QString briefRequired = QStringLiteral(
        "brief is required with placement separate: what the new chat is to do, written as the user's request.");
    const QString notAProject = QStringLiteral("\u201D can't be a project: it holds your other folders or the app's "
                                               "own data. Choose a folder of your own.");
    const struct {
        QString chat;
        Json input;
        QString text;
    } cases[] = {
        {looseChat, Json::object(), urlRequired},
        {looseChat, {{"url", " \n"}}, urlRequired},
        {looseChat, {{"url", "git@github.com:acme/tool.git"}}, ssh},
        {looseChat, {{"url", "ssh://git@example.com/acme/tool.git"}}, ssh},
        {looseChat, {{"url", "ftp://example.com/acme/tool.git"}}, invalid},
        {looseChat, {{"url", "https://ada:secret@example.com/acme/tool.git"}}, invalid},
        {looseChat, {{"url", "http://example.com/acme/tool.git"}}, invalid},
        {gardenChat, {{"url", "acme/tool"}},
         QStringLiteral("This chat is in Garden: pass placement, in_this_project when it belongs to Garden's work, or "
                        "separate when it is unrelated (then with brief, for the new chat that takes it over).")},
        {gardenChat, {{"url", "acme/tool"}, {"placement", "beside"}},
         QStringLiteral("placement must be one of: in_this_project, separate.")},
        // Before the folder: no new-projects folder is remembered, and none is asked for.
        {gardenChat, {{"url", "acme/tool"}, {"placement", "separate"}}, briefRequired},
        {gardenChat, {{"url", "acme/tool"}, {"placement", "separate"}, {"path", file}}, briefRequired},
        // A chat in no project reads no placement.
        {looseChat, {{"url", "acme/tool"}, {"placement", "separate"}, {"path", file}},
         file + QStringLiteral(" is a file: path is the folder the new project goes in.")},
        {looseChat, {{"url", "acme/tool"}, {"path", appData}},
         QStringLiteral("\u201C") + appData + QStringLiteral("/tool") + notAProject},
        {looseChat, {{"url", "acme/tool"}, {"name", "Lathe"}, {"path", appData}},
         QStringLiteral("\u201C") + appData + QStringLiteral("/Lathe") + notAProject},
    };
    for (const auto& [chat, input, text] : cases) {
        SCOPED_TRACE(input.dump());
        EXPECT_OUTCOME(refusal(chat, input), notClonedText(text));
    }
    EXPECT_EQ(questionsShown(), 0);
}

// The folder's name, given or taken from the address, holds no control
// character and fits the file system's 255 bytes, or the call ends before
// anything is asked or made.
TEST_F(RepositoryCloningTests, AFolderNameWithAControlCharacterOrTooLongIsRefusedBeforeAnything)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    const QString control = QStringLiteral("The name holds a control character (such as a line break, a tab or a NUL "
                                           "byte), which a folder name cannot: choose a name without one.");
    const QString tooLong = QStringLiteral("The name is too long for a folder: a folder name is at most 255 bytes in "
                                           "UTF-8. Choose a shorter name.");
    const struct {
        QString chat;
        Json input;
        QString text;
    } cases[] = {
        {looseChat, {{"url", "acme/tool"}, {"name", std::string("Lathe\0x", 7)}}, control},
        {looseChat, {{"url", "acme/tool"}, {"name", "Lathe\nTwo"}}, control},
        {looseChat, {{"url", "acme/tool"}, {"name", "Lathe\u009b"}}, control},
        {gardenChat, {{"url", "acme/tool"}, {"name", "Lathe\x7f"}, {"placement", "in_this_project"}}, control},
        {looseChat, {{"url", "https://example.com/acme/to%00ol.git"}}, control},
        {looseChat, {{"url", "https://example.com/acme/to%0Aol.git"}}, control},
        {looseChat, {{"url", "acme/tool"}, {"name", std::string(256, 'a')}}, tooLong},
        {gardenChat, {{"url", "acme/tool"}, {"name", std::string(256, 'a')}, {"placement", "in_this_project"}}, tooLong},
        {looseChat, {{"url", "https://example.com/acme/" + std::string(256, 't') + ".git"}}, tooLong},
    };
    for (const auto& [chat, input, text] : cases) {
        SCOPED_TRACE(::testing::PrintToString(input.dump()));
        EXPECT_OUTCOME(refusal(chat, input), notClonedText(text));
    }
    EXPECT_EQ(questionsShown(), 0);
    EXPECT_TRUE(entriesOf(code).isEmpty());
    EXPECT_TRUE(entriesOf(*garden()->url()).isEmpty());
}

TEST_F(RepositoryCloningTests, NothingIsClonedIntoAProjectThatIsARepository)
{
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), *garden()->url()});
    EXPECT_OUTCOME(refusal(gardenChat, {{"url", "acme/tool"}, {"placement", "in_this_project"}}),
              notClonedText(QStringLiteral("Garden's folder is a git repository, or part of one, and on this computer "
                                           "it is the user's own: nothing is made or cloned inside it, and it is "
                                           "never restructured. Use placement separate (with path when the user "
                                           "named a place), then use_project from here if this work needs both.")));
    EXPECT_EQ(questionsShown(), 0);
}

TEST_F(RepositoryCloningTests, ARefusedCloneIsToldAroundItsAddressAndStandsUntilThePersonWrites)
{
    const QString place = environment.temp.filePath(QStringLiteral("clones/new"));
    std::shared_ptr<Call> call = clone(looseChat, {{"url", "acme/tool"}, {"path", place}});
    std::optional<AccessRequest> question = questionOf(looseChat, call);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->target, cloneQuestion(QStringLiteral("https://github.com/acme/tool"), QStringLiteral("acme/tool"),
                                              true, {CloneDestination::NewProject{place}}));
    requests->answer(looseChat, false);
    EXPECT_OUTCOME(outcomeOf(call), notClonedText(declinedText(QStringLiteral("cloning acme/tool"))));
    EXPECT_FALSE(requests->request(looseChat));

    // Another spelling of the same repository is the same question.
    EXPECT_OUTCOME(refusal(looseChat, {{"url", "https://GitHub.com/acme/tool.git/"}, {"path", place}}),
              notClonedText(QStringLiteral("The user already turned down cloning acme/tool in this chat, and that "
                                           "stands until they write again. Do not ask again; carry on without it.")));
    EXPECT_EQ(questionsShown(), 1);

    requests->forgetDeclinedTargets(looseChat);
    call = clone(looseChat, {{"url", "acme/tool"}, {"path", place}});
    ASSERT_TRUE(questionOf(looseChat, call));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sleeps.sleeps().empty() && !sleeps.isCancelled(sleeps.sleeps().size() - 1); }));
    sleeps.runOut(sleeps.sleeps().size() - 1);
    EXPECT_OUTCOME(outcomeOf(call), notClonedText(QStringLiteral("The user did not answer within ten minutes, so nothing was "
                                                            "done about cloning acme/tool. Ask again only if the user "
                                                            "wants it.")));
    EXPECT_FALSE(QFileInfo::exists(place)) << "the place is made only after Allow";
}

TEST_F(RepositoryCloningTests, TheQuestionNamesWhereTheCloneGoesAndShowsPlainHttp)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    const QString key = QStringLiteral("https://github.com/acme/tool");
    const struct {
        QString chat;
        Json input;
        Target question;
    } cases[] = {
        {gardenChat, {{"url", "acme/tool"}, {"placement", "separate"}, {"brief", "Fix it."}},
         cloneQuestion(key, QStringLiteral("acme/tool"), true, {CloneDestination::SeparateProject{code}})},
        {runningChat(garden()->id()), {{"url", "acme/tool"}, {"placement", "in_this_project"}},
         cloneQuestion(key, QStringLiteral("acme/tool"), true, {CloneDestination::IntoProject{false}})},
        {looseChat, {{"url", "http://127.0.0.1:9/owner/repo.git"}},
         cloneQuestion(QStringLiteral("https://127.0.0.1/owner/repo"), QStringLiteral("http://127.0.0.1:9/owner/repo"),
                       false, {CloneDestination::NewProject{code}})},
    };
    for (const auto& [chat, input, target] : cases) {
        SCOPED_TRACE(input.dump());
        const std::shared_ptr<Call> call = clone(chat, input);
        const std::optional<AccessRequest> question = questionOf(chat, call);
        ASSERT_TRUE(question);
        EXPECT_EQ(question->target, target);
        requests->answer(chat, false);
        EXPECT_OUTCOME(outcomeOf(call),
                  notClonedText(declinedText(QStringLiteral("cloning ") + std::get<Target::Repository>(target.value).display)));
    }
    EXPECT_TRUE(entriesOf(code).isEmpty());
}

TEST_F(RepositoryCloningTests, APlaceThatCannotBeMadeEndsTheCallAfterAllowAndClearsItsRequest)
{
    environment.temp.writeFile(QStringLiteral("clones/blocker"), "in the way");
    const QString place = environment.temp.filePath(QStringLiteral("clones/blocker/new"));
    const std::shared_ptr<Call> call = clone(looseChat, {{"url", "acme/tool"}, {"path", place}});
    EXPECT_OUTCOME(allowed(looseChat, call), notClonedText(place + QStringLiteral(" could not be made: Not a directory")));
    EXPECT_FALSE(requests->request(looseChat));
}

TEST_F(RepositoryCloningOverHttps, AChatInNoProjectMovesIntoTheCloneAndATakenNameIsNumbered)
{
    const QString place = environment.temp.filePath(QStringLiteral("clones/new"));
    std::shared_ptr<Call> call = clone(looseChat, {{"url", toolAddress()}, {"path", place}, {"placement", "separate"}});
    const std::optional<AccessRequest> question = questionOf(looseChat, call);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->target, cloneQuestion(QStringLiteral("https://localhost/tool"), QStringLiteral("localhost/tool"),
                                              false, {CloneDestination::NewProject{place}}));
    EXPECT_FALSE(QFileInfo::exists(place)) << "nothing is made before Allow";
    requests->answer(looseChat, true);
    const PackToolOutcome outcome = outcomeOf(call);
    const std::shared_ptr<duzudevi::ProjectModel> tool = projects->projectNamed(QStringLiteral("tool"));
    ASSERT_TRUE(tool);
    const QString folder = place + QStringLiteral("/tool");
    EXPECT_OUTCOME(outcome, clonedText(QStringLiteral("Cloned localhost/tool into a new project, tool. This chat is now in "
                                                 "tool: from your next round its folder, ")
                                  + folder + QStringLiteral(", is the project root, where relative paths start.")
                                  + filesOf(folder)));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("README.md")));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("served over https"))) << "the README is an anchor file";
    EXPECT_EQ(projectOfChat(looseChat), tool->id());
    EXPECT_FALSE(requests->request(looseChat)) << "the working request is cleared";

    const QString second = runningChat(std::nullopt);
    call = clone(second, {{"url", toolAddress()}, {"path", place}});
    const PackToolOutcome numbered = allowed(second, call);
    const std::shared_ptr<duzudevi::ProjectModel> toolTwo = projects->projectNamed(QStringLiteral("tool 2"));
    ASSERT_TRUE(toolTwo) << qPrintable(numbered.message);
    EXPECT_TRUE(numbered.message.startsWith(QStringLiteral("Cloned localhost/tool into a new project, tool 2. ")));
    EXPECT_EQ(readmeIn(place + QStringLiteral("/tool 2")), QByteArray("served over https\n"));
    EXPECT_EQ(projectOfChat(second), toolTwo->id());
}

TEST_F(RepositoryCloningOverHttps, InThisProjectTheCloneBecomesOneOfItsRepositories)
{
    const std::shared_ptr<Call> call =
        clone(gardenChat, {{"url", toolAddress()}, {"placement", "in_this_project"}, {"name", "Lathe"}});
    const std::optional<AccessRequest> question = questionOf(gardenChat, call);
    ASSERT_TRUE(question);
    EXPECT_EQ(std::get<Target::Repository>(question->target.value).destination,
              (CloneDestination{CloneDestination::IntoProject{false}}));
    requests->answer(gardenChat, true);
    const PackToolOutcome outcome = outcomeOf(call);
    const QString folder = *garden()->url() + QStringLiteral("/Lathe");
    EXPECT_OUTCOME(outcome,
              clonedText(QStringLiteral("Cloned localhost/tool inside Garden, as Lathe. From your next round it is the "
                                        "repository Lathe in the project root: its paths start with Lathe/, and git "
                                        "tools take repository Lathe.")
                         + filesOf(folder)));
    EXPECT_EQ(readmeIn(folder), QByteArray("served over https\n"));
    EXPECT_EQ(garden()->layout().repositories(), QStringList{QStringLiteral("Lathe")});
    EXPECT_EQ(projectOfChat(gardenChat), garden()->id());
    EXPECT_FALSE(requests->request(gardenChat));
}

TEST_F(RepositoryCloningOverHttps, SeparateHandsTheCloneToANewChatThere)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    environment.temp.makeFolder(QStringLiteral("code/tool"));
    refuseNewTurnsOf(gardenChat);
    const std::shared_ptr<Call> call =
        clone(gardenChat, {{"url", toolAddress()}, {"placement", "separate"}, {"brief", "Fix the README."}});
    const std::optional<AccessRequest> question = questionOf(gardenChat, call);
    ASSERT_TRUE(question);
    EXPECT_EQ(std::get<Target::Repository>(question->target.value).destination,
              (CloneDestination{CloneDestination::SeparateProject{code}}));
    requests->answer(gardenChat, true);
    const PackToolOutcome outcome = outcomeOf(call);
    const std::shared_ptr<duzudevi::ProjectModel> tool = projects->projectNamed(QStringLiteral("tool 2"));
    ASSERT_TRUE(tool) << qPrintable(outcome.message);
    EXPECT_OUTCOME(outcome, clonedText(QStringLiteral("Cloned localhost/tool into a project of its own, tool 2. It is not "
                                                 "part of this chat's project. A new chat in tool 2 has your brief "
                                                 "ready, but could not start right now; it starts when the user opens "
                                                 "it and sends it. Stop here: tell the user the work continues in tool "
                                                 "2; a row that opens that chat appears under your reply.")));
    const std::vector<duzudevi::ChatThread> chats = chatsIn(tool->id());
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(ChatSessionStore::shared().viewModel(chats.front().id)->draft().text(), QStringLiteral("Fix the README."));
    EXPECT_EQ(projectOfChat(gardenChat), garden()->id());
    EXPECT_FALSE(requests->request(gardenChat));
}

TEST_F(RepositoryCloningOverHttps, AFailedCloneIsToldWithItsReasonAndClearsItsRequest)
{
    const QString place = environment.temp.filePath(QStringLiteral("clones"));
    const std::shared_ptr<Call> call =
        clone(looseChat, {{"url", server->url(QStringLiteral("/gone.git")).toString()}, {"path", place}});
    EXPECT_OUTCOME(allowed(looseChat, call),
              notClonedText(QStringLiteral("The repository could not be cloned: No repository was found at that URL.")));
    EXPECT_FALSE(requests->request(looseChat));
    EXPECT_TRUE(entriesOf(place).isEmpty());
    EXPECT_EQ(projectOfChat(looseChat), std::nullopt);
}

TEST_F(RepositoryCloningOverHttps, ACloneThatNeedsGitHubSignInWaitsForItAndSaysWhenItDidNotCome)
{
    const QString place = environment.temp.filePath(QStringLiteral("clones"));
    auto attempts = std::make_shared<int>(0);
    ProjectTools::CloneServices services;
    services.cloneNewProject = [attempts](QString address, std::optional<QString> name, std::optional<QString> parent,
                                          bool requestedByAgent, QPointer<duzudevi::ProjectsManager> projects) {
        if ((*attempts)++ == 0)
            return failingForWantOfSignIn();
        return ProjectIntake::cloneRepository(address, name, parent, requestedByAgent, projects);
    };

    {
        signintesting::InstalledSignIn signIn;
        const std::shared_ptr<Call> call = clone(looseChat, {{"url", toolAddress()}, {"path", place}}, services);
        const PackToolOutcome outcome = allowed(looseChat, call);
        EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Cloned localhost/tool into a new project, tool. ")))
            << qPrintable(outcome.message);
        EXPECT_EQ(*attempts, 2) << "once more after the sign-in";
        EXPECT_EQ(signIn.waiting->waitedSince.size(), 1u);
    }

    *attempts = 0;
    signintesting::InstalledSignIn signIn;
    signIn.waiting->ending = duzudevi::SignInWait::dismissed;
    const QString other = runningChat(std::nullopt);
    const std::shared_ptr<Call> call = clone(other, {{"url", toolAddress()}, {"path", place}}, services);
    EXPECT_OUTCOME(allowed(other, call),
              notClonedText(QStringLiteral("The repository could not be cloned: ")
                            + duzudevi::GitError::signInRequired().message()
                            + QStringLiteral(" The user was asked to sign in to GitHub and closed the request instead. "
                                             "Tell them it needs GitHub sign-in, and do not try again unless they "
                                             "ask.")));
    EXPECT_EQ(*attempts, 1);
    EXPECT_FALSE(requests->request(other));
    EXPECT_EQ(entriesOf(place), QStringList{QStringLiteral("tool")}) << "only the first clone was made";
}

} // namespace
} // namespace vosk::testing
