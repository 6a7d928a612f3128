// The conversion of an earlier app's projects at launch, which runs on the
// main thread before the first window: a first launch over 1,000 legacy
// projects (each with a conversation of 40 entries, one attachment, two API
// keys and a roadmap), and every later launch over the same 1,000 projects,
// all converted, which should cost little more than listing the folder.

#include "Configuration/Vidiv.h"
#include "Logging/VidivLogger.h"
#include "Core/Projects/VoskDodora2Migration.h"
#include "Storage/ChatStateStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Times one migration call over two states of the disk. LegacyProjects fills a temporary folder it
// owns, one project at a time, and its migrate() runs the pass over that folder. The first
// benchmark builds a new set for each iteration, because a pass changes what the next one finds.
// The second converts one set before its loop and times only the repeat passes.
constexpr int projectCount = 1000;

// Makes the missing parent folders first, taking the path up to its last slash, because opening a
// file does not create them. A failed open or a short write ends the program through qFatal.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Could not write %s", qPrintable(path));
}

QByteArray conversation()
{
    QByteArray history = "[";
    for (int entry = 0; entry < 20; ++entry) {
        // The .5 added below puts each reply half a second after its prompt: pair 3 gets 780000030
        // and 780000030.5, so the entries stay in time order.
        const QByteArray at = QByteArray::number(780'000'000 + entry * 10);
        history += (entry ? "," : "") + QByteArray(R"({"type": "userPrompt", "timestamp": )") + at
            + R"(, "content": "Add the settings screen with a dark mode switch", "attachmentFilenames": ["shot.jpg"]},)"
            + R"({"type": "voskResponse", "timestamp": )" + at
            + R"(.5, "content": "The settings screen is in place; the switch follows the system until changed."})";
    }
    return history + "]";
}

void writeLegacyProject(const QString& projects, int number)
{
    const QString project = projects + QStringLiteral("/Project %1").arg(number);
    const QString legacy = project + QStringLiteral("/.vosk_meta");
    writeFile(legacy + "/.vosk_project_metadata.json", R"({"kind": "reactApp", "lastEditedAt": 780000500})");
    writeFile(legacy + "/.vosk_con_history.json", conversation());
    // The 20 prompts in conversation() name this file, so the two names must stay the same.
    writeFile(legacy + "/.vosk_attachments/shot.jpg", QByteArray(20'000, 'j'));
    writeFile(legacy + "/.vosk_meta.json", R"({"apiKeys": [{"infoPlistEntryKey": "MAPS_KEY"}]})");
    writeFile(project + "/.vosk/roadmap.json", R"({"version": 1, "items": [{"id": "t1", "title": "Settings",
        "description": "A settings screen.", "status": "pending", "createdAt": "2025-09-20T10:00:00Z",
        "updatedAt": "2025-09-20T10:00:00Z", "mockups": []}]})");
}

// A configured library over a fresh folder holding 1,000 legacy projects.
class LegacyProjects {
public:
    LegacyProjects()
    {
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), m_folder.path(), projects(),
            m_folder.filePath("ZRMeta"), m_folder.filePath("ZRChats"), false);
        for (int number = 0; number < projectCount; ++number)
            writeLegacyProject(projects(), number);
    }
    QString projects() const { return m_folder.filePath("UserProjects"); }
    vosk::VoskDodora2Migration::Pass migrate()
    {
        return vosk::VoskDodora2Migration::migrateFolders(projects(), m_chats);
    }

private:
    // Declared before m_chats, whose path comes from it: the folder exists first and is removed
    // only after the store is gone.
    QTemporaryDir m_folder;
    duzudevi::ChatStateStore m_chats{m_folder.filePath("ZRChats")};
};

void migrateLegacyProjects(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto projects = std::make_unique<LegacyProjects>();
        state.ResumeTiming();
        const vosk::VoskDodora2Migration::Pass pass = projects->migrate();
        benchmark::DoNotOptimize(pass.counts.chatCount);
        state.PauseTiming();
        // Each project has one conversation, so a full pass counts 1,000 chats.
        if (pass.counts.chatCount != projectCount)
            state.SkipWithError("not every project was converted");
        // Deletes the folder while the clock is stopped; left to the end of the scope, the removal
        // would be timed.
        projects.reset();
        state.ResumeTiming();
    }
}

void launchOverMigratedProjects(benchmark::State& state)
{
    LegacyProjects projects;
    projects.migrate();
    for (auto _ : state) {
        const vosk::VoskDodora2Migration::Pass pass = projects.migrate();
        benchmark::DoNotOptimize(pass.counts.projectCount);
    }
}

} // namespace

// The count is fixed because each iteration also writes 5,000 files untimed. Wall time includes
// waiting for the disk, which CPU time leaves out.
BENCHMARK(migrateLegacyProjects)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(launchOverMigratedProjects)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
