/*
 * Runs create_project against folders in a temporary place and checks the returned text together
 * with what is left on disk, in chats, in projects and in analytics. A test that expects a
 * question starts the call with create, reads the question with questionOf, answers it through
 * requests and only then takes the result with outcomeOf. A call expected to ask nothing goes
 * through created, which does both ends at once. Calling rememberedFolder first settles where new
 * projects go, so the call needs no folder question. Expected messages are put together from the
 * text helpers at the top, and the last test checks the wording functions without a fixture.
 */
#include "Core/ProjectTools/ProjectCreation.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/ProjectTools/ProjectTools.h"

#include "Core/ToolCalls/ToolCallThreads.h"
#include "Conversation/ConversationEntry.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Core/ProjectTools/ProjectToolsFixture.h"

#include "GitCommandLine.h"

#include <QFile>
#include <QFileInfo>

namespace vosk::testing {
namespace {

using duzudevi::Json;
using Target = AccessRequestTarget;

// The expected side of a comparison: success with exactly this text. EXPECT_OUTCOME then compares
// it with what the tool returned, so a changed word or space in the tool's message fails the test.
PackToolOutcome createdText(const QString& message)
{
    return PackToolOutcome::plain(true, message);
}

PackToolOutcome refusedText(const QString& message)
{
    return PackToolOutcome::failure(message);
}

// Follows the sentence that names what was made, so it begins without a space and the sentence
// before it must end in one. The folder is given in full, because relative paths start there from
// the next round on.
QString movedInText(const QString& name, const QString& folder)
{
    return QStringLiteral("This chat is now in ") + name + QStringLiteral(": from your next round its folder, ") + folder
        + QStringLiteral(", is the project root, where relative paths start.");
}

// One wording serves a project folder that is itself a repository and one that lies inside a
// larger repository. The project's name is the only part that varies.
QString insideGuardText(const QString& projectName)
{
    return projectName
        + QStringLiteral("'s folder is a git repository, or part of one, and on this computer it is the user's own: "
                         "nothing is made or cloned inside it, and it is never restructured. Use placement separate "
                         "(with path when the user named a place), then use_project from here if this work needs "
                         "both.");
}

// Begins with a space because it is added straight after a finished sentence, both when a chat
// moves into a game project and when a game repository is made inside a project.
const QString gameNote = QStringLiteral(" It has no files yet: create_game is offered from your next round, to set it "
                                        "up with Phaser for a 2D game or Three.js for a 3D one.");
// Brings its own blank line, so it can follow the folder sentence, the game note or a file tree
// without a separator from the caller. It stands for a roadmap with no entries yet.
const QString firstRoadmap = QStringLiteral("\n\nThe project's roadmap, which is now on:\nRoadmap:\nnone yet. This is the "
                                            "first request in this project.");
// Comes last, after the roadmap, and is left out when the chat's last prompt carries details. The
// game test covers both cases.
const QString shortBrief =
    QStringLiteral(" It is a short brief: build the whole request first, then plan the roadmap of what comes next.");

// Adds to the shared fixture the ways of driving this one tool: start it and leave it waiting, run
// it to its end, count the questions shown, or let a question expire.
class ProjectCreationTests : public ProjectToolsFixture {
protected:
    // Returns while the tool may still be waiting for the person, which lets a test look at the
    // question and answer it. The input is taken by value and moved on, so a test can pass the
    // same Json to several calls.
    std::shared_ptr<Call> create(const QString& chatID, Json input)
    {
        return start(
            ProjectTools::createProject(std::move(input), chatID, duzudevi::CancellationToken(), handOffWait()));
    }
    // A call that asks the person nothing.
    PackToolOutcome created(const QString& chatID, Json input) { return outcomeOf(create(chatID, std::move(input))); }
    // Counts the analytics events for shown questions, so the number grows over a test and does
    // not drop when a question is answered. Compare with an earlier count when questions came
    // before.
    qsizetype questionsShown() { return analytics.client().events(QStringLiteral("access_request_shown")).size(); }
    // Plays the question's time limit by hand, so no test waits ten minutes. Call it after
    // questionOf has seen the question.
    void letQuestionTimeOut()
    {
        // The newest sleep is taken to be the question's. Emptiness is checked first, since size()
        // - 1 on an empty list would wrap round to a huge index, and a cancelled sleep belongs to
        // a wait that is already over.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !sleeps.sleeps().empty() && !sleeps.isCancelled(sleeps.sleeps().size() - 1); }));
        // Only the newest sleep is ended; earlier ones, from questions already answered, are left
        // as they are.
        sleeps.runOut(sleeps.sleeps().size() - 1);
    }
};

TEST_F(ProjectCreationTests, TheArgumentsAreCheckedInOrderBeforeAnythingIsAskedOrMade)
{
    // With a folder remembered, a call that slipped past its checks would create something here
    // without asking, and the empty listing at the end would catch it.
    const QString code = rememberedFolder(QStringLiteral("code"));
    const QString nameRequired = QStringLiteral("name is required: what the user would call it.");
    const QString templates = QStringLiteral("template must be one of: ios_app, game.");
    const QString placementRequired =
        QStringLiteral("This chat is in Garden: pass placement, in_this_project when it belongs to Garden's work, or "
                       "separate when it is unrelated (then with brief, for the new chat that takes it over).");
    // Several cases hold two faults to pin the order. The third has a number for a name and a bad
    // template and gets the name text; the fifth has a bad template and no placement and gets the
    // template text. "Game" is refused, so case matters, while " game " passes the template check
    // and fails on git, so blanks around it are dropped.
    const struct {
        QString chat;
        Json input;
        QString text;
    } cases[] = {
        {looseChat, Json::object(), nameRequired},
        {looseChat, {{"name", " \n "}}, nameRequired},
        {looseChat, {{"name", 7}, {"template", "Game"}}, nameRequired},
        {looseChat, {{"name", "Lathe"}, {"template", "Game"}}, templates},
        {gardenChat, {{"name", "Lathe"}, {"template", "web"}}, templates},
        {looseChat, {{"name", "Lathe"}, {"template", " game "}, {"git", false}},
         QStringLiteral("A template is always a git repository: leave git out.")},
        {gardenChat, {{"name", "Lathe"}, {"template", "game"}}, placementRequired},
        {gardenChat, {{"name", "Lathe"}, {"placement", "inside"}},
         QStringLiteral("placement must be one of: in_this_project, separate.")},
        {gardenChat, {{"name", "Lathe"}, {"placement", "in_this_project"}, {"git", false}},
         QStringLiteral("Inside a project, a plain folder is only a folder: make it with the file tools. "
                        "create_project makes a repository here.")},
    };
    // The trace prints the input, because the same expected text serves several cases and would
    // not tell which of them failed.
    for (const auto& [chat, input, text] : cases) {
        SCOPED_TRACE(input.dump());
        EXPECT_OUTCOME(created(chat, input), refusedText(text));
    }
    EXPECT_TRUE(entriesOf(code).isEmpty());
    // Garden's folder is empty, so it is no git repository. That is what lets the last case get as
    // far as the check of git instead of stopping at the repository guard.
    EXPECT_TRUE(entriesOf(*garden()->url()).isEmpty());
    EXPECT_EQ(questionsShown(), 0);
    // A refused call must leave the chat where it was, in no project.
    EXPECT_EQ(projectOfChat(looseChat), std::nullopt);
}

TEST_F(ProjectCreationTests, NothingIsMadeInsideAProjectThatIsOrLiesInAGitRepository)
{
    // Two layouts are prepared: Garden's own folder becomes a repository, while Shed is a plain
    // subfolder of the repository work and has no .git itself. The guard has to look at the parent
    // folders to catch the second.
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), *garden()->url()});
    testsupport::initRepository(environment.temp, QStringLiteral("work"));
    const QString shedFolder = environment.temp.makeFolder(QStringLiteral("work/Shed"));
    const std::shared_ptr<duzudevi::ProjectModel> shed = projects->addProject(shedFolder);
    // The project pointer is used on the next line, so a failed registration has to end the test
    // here.
    ASSERT_TRUE(shed);
    const QString shedChat = runningChat(shed->id());
    const QString file = environment.temp.writeFile(QStringLiteral("notes.txt"), "notes");

    // The guard comes before git and path are looked at.
    EXPECT_OUTCOME(created(gardenChat, {{"name", "Lathe"}, {"placement", "in_this_project"}, {"git", false}, {"path", file}}),
              refusedText(insideGuardText(QStringLiteral("Garden"))));
    EXPECT_OUTCOME(created(shedChat, {{"name", "Lathe"}, {"placement", "in_this_project"}}),
              refusedText(insideGuardText(QStringLiteral("Shed"))));
    // The single entry is the one git init made above. A Lathe folder beside it would show that
    // something was created before the guard spoke.
    EXPECT_EQ(entriesOf(*garden()->url()), QStringList{QStringLiteral(".git")});
    EXPECT_TRUE(entriesOf(shedFolder).isEmpty());
}

