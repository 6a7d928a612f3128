// list_projects over 1,000 projects, as the agent's call runs it on the main
// thread: 1,000 real folders in the projects folder, every other one a git
// repository whose type is recorded in its run configuration, listed for a
// chat whose project uses 100 of them. Each line checks its folder on disk
// and, for a repository, reads the project's repository types. The projects
// are made once, outside the timing.

#include "Core/ChatLookup/ChatLookup.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Git/GitManagerCreation.h"
#include "Core/ProjectTools/ProjectListing.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace {

constexpr int projectCount = 1000;
constexpr int usedCount = 100;

// Members are built in dependency order: paths configured first, then the folders on disk, then
// the shared stores, then the manager, and last the chat whose ID the benchmark passes on.
class ListedProjects {
public:
    ListedProjects()
    {
        const QString app = m_root.filePath(QStringLiteral("app"));
        const QString userProjects = app + QStringLiteral("/UserProjects");
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, userProjects,
                                   app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), false);
        // The index is padded to four digits, so the folders run from "Project 0000" to "Project
        // 0999" and sort by name as they do by number.
        for (int index = 0; index < projectCount; ++index)
            makeProject(userProjects + QStringLiteral("/Project %1").arg(index, 4, 10, QChar(u'0')), index);

        m_locations = std::make_shared<duzudevi::ProjectLocations>();
        duzudevi::ProjectLocations::setSharedForTesting(m_locations);
        // The lambda holds the one state store and returns that same instance on every call.
        auto states = std::make_shared<duzudevi::ChatStateStore>(app + QStringLiteral("/ZRChats"));
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        m_projects = std::make_unique<duzudevi::ProjectsManager>(
            false, duzudevi::StoreContext{m_locations, duzudevi::ChatStore::shared()});
        // ChatLookup gets a raw pointer while m_projects keeps ownership, so this object has to
        // live as long as listings are made through it.
        vosk::ChatLookup::setProjectsManager(m_projects.get());

        const std::shared_ptr<duzudevi::ProjectModel> own = m_projects->projects().front();
        // Takes positions 7, 14, up to 700 of the manager's list. The first project, which owns
        // the chat, is never among them, and the highest position stays below projectCount;
        // raising usedCount past 142 would run off the list.
        QStringList used;
        for (int index = 1; index <= usedCount; ++index)
            used.append(m_projects->projects().at(index * 7)->id());
        own->setUsedProjectIDs(used);
        m_chatID = duzudevi::ChatStore::shared().createThread(own->id(), QStringLiteral("Chat"))->id();
    }

    const QString& chatID() const { return m_chatID; }
    qsizetype listed() const { return qsizetype(m_projects->projects().size()); }

private:
    // Odd indexes stay plain folders. Even ones become repositories, with the type picked by half
    // the index: 0 gives iOSApp, 2 webApp, 4 game, 6 iOSApp again.
    static void makeProject(const QString& folder, int index)
    {
        QDir().mkpath(folder);
        if (index % 2 != 0)
            return;
        testsupport::runTask(duzudevi::GitManager::initRepository(folder));
        static constexpr std::array types{vosk::RepoType::iOSApp, vosk::RepoType::webApp, vosk::RepoType::game};
        vosk::RunConfigurationStore::setRepoType(types[(index / 2) % types.size()], QStringLiteral("."), folder);
    }

    QTemporaryDir m_root;
    std::shared_ptr<duzudevi::ProjectLocations> m_locations;
    std::unique_ptr<duzudevi::ProjectsManager> m_projects;
    QString m_chatID;
};

// The library may call a benchmark function several times while it settles on an iteration count;
// the static keeps the 1,000 folders from being made again.
ListedProjects& listedProjects()
{
    static ListedProjects made;
    return made;
}

void listProjects(benchmark::State& state)
{
    ListedProjects& projects = listedProjects();
    // An error set before the loop leaves it with no iterations, so a short list yields no timing.
    if (projects.listed() != projectCount)
        state.SkipWithError("the projects were not all listed");
    qsizetype characters = 0;
    for (auto _ : state) {
        const vosk::PackToolOutcome outcome = vosk::ProjectTools::listProjects(projects.chatID());
        characters = outcome.message.size();
        benchmark::DoNotOptimize(characters);
    }
    state.counters["projects"] = double(projectCount);
    state.counters["characters"] = double(characters);
}

} // namespace

BENCHMARK(listProjects)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
