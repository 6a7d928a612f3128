#include "Core/Projects/ProjectIntake.h"

#include "Configuration/Vidiv.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Storage/FileSystemError.h"
#include "Support/ChatsAndProjects.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/Shell/BackgroundServer.h"
#include "Core/Shell/InstalledRepositoryCreationGuard.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/FolderEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using vosk::ProjectTemplate;
using vosk::RepoType;
using vosk::TemplateFile;
using vosk::ProjectIntake::IntakeError;
namespace NewProjectsFolder = vosk::NewProjectsFolder;
namespace ProjectIntake = vosk::ProjectIntake;
namespace ProjectTemplateFiles = vosk::ProjectTemplateFiles;
namespace RunConfigurationStore = vosk::RunConfigurationStore;
namespace tests = vosk::tests;

namespace {

using IntakeKind = vosk::ProjectIntake::IntakeError::Kind;

// The error the call threw; fails the test when it threw nothing or something else.
template <class Error, class Call> Error intakeFailureOf(Call&& call)
{
    try {
        call();
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error was thrown: " << other.what();
        throw;
    }
    ADD_FAILURE() << "nothing was thrown";
    throw std::runtime_error("nothing was thrown");
}

QString intakeGit(const QString& repository, const QStringList& arguments)
{
    return testsupport::gitOutput(QStringList{QStringLiteral("-C"), repository} + arguments);
}

// Real chats and projects with projects anywhere, the new-projects folder in
// user defaults of the test's own, and recorded analytics.
class ProjectIntakeTest : public ::testing::Test {
protected:
    ProjectIntakeTest() { projects = tests::openChatsAndGardenProject(environment, locations, true); }
    ~ProjectIntakeTest() override { tests::closeChatsAndProjects(projects); }

    QString userProjects() const { return environment.temp.filePath(QStringLiteral("app/UserProjects")); }
    QList<vosk::testing::RecordingAnalyticsClient::Event> events(const char* name)
    {
        return analytics.client().events(QString::fromLatin1(name));
    }

    tests::ScopedProjectsEnvironment environment{true};
    testsupport::ScopedUserDefaults defaults;
    vosk::testing::ScopedRecordingAnalytics analytics;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
};

} // namespace

TEST(ProjectIntakeErrors, EveryErrorHasItsText)
{
    const QList<std::pair<IntakeError, QString>> cases{
        {IntakeError(IntakeKind::projectNameTaken, "my app"),
            "\u201Cmy app\u201D is already taken. Choose another name."},
        {IntakeError(IntakeKind::gitInitFailed, "boom"), "The git repository could not be created: boom"},
        {IntakeError(IntakeKind::templateFailed, "boom"), "The template's files could not be written: boom"},
        {IntakeError(IntakeKind::initialCommitFailed, "boom"), "The template's files could not be committed: boom"},
        {IntakeError(IntakeKind::projectNotFoundAfterAdding, "Notes"),
            "Notes was added but could not be opened. Pull down to refresh the list."},
        {IntakeError(IntakeKind::invalidRepositoryURL),
            "That does not look like a repository URL. Paste an HTTPS URL such as https://github.com/owner/repo."},
        {IntakeError(IntakeKind::sshURL), "SSH URLs need a key the app does not have yet. Use the HTTPS URL instead."},
        {IntakeError(IntakeKind::noProjectsDirectory), "The projects folder could not be created."},
        {IntakeError(IntakeKind::nothingSelected), "Nothing was selected."},
        {IntakeError(IntakeKind::invalidProjectName), "A project name can't start with a dot or contain / or :."},
        {IntakeError(IntakeKind::folderNameHasControlCharacter),
            "The name holds a control character (such as a line break, a tab or a NUL byte), which a folder name "
            "cannot: choose a name without one."},
        {IntakeError(IntakeKind::folderNameTooLong),
            "The name is too long for a folder: a folder name is at most 255 bytes in UTF-8. Choose a shorter name."},
        {IntakeError(IntakeKind::folderNotAllowed, "~"),
            "\u201C~\u201D can't be a project: it holds your other folders or the app's own data. Choose a folder of "
            "your own."},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.message(), text);
}

