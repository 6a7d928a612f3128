// A process for the crash tests of the changes that take several steps; the
// tests kill it. With the app's folders laid out under <root> as the tests
// lay them out, it turns the project <root>/work/Shop into a folder holding
// its repository ("convert"), clones "tool.git" from a git host it serves
// itself into a new project in <root>/clones ("clone"), moves the bundle
// identifier of the Xcode project in <root>/work/Shop to "com.example.moved"
// ("xcode"), installs the 3D model "knight" into the game
// <root>/projects/Racer as a statue ("install-statue") or as a rigged runner
// with a walking file ("install-runner"), or sets up the empty game
// repository "Arcade" of the project <root>/projects/Studio as the Phaser
// template ("create-game"), saves the haptic effect "jump" into the game
// <root>/projects/Racer ("save-haptic"), or places an ad after the reply at
// time 2000 of the chat "Chat" in <root>/app/ZRChats ("place-ad"), or adds
// the folder <root>/work/Shop to the projects ("add-project"), adds the
// widget extension to the Xcode project in <root>/work/Shop
// ("add-extension"), removes it again as the extensions tool does
// ("remove-extension") or installs its app icon ("install-app-icon"), installs
// a website's icons into <root>/work/Site ("install-website-icon"), or a
// game's icon into <root>/projects/Studio/Arcade ("install-game-icon"); the
// drawings are the ones ChildDrawings names; or it writes the width of the
// workspace's runtime column into the settings its environment names
// ("write-settings"), or runs the launch's recovery on what a killed change
// left ("recover"). It prints "ready" just before the change starts,
// so that a test can kill it at a moment of its own; given a step number
// above 0, it kills itself once the journal has written
// that step, before the step is taken.

#include "Core/Ads/ChatAds.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/GameTemplate/GameIcon.h"
#include "Core/GameTemplate/GameSetUp.h"
#include "Core/Haptics/GameHapticLibrary.h"
#include "Core/InterruptedWork/InterruptedWork.h"
#include "Core/Projects/ProjectChangeJournal.h"
#include "Core/Projects/ProjectClones.h"
#include "Core/Projects/ProjectToFolderConversion.h"
#include "Core/WebsiteIcon/WebsiteIconInstall.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/XcodeProjects/AppIcon.h"
#include "Core/XcodeProjects/BundleIdentifierChange.h"
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"
#include "Core/StepJournals/StepJournal.h"

#include "Configuration/Vidiv.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "CapturingLogger.h"
#include "FakeGitHttpsServer.h"
#include "RunTask.h"
#include "Support/ChildDrawings.h"
#include "Support/KnightInstalls.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

