/*
 * Drives use_project from the agent's call, through the question put to the user, to the change it
 * makes: the chat's project starts using another project, or a chat in no project moves into it.
 * Most tests start a call with startUse, wait for the question with questionOf, answer it through
 * the shared AccessRequestStore and read the result with resultOf. Calls that must end without a
 * question go through use, which also checks that none was left. Later tests call the ProjectTools
 * functions beneath the tool directly: findProject, expandPath, folderRefusal and join. Questions
 * are kept per chat, so an answer must name the chat that was asked, and only after its question
 * is up.
 */
#include "Core/ProjectTools/ProjectReach.h"

#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/ProjectTools/ProjectTools.h"
#include "Core/ProjectTools/ProjectUseSwitch.h"
#include "Projects/ProjectModel.h"

#include "ScopedEnvironmentVariable.h"
#include "Support/AccessRequestStoreFixture.h"
#include "Support/TaskOutcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Json;
using duzudevi::ProjectModel;
using PackUseOutcome = std::shared_ptr<TaskOutcome<PackToolOutcome>>;

// The answer to the call that asked. A later call in the same chat gets a different text, because
// it is turned down without asking.
const QString usingOrchardDeclined
    = QStringLiteral("The user did not allow using Orchard. That stands until they write again: do not ask again "
                     "before, and carry on without it or tell them what it was for.");

// The name is repeated just as the caller wrote it: "~/notes.txt" stays in that form and is not
// expanded to a whole path.
QString noSuchProject(const QString& name)
{
    return "There is no project named " + name
        + " on this computer, and no folder at that path. list_projects lists the projects; a folder that is not a "
          "project yet is added by calling use_project with its whole path.";
}

// use_project over real chats and projects anywhere on disk, answered
// through the shared question store: "Garden" (with a chat in it) in the
// app's projects folder, "Orchard" in "~/code", and a chat in no project.
// The home folder is the test's own.
class ProjectReachTests : public AccessRequestStoreFixture {
protected:
    ProjectReachTests()
        : AccessRequestStoreFixture(true)
    {
        // This folder lies inside the folder HOME points to, which is why the tests can also reach
        // it as "~/code/Orchard".
        orchardFolder = environment.temp.makeFolder(QStringLiteral("home/code/Orchard"));
        environment.temp.writeFile(QStringLiteral("home/code/Orchard/README.md"), "# Orchard\nFruit trees.\n");
        environment.temp.writeFile(QStringLiteral("home/code/Orchard/trees.txt"), "apple\n");
        EXPECT_TRUE(projects->addProject(orchardFolder));
        // The shared pointer must be taken after the swap, or it would point at the store that was
        // shared before.
        AccessRequestStore::setSharedForTesting(std::move(store));
        shared = &AccessRequestStore::shared();
    }
    ~ProjectReachTests() override
    {
        // startUse leaves its calls registered, so they are cleared here by chat, before the store
        // they ask through is taken away.
        ToolCallThreads::removeThread(gardenChat);
        ToolCallThreads::removeThread(looseChat);
        AccessRequestStore::setSharedForTesting(nullptr);
    }

    // Looked up afresh each time instead of being kept, so it follows the manager's list and finds
    // nothing once Orchard has been removed.
    std::shared_ptr<ProjectModel> orchard() const { return projects->projectNamed(QStringLiteral("Orchard")); }