TEST_F(ProjectCreationTests, ANamedFolderIsCheckedAskedAboutAndMadeUnlessItIsTheRememberedOne)
{
    const QString file = environment.temp.writeFile(QStringLiteral("notes.txt"), "notes");
    const QString appData = environment.temp.filePath(QStringLiteral("app/ZRMeta"));
    // The path leads to an existing file, so it cannot hold a new folder. This is settled before
    // the person is asked, as the count of questions below confirms.
    EXPECT_OUTCOME(created(looseChat, {{"name", "Lathe"}, {"path", file}}),
              refusedText(file + QStringLiteral(" is a file: path is the folder the new project goes in.")));
    // The refusal names the folder that would have been made, appData/Lathe, and not the path that
    // was passed. The check therefore works on the place and the project's name joined together.
    EXPECT_OUTCOME(created(looseChat, {{"name", "Lathe"}, {"path", appData}}),
              refusedText(QStringLiteral("\u201C") + appData
                          + QStringLiteral("/Lathe\u201D can't be a project: it holds your other folders or the app's "
                                           "own data. Choose a folder of your own.")));
    EXPECT_FALSE(QFileInfo::exists(appData + QStringLiteral("/Lathe")));
    EXPECT_EQ(questionsShown(), 0);

    // Neither elsewhere nor code exists yet. A place that is still missing can be asked about, and
    // it is created only after the person allows it.
    const QString place = environment.temp.filePath(QStringLiteral("elsewhere/code"));
    const Json input{{"name", "Lathe"}, {"path", place}};
    std::shared_ptr<Call> call = create(looseChat, input);
    std::optional<AccessRequest> question = questionOf(looseChat, call);
    ASSERT_TRUE(question);
    // The last field is false here, where a chat without a project asks for a place to move into.
    // The test of placement separate expects true for a project of its own.
    EXPECT_EQ(question->target, (Target{Target::ProjectPlace{QStringLiteral("Lathe"), place, place, false}}));
    // The answer is given to the chat and not to the call, so the question must already be open;
    // questionOf above has made sure of that.
    requests->answer(looseChat, false);
    EXPECT_OUTCOME(outcomeOf(call), refusedText(QStringLiteral("The user did not allow creating Lathe in ") + place
                                           + QStringLiteral(". That stands until they write again: do not ask again "
                                                            "before, and carry on without it or tell them what it "
                                                            "was for.")));
    // The whole place must be missing, not just Lathe in it: parent folders are not prepared
    // before the answer.
    EXPECT_FALSE(QFileInfo::exists(place));
    // The same request from the same chat is refused from memory, with "already turned down" in
    // place of "did not allow". Since created answers no question, a second question would leave
    // this call waiting.
    EXPECT_OUTCOME(created(looseChat, input),
              refusedText(QStringLiteral("The user already turned down creating Lathe in ") + place
                          + QStringLiteral(" in this chat, and that stands until they write again. Do not ask again; "
                                           "carry on without it.")));

    // A new chat is needed because the refusal above still stands in looseChat. The same input is
    // open to question again here, so a refusal does not reach other chats.
    const QString allowing = runningChat(std::nullopt);
    call = create(allowing, input);
    question = questionOf(allowing, call);
    ASSERT_TRUE(question);
    requests->answer(allowing, true);
    const PackToolOutcome made = outcomeOf(call);
    EXPECT_OUTCOME(made, createdText(QStringLiteral("Created Lathe: an empty git repository. ")
                                + movedInText(QStringLiteral("Lathe"), place + QStringLiteral("/Lathe"))));
    // A .git folder shows that git really ran and that the missing parent folders were made along
    // the way.
    EXPECT_TRUE(QFileInfo(place + QStringLiteral("/Lathe/.git")).isDir());
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), place) << "the new project's place is the next one's";

    // Through a link the remembered folder is still the remembered one: no question.
    const QString link = environment.temp.filePath(QStringLiteral("code-link"));
    // The link has another spelling but leads to the same folder, so comparing the two paths as
    // text would find them different and ask again.
    ASSERT_TRUE(QFile::link(place, link));
    // Two questions were shown earlier in this test, so the check needs the count from this moment
    // and not zero.
    const qsizetype shown = questionsShown();
    EXPECT_TRUE(created(runningChat(std::nullopt), {{"name", "Anvil"}, {"path", link}}).success);
    // Looked up under the real place and not under the link, which proves that both lead to the
    // same folder.
    EXPECT_TRUE(QFileInfo(place + QStringLiteral("/Anvil/.git")).isDir());
    EXPECT_EQ(questionsShown(), shown);
}

