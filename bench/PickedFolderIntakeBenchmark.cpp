// Adding a picked folder as a new project, as the add-project sheet does: a
// folder of 100,000 small files (100 sub-folders of 1,000 files, one link in
// each sub-folder) copied by the walk that keeps links as links, its name
// numbered in the destination, and the copy registered as a project. The
// fixture is made once; every iteration copies into a fresh destination,
// which is removed outside the timing.

#include "Configuration/Vidiv.h"
#include "Core/Projects/ProjectIntake.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Times ProjectIntake::addPickedFolders against a project manager whose folders all lie under one
// temporary folder. The fixture sets up configuration, settings, locations, chats and manager in
// that order, then writes the folder to pick; addPickedFolder fetches it before its loop, so none
// of this is timed. Each iteration makes its destination with the clock paused, copies and
// registers with it running, then pauses again to take the project off the list and delete the
// copy.
constexpr int pickedSubfolders = 100;
constexpr int filesPerSubfolder = 1000;

class PickedFolderFixture {
public:
    PickedFolderFixture()
    {
        const QString app = m_root.filePath(QStringLiteral("app"));
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, app + QStringLiteral("/UserProjects"),
            app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), true);
        QDir().mkpath(app + QStringLiteral("/UserProjects"));
        duzudevi::UserDefaults::setSharedForTesting(
            std::make_shared<duzudevi::UserDefaults>(m_root.filePath(QStringLiteral("settings.json"))));
        // The same object becomes the shared one and goes to the manager, so both work with one
        // set of locations.
        m_locations = std::make_shared<duzudevi::ProjectLocations>();
        duzudevi::ProjectLocations::setSharedForTesting(m_locations);
        auto states = std::make_shared<duzudevi::ChatStateStore>(app + QStringLiteral("/ZRChats"));
        // The lambda shares ownership of the state store and returns that same object at every
        // call.
        m_chats = std::make_unique<duzudevi::ChatStore>([states] { return states; });
        m_projects = std::make_unique<duzudevi::ProjectsManager>(true, duzudevi::StoreContext{m_locations, *m_chats});
        writePickedFolder();
    }

    const QString& picked() const { return m_picked; }
    QString destinationRoot() const { return m_root.filePath(QStringLiteral("destinations")); }
    duzudevi::ProjectsManager& projects() { return *m_projects; }

private:
    void writePickedFolder()
    {
        m_picked = m_root.filePath(QStringLiteral("Picked Site"));
        // 200 bytes in each of 100 x 1,000 files make 20,000,000 bytes of contents per copy.
        const QByteArray contents(200, 'x');
        for (int folder = 0; folder < pickedSubfolders; ++folder) {
            const QString subfolder = m_picked + QStringLiteral("/part-%1").arg(folder);
            QDir().mkpath(subfolder);
            for (int file = 0; file < filesPerSubfolder; ++file) {
                QFile output(subfolder + QStringLiteral("/file-%1.txt").arg(file));
                output.open(QIODevice::WriteOnly);
                output.write(contents);
            }
            // The target is relative, so a link copied as a link points at the file-0.txt beside
            // it in the copy, not back into the picked folder.
            QFile::link(QStringLiteral("file-0.txt"), subfolder + QStringLiteral("/latest"));
        }
    }

    // Members are destroyed from the last to the first: the manager goes before the chat store it
    // was built with, and the temporary folder is deleted after both.
    QTemporaryDir m_root;
    QString m_picked;
    std::shared_ptr<duzudevi::ProjectLocations> m_locations;
    std::unique_ptr<duzudevi::ChatStore> m_chats;
    std::unique_ptr<duzudevi::ProjectsManager> m_projects;
};

PickedFolderFixture& fixture()
{
    static PickedFolderFixture made;
    return made;
}

void addPickedFolder(benchmark::State& state)
{
    PickedFolderFixture& picked = fixture();
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = picked.destinationRoot() + QStringLiteral("/%1").arg(iteration++);
        QDir().mkpath(destination);
        state.ResumeTiming();

        const auto added = vosk::ProjectIntake::addPickedFolders({picked.picked()}, destination, picked.projects());
        benchmark::DoNotOptimize(added.data());

        state.PauseTiming();
        // Keeps the list as long in every iteration.
        for (const auto& project : picked.projects().projects())
            if (project->path() == added.front().folder) {
                picked.projects().removeProject(project);
                // Leaves the loop at once, so it does not walk on through a list that the removal
                // may have changed.
                break;
            }
        QDir(destination).removeRecursively();
        // The clock has to run again before the iteration ends, because the next one begins with
        // PauseTiming, which expects a running clock.
        state.ResumeTiming();
    }
    // 100 x 1,000 gives 100,000; the 100 links are not counted.
    state.counters["files"] = double(pickedSubfolders * filesPerSubfolder);
}

} // namespace

BENCHMARK(addPickedFolder)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