    // A use_project call by the chat's own agent, left running.
    PackUseOutcome startUse(const QString& chatID, const Json& name, duzudevi::CancellationToken cancellation = {}) const
    {
        // A fresh ID for each call lets several calls be pending at once without sharing a
        // registration.
        const QString invocation = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ToolCallThreads::registerCalls({invocation}, ToolCallContext{std::nullopt, chatID, chatID});
        Json parameters = Json::object();
        // A null name leaves the parameter out altogether, which is how a call without a name is
        // tried. Other values, even of the wrong type, are passed on as they are.
        if (!name.is_null())
            parameters["name"] = name;
        duzudevi::AgentTool call{QStringLiteral("use_project"), parameters, std::nullopt, invocation};
        return startTask(ProjectTools::execute(std::move(call), duzudevi::AgentScope(), std::move(cancellation)));
    }
    // A call that ends without a question.
    PackToolOutcome use(const QString& chatID, const Json& name) const
    {
        // Waits for the call to end, so a call that unexpectedly asks something can't be answered
        // from here. Tests that expect a question use startUse.
        const PackUseOutcome outcome = finished(startUse(chatID, name));
        EXPECT_FALSE(shared->request(chatID)) << "a question was left on the chat";
        return outcome->value.value_or(PackToolOutcome());
    }
    // The question the chat shows, once it shows one.
    std::optional<Target> questionOf(const QString& chatID) const
    {
        // The question may come up some time after the call starts, hence the wait. If it never
        // comes, the result is empty and not a failed dereference, and callers stop on it with
        // ASSERT_TRUE.
        EXPECT_TRUE(testsupport::waitUntil([&] { return shared->request(chatID).has_value(); }));
        const std::optional<AccessRequest> request = shared->request(chatID);
        return request ? std::optional(request->target) : std::nullopt;
    }
    static PackToolOutcome resultOf(const PackUseOutcome& outcome)
    {
        // The value is copied out, so one outcome can be read several times. A call that ended
        // without a value becomes a failure with its own text, which no expected result matches.
        return finished(outcome)->value.value_or(PackToolOutcome::failure("the call threw"));
    }
    static QString filesOf(const QString& folder)
    {
        // Built with the tool's own functions, so comparing against it checks that the right
        // folder's files are appended, not how the tree is drawn. The check for "Fruit trees."
        // below covers real content.
        return "\n\nIts files:\n" + ProjectTools::fileTreeText(folder) + ProjectTools::anchorText(folder);
    }
    QString gardenUsesText(const QString& folder) const
    {
        return "Garden now uses it: from your next round every chat in Garden reaches it by its path, " + folder + ".";
    }
    QString gardenProjectFile() const
    {
        // Reads what was saved, not what the model holds in memory. A file that can't be opened
        // gives an empty string, so a count of 1 expected from it fails.
        QFile file(garden()->store().directoryPath() + "/project.json");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Set after the base class has made environment.temp and before the constructor body runs, so
    // the home folder is already the test's own when Orchard is added.
    testsupport::ScopedEnvironmentVariable home{"HOME", QFile::encodeName(environment.temp.makeFolder("home"))};
    QString orchardFolder;
    AccessRequestStore* shared = nullptr;
};

TEST_F(ProjectReachTests, ANameIsRequired)
{
    // No name at all, only white space, a number, and a list. The list is refused even though it
    // holds a valid name, so the value is not unwrapped.
    for (const Json& name : {Json(), Json("  \n"), Json(42), Json::array({"Orchard"})})
        EXPECT_EQ(use(gardenChat, name),
                  PackToolOutcome::failure("name is required: a project's name, as list_projects gives it."))
            << name.dump();
}

TEST_F(ProjectReachTests, WhatNamesNoProjectAndNoFolderIsRefusedWithoutAQuestion)
{
    // The file does exist, so the refusal of "~/notes.txt" below shows that a path must lead to a
    // folder.
    environment.temp.writeFile(QStringLiteral("home/notes.txt"), "a file\n");
    // A name with "/" that does not start a path is a name; letter case
    // tells folders apart on this computer.
    for (const QString& name : {QStringLiteral("Nowhere"), QStringLiteral("~/notes.txt"),
                                QStringLiteral("/no/such/folder"), QStringLiteral("code/Orchard"),
                                QStringLiteral("~/code/orchard")})
        EXPECT_EQ(use(gardenChat, name.toStdString()), PackToolOutcome::failure(noSuchProject(name)))
            << name.toStdString();
}

TEST_F(ProjectReachTests, TheChatsOwnProjectAndOneItUsesAreAnsweredAtOnce)
{
    EXPECT_EQ(use(gardenChat, "Garden"),
              PackToolOutcome::plain(true, "Garden is this chat's project: its folder is the project root."));
    // The use is set directly on the model, with no question and no answer, so the reply can only
    // come from what Garden already uses.
    garden()->setUsedProjectIDs({orchard()->id()});
    EXPECT_EQ(use(gardenChat, "Orchard"),
              PackToolOutcome::plain(true, "Garden already uses Orchard: it is reached by its path, " + orchardFolder
                                               + "."));
}

TEST_F(ProjectReachTests, AllowLetsTheChatsProjectUseItOnce)
{
    // No project is called "orchard": letter case is then ignored.
    const PackUseOutcome outcome = startUse(gardenChat, "orchard");
    // The question carries the project's real name and ID, not the spelling "orchard" from the
    // call, so the user sees what will really be used.
    EXPECT_EQ(questionOf(gardenChat), (Target{Target::Project{orchard()->id(), "Orchard"}}));
    shared->answer(gardenChat, true);

    EXPECT_EQ(resultOf(outcome), PackToolOutcome::plain(true, "The user allowed it. " + gardenUsesText(orchardFolder)
                                                                  + filesOf(orchardFolder)));
    EXPECT_TRUE(resultOf(outcome).message.contains("Fruit trees."));
    EXPECT_EQ(garden()->usedProjectIDs(), QStringList{orchard()->id()});
    // Memory and disk are checked apart: the ID must be in the model's list and appear exactly
    // once in project.json. The count is repeated after the second call below, which must not add
    // it again.
    EXPECT_EQ(gardenProjectFile().count(orchard()->id()), 1);
    EXPECT_FALSE(shared->request(gardenChat));
    // A plain allow covers this project and chat only. The switch that skips later questions is
    // turned on by answerAlways.
    EXPECT_FALSE(ProjectUseSwitch::isOn(orchardFolder));

    EXPECT_TRUE(use(gardenChat, "Orchard").message.startsWith("Garden already uses Orchard"));
    EXPECT_EQ(gardenProjectFile().count(orchard()->id()), 1);
}

TEST_F(ProjectReachTests, AllowMovesAChatInNoProjectIntoIt)
{
    // A whole path to a project's folder names the project.
    const PackUseOutcome outcome = startUse(looseChat, "~/code/Orchard/");
    EXPECT_EQ(questionOf(looseChat), (Target{Target::Project{orchard()->id(), "Orchard"}}));
    shared->answer(looseChat, true);

    EXPECT_EQ(resultOf(outcome),
              PackToolOutcome::plain(true, "The user allowed it. This chat is now in Orchard: from your next round its "
                                           "folder, " + orchardFolder + ", is the project root, where relative paths "
                                           "start." + filesOf(orchardFolder)));
    EXPECT_EQ(duzudevi::ChatStore::shared().thread(looseChat)->projectID, orchard()->id());
    // The move has to show both in the stored chat and in the lookup that later calls go through.
    // Garden has no part in it, so its list stays empty.
    EXPECT_EQ(ChatLookup::project(looseChat)->id(), orchard()->id());
    EXPECT_TRUE(garden()->usedProjectIDs().isEmpty());
}

TEST_F(ProjectReachTests, AlwaysAllowTurnsTheSwitchOnSoALaterCallAsksNothingAndClearsNothing)
{
    const PackUseOutcome outcome = startUse(gardenChat, "Orchard");
    ASSERT_TRUE(questionOf(gardenChat));
    shared->answerAlways(gardenChat);
    EXPECT_TRUE(resultOf(outcome).message.startsWith("The user allowed it. Garden now uses it"));
    // The switch belongs to Orchard's folder and not to the chat that answered, which is why the
    // loose chat's call below can rely on it.
    EXPECT_TRUE(ProjectUseSwitch::isOn(orchardFolder));

    // Another chat's question stays where it is.
    const auto waiting = startTask(shared->ask(looseChat, folderWrite(), false, {}));
    ASSERT_TRUE(shared->request(looseChat));
    // The use helper would not do here, since it expects no question on the chat, and this one
    // must still be there after the call.
    const PackUseOutcome later = startUse(looseChat, "Orchard");
    EXPECT_EQ(resultOf(later),
              PackToolOutcome::plain(true, "Orchard is set to be used without asking. This chat is now in Orchard: from "
                                           "your next round its folder, " + orchardFolder + ", is the project root, "
                                           "where relative paths start." + filesOf(orchardFolder)));
    ASSERT_TRUE(shared->request(looseChat));
    // Finding a question is not enough: its target must still be the folder write, and its task
    // unfinished, to show that the call neither replaced nor settled it.
    EXPECT_EQ(shared->request(looseChat)->target, folderWrite());
    EXPECT_FALSE(waiting->finished);
}

TEST_F(ProjectReachTests, ASwitchThatCannotBeSavedIsLoggedAndTheCallGoesOnAsAllowed)
{
    // A file where the project's state folder belongs.
    const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(orchardFolder);
    ASSERT_TRUE(QDir(stateFolder).removeRecursively());
    // writeFile takes a path below the temporary folder, so the whole state path is first made
    // relative to it. With a plain file in that place, the folder can't be created and the switch
    // can't be saved.
    environment.temp.writeFile(QDir(environment.temp.path()).relativeFilePath(stateFolder), "in the way");

    const PackUseOutcome outcome = startUse(gardenChat, "Orchard");
    ASSERT_TRUE(questionOf(gardenChat));
    shared->answerAlways(gardenChat);
    // The user's permission counts even though the switch could not be stored: Garden uses Orchard
    // now, and a later call from another chat would have to ask again.
    EXPECT_TRUE(resultOf(outcome).message.startsWith("The user allowed it. Garden now uses it"));
    EXPECT_FALSE(ProjectUseSwitch::isOn(orchardFolder));
    const QList<testsupport::CapturedEvent> logged = environment.logger->eventsWithAction("set_use_without_asking");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.front().level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(logged.front().message, "Use Without Asking could not be saved");
    EXPECT_EQ(logged.front().field("project_id"), orchard()->id());
    EXPECT_FALSE(logged.front().field("error").isEmpty());
}

TEST_F(ProjectReachTests, ARefusalStandsUntilThePersonWritesAgain)
{
    const PackUseOutcome outcome = startUse(gardenChat, "Orchard");
    ASSERT_TRUE(questionOf(gardenChat));
    shared->answer(gardenChat, false);
    EXPECT_EQ(resultOf(outcome), PackToolOutcome::failure(usingOrchardDeclined));
    // The second call must end by itself with the other refusal text. If it asked again, use would
    // wait for an answer that never comes and then report the question.
    EXPECT_EQ(use(gardenChat, "Orchard"),
              PackToolOutcome::failure("The user already turned down using Orchard in this chat, and that stands until "
                                       "they write again. Do not ask again; carry on without it."));
    EXPECT_TRUE(garden()->usedProjectIDs().isEmpty());
}

TEST_F(ProjectReachTests, AStoppedCallIsWithdrawnAndChangesNothing)
{
    duzudevi::CancellationToken cancellation;
    // The call gets its own copy of the token, yet cancelling the one kept here reaches it,
    // because copies share their state.
    const PackUseOutcome outcome = startUse(gardenChat, "Orchard", cancellation);
    ASSERT_TRUE(questionOf(gardenChat));
    cancellation.cancel();
    EXPECT_EQ(resultOf(outcome), PackToolOutcome::failure("Stopped."));
    // Stopping must also take the question off the chat, or the user could still answer for a call
    // that has ended.
    EXPECT_FALSE(shared->request(gardenChat));
    EXPECT_TRUE(garden()->usedProjectIDs().isEmpty());
}

TEST_F(ProjectReachTests, AProjectRemovedWhileAskedIsNoLongerThere)
{
    const PackUseOutcome outcome = startUse(gardenChat, "Orchard");
    ASSERT_TRUE(questionOf(gardenChat));
    // Removal comes between the question and the answer. The call therefore has to look the
    // project up again after waiting: even with an allow, it must fail and leave Garden's list
    // empty.
    projects->removeProject(orchard());
    shared->answer(gardenChat, true);
    EXPECT_EQ(resultOf(outcome), PackToolOutcome::failure("Orchard is no longer on this device."));
    EXPECT_FALSE(shared->request(gardenChat));
    EXPECT_TRUE(garden()->usedProjectIDs().isEmpty());
}

TEST_F(ProjectReachTests, AFolderThatIsNoProjectYetBecomesOneWhereItIs)
{
    const QString loose = environment.temp.makeFolder(QStringLiteral("home/code/Sketches"));
    environment.temp.writeFile(QStringLiteral("home/code/Sketches/idea.md"), "an idea\n");
    const PackUseOutcome outcome = startUse(gardenChat, " ~/code/Sketches ");
    // The spaces around the path are trimmed. The target then holds the name taken from the
    // folder, the whole path, and the short form with "~" for showing.
    EXPECT_EQ(questionOf(gardenChat), (Target{Target::AddFolder{"Sketches", loose, "~/code/Sketches"}}));
    shared->answer(gardenChat, true);

    const PackToolOutcome result = resultOf(outcome);
    // Looked up only after resultOf has waited for the call, since the project does not exist
    // until the answer has been acted on.
    const std::shared_ptr<ProjectModel> added = projects->projectNamed(QStringLiteral("Sketches"));
    ASSERT_TRUE(added) << result.message.toStdString();
    EXPECT_EQ(added->path(), loose);
    EXPECT_EQ(result,
              PackToolOutcome::plain(true, "The user allowed it: Sketches is now a project in its own folder, nothing "
                                           "moved. " + gardenUsesText(loose) + filesOf(loose)));
    // The file is still in its old place, so the folder was taken on where it stands and not
    // copied or moved into the app's projects folder.
    EXPECT_TRUE(QFileInfo::exists(loose + "/idea.md"));
    EXPECT_EQ(garden()->usedProjectIDs(), QStringList{added->id()});
    EXPECT_FALSE(shared->request(gardenChat));
}

TEST_F(ProjectReachTests, AFolderTheUserDoesNotAllowStaysAFolder)
{
    // This folder lies outside the home folder and is given by its whole path. The refusal names
    // it "Drafts", after the last part of that path.
    const QString loose = environment.temp.makeFolder(QStringLiteral("elsewhere/Drafts"));
    const PackUseOutcome outcome = startUse(looseChat, loose.toStdString());
    ASSERT_TRUE(questionOf(looseChat));
    shared->answer(looseChat, false);
    EXPECT_EQ(resultOf(outcome),
              PackToolOutcome::failure("The user did not allow adding Drafts as a project. That stands until they "
                                       "write again: do not ask again before, and carry on without it or tell them "
                                       "what it was for."));
    EXPECT_FALSE(projects->projectNamed(QStringLiteral("Drafts")));
}

TEST_F(ProjectReachTests, FoldersTheAppNeverMakesProjectsAreRefusedBeforeAnyQuestion)
{
    const QString appData = environment.temp.filePath(QStringLiteral("app"));
    // Each pair holds what the call passes and how the refusal shows it. The closing slash of "~/"
    // is dropped, while "/" stays as it is. The temporary folder is refused because it holds the
    // home folder and the app's data.
    const std::vector<std::pair<QString, QString>> cases{
        {"~", "\u201C~\u201D"},
        {"~/", "\u201C~\u201D"},
        {"/", "\u201C/\u201D"},
        {environment.temp.path(), "\u201C" + environment.temp.path() + "\u201D"},
        {appData, "\u201C" + appData + "\u201D"},
        {appData + "/ZRChats", "\u201C" + appData + "/ZRChats\u201D"},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(use(gardenChat, name.toStdString()),
                  PackToolOutcome::failure(shown + " can't be a project: it holds your other folders or the app's own "
                                                   "data. Choose a folder of your own."))
            << name.toStdString();
    // Orchard lies below both the home and the temporary folder, so the rule refuses those folders
    // themselves and not whatever is inside them.
    EXPECT_EQ(ProjectTools::folderRefusal(orchardFolder), std::nullopt);
}

TEST_F(ProjectReachTests, AProjectIsFoundByNameOrByAnyPathToItsFolder)
{
    const QString links = environment.temp.makeFolder(QStringLiteral("home/links"));
    ASSERT_TRUE(QFile::link(orchardFolder, links + "/orchard-link"));
    // Two projects of one name: the name picks the first, a path either.
    const QString firstSite = environment.temp.makeFolder(QStringLiteral("work/Site"));
    const QString secondSite = environment.temp.makeFolder(QStringLiteral("home/Site"));
    const std::shared_ptr<ProjectModel> first = projects->addProject(firstSite);
    const std::shared_ptr<ProjectModel> second = projects->addProject(secondSite);
    // The order matters for the cases below: with two projects called "Site", the one earlier in
    // this list is what the bare name finds.
    projects->setProjects({garden(), orchard(), projects->project(first->id()), projects->project(second->id())});

    // Names ignore letter case but paths do not: "ORCHARD" finds the project, "~/code/ORCHARD"
    // finds nothing. Links and ".." are resolved before folders are compared. "~/code" finds
    // nothing either, since a folder that merely contains a project is not that project.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {"Orchard", orchardFolder},
        {"ORCHARD", orchardFolder},
        {"~/code/Orchard", orchardFolder},
        {orchardFolder, orchardFolder},
        {orchardFolder + "/", orchardFolder},
        {"~/code/../code/Orchard", orchardFolder},
        {"~/links/orchard-link", orchardFolder},
        {"~/code/ORCHARD", std::nullopt},
        {"~/code", std::nullopt},
        {"Site", firstSite},
        {"site", firstSite},
        {secondSite, secondSite},
        {"~/Site", secondSite},
        {"Garden", garden()->path()},
    };
    for (const auto& [text, folder] : cases) {
        const std::shared_ptr<ProjectModel> found = ProjectTools::findProject(text, *projects, gardenChat);
        // A project that isn't found becomes an empty optional, so both outcomes can be compared
        // with the table in one line.
        EXPECT_EQ(found ? std::optional(found->path()) : std::nullopt, folder) << text.toStdString();
    }
    EXPECT_EQ(ProjectTools::findProject("Orchard", *projects, gardenChat)->id(), orchard()->id());
}

TEST_F(ProjectReachTests, APathIsExpandedFromHomeOrFromTheChatsProject)
{
    const QString homeFolder = environment.temp.filePath(QStringLiteral("home"));
    const QString gardenFolder = garden()->path();
    // Relative text starts at the chat's project folder, or at home for a chat in no project. Only
    // "~" alone or before a slash means home, so "~other" is an ordinary name below it. The "/srv"
    // paths need not exist, as ".." is worked out from the text.
    const std::vector<std::tuple<QString, QString, QString>> cases{
        {"~", looseChat, homeFolder},
        {" ~/code/ ", looseChat, homeFolder + "/code"},
        {"/srv/site/../web", gardenChat, "/srv/web"},
        {"notes", looseChat, homeFolder + "/notes"},
        {"notes/./a", gardenChat, gardenFolder + "/notes/a"},
        {"~other", looseChat, homeFolder + "/~other"},
    };
    for (const auto& [text, chat, expanded] : cases)
        EXPECT_EQ(ProjectTools::expandPath(text, chat), expanded) << text.toStdString();
}

TEST_F(ProjectReachTests, JoiningUsesAProjectOnceOrMovesTheChat)
{
    // join is the step after permission, so it asks nothing itself. Repeating it is not an error:
    // the second call returns the same value and project.json still holds the ID once.
    const std::variant<ProjectTools::Joined, QString> first = ProjectTools::join(orchard(), gardenChat, *projects);
    const std::variant<ProjectTools::Joined, QString> again = ProjectTools::join(orchard(), gardenChat, *projects);
    EXPECT_EQ(first, again);
    ASSERT_TRUE(std::holds_alternative<ProjectTools::Joined>(first));
    EXPECT_EQ(std::get<ProjectTools::Joined>(first),
              (ProjectTools::Joined{"Orchard", orchardFolder, gardenUsesText(orchardFolder)}));
    EXPECT_EQ(gardenProjectFile().count(orchard()->id()), 1);

    const std::variant<ProjectTools::Joined, QString> moved = ProjectTools::join(garden(), looseChat, *projects);
    ASSERT_TRUE(std::holds_alternative<ProjectTools::Joined>(moved));
    EXPECT_TRUE(std::get<ProjectTools::Joined>(moved).whereItIs.startsWith("This chat is now in Garden: "));
    EXPECT_EQ(duzudevi::ChatStore::shared().thread(looseChat)->projectID, garden()->id());

    // This model has an empty path and is not in the manager's list. join reports that in the
    // string side of the variant, where Joined stands for success.
    const auto folderless = std::make_shared<ProjectModel>(
        QStringLiteral("Nowhere"), QString(), duzudevi::ProjectMetadata::make("NOWHERE-1", duzudevi::Date::now()));
    EXPECT_EQ(ProjectTools::join(folderless, gardenChat, *projects),
              (std::variant<ProjectTools::Joined, QString>(QStringLiteral("Nowhere's folder could not be found."))));
}

TEST_F(ProjectReachTests, ACallFromAWorkerThreadDoesItsWorkOnTheMainThread)
{
    // With the switch on, the call asks nothing. A question would leave the worker waiting, as
    // nobody answers one in this test.
    ProjectUseSwitch::set(true, orchardFolder);
    ToolCallThreads::registerCalls({"worker-call"}, ToolCallContext{std::nullopt, gardenChat, gardenChat});
    // Written by the worker and read here only after it has finished, so no lock is needed.
    std::optional<PackToolOutcome> used;
    std::optional<PackToolOutcome> listed;
    // The projects' models change only on the main thread (they assert it).
    std::unique_ptr<QThread> worker(QThread::create([&used, &listed] {
        duzudevi::AgentTool use{"use_project", {{"name", "Orchard"}}, std::nullopt, "worker-call"};
        used = testsupport::runTask(ProjectTools::execute(use, duzudevi::AgentScope(), {}));
        // Listing comes after the use on the same thread, so the mark expected below also shows
        // that the change was complete when the first call returned.
        duzudevi::AgentTool list{"list_projects", Json::object(), std::nullopt, "worker-call"};
        listed = testsupport::runTask(ProjectTools::execute(list, duzudevi::AgentScope(), {}));
    }));
    worker->start();
    // The main thread must stay able to run the work handed to it while it waits. Blocking here
    // with worker->wait() would leave the calls waiting for this thread, and this thread for them.
    ASSERT_TRUE(testsupport::waitUntil([&worker] { return worker->isFinished(); }));
    ASSERT_TRUE(used && listed);
    EXPECT_TRUE(used->message.startsWith("Orchard is set to be used without asking. Garden now uses it"))
        << used->message.toStdString();
    EXPECT_EQ(garden()->usedProjectIDs(), QStringList{orchard()->id()});
    EXPECT_TRUE(listed->message.contains("Orchard (" + orchardFolder + "): plain folder. Used by this chat's project"))
        << listed->message.toStdString();
}

TEST_F(ProjectReachTests, WithoutTheProjectsNothingIsAsked)
{
    ChatLookup::setProjectsManager(nullptr);
    EXPECT_EQ(use(gardenChat, "Orchard"), ProjectTools::projectsUnavailable());
    // A whole path to an existing folder gets the same refusal as a name, so the manager is
    // checked before the tool would offer to add a folder.
    EXPECT_EQ(use(gardenChat, orchardFolder.toStdString()), ProjectTools::projectsUnavailable());
}

} // namespace
} // namespace vosk::testing