TEST(ProjectIntakeErrors, EveryErrorHasItsCode)
{
    const QList<std::pair<IntakeKind, QString>> cases{
        {IntakeKind::projectNameTaken, "project_name_taken"},
        {IntakeKind::gitInitFailed, "git_init_failed"},
        {IntakeKind::templateFailed, "template_failed"},
        {IntakeKind::initialCommitFailed, "initial_commit_failed"},
        {IntakeKind::projectNotFoundAfterAdding, "project_not_found_after_adding"},
        {IntakeKind::invalidRepositoryURL, "invalid_repository_url"},
        {IntakeKind::sshURL, "ssh_url"},
        {IntakeKind::noProjectsDirectory, "no_projects_directory"},
        {IntakeKind::nothingSelected, "nothing_selected"},
        {IntakeKind::invalidProjectName, "invalid_project_name"},
        {IntakeKind::folderNameHasControlCharacter, "folder_name_has_control_character"},
        {IntakeKind::folderNameTooLong, "folder_name_too_long"},
        {IntakeKind::folderNotAllowed, "folder_not_allowed"},
    };
    for (const auto& [kind, code] : cases)
        EXPECT_EQ(IntakeError(kind).code(), code);
}

TEST(ProjectIntakeErrors, FailuresAreReportedWithTheirReasonAndShortDetail)
{
    vosk::testing::ScopedRecordingAnalytics analytics;
    const QList<std::pair<IntakeError, QString>> intakeReasons{
        {IntakeError(IntakeKind::projectNameTaken, "a"), "name_taken"},
        {IntakeError(IntakeKind::gitInitFailed, "a"), "git_init_failed"},
        {IntakeError(IntakeKind::templateFailed, "a"), "template_failed"},
        {IntakeError(IntakeKind::initialCommitFailed, "a"), "initial_commit_failed"},
        {IntakeError(IntakeKind::projectNotFoundAfterAdding, "a"), "not_listed"},
        {IntakeError(IntakeKind::noProjectsDirectory), "no_projects_folder"},
        {IntakeError(IntakeKind::invalidProjectName), "invalid_name"},
        {IntakeError(IntakeKind::folderNameHasControlCharacter), "invalid_name"},
        {IntakeError(IntakeKind::folderNameTooLong), "invalid_name"},
        {IntakeError(IntakeKind::nothingSelected), "other"},
        {IntakeError(IntakeKind::sshURL), "other"},
        {IntakeError(IntakeKind::folderNotAllowed, "/"), "other"},
    };
    for (const auto& [error, reason] : intakeReasons)
        EXPECT_EQ(ProjectIntake::reasonOf(error), reason) << error.code().toStdString();

    const auto properties = ProjectIntake::creationProperties("template", ProjectTemplate::iOSApp, true);
    ProjectIntake::failureReason(duzudevi::FileSystemError("create folder", {"/x"}, EACCES), properties);
    ProjectIntake::failureReason(std::runtime_error("text that stays out"), properties);
    ProjectIntake::reportPickerFailure(std::runtime_error("picker"));
    const auto failures = analytics.client().events("project_create_failed");
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures[0].properties,
        (QVariantMap{{"method", "template"}, {"requested_by", "agent"}, {"template", "ios_app"},
            {"reason", "file_error"}, {"error", QStringLiteral("NSPOSIXErrorDomain %1").arg(EACCES)}}));
    EXPECT_EQ(failures[1].properties.value("reason"), "other");
    EXPECT_EQ(failures[1].properties.value("error"), "std::runtime_error");
    EXPECT_EQ(failures[2].properties,
        (QVariantMap{{"method", "files"}, {"requested_by", "user"}, {"reason", "picker_failed"},
            {"error", "std::runtime_error"}}));
    EXPECT_EQ(ProjectIntake::creationProperties("empty_folder", std::nullopt, false),
        (QVariantMap{{"method", "empty_folder"}, {"requested_by", "user"}}));
    EXPECT_EQ(ProjectIntake::creationProperties("template", ProjectTemplate::game, false).value("template"), "game");
}