TEST_F(ProjectCreationTests, WithoutARememberedFolderThePersonChoosesWhereNewProjectsGo)
{
    const QString notChosen = QStringLiteral("The user has not chosen where new projects go, so Lathe was not made. It "
                                             "needs a folder: ask them where, or pass path once they name one.");
    // Don't Allow, and Allow without a folder, read the same.
    for (const bool allow : {false, true}) {
        // Each round takes a fresh chat, so that the refusal of the first round cannot answer for
        // the second.
        const QString chat = runningChat(std::nullopt);
        const std::shared_ptr<Call> call = create(chat, {{"name", "Lathe"}});
        const std::optional<AccessRequest> question = questionOf(chat, call);
        ASSERT_TRUE(question);
        // This question carries only the project's name. There is no path to show, because
        // choosing one is what the person is asked to do.
        EXPECT_EQ(question->target, (Target{Target::ProjectsFolder{QStringLiteral("Lathe")}}));
        // In the second round this allows without naming a folder. That leaves the tool with
        // nowhere to create anything, so it ends like a refusal.
        requests->answer(chat, allow);
        EXPECT_OUTCOME(outcomeOf(call), refusedText(notChosen));
    }
    const QString waiting = runningChat(std::nullopt);
    std::shared_ptr<Call> call = create(waiting, {{"name", "Lathe"}});
    ASSERT_TRUE(questionOf(waiting, call));
    // Silence has a message of its own, since it is no decision: the agent may ask again if the
    // user wants it, which it may not do after a refusal.
    letQuestionTimeOut();
    EXPECT_OUTCOME(outcomeOf(call), refusedText(QStringLiteral("The user did not answer within ten minutes, so nothing was "
                                                          "done about making Lathe. Ask again only if the user wants "
                                                          "it.")));
    // Neither the two answers nor the timeout may store a place, otherwise the next call would
    // find a remembered folder and skip its question.
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), std::nullopt);

    const QString chosen = environment.temp.makeFolder(QStringLiteral("chosen"));
    call = create(looseChat, {{"name", "Lathe"}});
    ASSERT_TRUE(questionOf(looseChat, call));
    // Choosing a folder answers the open question and supplies the place in one step, so no
    // separate answer follows.
    requests->chooseFolder(chosen, looseChat);
    EXPECT_TRUE(outcomeOf(call).success);
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/Lathe/.git")).isDir());
    // Reads the stored setting itself, so the choice is known to be kept in the defaults and not
    // just used for this one call.
    EXPECT_EQ(defaults->string(NewProjectsFolder::pathKey), chosen);
}