namespace {

void configureLibrary(const QString& root)
{
    const QDir folders(root);
    duzudevi::Vidiv::configure(std::make_shared<testsupport::CapturingLogger>(), folders.filePath("app"),
        folders.filePath("app/UserProjects"), folders.filePath("app/ZRMeta"), folders.filePath("app/ZRChats"), true);
}

void killAtStep(int stopStep)
{
    vosk::ProjectChangeJournal::setStepHookForTesting(
        [stopStep, recorded = 0](const vosk::ProjectChangeJournal::Record&) mutable {
            if (++recorded == stopStep)
                std::raise(SIGKILL);
        });
    vosk::StepJournal::setStepHookForTesting([stopStep, recorded = 0](const QString&, const QString&) mutable {
        if (++recorded == stopStep)
            std::raise(SIGKILL);
    });
}

void sayReady()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

void convert(duzudevi::ProjectsManager& projects)
{
    const std::shared_ptr<duzudevi::ProjectModel> shop = projects.projectNamed(QStringLiteral("Shop"));
    if (!shop)
        throw std::runtime_error("no project Shop");
    sayReady();
    testsupport::runTask(vosk::convertProjectToFolder(shop, QStringLiteral("asking"), {}));
}

void clone(duzudevi::ProjectsManager& projects, const QString& root)
{
    const std::unique_ptr<testsupport::FakeGitHttpsServer> server = testsupport::FakeGitHttpsServer::start();
    server->addRepository(QStringLiteral("tool"), "served over https\n");
    sayReady();
    testsupport::runTask(vosk::ProjectIntake::cloneRepository(server->url(QStringLiteral("/tool.git")).toString(),
        std::nullopt, QDir(root).filePath(QStringLiteral("clones")), false, &projects));
}

void changeXcodeProject(const QString& root)
{
    sayReady();
    vosk::XcodeProjectManager::setBundleIdentifier(QDir(root).filePath(QStringLiteral("work/Shop")),
        QStringLiteral("com.example.moved"));
}

void installModel(const QString& root, bool runner)
{
    const QString racer = QDir(root).filePath(QStringLiteral("projects/Racer"));
    sayReady();
    vosk::testing::installKnight(runner, racer);
}

void createGame(const QString& root)
{
    const QString studio = QDir(root).filePath(QStringLiteral("projects/Studio"));
    sayReady();
    const vosk::PackToolOutcome outcome = testsupport::runTask(vosk::GameSetUp::setUpTemplate(
        duzudevi::Json{{"engine", "phaser"}, {"repository", "Arcade"}}, duzudevi::AgentScope(studio)));
    if (!outcome.success)
        throw std::runtime_error(outcome.message.toStdString());
}

void saveHaptic(const QString& root)
{
    const QString racer = QDir(root).filePath(QStringLiteral("projects/Racer"));
    sayReady();
    if (!vosk::GameHapticLibrary::upsert(QStringLiteral("jump"),
            duzudevi::Json::parse(R"({"events":[{"type":"transient","time":0,"intensity":0.6}]})"), racer))
        throw std::runtime_error("the haptic was not saved");
}

void addProject(duzudevi::ProjectsManager& projects, const QString& root)
{
    const QString shop = QDir(root).filePath(QStringLiteral("work/Shop"));
    sayReady();
    if (!projects.addProject(shop))
        throw std::runtime_error("the project was not added");
}

void placeAd(const QString& root)
{
    vosk::ChatAds ads([chats = QDir(root).filePath(QStringLiteral("app/ZRChats"))] { return chats; });
    vosk::ChatAd ad;
    ad.slot = {QStringLiteral("chat-ad-3-2000"), 3, duzudevi::Date::fromSecondsSinceReference(2000), std::nullopt};
    ad.response.identifier = QStringLiteral("second");
    sayReady();
    ads.placeAd(QStringLiteral("Chat"), ad);
}

void addExtension(const QString& root)
{
    sayReady();
    vosk::XcodeProjectManager::addExtension(QDir(root).filePath(QStringLiteral("work/Shop")),
        vosk::AppExtensionType::widget, std::nullopt);
}

// The name the add gave it, which the extensions tool is told.
void removeExtension(const QString& root)
{
    sayReady();
    vosk::XcodeProjectManager::removeExtension(QDir(root).filePath(QStringLiteral("work/Shop")),
        QStringLiteral("ShopWidgetExtension"));
}

// As the workspace stores the column's width when a person drags it.
void writeSettings()
{
    sayReady();
    if (!duzudevi::UserDefaults::shared()->setValue(vosk::WorkspaceState::runtimeColumnWidthKey, 420.0))
        throw std::runtime_error("the setting was not written");
}

void installAppIcon(const QString& root)
{
    sayReady();
    if (!vosk::XcodeProjectManager::installAppIcon(QDir(root).filePath(QStringLiteral("work/Shop")),
            QStringLiteral("Shop"), vosk::testing::ChildDrawings::appIcon()))
        throw std::runtime_error("the app icon was not installed");
}

void installWebsiteIcon(const QString& root)
{
    sayReady();
    if (!vosk::WebsiteIcon::install(vosk::testing::ChildDrawings::websiteIcon(), QDir(root).filePath(QStringLiteral("work/Site"))))
        throw std::runtime_error("the website's icon was not installed");
}

void installGameIcon(const QString& root)
{
    sayReady();
    if (!vosk::GameIcon::installIcon(vosk::testing::ChildDrawings::gameIcon(),
            QDir(root).filePath(QStringLiteral("projects/Studio/Arcade"))))
        throw std::runtime_error("the game's icon was not installed");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString root = QString::fromLocal8Bit(argv[2]);
    configureLibrary(root);
    killAtStep(QString::fromLatin1(argv[3]).toInt());
    // As at a launch: before anything reads the projects, which a killed change may have left moved.
    if (mode == QStringLiteral("recover")) {
        sayReady();
        vosk::InterruptedWork::finish();
        std::printf("done\n");
        return 0;
    }
    duzudevi::ProjectsManager projects(
        true, duzudevi::StoreContext{duzudevi::ProjectLocations::shared(), duzudevi::ChatStore::shared()});
    vosk::ChatLookup::setProjectsManager(&projects);
    try {
        if (mode == QStringLiteral("convert"))
            convert(projects);
        else if (mode == QStringLiteral("clone"))
            clone(projects, root);
        else if (mode == QStringLiteral("xcode"))
            changeXcodeProject(root);
        else if (mode == QStringLiteral("install-statue") || mode == QStringLiteral("install-runner"))
            installModel(root, mode == QStringLiteral("install-runner"));
        else if (mode == QStringLiteral("create-game"))
            createGame(root);
        else if (mode == QStringLiteral("save-haptic"))
            saveHaptic(root);
        else if (mode == QStringLiteral("place-ad"))
            placeAd(root);
        else if (mode == QStringLiteral("add-project"))
            addProject(projects, root);
        else if (mode == QStringLiteral("add-extension"))
            addExtension(root);
        else if (mode == QStringLiteral("remove-extension"))
            removeExtension(root);
        else if (mode == QStringLiteral("write-settings"))
            writeSettings();
        else if (mode == QStringLiteral("install-app-icon"))
            installAppIcon(root);
        else if (mode == QStringLiteral("install-website-icon"))
            installWebsiteIcon(root);
        else if (mode == QStringLiteral("install-game-icon"))
            installGameIcon(root);
        else
            return 2;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    vosk::ChatLookup::setProjectsManager(nullptr);
    std::printf("done\n");
    return 0;
}