TEST_F(ProjectIntakeTest, CreateFolderTrimsAndRefusesBadOrTakenNames)
{
    const QString parent = environment.temp.makeFolder(QStringLiteral("parent"));
    environment.temp.makeFolder(QStringLiteral("parent/MY APP"));
    environment.temp.writeFile(QStringLiteral("parent/.hidden"), "x");

    const ProjectIntake::NewFolder made = ProjectIntake::createFolder(QStringLiteral("  \n Notes \t"), parent, true);
    EXPECT_EQ(made, (ProjectIntake::NewFolder{QStringLiteral("Notes"), parent + QStringLiteral("/Notes")}));
    EXPECT_TRUE(QFileInfo(made.folder).isDir());

    struct Case {
        QString name;
        IntakeKind kind;
        QString detail;
    };
    const QList<Case> refusals{
        {QStringLiteral("   "), IntakeKind::invalidProjectName, {}},
        {QStringLiteral(".config"), IntakeKind::invalidProjectName, {}},
        {QStringLiteral("a/b"), IntakeKind::invalidProjectName, {}},
        {QStringLiteral("a:b"), IntakeKind::invalidProjectName, {}},
        {QStringLiteral(" my app "), IntakeKind::projectNameTaken, QStringLiteral("my app")},
        {QStringLiteral("notes"), IntakeKind::projectNameTaken, QStringLiteral("notes")},
        {QStringLiteral(".HIDDEN"), IntakeKind::invalidProjectName, {}},
        // A NUL would cut the folder's name short, a line break split it.
        {QStringLiteral("Lathe") + QChar(u'\0') + QStringLiteral("x"), IntakeKind::folderNameHasControlCharacter, {}},
        {QStringLiteral("Lathe\nTwo"), IntakeKind::folderNameHasControlCharacter, {}},
        {QStringLiteral("Lathe\u009b"), IntakeKind::folderNameHasControlCharacter, {}},
        {QStringLiteral("Lathe\u2029Two"), IntakeKind::folderNameHasControlCharacter, {}},
        {QStringLiteral("Lathe\u2067exe."), IntakeKind::folderNameHasControlCharacter, {}},
        {QString(256, u'a'), IntakeKind::folderNameTooLong, {}},
        // 128 characters of two bytes each.
        {QString(128, QChar(0x00e9)), IntakeKind::folderNameTooLong, {}},
    };
    for (const Case& refusal : refusals) {
        const IntakeError error
            = intakeFailureOf<IntakeError>([&] { ProjectIntake::createFolder(refusal.name, parent, true); });
        EXPECT_EQ(error.kind(), refusal.kind) << refusal.name.toStdString();
        EXPECT_EQ(error.detail(), refusal.detail) << refusal.name.toStdString();
    }
    EXPECT_EQ(vosk::tests::entriesOf(parent), (QStringList{".hidden", "MY APP", "Notes"})) << "a refused name makes nothing";
    const QString longest = QString(127, QChar(0x00e9)) + QStringLiteral("a");
    EXPECT_EQ(ProjectIntake::createFolder(longest, parent, true).name, longest) << "255 bytes still make a name";

    const auto missingParent = intakeFailureOf<duzudevi::FileSystemError>(
        [&] { ProjectIntake::createFolder(QStringLiteral("X"), parent + QStringLiteral("/missing"), true); });
    EXPECT_EQ(missingParent.errorNumber(), ENOENT) << "missing parents are not made";
}

