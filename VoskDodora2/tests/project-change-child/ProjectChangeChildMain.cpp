// A process for the crash tests of the project changes that take several
// steps; the tests kill it. With the app's folders laid out under <root> as
// the tests lay them out, it either turns the project <root>/work/Shop into
// a folder holding its repository ("convert"), clones "tool.git" from a
// git host it serves itself into a new project in <root>/clones ("clone"),
// or moves the bundle identifier of the Xcode project in <root>/work/Shop
// to "com.example.moved" ("xcode").
// It prints "ready" just before the change starts, so that a test can kill
// it at a moment of its own; given a step number above 0, it kills itself
// once the journal (or the Xcode change) has written that step, before the
// step is taken.

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Projects/ProjectChangeJournal.h"
#include "Core/Projects/ProjectClones.h"
#include "Core/Projects/ProjectToFolderConversion.h"
#include "Core/XcodeProjects/BundleIdentifierChange.h"
#include "Core/XcodeProjects/XcodeFileChange.h"

#include "Configuration/Vidiv.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "CapturingLogger.h"
#include "FakeGitHttpsServer.h"
#include "RunTask.h"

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
    vosk::XcodeFileChange::setStepHookForTesting([stopStep, reached = 0](const QString&) mutable {
        if (++reached == stopStep)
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