TEST_F(ProjectCreationTests, SeparateWithoutABriefFailsOnlyAfterTheFolderQuestionAndTheChoiceStays)
{
    const QString briefRequired = QStringLiteral(
        "brief is required with placement separate: what the new chat is to do, written as the user's request.");
    const QString chosen = environment.temp.makeFolder(QStringLiteral("chosen"));
    // The brief is missing from the start, yet the folder question comes first. The call has to be
    // started and answered before the missing brief is reported.
    std::shared_ptr<Call> call = create(gardenChat, {{"name", "Lathe"}, {"placement", "separate"}});
    std::optional<AccessRequest> question = questionOf(gardenChat, call);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->target, (Target{Target::ProjectsFolder{QStringLiteral("Lathe")}}));
    requests->chooseFolder(chosen, gardenChat);
    EXPECT_OUTCOME(outcomeOf(call), refusedText(briefRequired));
    // The failed call still leaves the person's choice behind, so a second try with a brief need
    // not ask for the folder again. Nothing has been made in it.
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), chosen);
    EXPECT_TRUE(entriesOf(chosen).isEmpty());

    // A named place is asked about as a project of its own.
    const QString place = environment.temp.filePath(QStringLiteral("elsewhere"));
    // By now a folder is remembered, but this path is a different one, so it is asked about all
    // the same.
    call = create(gardenChat, {{"name", "Lathe"}, {"placement", "separate"}, {"path", place}});
    question = questionOf(gardenChat, call);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->target, (Target{Target::ProjectPlace{QStringLiteral("Lathe"), place, place, true}}));
    requests->answer(gardenChat, true);
    EXPECT_OUTCOME(outcomeOf(call), refusedText(briefRequired));
    EXPECT_TRUE(entriesOf(place).isEmpty());
}