TEST_F(ProjectIntakeTest, AvailableNamesAreFitAndNumbered)
{
    const QString parent = environment.temp.makeFolder(QStringLiteral("parent"));
    environment.temp.makeFolder(QStringLiteral("parent/MY APP"));
    environment.temp.makeFolder(QStringLiteral("app/UserProjects/Repository"));
    struct Case {
        QString name;
        std::optional<bool> isProject;
        std::optional<QString> parent;
        QString expected;
    };
    const QList<Case> cases{
        {QStringLiteral("my app"), true, parent, QStringLiteral("my app 2")},
        {QStringLiteral("owner/repo.git"), false, parent, QStringLiteral("owner-repo")},
        {QStringLiteral("a:b "), false, parent, QStringLiteral("a-b")},
        {QStringLiteral(".git"), false, parent, QStringLiteral("Repository")},
        {QStringLiteral(".git"), true, parent, QStringLiteral("Project")},
        {QStringLiteral(".hidden"), std::nullopt, parent, QStringLiteral("Repository")},
        {QStringLiteral(""), std::nullopt, std::nullopt, QStringLiteral("Project")},
        {QStringLiteral("garden"), std::nullopt, std::nullopt, QStringLiteral("garden 2")},
        {QStringLiteral("x.git"), false, std::nullopt, QStringLiteral("x")},
        {QStringLiteral(""), false, std::nullopt, QStringLiteral("Repository 2")},
    };
    for (const Case& example : cases)
        EXPECT_EQ(ProjectIntake::availableName(example.name, example.isProject, example.parent), example.expected)
            << example.name.toStdString();

    environment.temp.makeFolder(QStringLiteral("parent/My App 2"));
    EXPECT_EQ(ProjectIntake::availableName(QStringLiteral("my app"), true, parent), QStringLiteral("my app 3"));

    duzudevi::Vidiv::setUserProjectsDirectory(std::nullopt);
    EXPECT_EQ(ProjectIntake::availableName(QStringLiteral("Garden"), true, std::nullopt), QStringLiteral("Garden"))
        << "with no folder to look in the name comes back unchecked";
}

TEST_F(ProjectIntakeTest, ATemplateProjectIsCommittedRegisteredAndTagged)
{
    const QString parent = environment.temp.makeFolder(QStringLiteral("Code"));
    const auto properties = ProjectIntake::creationProperties("template", ProjectTemplate::iOSApp, false);
    const ProjectIntake::NewFolder made = ProjectIntake::createFolder(QStringLiteral("My App"), parent, true);
    testsupport::runTask(ProjectIntake::initializeRepository(made.folder));
    testsupport::runTask(ProjectIntake::writeTemplate(ProjectTemplate::iOSApp, made.name, made.folder));
    const auto project = ProjectIntake::registerProject(made.name, made.folder, *projects, properties);
    ProjectIntake::saveTemplateRepoType(QStringLiteral("."), made.folder, ProjectTemplate::iOSApp);

    EXPECT_EQ(intakeGit(made.folder, {"rev-list", "--count", "HEAD"}), QStringLiteral("1\n"));
    EXPECT_TRUE(intakeGit(made.folder, {"cat-file", "commit", "HEAD"}).endsWith(QStringLiteral("\n\nInitial commit\n")))
        << "the message is \"Initial commit\" and one line feed";
    EXPECT_EQ(intakeGit(made.folder, {"status", "--porcelain"}), QString()) << "everything is committed";
    for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp(QStringLiteral("My App"))) {
        EXPECT_EQ(intakeGit(made.folder, {"show", "HEAD:" + file.path}).toUtf8(), file.data) << file.path.toStdString();
        QFile written(made.folder + u'/' + file.path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), file.data) << file.path.toStdString();
    }

    ASSERT_TRUE(project);
    EXPECT_EQ(project->path(), made.folder);
    EXPECT_EQ(RunConfigurationStore::repoTypes(made.folder), (QMap<QString, RepoType>{{".", RepoType::iOSApp}}));
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), parent);
    const auto created = events("project_created");
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].properties,
        (QVariantMap{
            {"method", "template"}, {"requested_by", "user"}, {"template", "ios_app"}, {"project_id", project->id()},
            {"has_server_project_id", false}}));
}

