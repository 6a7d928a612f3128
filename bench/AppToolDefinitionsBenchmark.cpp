// One tool-definitions request of the app's tool manager, as every model
// round makes it: the probe of the chat's repositories (layouts, run
// configurations, Xcode projects, entry pages, game files), the packs'
// combined output and the merge with the agent library's definitions. The
// project holds 1, 20 or 100 git repositories, a third each tagged as iOS
// apps (with an Xcode project), web apps (with an entry page) and games.

#include "Core/Application/AppResources.h"
#include "Core/AppTools/AppToolManager.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Configuration/Vidiv.h"
#include "Logging/VidivLogger.h"
#include "ToolEngine/VidivToolManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

void initRepository(const QString& folder)
{
    QDir().mkpath(folder);
    if (QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), folder}) != 0)
        std::abort();
}

// A project folder of that many repositories, tagged in turn.
QString makeProject(const QString& parent, int repositories)
{
    const QString project = parent + QStringLiteral("/Project%1").arg(repositories);
    QDir().mkpath(project);
    for (int index = 0; index < repositories; ++index) {
        const QString name = QStringLiteral("repo%1").arg(index);
        const QString folder = project + u'/' + name;
        initRepository(folder);
        switch (index % 3) {
        case 0:
            writeFile(folder + QStringLiteral("/App.xcodeproj/project.pbxproj"), "// !$*UTF8*$!\n");
            writeFile(folder + QStringLiteral("/App/ContentView.swift"), "import SwiftUI\n");
            vosk::RunConfigurationStore::setRepoType(vosk::RepoType::iOSApp, name, project);
            break;
        case 1:
            writeFile(folder + QStringLiteral("/index.html"), "<!doctype html><title>Site</title>\n");
            vosk::RunConfigurationStore::setRepoType(vosk::RepoType::webApp, name, project);
            break;
        default:
            writeFile(folder + QStringLiteral("/game.json"), R"({"engine":"phaser"})");
            writeFile(folder + QStringLiteral("/src/main.js"), "// game\n");
            vosk::RunConfigurationStore::setRepoType(vosk::RepoType::game, name, project);
            break;
        }
    }
    return project;
}

struct Environment {
    QTemporaryDir folder;
    std::shared_ptr<duzudevi::NullLogger> logger = std::make_shared<duzudevi::NullLogger>();
    std::shared_ptr<vosk::AppToolManager> manager;
    std::map<int, QString> projects;

    Environment()
    {
        qputenv(vosk::AppResources::overrideVariable, TARNWICK_SOURCE_RESOURCES);
        const QString app = folder.filePath(QStringLiteral("app"));
        duzudevi::Vidiv::configure(logger, app, app + QStringLiteral("/UserProjects"), app + QStringLiteral("/ZRMeta"),
                                   app + QStringLiteral("/ZRChats"), false);
        manager = std::make_shared<vosk::AppToolManager>(std::make_shared<duzudevi::VidivToolManager>(logger));
    }

    const QString& project(int repositories)
    {
        auto found = projects.find(repositories);
        if (found == projects.end())
            found = projects.emplace(repositories, makeProject(folder.filePath(QStringLiteral("projects")), repositories)).first;
        return found->second;
    }
};

Environment& environment()
{
    static Environment shared;
    return shared;
}

void definitionsRequest(benchmark::State& state)
{
    Environment& env = environment();
    const duzudevi::AgentScope scope(env.project(int(state.range(0))));
    size_t definitions = 0;
    for (auto _ : state) {
        const std::vector<duzudevi::Json> tools = env.manager->toolDefinitions(scope);
        definitions = tools.size();
        benchmark::DoNotOptimize(definitions);
    }
    state.counters["definitions"] = double(definitions);
}

} // namespace

BENCHMARK(definitionsRequest)->ArgName("repositories")->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