TEST_F(ProjectCreationTests, ATakenOrInvalidNameFailsTheCallAndIsNeverNumbered)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    // Both existing folders differ from Lathe only in case. They must count as taken even on a
    // file system that would allow the names side by side, where a plain look for Lathe would find
    // nothing.
    environment.temp.makeFolder(QStringLiteral("code/lathe"));
    environment.temp.makeFolder(QStringLiteral("app/UserProjects/Garden/LATHE"));
    const QString taken = QStringLiteral("\u201CLathe\u201D is already taken. Choose another name.");
    const QString invalid = QStringLiteral("A project name can't start with a dot or contain / or :.");

    // The two placements share the reason but not the opening: a chat without a project was making
    // a project, while one inside Garden was making a repository.
    EXPECT_OUTCOME(created(looseChat, {{"name", "Lathe"}}),
              refusedText(QStringLiteral("The project could not be created: ") + taken));
    EXPECT_OUTCOME(created(gardenChat, {{"name", "Lathe"}, {"placement", "in_this_project"}}),
              refusedText(QStringLiteral("The repository could not be created: ") + taken));
    // One name for each part of the rule: a leading dot, a slash, which would lead into a
    // subfolder, and a colon.
    for (const char* name : {".hidden", "a/b", "a:b"}) {
        SCOPED_TRACE(name);
        EXPECT_OUTCOME(created(looseChat, {{"name", name}}),
                  refusedText(QStringLiteral("The project could not be created: ") + invalid));
        EXPECT_OUTCOME(created(gardenChat, {{"name", name}, {"placement", "in_this_project"}}),
                  refusedText(QStringLiteral("The repository could not be created: ") + invalid));
    }
    // The listings hold just the folders made by hand above. A numbered copy such as "Lathe 2"
    // would appear here.
    EXPECT_EQ(entriesOf(code), QStringList{QStringLiteral("lathe")});
    EXPECT_EQ(entriesOf(*garden()->url()), QStringList{QStringLiteral("LATHE")});
    EXPECT_EQ(projectOfChat(looseChat), std::nullopt);
    // Eight calls fail, four from each chat, but four events are expected. That matches the loose
    // chat's calls alone, one taken name and three invalid ones; repositories inside a project
    // send no project_created event either.
    EXPECT_EQ(analytics.client().events(QStringLiteral("project_create_failed")).size(), 4);
}

// A NUL byte would cut the folder's name short and a line break split it;
// a name past the file system's 255 bytes could not be made at all. Both are
// told before a folder is asked about or made; 255 bytes is still a name.
TEST_F(ProjectCreationTests, AControlCharacterOrANameLongerThanAFolderAllowsIsRefusedBeforeAnything)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    const QString control = QStringLiteral("The name holds a control character (such as a line break, a tab or a NUL "
                                           "byte), which a folder name cannot: choose a name without one.");
    const QString tooLong = QStringLiteral("The name is too long for a folder: a folder name is at most 255 bytes in "
                                           "UTF-8. Choose a shorter name.");
    // 128 characters, 256 bytes.
    std::string twoByteCharacters;
    // Each character takes two bytes in UTF-8, so the name has 128 characters but 256 bytes. A
    // limit that counted characters would let it through, while one that counts bytes refuses it
    // by a single byte.
    for (int count = 0; count < 128; ++count)
        twoByteCharacters += "\u00e9";
    // Names are std::string so that a NUL can sit inside one. The first case gives its length, 7,
    // for five letters, the NUL and the x; without it the string would end after "Lathe". U+0085
    // and U+009B are control characters above the ASCII range, so testing for values below 32 and
    // for 127 is not enough.
    const struct {
        std::string name;
        QString text;
    } cases[] = {
        {std::string("Lathe\0x", 7), control},
        {"Lathe\nTwo", control},
        {"Lathe\tTwo", control},
        {"Lathe\x7f", control},
        {"Lathe\u0085Two", control},
        {"Lathe\u009b", control},
        {std::string(256, 'a'), tooLong},
        {twoByteCharacters, tooLong},
    };
    for (const auto& [name, text] : cases) {
        // PrintToString escapes the control characters, which would otherwise cut or break up the
        // trace line of a failing case.
        SCOPED_TRACE(::testing::PrintToString(name));
        EXPECT_OUTCOME(created(looseChat, {{"name", name}}), refusedText(text));
        EXPECT_OUTCOME(created(gardenChat, {{"name", name}, {"placement", "in_this_project"}}), refusedText(text));
    }
    EXPECT_TRUE(entriesOf(code).isEmpty());
    EXPECT_TRUE(entriesOf(*garden()->url()).isEmpty());
    EXPECT_EQ(questionsShown(), 0);
    // Unlike a taken name, these names produce no failure event, which shows they are turned away
    // before creation is attempted.
    EXPECT_EQ(analytics.client().events(QStringLiteral("project_create_failed")).size(), 0);

    // Plain ASCII letters take one byte each, so this name has exactly 255 bytes and stands right
    // at the limit. With git false the result is a bare folder.
    const QString longest(255, QLatin1Char('b'));
    const PackToolOutcome made = created(looseChat, {{"name", longest.toStdString()}, {"git", false}});
    EXPECT_TRUE(made.success) << made.message.toStdString();
    EXPECT_EQ(entriesOf(code), QStringList{longest});
}