TEST_F(ProjectIntakeTest, TheGameTemplateIsAnEmptyTaggedRepository)
{
    const ProjectIntake::NewFolder made
        = ProjectIntake::createFolder(QStringLiteral("Asteroids"), userProjects(), true);
    testsupport::runTask(ProjectIntake::initializeRepository(made.folder));
    testsupport::runTask(ProjectIntake::writeTemplate(ProjectTemplate::game, made.name, made.folder));
    ProjectIntake::registerProject(
        made.name, made.folder, *projects, ProjectIntake::creationProperties("template", ProjectTemplate::game, true));
    ProjectIntake::saveTemplateRepoType(QStringLiteral("."), made.folder, ProjectTemplate::game);

    EXPECT_EQ(vosk::tests::entriesOf(made.folder), QStringList{".git"});
    EXPECT_THROW(intakeGit(made.folder, {"rev-parse", "--verify", "-q", "HEAD"}), std::exception) << "no commit";
    EXPECT_EQ(RunConfigurationStore::repoTypes(made.folder), (QMap<QString, RepoType>{{".", RepoType::game}}));
}

TEST_F(ProjectIntakeTest, FailedGitStepsRemoveTheNewFolder)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> prepare;
        std::function<QCoro::Task<void>(const QString& folder)> step;
        IntakeKind kind;
        QString textStart;
    };
    const auto noTemplate = [](const QString&) { return std::optional<QList<TemplateFile>>(QList<TemplateFile>{}); };
    const QList<Case> cases{
        {"init", [](const QString& folder) { QDir(folder).mkdir(".git"); },
            [](const QString& folder) { return ProjectIntake::initializeRepository(folder); },
            IntakeKind::gitInitFailed, "The git repository could not be created: "},
        {"no template", [](const QString&) {},
            [&](const QString& folder) {
                return ProjectIntake::writeTemplate(ProjectTemplate::iOSApp, "Empty", folder, noTemplate);
            },
            IntakeKind::templateFailed,
            "The template's files could not be written: the template is not in the app bundle"},
        {"commit",
            [](const QString& folder) {
                testsupport::runTask(ProjectIntake::initializeRepository(folder));
                QFile lock(folder + "/.git/index.lock");
                ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            },
            [](const QString& folder) {
                return ProjectIntake::writeTemplate(ProjectTemplate::iOSApp, "Locked", folder);
            },
            IntakeKind::initialCommitFailed, "The template's files could not be committed: "},
    };
    for (const Case& example : cases) {
        const QString folder
            = ProjectIntake::createFolder(QString::fromLatin1(example.name), userProjects(), true).folder;
        example.prepare(folder);
        const IntakeError error = intakeFailureOf<IntakeError>([&] { testsupport::runTask(example.step(folder)); });
        EXPECT_EQ(error.kind(), example.kind) << example.name;
        EXPECT_TRUE(error.message().startsWith(example.textStart)) << error.message().toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder)) << example.name << ": nothing is left behind";
    }
}

TEST_F(ProjectIntakeTest, NoRepositoryIsMadeWhereARunningCommandCanWrite)
{
    if (const QString reason = shelltests::sandboxUnavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const shelltests::InstalledRepositoryCreationGuard guard;
    const QString chatFolder = environment.temp.makeFolder(QStringLiteral("Code"));
    shelltests::BackgroundServer server(chatFolder);
    ASSERT_TRUE(server.started().success) << server.started().message.toStdString();

    const QString refused = ProjectIntake::createFolder(QStringLiteral("Site"), chatFolder, false).folder;
    const IntakeError error
        = intakeFailureOf<IntakeError>([&] { testsupport::runTask(ProjectIntake::initializeRepository(refused)); });
    EXPECT_EQ(error.kind(), IntakeKind::gitInitFailed);
    EXPECT_TRUE(error.message().contains(
        QStringLiteral("A command that is still running can write in '") + chatFolder + QStringLiteral("'")))
        << error.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(refused)) << "the new folder goes";
    EXPECT_TRUE(QFileInfo(chatFolder).isDir()) << "the command's folder stays";

    ASSERT_TRUE(server.stop().success);
    const QString made = ProjectIntake::createFolder(QStringLiteral("Site"), chatFolder, false).folder;
    testsupport::runTask(ProjectIntake::initializeRepository(made));
    EXPECT_TRUE(QFileInfo::exists(made + QStringLiteral("/.git/HEAD")));
}

TEST_F(ProjectIntakeTest, TakingOverAFolderInPlaceIsReportedOnce)
{
    const QString folder = environment.temp.makeFolder(QStringLiteral("Code/Site"));
    environment.temp.writeFile(QStringLiteral("Code/Site/index.html"), "<p>");

    const auto first = ProjectIntake::addFolderInPlace(folder, *projects, true);
    const auto again = ProjectIntake::addFolderInPlace(folder + QStringLiteral("/."), *projects, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(again->id(), first->id());
    EXPECT_EQ(vosk::tests::entriesOf(folder), QStringList{"index.html"}) << "nothing moved or added";
    const auto created = events("project_created");
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].properties,
        (QVariantMap{
            {"method", "folder"}, {"requested_by", "agent"}, {"in_place", true}, {"project_id", first->id()},
            {"has_server_project_id", false}}));
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), std::nullopt) << "its parent is not remembered";

    for (const QString& notAFolder :
        {environment.temp.filePath("Code/Site/index.html"), environment.temp.filePath("Code/missing"), QString()})
        EXPECT_EQ(
            intakeFailureOf<IntakeError>([&] { ProjectIntake::addFolderInPlace(notAFolder, *projects, false); }).kind(),
            IntakeKind::nothingSelected);
}

TEST_F(ProjectIntakeTest, FoldersThatHoldEverythingOrTheAppsDataAreRefused)
{
    const QString appData = environment.temp.filePath(QStringLiteral("app"));
    environment.temp.makeFolder(QStringLiteral("app/ZRMeta/Garden"));
    const QStringList refused{QStringLiteral("/"), duzudevi::Paths::homeFolder(), environment.temp.path(), appData,
        appData + QStringLiteral("/ZRMeta"), appData + QStringLiteral("/ZRMeta/Garden"), userProjects()};
    const qsizetype listed = qsizetype(projects->projects().size());
    for (const QString& folder : refused) {
        const IntakeError error
            = intakeFailureOf<IntakeError>([&] { ProjectIntake::addFolderInPlace(folder, *projects, true); });
        EXPECT_EQ(error.kind(), IntakeKind::folderNotAllowed) << folder.toStdString();
        EXPECT_TRUE(error.message().contains(
            folder == duzudevi::Paths::homeFolder() ? QStringLiteral("\u201C~\u201D") : folder))
            << error.message().toStdString();
    }
    EXPECT_EQ(qsizetype(projects->projects().size()), listed);
    EXPECT_EQ(intakeFailureOf<IntakeError>([&] {
        ProjectIntake::createFolder(QStringLiteral("Sneaky"), appData + QStringLiteral("/ZRMeta"), true);
    }).kind(),
        IntakeKind::folderNotAllowed)
        << "nor made as a new folder there";
    EXPECT_FALSE(QFileInfo::exists(appData + QStringLiteral("/ZRMeta/Sneaky")));
    EXPECT_EQ(intakeFailureOf<IntakeError>([&] {
        ProjectIntake::addPickedFolders({appData}, std::nullopt, *projects);
    }).kind(),
        IntakeKind::folderNotAllowed)
        << "nor copied when picked";
    EXPECT_TRUE(ProjectIntake::addFolderInPlace(userProjects() + QStringLiteral("/Garden"), *projects, false));
}