TEST_F(ProjectCreationTests, AChatInNoProjectMovesIntoTheEmptyRepositoryOrFolderMadeForIt)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    // "git" as text counts as absent, and a chat in no project takes no placement and no brief.
    const PackToolOutcome repository = created(
        looseChat, {{"name", " Lathe "}, {"git", "false"}, {"placement", "separate"}, {"brief", "Build a lathe."}});
    const std::shared_ptr<duzudevi::ProjectModel> lathe = projects->projectNamed(QStringLiteral("Lathe"));
    ASSERT_TRUE(lathe);
    EXPECT_OUTCOME(repository, createdText(QStringLiteral("Created Lathe: an empty git repository. ")
                                      + movedInText(QStringLiteral("Lathe"), code + QStringLiteral("/Lathe"))));
    // Moving the chat is part of the call: once it has returned, looseChat already belongs to the
    // new project.
    EXPECT_EQ(projectOfChat(looseChat), lathe->id());
    EXPECT_EQ(entriesOf(code + QStringLiteral("/Lathe")), QStringList{QStringLiteral(".git")});
    // The single chat is looseChat itself. Had the placement and the brief been honoured, a second
    // chat would be listed.
    EXPECT_EQ(chatsIn(lathe->id()).size(), 1u) << "no new chat took the brief";

    const QString notesChat = runningChat(std::nullopt);
    // Here git is a real false and not text, so it counts, and the folder stays without a .git.
    EXPECT_OUTCOME(created(notesChat, {{"name", "Notes"}, {"git", false}}),
              createdText(QStringLiteral("Created Notes: an empty plain folder. ")
                          + movedInText(QStringLiteral("Notes"), code + QStringLiteral("/Notes"))));
    EXPECT_TRUE(entriesOf(code + QStringLiteral("/Notes")).isEmpty());

    const auto made = analytics.client().events(QStringLiteral("project_created"));
    // The size is asserted before the events are read by index. They stand in the order of the
    // calls, the repository first and the plain folder second.
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0].properties.value(QStringLiteral("method")), QStringLiteral("empty_repository"));
    EXPECT_EQ(made[0].properties.value(QStringLiteral("requested_by")), QStringLiteral("agent"));
    EXPECT_EQ(made[1].properties.value(QStringLiteral("method")), QStringLiteral("empty_folder"));
}

TEST_F(ProjectCreationTests, AnIOSAppProjectTellsItsFilesBeforeTheRoadmap)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    const PackToolOutcome outcome = created(looseChat, {{"name", "My App"}, {"template", "ios_app"}});
    const QString folder = code + QStringLiteral("/My App");
    // The expected tree is read from the finished folder with the tool's own function, so the test
    // does not depend on the template's exact files. The check for Info.plist below keeps an empty
    // tree from passing unnoticed.
    const QString tree = ProjectTools::fileTreeText(folder);
    EXPECT_TRUE(tree.contains(QStringLiteral("Info.plist"))) << qPrintable(tree);
    // The order matters to the reader of the message: what was made, where the chat is now, the
    // files, then the roadmap. No prompt was added to this chat, and the short-brief sentence is
    // still expected.
    EXPECT_OUTCOME(outcome, createdText(QStringLiteral("Created My App: a git repository from the iOS App template. ")
                                   + movedInText(QStringLiteral("My App"), folder) + QStringLiteral("\n\nIts files:\n")
                                   + tree + firstRoadmap + shortBrief));
    // The key "." stands for the project folder itself, which is the repository here. A repository
    // inside a project is listed under its folder's name instead.
    EXPECT_EQ(RunConfigurationStore::repoTypes(folder), (QMap<QString, RepoType>{{QStringLiteral("."), RepoType::iOSApp}}));
    EXPECT_EQ(analytics.client().events(QStringLiteral("project_created")).value(0).properties.value("template"),
              QStringLiteral("ios_app"));
}