TEST_F(ProjectIntakeTest, PickedFilesAndFoldersAreCopiedIntoNewProjects)
{
    const QString picked = environment.temp.makeFolder(QStringLiteral("Downloads"));
    environment.temp.writeFile(QStringLiteral("Downloads/Notes.txt"), "notes");
    environment.temp.writeFile(QStringLiteral("Downloads/Site/index.html"), "<p>");
    environment.temp.writeFile(QStringLiteral("Downloads/Site/css/site.css"), "p{}");
    environment.temp.writeFile(QStringLiteral("secret.txt"), "private");
    ASSERT_TRUE(QFile::link(environment.temp.filePath("secret.txt"), picked + QStringLiteral("/Site/secret-link")));
    QFile::setPermissions(picked + QStringLiteral("/Site/index.html"), QFile::ReadOwner | QFile::ExeOwner);
    const QString destination = environment.temp.makeFolder(QStringLiteral("Code"));

    const auto added = ProjectIntake::addPickedFolders(
        {picked + QStringLiteral("/Notes.txt"), picked + QStringLiteral("/Site")}, destination, *projects);
    const auto again = ProjectIntake::addPickedFolders({picked + QStringLiteral("/Notes.txt")}, destination, *projects);

    EXPECT_EQ(
        added, (QList<ProjectIntake::NewFolder>{{"Notes", destination + "/Notes"}, {"Site", destination + "/Site"}}));
    EXPECT_EQ(again, (QList<ProjectIntake::NewFolder>{{"Notes 2", destination + "/Notes 2"}}));
    testsupport::TemporaryFolder& temp = environment.temp;
    EXPECT_EQ(temp.readFile("Code/Notes/Notes.txt"), "notes");
    EXPECT_EQ(temp.readFile("Code/Notes 2/Notes.txt"), "notes");
    EXPECT_EQ(temp.readFile("Code/Site/css/site.css"), "p{}");
    EXPECT_EQ(QFile::permissions(destination + "/Site/index.html") & 0x0700,
        QFile::permissions(picked + "/Site/index.html") & 0x0700);
    const QFileInfo link(destination + QStringLiteral("/Site/secret-link"));
    EXPECT_TRUE(link.isSymLink()) << "a link stays a link";
    EXPECT_EQ(link.symLinkTarget(), temp.filePath("secret.txt"));

    const auto created = events("project_created");
    ASSERT_EQ(created.size(), 3);
    for (const auto& event : created) {
        EXPECT_EQ(event.properties.value("method"), "files");
        EXPECT_EQ(event.properties.value("requested_by"), "user");
    }
    EXPECT_TRUE(projects->projectNamed(QStringLiteral("Notes 2")));
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), destination);
}

TEST_F(ProjectIntakeTest, PickingStopsAtTheFirstFailureAndReportsIt)
{
    EXPECT_EQ(
        intakeFailureOf<IntakeError>([&] { ProjectIntake::addPickedFolders({}, std::nullopt, *projects); }).kind(),
        IntakeKind::nothingSelected);
    EXPECT_TRUE(events("project_create_failed").isEmpty()) << "an empty pick is not a failed creation";

    environment.temp.writeFile(QStringLiteral("Downloads/First.txt"), "1");
    const QStringList items{environment.temp.filePath("Downloads/First.txt"),
        environment.temp.filePath("Downloads/Gone.txt"), environment.temp.filePath("Downloads/First.txt")};
    const auto error = intakeFailureOf<duzudevi::FileSystemError>(
        [&] { ProjectIntake::addPickedFolders(items, std::nullopt, *projects); });
    EXPECT_EQ(error.errorNumber(), ENOENT);
    EXPECT_EQ(environment.temp.readFile("app/UserProjects/First/First.txt"), "1") << "what was copied stays";
    EXPECT_FALSE(projects->projectNamed(QStringLiteral("First"))) << "and is not listed";
    EXPECT_TRUE(events("project_created").isEmpty());
    const auto failures = events("project_create_failed");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].properties,
        (QVariantMap{{"method", "files"}, {"requested_by", "user"}, {"reason", "file_error"},
            {"error", QStringLiteral("NSPOSIXErrorDomain %1").arg(ENOENT)}}));
}