TEST_F(ProjectCreationTests, AGameProjectGetsTheGameNoteAndARoadmapThatFollowsTheLastPrompt)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    // The prompt must be in the chat before the call, because the text after the roadmap depends
    // on it. This one is a single short line, so shortBrief is expected.
    duzudevi::ChatStore::shared().model(looseChat)->append(
        duzudevi::ConversationEntry::userPrompt(QStringLiteral("Make me a game"), duzudevi::Date::now()));
    EXPECT_OUTCOME(created(looseChat, {{"name", "Asteroids"}, {"template", "game"}}),
              createdText(QStringLiteral("Created Asteroids: a git repository for a game. ")
                          + movedInText(QStringLiteral("Asteroids"), code + QStringLiteral("/Asteroids")) + gameNote
                          + firstRoadmap + shortBrief));
    EXPECT_EQ(RunConfigurationStore::repoTypes(code + QStringLiteral("/Asteroids")),
              (QMap<QString, RepoType>{{QStringLiteral("."), RepoType::game}}));

    const QString detailedChat = runningChat(std::nullopt);
    // This prompt adds a second line with details, and the expected text ends after firstRoadmap.
    // The rest has the same form as for the first chat.
    duzudevi::ChatStore::shared().model(detailedChat)->append(duzudevi::ConversationEntry::userPrompt(
        QStringLiteral("Make me a game.\nThree levels, each faster."), duzudevi::Date::now()));
    EXPECT_OUTCOME(created(detailedChat, {{"name", "Pong"}, {"template", "game"}}),
              createdText(QStringLiteral("Created Pong: a git repository for a game. ")
                          + movedInText(QStringLiteral("Pong"), code + QStringLiteral("/Pong")) + gameNote
                          + firstRoadmap));
}

TEST_F(ProjectCreationTests, InThisProjectMakesARepositoryInsideTheProjectsFolder)
{
    const QString gardenFolder = *garden()->url();
    // The path is passed but has no effect: the repository goes into Garden's folder, no question
    // is asked, and /nowhere must not exist afterwards.
    EXPECT_OUTCOME(created(gardenChat, {{"name", "Lathe"}, {"placement", "in_this_project"}, {"path", "/nowhere"}}),
              createdText(QStringLiteral("Created Lathe inside Garden: an empty git repository. From your next round "
                                         "it is the repository Lathe in the project root: its paths start with Lathe/, "
                                         "and git tools take repository Lathe.")));
    EXPECT_OUTCOME(created(gardenChat, {{"name", "Pong"}, {"placement", "in_this_project"}, {"template", "game"}}),
              createdText(QStringLiteral("Created Pong inside Garden: a git repository for a game. From your next "
                                         "round it is the repository Pong in the project root: its paths start with "
                                         "Pong/, and git tools take repository Pong.")
                          + gameNote));
    EXPECT_TRUE(QFileInfo(gardenFolder + QStringLiteral("/Lathe/.git")).isDir());
    // The project now sees both repositories, so the names given in the messages are the ones that
    // git tools accept.
    EXPECT_EQ(garden()->layout().repositories(), (QStringList{QStringLiteral("Lathe"), QStringLiteral("Pong")}));
    // Pong alone has an entry. Lathe was made without a template, so no type is recorded for it.
    EXPECT_EQ(RunConfigurationStore::repoTypes(gardenFolder),
              (QMap<QString, RepoType>{{QStringLiteral("Pong"), RepoType::game}}));
    // The chat stays in Garden, which is why the messages above speak of a repository in the
    // project root and not of a move.
    EXPECT_EQ(projectOfChat(gardenChat), garden()->id());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nowhere")));
    EXPECT_TRUE(analytics.client().events(QStringLiteral("project_created")).isEmpty());
}

TEST_F(ProjectCreationTests, SeparateHandsTheWorkToANewChatThereWithTheCallersModel)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    refuseNewTurnsOf(gardenChat);
    // The path is the remembered folder, so it brings up no question and created can run to the
    // end. The result is the wording for a new chat that could not start.
    const PackToolOutcome outcome = created(
        gardenChat, {{"name", "Lathe"}, {"placement", "separate"}, {"brief", "Build a lathe simulator."}, {"path", code}});
    const std::shared_ptr<duzudevi::ProjectModel> lathe = projects->projectNamed(QStringLiteral("Lathe"));
    ASSERT_TRUE(lathe);
    EXPECT_OUTCOME(outcome, createdText(QStringLiteral("Created Lathe, a project of its own: an empty git repository. It is "
                                                  "not part of this chat's project. A new chat in Lathe has your brief "
                                                  "ready, but could not start right now; it starts when the user opens "
                                                  "it and sends it. Stop here: tell the user the work continues in "
                                                  "Lathe; a row that opens that chat appears under your reply.")));
    // The calling chat is not moved. It stays in Garden, and the work goes on in the single chat
    // that Lathe now holds.
    EXPECT_EQ(projectOfChat(gardenChat), garden()->id());
    const std::vector<duzudevi::ChatThread> chats = chatsIn(lathe->id());
    ASSERT_EQ(chats.size(), 1u);
    const QString newChat = chats.front().id;
    EXPECT_EQ(ChatModelPicks::shared().pick(newChat), openAIPick);
    // Since the new chat did not start, its brief waits as a draft in the composer, ready for the
    // user to send.
    EXPECT_EQ(ChatSessionStore::shared().viewModel(newChat)->draft().text(), QStringLiteral("Build a lathe simulator."));
    // The calling chat keeps a reference to the new chat, its project and the project's name,
    // which the row promised in the message needs.
    EXPECT_EQ(handOffsIn(gardenChat),
              (std::vector<duzudevi::ChatHandoffReference>{{newChat, lathe->id(), QStringLiteral("Lathe")}}));
    // The attempt is reported as submitted with the source handoff even though the new chat could
    // not start.
    EXPECT_EQ(analytics.client().events(QStringLiteral("chat_submitted")).value(0).properties.value("source"),
              QStringLiteral("handoff"));
}

TEST_F(ProjectCreationTests, WithoutTheProjectsNothingIsMade)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    // The manager is held statically, so it outlives this test and has to be put back after the
    // call. Otherwise later tests would find no projects.
    ChatLookup::setProjectsManager(nullptr);
    EXPECT_OUTCOME(created(looseChat, {{"name", "Lathe"}}), ProjectTools::projectsUnavailable());
    ChatLookup::setProjectsManager(projects.get());
    EXPECT_TRUE(entriesOf(code).isEmpty());
}

TEST_F(ProjectCreationTests, TheToolIsReachedThroughTheProjectToolsDispatch)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    // execute is given no chat, so the call has to be registered with its chat beforehand. The ID
    // create-1 here must match the last field of the AgentTool below; use-1 is not registered.
    ToolCallThreads::registerCalls({QStringLiteral("create-1")}, ToolCallContext{std::nullopt, looseChat, looseChat});
    const duzudevi::AgentTool call{QStringLiteral("create_project"), Json{{"name", "Lathe"}}, QStringLiteral("use-1"),
                                   QStringLiteral("create-1")};
    const PackToolOutcome outcome = testsupport::runTask(
        ProjectTools::execute(call, duzudevi::AgentScope(), duzudevi::CancellationToken()));
    // Takes the entry out again, so that the shared table does not carry this call into later
    // tests.
    ToolCallThreads::remove({QStringLiteral("create-1")});
    EXPECT_OUTCOME(outcome, createdText(QStringLiteral("Created Lathe: an empty git repository. ")
                                   + movedInText(QStringLiteral("Lathe"), code + QStringLiteral("/Lathe"))));
}

TEST(ProjectCreationTexts, EachKindAndEveryRepositoryInsideAProjectIsToldAsItIs)
{
    // The flag tells a repository from a plain folder when there is no template. With a template
    // the phrase speaks of a git repository in both cases shown.
    EXPECT_EQ(ProjectTools::kindPhrase(std::nullopt, true), QStringLiteral("an empty git repository"));
    EXPECT_EQ(ProjectTools::kindPhrase(std::nullopt, false), QStringLiteral("an empty plain folder"));
    EXPECT_EQ(ProjectTools::kindPhrase(ProjectTemplate::game, true), QStringLiteral("a git repository for a game"));
    EXPECT_EQ(ProjectTools::kindPhrase(ProjectTemplate::iOSApp, true),
              QStringLiteral("a git repository from the iOS App template"));
    // Without a template there is nothing to add, so the note is empty and can be joined to a
    // message without leaving a stray space.
    EXPECT_EQ(ProjectTools::templateNote(std::nullopt, QStringLiteral("/nowhere")), QString());

    // Describes a project that was one repository and had to become a plain folder to hold a
    // second. The text then explains the new paths as well: Sources/App.swift is now
    // Garden/Sources/App.swift.
    const ProjectTools::Inside moved{QStringLiteral("tool"), QStringLiteral("Garden"), QStringLiteral("/x/Garden/tool"),
                                     QStringLiteral("Garden")};
    EXPECT_EQ(ProjectTools::insideText(moved),
              QStringLiteral("From your next round it is the repository tool in the project root: its paths start "
                             "with tool/, and git tools take repository tool. Garden was one repository, so it is now "
                             "a plain folder holding it: its files are under Garden/ (what was Sources/App.swift is "
                             "now Garden/Sources/App.swift), and git tools take repository Garden."));
    // Begins with a space, as it is added to another sentence. It reports the move by itself,
    // without naming a newly made repository.
    EXPECT_EQ(ProjectTools::restructureNote(QStringLiteral("Garden"), QStringLiteral("Garden")),
              QStringLiteral(" Garden did become a plain folder holding its own repository, now under Garden/: paths "
                             "into it start with Garden/, and git tools take repository Garden."));
    // No value means that no repository was moved, so the message gets nothing added.
    EXPECT_EQ(ProjectTools::restructureNote(std::nullopt, QStringLiteral("Garden")), QString());
}

} // namespace
} // namespace vosk::testing