TEST_F(ProjectIntakeTest, PickedItemsCopiedOnAWorkerAreListedHereAndFailuresReportedOnce)
{
    const QString picked = environment.temp.makeFolder(QStringLiteral("Downloads/Site"));
    environment.temp.writeFile(QStringLiteral("Downloads/Site/index.html"), "<p>");
    environment.temp.writeFile(QStringLiteral("secret.txt"), "private");
    ASSERT_TRUE(QFile::link(environment.temp.filePath("secret.txt"), picked + QStringLiteral("/secret-link")));
    const QString destination = environment.temp.makeFolder(QStringLiteral("Code"));

    const auto added
        = testsupport::runTask(ProjectIntake::addPickedFoldersInBackground({picked}, destination, projects.get()));
    EXPECT_EQ(added, (QList<ProjectIntake::NewFolder>{{"Site", destination + "/Site"}}));
    EXPECT_EQ(environment.temp.readFile("Code/Site/index.html"), "<p>");
    EXPECT_TRUE(QFileInfo(destination + QStringLiteral("/Site/secret-link")).isSymLink()) << "a link stays a link";
    EXPECT_TRUE(projects->projectNamed(QStringLiteral("Site")));
    EXPECT_EQ(events("project_created").size(), 1);
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), destination);

    EXPECT_EQ(intakeFailureOf<IntakeError>([&] {
        testsupport::runTask(ProjectIntake::addPickedFoldersInBackground({}, std::nullopt, projects.get()));
    }).kind(),
        IntakeKind::nothingSelected);
    EXPECT_TRUE(events("project_create_failed").isEmpty()) << "an empty pick is not a failed creation";
    intakeFailureOf<duzudevi::FileSystemError>([&] {
        testsupport::runTask(ProjectIntake::addPickedFoldersInBackground(
            {environment.temp.filePath("Downloads/Gone.txt")}, std::nullopt, projects.get()));
    });
    EXPECT_EQ(events("project_create_failed").size(), 1);
}

TEST_F(ProjectIntakeTest, AListClosedDuringTheCopyListsNothing)
{
    const QString picked = environment.temp.makeFolder(QStringLiteral("Downloads/Site"));
    QCoro::Task<QList<ProjectIntake::NewFolder>> adding
        = ProjectIntake::addPickedFoldersInBackground({picked}, std::nullopt, projects.get());
    tests::closeChatsAndProjects(projects);
    intakeFailureOf<duzudevi::CancelledError>([&] { testsupport::runTask(std::move(adding)); });
    EXPECT_TRUE(events("project_created").isEmpty());
}

TEST_F(ProjectIntakeTest, AFolderTheListDoesNotTakeFailsAndStays)
{
    duzudevi::Vidiv::setProjectsAnywhere(false);
    duzudevi::ProjectsManager folderProjects(false, duzudevi::StoreContext{locations, duzudevi::ChatStore::shared()});
    const QString outside = environment.temp.makeFolder(QStringLiteral("Elsewhere/Lost"));
    const IntakeError error = intakeFailureOf<IntakeError>([&] {
        ProjectIntake::registerProject(QStringLiteral("Lost"), outside, folderProjects,
            ProjectIntake::creationProperties("empty_folder", std::nullopt, false));
    });
    EXPECT_EQ(
        error.message(), QStringLiteral("Lost was added but could not be opened. Pull down to refresh the list."));
    EXPECT_TRUE(QFileInfo(outside).isDir());

    const ProjectIntake::NewFolder made = ProjectIntake::createFolder(QStringLiteral("Listed"), userProjects(), true);
    EXPECT_TRUE(ProjectIntake::registerProject(made.name, made.folder, folderProjects,
        ProjectIntake::creationProperties("empty_folder", std::nullopt, false)));
    EXPECT_EQ(events("project_created").size(), 1);
}
